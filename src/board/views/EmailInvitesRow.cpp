/*
 * A button that has the portal invites e-mailed, with a line for the outcome and one for an error.
 * A click runs the request through m_action, whose reply is stored as a sentence in m_noteText.
 * sync then draws button and lines from that text and the action's state, so these are changed
 * nowhere else.
 */
#include "board/views/EmailInvitesRow.h"

#include "board/BoardForms.h"
#include "board/portal/PortalCalls.h"
#include "platform/Detached.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"

#include <QPointer>
#include <QVBoxLayout>

EmailInvitesRow::EmailInvitesRow(PelmarAPI& api, QString companyId, QWidget* parent)
    : QWidget(parent)
    , m_api(api)
    , m_companyId(std::move(companyId))
    , m_action(LatestAction::Options{[this] { sync(); }, {}, {}})
{
    setObjectName(QStringLiteral("EmailInvitesRow"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, int(pt(10)), 0, int(pt(4)));
    column->setSpacing(int(pt(8)));
    m_button = new PmSmallButton(QStringLiteral("Email invites to all"), false, false, this);
    m_button->setObjectName(QStringLiteral("EmailInvites"));
    m_button->setIcon(DSIconName::send);
    column->addWidget(m_button, 0, Qt::AlignLeft);
    m_note = kitWrapped(QString(), Fonts::figtree(12.5), Palette::muted, 0, this);
    m_note->setObjectName(QStringLiteral("EmailInvitesNote"));
    column->addWidget(m_note);
    m_error = kitWrapped(QString(), Fonts::figtree(12.5), Palette::danger, 0, this);
    m_error->setObjectName(QStringLiteral("EmailInvitesError"));
    column->addWidget(m_error);
    connect(m_button, &PlainPress::clicked, this, &EmailInvitesRow::send);
    // Sets the idle state by hand, with both messages still empty.
    sync();
}

void EmailInvitesRow::send()
{
    // send() is public, so the disabled button alone would not keep a second sending out.
    if (m_action.busy())
        return;
    const QPointer<EmailInvitesRow> self(this);
    detached(this,
             m_action.run(this, pelmar::emailPortalInvites(m_api, m_companyId),
                          [self](const pelmar::EmailInvitesOut& out) {
                              // Only the text is stored here; the line is drawn by sync, which
                              // m_action was given as a callback. The old sentence stays until a
                              // reply replaces it.
                              if (self)
                                  self->m_noteText = board::invitesSentence(out.sent, out.missing);
                          }),
             "e-mail the portal invites");
}

void EmailInvitesRow::sync()
{
    const bool busy = m_action.busy();
    m_button->setTitle(busy ? QStringLiteral("Sending\u2026") : QStringLiteral("Email invites to all"));
    m_button->setEnabled(!busy);
    showMessageLine(m_note, m_noteText);
    showMessageLine(m_error, m_action.error());
}
