#include "app/AppModel.h"

#include "capture/LiveCaptureService.h"
#include "transcription/ProductionTranscriptionSession.h"
#include "library/TitleFromFileName.h"
#include "auth/AuthService.h"
#include "book/DeskCompanies.h"
#include "book/OpenBook.h"
#include "editor/MinutesCache.h"
#include "net/MinutesAPI.h"
#include "platform/AppEvents.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Detached.h"
#include "platform/FileWorkQueue.h"
#include "platform/Graphemes.h"
#include "platform/LogCategories.h"
#include "platform/MimeTypes.h"
#include "platform/Preferences.h"
#include "platform/SetIfChanged.h"
#include "platform/TextTrim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>
#include <algorithm>

const QString AppModel::kAcceptedVersionKey = QStringLiteral("aiDataSharingAcceptedVersion");
const QString AppModel::kAcceptedAtKey = QStringLiteral("aiDataSharingAcceptedAt");
const QString AppModel::kDisclosureSeenKey = QStringLiteral("aiDataSharingDisclosureSeen");

namespace {

// Copies each picked audio or video file into `folder` under a fresh upper-case UUID prefix; a file of another type
// or one that cannot be copied is skipped. Runs on a worker thread: it touches nothing but the file system.
// The copies made, and the names of the picked files that were left out.
struct RecordingCopies {
    QList<NativeAudioFile> copies;
    QStringList notMedia;
    QStringList notCopied;
};

RecordingCopies copyRecordings(const QStringList& paths, const QString& folder)
{
    QDir().mkpath(folder);
    RecordingCopies out;
    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        if (!MimeTypes::isAudioOrVideoFile(path)) {
            qCInfo(lcApp) << "a picked file is neither audio nor video";
            out.notMedia.append(name);
            continue;
        }
        const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        const QString target = QDir(folder).filePath(uuid + QLatin1Char('-') + name);
        if (!QFile::copy(path, target)) {
            qCInfo(lcApp) << "a picked recording could not be copied";
            out.notCopied.append(name);
            continue;
        }
        out.copies.append({target, name});
    }
    return out;
}

bool removeFiles(const QList<NativeAudioFile>& files)
{
    bool removed = true;
    for (const NativeAudioFile& file : files)
        removed = QFile::remove(file.url) && removed;
    return removed;
}

} // namespace

AppModel::AppModel(const Services& services, QObject* parent)
    : DeskNavigator(parent)
    , m_auth(services.auth)
    , m_preferences(services.preferences)
    , m_paths(services.paths)
    , m_minutes(services.minutes)
    , m_capture(services.capture)
    , m_clock(services.clock)
    , m_authState(services.auth.state())
    , m_fileWork(services.fileWork)
{
    m_transcription = &services.transcription;

    m_placeWatch.setSingleShot(true);
    m_placeWatch.setInterval(kSettleMs);
    connect(&m_placeWatch, &QTimer::timeout, this, [this] { placeChanged(currentPlace()); });
    connect(this, &AppModel::routeChanged, this, &AppModel::placeMaybeChanged);

    applyAuthState(m_auth.state());
}

AppModel::~AppModel() = default;

// MARK: routing fields

void AppModel::setSection(Section section)
{
    const Section previous = m_section;
    if (section != previous) {
        m_section = section;
        Q_EMIT routeChanged();
    }
    sectionChanged(previous);
}

void AppModel::sectionChanged(Section previous)
{
    if (m_section == previous)
        return;
    const bool changed = m_meeting.has_value() || m_jobOpen;
    m_meeting.reset();
    m_jobOpen = false;
    if (changed)
        Q_EMIT routeChanged();
}

void AppModel::setMeeting(const std::optional<TranscriptRef>& meeting)
{
    if (!setIfChanged(m_meeting, meeting))
        return;
    Q_EMIT routeChanged();
}

void AppModel::setJobOpen(bool open)
{
    if (!setIfChanged(m_jobOpen, open))
        return;
    Q_EMIT routeChanged();
}

void AppModel::setChatOpen(bool open)
{
    if (!setIfChanged(m_chatOpen, open))
        return;
    Q_EMIT chatOpenChanged(open);
}

void AppModel::setShowConsent(bool show)
{
    if (!setIfChanged(m_showConsent, show))
        return;
    Q_EMIT consentChanged();
}

void AppModel::setPendingCompany(const std::optional<QString>& id)
{
    if (!setIfChanged(m_pendingCompany, id))
        return;
    Q_EMIT pendingCompanyChanged();
}

void AppModel::addTranscribeRequest()
{
    Q_EMIT transcribeRequestChanged(++m_transcribeRequest);
}

void AppModel::addRecordRequest()
{
    Q_EMIT recordRequestChanged(++m_recordRequest);
}

void AppModel::addAddCompanyRequest()
{
    Q_EMIT addCompanyRequestChanged(++m_addCompanyRequest);
}

// MARK: session

std::optional<QString> AppModel::userId() const
{
    if (!m_authState.isSignedIn() || !m_authState.user())
        return std::nullopt;
    return m_authState.user()->uid;
}

QString AppModel::userKey(const QString& key) const
{
    return key + QLatin1Char('.') + QString::fromLatin1(QUrl::toPercentEncoding(userId().value_or(QString())));
}

void AppModel::readConsent()
{
    const bool accepted = userId() && m_preferences.value(userKey(kAcceptedVersionKey), 0).toInt() > 0;
    if (accepted != m_hasAccepted) {
        m_hasAccepted = accepted;
        Q_EMIT consentChanged();
    }
}

void AppModel::applyAuthState(const AuthState& state)
{
    m_authState = state;
    // Another session: replies of the earlier one are dropped, and its user's places and lists go.
    if (m_session.apply(state))
        clearSession();
    readConsent();
    Q_EMIT authStateChanged();

    if (state.kind() == AuthState::Kind::Authenticated) {
        if (m_hasAccepted)
            m_transcription->restore();
        else if (!m_preferences.flag(userKey(kDisclosureSeenKey)))
            setShowConsent(true);
        detached(this, refreshAddendum(), "addendum status refresh");
    }
}

void AppModel::clearSession()
{
    if (m_saAddendum) {
        m_saAddendum.reset();
        Q_EMIT saAddendumChanged();
    }
    // The next user must not step back into this user's meetings or in-memory transcripts.
    m_arriving.reset();
    m_backStack.clear();
    m_forwardStack.clear();
    const bool routed = m_section != Section::home || m_meeting || m_jobOpen;
    m_section = Section::home;
    m_meeting.reset();
    m_jobOpen = false;
    m_shown = kept(currentPlace());
    if (routed)
        Q_EMIT routeChanged();
    m_placeWatch.stop();
    setNavigationFlags();
    setChatOpen(false);
}

QString AppModel::greetingName() const
{
    const auto& user = m_authState.user();
    if (m_authState.isSignedIn() && user) {
        if (user->displayName) {
            const QString name = trimSpacesAndTabs(*user->displayName);
            if (!name.isEmpty())
                return name.section(QLatin1Char(' '), 0, 0);
        }
        if (user->email) {
            const QStringList pieces = user->email->split(QLatin1Char('@'), Qt::SkipEmptyParts);
            if (!pieces.isEmpty()) {
                const QString& first = pieces.first();
                const QString letter = Graphemes::left(first, 1);
                return letter.toUpper() + first.mid(letter.size());
            }
        }
    }
    return QStringLiteral("Counsel");
}

QString AppModel::initials() const
{
    QString source;
    const auto& user = m_authState.user();
    if (m_authState.isSignedIn() && user) {
        if (user->displayName && !user->displayName->isEmpty())
            source = *user->displayName;
        else if (user->email)
            source = *user->email;
    }
    const QString result = Graphemes::initials(source);
    return result.isEmpty() ? QStringLiteral("BL") : result;
}

void AppModel::signOut(bool finishWork)
{
    // Discarded, not only cancelled: a start still opening its stream is made stale first, so it never reaches
    // recording on the token that is about to go.
    if (m_capture.isActive()) {
        LiveCaptureService* capture = &m_capture;
        detached(capture, capture->discard(), "capture discard at sign-out");
    }
    m_transcription->cancel();
    m_auth.signOut(finishWork);
}

QCoro::Task<void> AppModel::forgetDeletedAccount()
{
    QPointer<AppModel> self(this);
    if (!m_authState.isSignedIn() || !m_authState.user())
        co_return;
    const QString uid = m_authState.user()->uid;
    const QStringList userKeys{userKey(kAcceptedVersionKey), userKey(kAcceptedAtKey), userKey(kDisclosureSeenKey)};
    signOut(false);
    // What the preferences keep of this user: the AI data-sharing consent and the book they last worked on.
    for (const QString& key : userKeys + QStringList{DeskCompanies::bookUserKey, DeskCompanies::activeCompanyKey,
                                                     OpenBook::preferenceKey})
        m_preferences.remove(key);
    QCoro::Task<void> forgetting = m_transcription->forgetUser(uid);
    co_await forgetting;
    if (!self)
        co_return;
    // Behind any copy still queued: the queue keeps the order.
    const QString uploads = m_paths.uploads();
    const QString minutes = m_paths.minutes();
    QCoro::Task<bool> removing = m_fileWork.run([uploads, minutes] {
        const bool copies = QDir(uploads).removeRecursively();
        return MinutesCache(minutes).removeAll() && copies;
    });
    const bool removed = co_await removing;
    if (!removed)
        qCWarning(lcApp) << "a deleted account's copies or cached minutes were not fully removed";
    if (self)
        Q_EMIT accountDataRemoved();
}

// MARK: navigation history

void AppModel::placeMaybeChanged()
{
    m_placeWatch.start();
}

AppModel::Place AppModel::kept(Place place)
{
    if (place.meeting && place.meeting->result) {
        place.meeting->id = place.meeting->id.value_or(place.meeting->result->jobID);
        place.meeting->result.reset();
    }
    return place;
}

void AppModel::placeChanged(const Place& current)
{
    const Place place = kept(current);
    if (place == m_shown)
        return;
    if (m_arriving && *m_arriving == place) {
        m_arriving.reset();
    } else {
        m_backStack.append(m_shown);
        if (m_backStack.size() > kBackLimit)
            m_backStack.removeFirst();
        m_forwardStack.clear();
    }
    m_shown = place;
    setNavigationFlags();
}

void AppModel::show(const Place& place)
{
    m_arriving = place;
    setSection(place.section);
    setJobOpen(place.jobOpen);
    setMeeting(place.meeting);
    setNavigationFlags();
}

void AppModel::step(QList<Place>& from, QList<Place>& to)
{
    if (from.isEmpty())
        return;
    const Place place = from.takeLast();
    to.append(m_shown);
    show(place);
}

void AppModel::goBack()
{
    step(m_backStack, m_forwardStack);
}

void AppModel::goForward()
{
    step(m_forwardStack, m_backStack);
}

void AppModel::setNavigationFlags()
{
    Q_EMIT navigationChanged();
}

// MARK: consent and addendum

void AppModel::acceptAIDataSharing()
{
    const QDateTime now = m_clock.now();
    if (userId()) {
        m_preferences.setValue(userKey(kAcceptedVersionKey), 1);
        m_preferences.setValue(userKey(kAcceptedAtKey), double(now.toMSecsSinceEpoch()) / 1000.0);
    }
    const bool changed = !m_hasAccepted || m_showConsent;
    m_hasAccepted = true;
    m_showConsent = false;
    if (changed)
        Q_EMIT consentChanged();
    m_transcription->restore();
}

void AppModel::revokeAIDataSharing()
{
    if (userId()) {
        m_preferences.remove(userKey(kAcceptedVersionKey));
        m_preferences.remove(userKey(kAcceptedAtKey));
    }
    if (m_hasAccepted) {
        m_hasAccepted = false;
        Q_EMIT consentChanged();
    }
    m_transcription->cancel();
}

void AppModel::dismissConsent()
{
    if (userId())
        m_preferences.setValue(userKey(kDisclosureSeenKey), true);
    setShowConsent(false);
}

QCoro::Task<void> AppModel::refreshAddendum()
{
    QPointer<AppModel> self(this);
    const Generation::Ticket generation = m_session.current();
    const QString path = QStringLiteral("me");
    const std::optional<MeAddendum> reply = co_await m_minutes.get<std::optional<MeAddendum>>(path);
    if (!self || !m_session.isCurrent(generation) || !reply)
        co_return;
    std::optional<SaAddendumStatus> status;
    if (reply->saAddendum && reply->saAddendum->required)
        status = reply->saAddendum;
    if (status != m_saAddendum) {
        m_saAddendum = status;
        Q_EMIT saAddendumChanged();
    }
}

QCoro::Task<void> AppModel::acceptAddendum()
{
    QPointer<AppModel> self(this);
    const Generation::Ticket generation = m_session.current();
    const QByteArray method("POST");
    const QString path = QStringLiteral("me/sa-addendum/accept");
    co_await m_minutes.send<SaAddendumStatus>(method, path);
    if (!self || !m_session.isCurrent(generation))
        co_return;
    if (m_saAddendum) {
        m_saAddendum.reset();
        Q_EMIT saAddendumChanged();
    }
}

// MARK: picked recordings

void AppModel::transcribeFiles(const QStringList& paths)
{
    if (!m_transcription->isAvailable()) {
        Q_EMIT transcriptionUnavailable();
        return;
    }
    if (!m_hasAccepted) {
        setShowConsent(true);
        return;
    }
    if (m_copying || m_transcription->snapshot().state.isRunning())
        return;
    if (paths.isEmpty())
        return;
    detached(this, copyAndStart(paths, m_session.current()), "copy of picked recordings");
}

QCoro::Task<void> AppModel::copyAndStart(QStringList paths, Generation::Ticket generation)
{
    QPointer<AppModel> self(this);
    m_copying = true;
    Q_EMIT copyingChanged(true);
    const QString folder = m_paths.uploads();
    QCoro::Task<RecordingCopies> copying = m_fileWork.run([paths, folder] { return copyRecordings(paths, folder); });
    const RecordingCopies outcome = co_await copying;
    if (!self)
        co_return;
    const QList<NativeAudioFile>& copies = outcome.copies;
    m_copying = false;
    Q_EMIT copyingChanged(false);
    // A sign-out or a withdrawn consent while copying: nothing is sent for the earlier choice.
    const bool current = m_session.isCurrent(generation) && m_hasAccepted
        && !m_transcription->snapshot().state.isRunning();
    if (!copies.isEmpty() && current)
        m_transcription->start(copies);
    else if (!copies.isEmpty())
        m_fileWork.post("unsent recordings removal", [copies] { return removeFiles(copies); });
    if (m_session.isCurrent(generation) && (!outcome.notMedia.isEmpty() || !outcome.notCopied.isEmpty()))
        Q_EMIT recordingsLeftOut(outcome.notMedia, outcome.notCopied);
    Q_EMIT recordingsCopied(current ? int(copies.size()) : 0);
}

void AppModel::clearUploads()
{
    const TranscriptionSnapshot snapshot = m_transcription->snapshot();
    if (snapshot.hasPendingWorkflow || snapshot.state.isRunning() || m_copying)
        return;
    const QString folder = m_paths.uploads();
    m_fileWork.post("uploads folder clearing", [folder] { return QDir(folder).removeRecursively(); });
}
