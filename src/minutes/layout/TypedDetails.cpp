/*
 * Keeps the edited profile in m_form apart from m_practice, the service's last answer. save(),
 * uploadLogo() and removeLogo() run through the one m_action, so its busy and error state covers
 * all three, while load() runs outside it and only sets its error. Each of the three ends by
 * reloading the layout store, and checks still() after its service call before touching a member.
 */
#include "minutes/layout/TypedDetails.h"

#include "book/PracticeCalls.h"
#include "minutes/layout/LayoutCalls.h"
#include "minutes/layout/LayoutResolution.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "platform/LogCategories.h"
#include "platform/TextTrim.h"

#include <QPointer>

const QString TypedDetails::loadFailedText = QStringLiteral("Couldn\u2019t load your details.");
const QString TypedDetails::saveFailedText = QStringLiteral("Couldn\u2019t save.");

TypedDetails::TypedDetails(PelmarAPI& ownPractice, MinutesLayoutStore& store, QObject* parent)
    : QObject(parent)
    , m_api(ownPractice)
    , m_store(store)
    , m_action(LatestAction::Options{[this] { Q_EMIT changed(); }, saveFailedText, {}})
{
}

bool TypedDetails::canSave() const
{
    return !m_action.busy() && !trimSpacesAndTabs(m_form.firmName.value_or(QString())).isEmpty();
}

QCoro::Task<void> TypedDetails::load()
{
    QPointer<TypedDetails> self(this);
    try {
        QCoro::Task<pelmar::PracticeOut> reading = pelmar::practiceProfile(m_api);
        pelmar::PracticeOut reply = co_await reading;
        // The model can be destroyed while the call is out, so self is tested before any member is
        // touched, here and in the catch.
        if (!self)
            co_return;
        // This copy has to come before the move below, which takes the contents of reply.practice.
        m_practice = reply.practice;
        m_form = std::move(reply.practice);
    } catch (const std::exception&) {
        if (!self)
            co_return;
        m_action.setError(loadFailedText);
    }
    Q_EMIT changed();
}

QCoro::Task<void> TypedDetails::save()
{
    // The logo has calls of its own; sending the loaded value would restore a logo removed or replaced since.
    PelmarPractice body = m_form;
    body.logo.reset();
    // The steps own their copy of the form, so typing while the save is out does not change what
    // is sent.
    QCoro::Task<bool> running = m_action.runSteps(
        this, QString(),
        [this, body = std::move(body)](const LatestAction::Still& still) { return saveSteps(body, still); }, [] {});
    // True only while this model is still there.
    if (co_await running)
        Q_EMIT saved();
}

QCoro::Task<void> TypedDetails::saveSteps(PelmarPractice body, LatestAction::Still still)
{
    QCoro::Task<pelmar::PracticeOut> saving = pelmar::savePracticeProfile(m_api, std::move(body));
    pelmar::PracticeOut reply = co_await saving;
    if (!still())
        co_return;
    m_practice = std::move(reply.practice);
    Q_EMIT changed();
    // The name the service answered with decides, not the typed one: a profile stored without a
    // firm name leaves the uploaded letterhead in place.
    if (!m_practice->firmName.value_or(QString()).isEmpty()) {
        try {
            QCoro::Task<std::optional<MinutesLayoutData>> removing = minutes::deleteLetterheadIfAny(m_store.api());
            co_await removing;
        } catch (const std::exception&) {
            // The profile is already saved here, so a failed removal is only logged; the layout is
            // still reloaded and the save still counts as done.
            qCInfo(lcMinutes) << "uploaded letterhead not removed after a typed save";
        }
        if (!still())
            co_return;
    }
    QCoro::Task<void> reloading = m_store.load();
    co_await reloading;
}

namespace {
QCoro::Task<pelmar::PracticeOut> sendLogoFile(PelmarAPI& api, QString filePath)
{
    // If preparing the file throws, nothing is sent, and the exception comes out where logoSteps()
    // awaits this task.
    QCoro::Task<MultipartFile> checking = minutes::readyFilePart(std::move(filePath));
    MultipartFile file = co_await checking;
    QCoro::Task<pelmar::PracticeOut> sending = pelmar::uploadLogo(api, std::move(file));
    co_return co_await sending;
}
}

QCoro::Task<void> TypedDetails::uploadLogo(QString filePath)
{
    QCoro::Task<bool> running = m_action.runSteps(
        this, QString(),
        [this, filePath](const LatestAction::Still& still) {
            QCoro::Task<pelmar::PracticeOut> sending = sendLogoFile(m_api, filePath);
            return logoSteps(std::move(sending), still);
        },
        [] {});
    co_await running;
}

QCoro::Task<void> TypedDetails::removeLogo()
{
    QCoro::Task<bool> running = m_action.runSteps(
        this, QString(),
        [this](const LatestAction::Still& still) {
            QCoro::Task<pelmar::PracticeOut> removing = pelmar::deleteLogo(m_api);
            return logoSteps(std::move(removing), still);
        },
        [] {});
    co_await running;
}

QCoro::Task<void> TypedDetails::logoSteps(QCoro::Task<pelmar::PracticeOut> call, LatestAction::Still still)
{
    pelmar::PracticeOut reply = co_await call;
    if (!still())
        co_return;
    // Only m_practice takes the reply. m_form stays as it is, so a logo change does not wipe out
    // unsaved typing.
    m_practice = std::move(reply.practice);
    QCoro::Task<void> reloading = m_store.load();
    co_await reloading;
}
