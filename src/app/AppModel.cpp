/*
 * Keeps the place the user is at (section, profile page, company, meeting, open job) along with
 * the signed-in state, and announces changes by signals. The route setters emit routeChanged,
 * which restarts a short timer; once changes settle, placeChanged compares the place with the last
 * recorded one and updates the back and forward stacks. Going back or forward uses the same
 * setters, with m_arriving marking the expected place so that it is not recorded as a new step. A
 * change of session clears the places and both stacks before authStateChanged goes out.
 */
#include "app/AppModel.h"

#include "auth/AuthService.h"
#include "book/DeskCompanies.h"
#include "book/OpenBook.h"
#include "capture/LiveCaptureService.h"
#include "editor/MinutesCache.h"
#include "library/TitleFromFileName.h"
#include "net/MinutesAPI.h"
#include "platform/AppEvents.h"
#include "platform/AppPaths.h"
#include "platform/Detached.h"
#include "platform/FileWorkQueue.h"
#include "platform/Graphemes.h"
#include "platform/LogCategories.h"
#include "platform/Preferences.h"
#include "platform/SetIfChanged.h"
#include "platform/TextTrim.h"
#include "transcription/ProductionTranscriptionSession.h"

#include <QDir>
#include <algorithm>

AppModel::AppModel(const Services& services, QObject* parent)
    : DeskNavigator(parent)
    , m_auth(services.auth)
    , m_preferences(services.preferences)
    , m_paths(services.paths)
    , m_minutes(services.minutes)
    , m_capture(services.capture)
    , m_authState(services.auth.state())
    , m_fileWork(services.fileWork)
    , m_consent(services.preferences, services.clock, services.transcription)
    , m_recordings({services.transcription, services.paths, services.fileWork, m_session,
                    [this] { return m_consent.hasAccepted(); }, [this] { m_consent.setPromptShown(true); }})
{
    m_transcription = &services.transcription;

    m_placeWatch.setSingleShot(true);
    m_placeWatch.setInterval(kSettleMs);
    connect(&m_placeWatch, &QTimer::timeout, this, [this] { placeChanged(currentPlace()); });
    connect(this, &AppModel::routeChanged, this, &AppModel::placeMaybeChanged);

    // The auth service may already hold a session at this point, so its state is applied at once
    // instead of at the next change.
    applyAuthState(m_auth.state());
}

AppModel::~AppModel() = default;

// MARK: routing fields

void AppModel::setSection(Section section)
{
    const Section previous = m_section;
    const bool profileChanged = setIfChanged(m_profilePage, ProfilePage::Main);
    // The profile page was reset in its own statement above, so the short-circuit of || cannot
    // skip either reset.
    const bool pageChanged = setIfChanged(m_company, std::nullopt) || profileChanged;
    if (section != previous || pageChanged) {
        m_section = section;
        Q_EMIT routeChanged();
    }
    sectionChanged(previous);
}

void AppModel::setProfilePage(ProfilePage page)
{
    // Outside the profile section the call is ignored and the field stays untouched, so the
    // section has to be set first. setCompany follows the same rule for its own section.
    if (m_section != Section::profile || !setIfChanged(m_profilePage, page))
        return;
    Q_EMIT routeChanged();
}

void AppModel::setCompany(const std::optional<QString>& id)
{
    if (m_section != Section::companies || !setIfChanged(m_company, id))
        return;
    Q_EMIT routeChanged();
}

void AppModel::sectionChanged(Section previous)
{
    if (m_section == previous)
        return;
    // Read before the resets, so that the signal is sent only if something was open.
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
    m_consent.setPromptShown(show);
}

void AppModel::setPendingCompany(const std::optional<QString>& id)
{
    if (!setIfChanged(m_pendingCompany, id))
        return;
    Q_EMIT pendingCompanyChanged();
}

void AppModel::addTranscribeRequest()
{
    // Counting up gives every request a new value, so two in a row can be told apart.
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

void AppModel::applyAuthState(const AuthState& state)
{
    m_authState = state;
    // Another session: replies of the earlier one are dropped, and its user's places and lists go.
    if (m_session.apply(state))
        clearSession();
    m_consent.setUser(state.isSignedIn() && state.user() ? std::optional(state.user()->uid) : std::nullopt);
    Q_EMIT authStateChanged();

    if (state.kind() == AuthState::Kind::Authenticated) {
        m_consent.signedIn();
        detached(this, m_addendum.refresh(), "addendum status refresh");
    }
}

void AppModel::clearSession()
{
    m_addendum.clear();
    // The next user must not step back into this user's meetings or in-memory transcripts.
    m_arriving.reset();
    m_backStack.clear();
    m_forwardStack.clear();
    // Compared with the home place before the fields are reset; afterwards nothing would tell
    // whether the route had moved.
    const bool routed = m_section != Section::home || m_meeting || m_jobOpen || m_profilePage != ProfilePage::Main
        || m_company.has_value();
    m_section = Section::home;
    m_meeting.reset();
    m_jobOpen = false;
    m_profilePage = ProfilePage::Main;
    m_company.reset();
    // Home becomes the recorded place directly, so the reset itself leaves no step in the history.
    m_shown = kept(currentPlace());
    if (routed)
        Q_EMIT routeChanged();
    // Has to follow routeChanged, which has just restarted this timer.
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
                // Takes a whole user-perceived character, which may span several UTF-16 units; the
                // rest of the text is cut by that same length.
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

// Signs out first, then removes what is stored for the user: preferences, transcription data, and
// last the files. The model may be destroyed during either wait, so the guarded pointer is tested
// before members are used again.
QCoro::Task<void> AppModel::forgetDeletedAccount()
{
    QPointer<AppModel> self(this);
    if (!m_authState.isSignedIn() || !m_authState.user())
        co_return;
    // The uid and the consent keys are copied before signOut, since signing out can clear the user
    // they come from.
    const QString uid = m_authState.user()->uid;
    const QStringList userKeys = m_consent.userKeys();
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
    // Both paths are copied into the job, so it does not touch this object while it runs.
    const QString minutes = m_paths.minutes();
    QCoro::Task<bool> removing = m_fileWork.run([uploads, minutes] {
        // The first result is stored and the second removal stands left of &&, so both removals
        // run even if one fails.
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
    // Starting a running timer restarts it, so several fields changed in quick succession are
    // recorded as one place.
    m_placeWatch.start();
}

// Drops the in-memory result from a place bound for the history. The id is filled from the
// result's job first, as the meeting could not be found again without it; an id already set wins.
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
    // Arrival by back or forward: step has already moved the stacks, so they are left alone. Any
    // other new place goes on the back stack, drops the oldest entry beyond the limit, and empties
    // the forward stack.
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
    // The section goes first because changing it clears the other fields, and because the profile
    // page and company are accepted only within their own section.
    setSection(place.section);
    setProfilePage(place.profilePage);
    setCompany(place.company);
    setJobOpen(place.jobOpen);
    setMeeting(place.meeting);
    setNavigationFlags();
}

// With a back stack of A, B and C shown, goBack takes B, puts C on the forward stack and shows B.
// m_shown stays C until the timer fires and placeChanged recognises the arrival.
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

// MARK: picked recordings

void AppModel::transcribeFiles(const QStringList& paths)
{
    m_recordings.transcribe(paths);
}
