/*
 * Lets the user choose between a made-up guest code and a typed one, and sends the change.
 * setCustom keeps the switch, the code field and the primary button in step, ready decides whether
 * the button may be used, and save hands the request to the base sheet's run.
 */
#include "board/views/GuestCodeSheet.h"

#include "board/BoardForms.h"
#include "board/portal/PortalCalls.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"
#include "ui/Segmented.h"

namespace {
// Hands the new portal on; the sheet may be closed by then, so nothing of it is touched.
QCoro::Task<> changeCode(PelmarAPI& api, QString companyId, pelmar::ChangeCodeBody body,
                         std::function<void(const DeskPortal&)> onDone)
{
    const DeskPortalResponse reply = co_await pelmar::changeGuestCode(api, companyId, std::move(body));
    // A reply without a portal ends quietly, with nothing handed on.
    if (reply.portal && onDone)
        onDone(*reply.portal);
}
} // namespace

GuestCodeSheet::GuestCodeSheet(PelmarAPI& api, QString companyId, std::function<void(const DeskPortal&)> onDone,
                               QWidget* parent)
    : FormSheet(QStringLiteral("Change the guest code"),
                QStringLiteral("Everyone is signed out. Directors sign in again with their own codes; guests need "
                               "the new code."),
                false, QStringLiteral("Change code"), QStringLiteral("Saving\u2026"), parent)
    , m_api(api)
    , m_companyId(std::move(companyId))
    , m_onDone(std::move(onDone))
{
    setObjectName(QStringLiteral("GuestCodeSheet"));
    m_choice = new Segmented({{QStringLiteral("new"), QStringLiteral("Make a new code")},
                              {QStringLiteral("custom"), QStringLiteral("Choose my own")}},
                             QStringLiteral("new"), SegmentedLook::company(), this);
    m_choice->setObjectName(QStringLiteral("GuestCodeChoice"));
    addContent(m_choice);
    m_code = new PmInput();
    m_code->setObjectName(QStringLiteral("GuestCodeInput"));
    m_field = new PmField(QStringLiteral("New code"), m_code, QStringLiteral("6 to 16 letters or numbers"));
    addContent(m_field);
    addErrorLine();
    connect(m_choice, &Segmented::picked, this,
            [this](const QVariant& value) { setCustom(value.toString() == QLatin1String("custom")); });
    connect(m_code, &PmInput::textEdited, this, [this] { syncPrimary(); });
    connect(primaryButton(), &PlainPress::clicked, this, &GuestCodeSheet::save);
    // Starts on the made-up code, which hides the field and leaves the button ready.
    setCustom(false);
}

void GuestCodeSheet::setCustom(bool custom)
{
    m_custom = custom;
    // setCustom can also be called from outside the switch, so the switch is set to match.
    m_choice->setSelection(custom ? QStringLiteral("custom") : QStringLiteral("new"));
    // Going back to a made-up code keeps what was typed, unsent.
    m_field->setVisible(custom);
    syncPrimary();
}

bool GuestCodeSheet::ready() const
{
    // A made-up code needs no input. A typed one is ready from a counted length of 6: at 5 the
    // button stays off.
    return !m_custom || board::guestCodeLength(m_code->text()) >= kLeastCode;
}

void GuestCodeSheet::save()
{
    if (busy() || !ready())
        return;
    pelmar::ChangeCodeBody body;
    // For a made-up code the field stays unset, even if something was typed earlier.
    if (m_custom)
        body.code = m_code->text(); // as typed: the service judges the code itself
    // The coroutine gets its own copies of the id and callback, so it can finish after the sheet
    // has closed.
    run(changeCode(m_api, m_companyId, std::move(body), m_onDone), {});
}
