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
    : QObject(parent), m_api(ownPractice), m_store(store)
{
}

bool TypedDetails::canSave() const
{
    return !m_busy && !trimSpacesAndTabs(m_form.firmName.value_or(QString())).isEmpty();
}

void TypedDetails::begin()
{
    m_busy = true;
    m_error.clear();
    Q_EMIT changed();
}

void TypedDetails::fail(const std::exception& error)
{
    const auto* user = dynamic_cast<const UserError*>(&error);
    m_error = user && !user->text().isEmpty() ? user->text() : saveFailedText;
    m_busy = false;
    Q_EMIT changed();
}

QCoro::Task<void> TypedDetails::load()
{
    QPointer<TypedDetails> self(this);
    try {
        QCoro::Task<pelmar::PracticeOut> reading = pelmar::practiceProfile(m_api);
        pelmar::PracticeOut reply = co_await reading;
        if (!self)
            co_return;
        m_practice = reply.practice;
        m_form = std::move(reply.practice);
    } catch (const std::exception&) {
        if (!self)
            co_return;
        m_error = loadFailedText;
    }
    Q_EMIT changed();
}

QCoro::Task<void> TypedDetails::save()
{
    QPointer<TypedDetails> self(this);
    begin();
    // The logo has calls of its own; sending the loaded value would restore a logo removed or replaced since.
    PelmarPractice body = m_form;
    body.logo.reset();
    try {
        QCoro::Task<pelmar::PracticeOut> saving = pelmar::savePracticeProfile(m_api, std::move(body));
        pelmar::PracticeOut reply = co_await saving;
        if (!self)
            co_return;
        m_practice = std::move(reply.practice);
        Q_EMIT changed();
    } catch (const std::exception& error) {
        if (self)
            fail(error);
        co_return;
    }
    if (!m_practice->firmName.value_or(QString()).isEmpty()) {
        try {
            QCoro::Task<std::optional<MinutesLayoutData>> removing = minutes::deleteLetterheadIfAny(m_store.api());
            co_await removing;
        } catch (const std::exception&) {
            qCInfo(lcMinutes) << "uploaded letterhead not removed after a typed save";
        }
    }
    if (!self)
        co_return;
    QCoro::Task<void> finishing = reloadAndFinish();
    co_await finishing;
    if (self)
        Q_EMIT saved();
}

namespace {
QCoro::Task<pelmar::PracticeOut> sendLogoFile(PelmarAPI& api, QString filePath)
{
    QCoro::Task<MultipartFile> checking = minutes::readyFilePart(std::move(filePath));
    MultipartFile file = co_await checking;
    QCoro::Task<pelmar::PracticeOut> sending = pelmar::uploadLogo(api, std::move(file));
    co_return co_await sending;
}
}

QCoro::Task<void> TypedDetails::uploadLogo(QString filePath)
{
    begin();
    QCoro::Task<pelmar::PracticeOut> sending = sendLogoFile(m_api, std::move(filePath));
    QCoro::Task<void> taking = takeLogoReply(std::move(sending));
    co_await taking;
}

QCoro::Task<void> TypedDetails::removeLogo()
{
    begin();
    QCoro::Task<pelmar::PracticeOut> removing = pelmar::deleteLogo(m_api);
    QCoro::Task<void> taking = takeLogoReply(std::move(removing));
    co_await taking;
}

QCoro::Task<void> TypedDetails::takeLogoReply(QCoro::Task<pelmar::PracticeOut> call)
{
    QPointer<TypedDetails> self(this);
    try {
        pelmar::PracticeOut reply = co_await call;
        if (!self)
            co_return;
        m_practice = std::move(reply.practice);
    } catch (const std::exception& error) {
        if (self)
            fail(error);
        co_return;
    }
    QCoro::Task<void> finishing = reloadAndFinish();
    co_await finishing;
}

QCoro::Task<void> TypedDetails::reloadAndFinish()
{
    QPointer<TypedDetails> self(this);
    QCoro::Task<void> reloading = m_store.load();
    co_await reloading;
    if (!self)
        co_return;
    m_busy = false;
    Q_EMIT changed();
}
