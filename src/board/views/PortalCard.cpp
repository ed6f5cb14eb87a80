#include "board/views/PortalCard.h"

#include "board/BoardForms.h"
#include "board/portal/PortalCalls.h"
#include "board/views/EmailInvitesRow.h"
#include "board/views/GuestCodeSheet.h"
#include "book/views/BoardViewKit.h"
#include "platform/Clipboard.h"
#include "platform/Detached.h"
#include "platform/SetIfChanged.h"
#include "platform/UrlOpener.h"
#include "ui/ConfirmDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/RowMenu.h"
#include "ui/TextDisc.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr qreal kPortalPadding = 18;       // card inset
constexpr qreal kPortalSpacing = 12;       // between the card's parts
constexpr qreal kPortalPlaceholder = 120;  // height of the not-loaded face
constexpr int kCopiedMs = 1600;      // how long "Copied" shows
constexpr qreal kPortalAvatar = 30;        // a member's initials circle
constexpr qreal kPortalNoticeRadius = 10;  // the "link is off" notice
const QColor kPortalNoticeText{0x92, 0x40, 0x0E};  // the "link is off" notice's words
const QColor kPortalNoticeFill{0xFF, 0xFB, 0xEB};  // and its ground

// Words on a pale amber ground: the portal's link is off.
RoundedBlock* portalNotice(const QString& text, QWidget* parent)
{
    auto* notice = new RoundedBlock(RoundedBlock::Look{kPortalNoticeFill, std::nullopt, kPortalNoticeRadius}, parent);
    notice->setObjectName(QStringLiteral("PortalOffNotice"));
    auto* box = new QVBoxLayout(notice);
    box->setContentsMargins(int(pt(13)), int(pt(11)), int(pt(13)), int(pt(11)));
    KitText* words = kitWrapped(text, Fonts::figtree(13), kPortalNoticeText, 0, notice);
    words->setObjectName(QStringLiteral("PortalOffText"));
    box->addWidget(words);
    return notice;
}
} // namespace

PortalCard::PortalCard(Services services, QString companyId, CompanyBoardModel::PortalState state,
                       std::optional<DeskPortal> portal, std::function<void(const DeskPortal&)> onChange,
                       QWidget* parent)
    : RoundedBlock(Palette::white, Palette::line, BoardLook::kCardRadius, parent)
    , m_services(services)
    , m_companyId(std::move(companyId))
    , m_state(state)
    , m_portal(std::move(portal))
    , m_onChange(std::move(onChange))
    , m_action(LatestAction::Options{[this] { rebuild(); }, {}, {}})
{
    setObjectName(QStringLiteral("PortalCard"));
    m_column = new QVBoxLayout(this);
    const int pad = int(pt(kPortalPadding));
    m_column->setContentsMargins(pad, pad, pad, pad);
    m_column->setSpacing(0);
    m_invites = new EmailInvitesRow(m_services.api, m_companyId, this);
    m_invites->hide();
    rebuild();
}

void PortalCard::setPortal(CompanyBoardModel::PortalState state, const std::optional<DeskPortal>& portal)
{
    const bool stateChanged = setIfChanged(m_state, state);
    const bool portalChanged = setIfChanged(m_portal, portal);
    if (stateChanged || portalChanged)
        rebuild();
}

QString PortalCard::shownLink(const QString& link)
{
    QString shown = link;
    shown.remove(QStringLiteral("https://"));
    shown.remove(QStringLiteral("http://"));
    return shown;
}

bool PortalCard::openLink()
{
    if (!m_portal)
        return false;
    const QUrl url(m_portal->link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The link comes from the service: only a web address is handed to the desktop.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return false;
    return m_services.opener.open(url);
}

void PortalCard::flashCopied(const QString& key)
{
    m_copied = key;
    rebuild();
    QTimer::singleShot(kCopiedMs, this, [this, key] {
        if (m_copied != key)
            return;
        m_copied.clear();
        rebuild();
    });
}

void PortalCard::copyLink()
{
    if (!m_portal)
        return;
    m_services.clipboard.setText(m_portal->link);
    flashCopied(QStringLiteral("link"));
}

void PortalCard::copyInvite(const QString& personId)
{
    if (!m_portal)
        return;
    for (const BoardPortalMember& member : m_portal->memberList()) {
        if (member.personId != personId)
            continue;
        m_services.clipboard.setText(member.invite);
        flashCopied(QStringLiteral("invite:") + personId);
        return;
    }
}

void PortalCard::copyCode(const QString& personId)
{
    if (const std::optional<BoardPortalMember> member = memberOf(personId)) {
        m_services.clipboard.setText(member->code);
        // The same key as the invitation: that row's button says "Copied".
        flashCopied(QStringLiteral("invite:") + personId);
    }
}

std::optional<BoardPortalMember> PortalCard::memberOf(const QString& personId) const
{
    if (m_portal) {
        for (const BoardPortalMember& member : m_portal->memberList())
            if (member.personId == personId)
                return member;
    }
    return std::nullopt;
}

bool PortalCard::openWhatsApp(const QString& personId)
{
    const std::optional<BoardPortalMember> member = memberOf(personId);
    if (!member)
        return false;
    const QUrl address = board::whatsAppAddress(member->invite);
    if (!address.isValid())
        return false;
    return m_services.opener.open(address);
}

void PortalCard::resetCode(const QString& personId)
{
    detached(this, confirmAndReset(personId), "give a director a new portal code");
}

QCoro::Task<> PortalCard::confirmAndReset(QString personId)
{
    const std::optional<BoardPortalMember> member = memberOf(personId);
    if (!member)
        co_return;
    const QPointer<PortalCard> self(this);
    QString question = QStringLiteral("Give ") + member->name +
                       QStringLiteral(" a new code? Their old code stops working and they\u2019ll need to sign in "
                                      "again.");
    QString button = QStringLiteral("Reset code");
    QCoro::Task<bool> asked = confirmDialog(m_services.dialogs, std::move(question), std::move(button));
    const bool confirmed = co_await asked;
    if (!self || !confirmed)
        co_return;
    auto call = pelmar::newMemberCode(m_services.api, m_companyId, personId);
    QCoro::Task<> changing = change(std::move(call));
    co_await changing;
}

QList<RowMenu::Item> PortalCard::headerMenuItems()
{
    QList<RowMenu::Item> items{
        {QStringLiteral("Open the portal"), false, [this] { openLink(); }},
        {QStringLiteral("Change the guest code"), false, [this] { changeGuestCode(); }},
    };
    if (m_portal && m_portal->enabled)
        items.append({QStringLiteral("Turn the portal off"), true, [this] { toggle(); }});
    else
        items.append({QStringLiteral("Turn the portal on"), false, [this] { toggle(); }});
    return items;
}

QList<RowMenu::Item> PortalCard::memberMenuItems(const QString& personId)
{
    return {{QStringLiteral("Send invite on WhatsApp"), false, [this, personId] { openWhatsApp(personId); }},
            {QStringLiteral("Copy code only"), false, [this, personId] { copyCode(personId); }},
            {QStringLiteral("Reset code"), true, [this, personId] { resetCode(personId); }}};
}

void PortalCard::copyGuestInvite()
{
    if (!m_portal)
        return;
    m_services.clipboard.setText(m_portal->invite);
    flashCopied(QStringLiteral("guest"));
}

void PortalCard::setGuestOpen(bool open)
{
    if (setIfChanged(m_guestOpen, open))
        rebuild();
}

void PortalCard::changeGuestCode()
{
    m_services.dialogs.open(new GuestCodeSheet(m_services.api, m_companyId, m_onChange));
}

QCoro::Task<> PortalCard::change(QCoro::Task<DeskPortalResponse> call)
{
    const QPointer<PortalCard> self(this);
    const auto apply = [self](const DeskPortalResponse& reply) {
        if (self && reply.portal) {
            self->m_portal = reply.portal;
            self->m_state = CompanyBoardModel::PortalState::Loaded;
            if (self->m_onChange)
                self->m_onChange(*reply.portal);
        }
    };
    QCoro::Task<bool> ran = m_action.run(this, std::move(call), apply);
    co_await ran;
}

void PortalCard::create()
{
    auto call = pelmar::createPortal(m_services.api, m_companyId);
    detached(this, change(std::move(call)), "create the board portal");
}

void PortalCard::toggle()
{
    if (!m_portal)
        return;
    auto call = pelmar::setPortalEnabled(m_services.api, m_companyId, !m_portal->enabled);
    detached(this, change(std::move(call)), "turn the board portal on or off");
}

void PortalCard::rebuild()
{
    m_invites->hide();
    m_invites->setParent(this);
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(kPortalSpacing)));
    m_column->addWidget(m_body);

    auto* head = new QHBoxLayout;
    head->setSpacing(int(pt(10)));
    head->addWidget(kitLine(QStringLiteral("Board portal"), Fonts::figtree(14.5, QFont::DemiBold), Palette::ink, m_body));
    if (m_portal) {
        auto* chip = new StatusChip(m_portal->enabled ? QStringLiteral("On") : QStringLiteral("Off"), m_portal->enabled,
                                    m_body);
        chip->setObjectName(QStringLiteral("PortalChip"));
        head->addWidget(chip);
    }
    head->addStretch(1);
    if (m_portal) {
        auto* menu = new RowMenu(headerMenuItems(), m_body);
        menu->setObjectName(QStringLiteral("PortalMenu"));
        menu->setAccessibleName(QStringLiteral("Portal actions"));
        head->addWidget(menu);
    }
    column->addLayout(head);
    if (m_portal && !m_portal->enabled)
        column->addWidget(portalNotice(QStringLiteral("The link is off \u2014 directors can\u2019t open it until you "
                                                      "turn it back on."),
                                       m_body));

    if (m_state == CompanyBoardModel::PortalState::NotLoaded) {
        auto* placeholder = new QWidget(m_body);
        placeholder->setObjectName(QStringLiteral("PortalPlaceholder"));
        placeholder->setFixedHeight(int(pt(kPortalPlaceholder)));
        column->addWidget(placeholder);
    } else if (!m_portal) {
        column->addWidget(kitWrapped(QStringLiteral("One private link where the directors read the board papers, "
                                                    "comment, say if they'll attend and vote \u2014 each with their "
                                                    "own access code."),
                                     Fonts::figtree(13.5), Palette::muted, 0, m_body));
        auto* create = new PmButton(QStringLiteral("Create the board portal"), std::nullopt, true, false, false, m_body);
        create->setObjectName(QStringLiteral("PortalCreate"));
        create->setEnabled(!m_action.busy());
        connect(create, &PlainPress::clicked, this, &PortalCard::create);
        column->addWidget(create, 0, Qt::AlignLeft);
    } else {
        KitText* link = kitLine(shownLink(m_portal->link), Fonts::figtree(13, QFont::Medium), Palette::cobalt, m_body);
        link->setObjectName(QStringLiteral("PortalLink"));
        column->addWidget(link);
        auto* actions = new QHBoxLayout;
        actions->setSpacing(int(pt(8)));
        auto* copy = new PmSmallButton(m_copied == QLatin1String("link") ? QStringLiteral("Copied")
                                                                         : QStringLiteral("Copy link"),
                                       false, false, m_body);
        copy->setObjectName(QStringLiteral("PortalCopyLink"));
        connect(copy, &PlainPress::clicked, this, &PortalCard::copyLink);
        auto* open = new PmSmallButton(QStringLiteral("Open"), false, false, m_body);
        open->setObjectName(QStringLiteral("PortalOpen"));
        connect(open, &PlainPress::clicked, this, [this] { openLink(); });
        actions->addWidget(copy);
        actions->addWidget(open);
        actions->addStretch(1);
        column->addLayout(actions);
        const QList<BoardPortalMember> members = m_portal->memberList();
        if (members.isEmpty()) {
            column->addWidget(kitWrapped(QStringLiteral("Add the directors to the company record and each gets their "
                                                        "own code here."),
                                         Fonts::figtree(13), Palette::muted, 0, m_body));
        }
        for (const BoardPortalMember& member : members) {
            auto* row = new QHBoxLayout;
            row->setSpacing(int(pt(10)));
            row->addWidget(new TextDisc(board::memberInitials(member.name),
                                     {kPortalAvatar, Fonts::figtree(11.5, QFont::Bold), Palette::fillSoft, Palette::ink}, m_body),
                        0, Qt::AlignVCenter);
            auto* lines = new QVBoxLayout;
            lines->setSpacing(int(pt(2)));
            lines->addWidget(kitLine(member.name, Fonts::figtree(13.5, QFont::DemiBold), Palette::ink, m_body));
            lines->addWidget(kitLine(member.role + QStringLiteral(" \u00B7 ") + member.code, Fonts::figtree(12.5),
                                     Palette::muted, m_body));
            row->addLayout(lines, 1);
            const QString key = QStringLiteral("invite:") + member.personId;
            auto* invite = new PmSmallButton(m_copied == key ? QStringLiteral("Copied") : QStringLiteral("Invite"),
                                             false, false, m_body);
            invite->setObjectName(QStringLiteral("PortalInvite"));
            const QString personId = member.personId;
            connect(invite, &PlainPress::clicked, this, [this, personId] { copyInvite(personId); });
            row->addWidget(invite, 0, Qt::AlignVCenter);
            auto* menu = new RowMenu(memberMenuItems(personId), m_body);
            menu->setObjectName(QStringLiteral("PortalMemberMenu"));
            menu->setAccessibleName(QStringLiteral("Actions for ") + member.name);
            row->addWidget(menu, 0, Qt::AlignVCenter);
            column->addLayout(row);
        }
        if (!members.isEmpty()) {
            column->addWidget(m_invites);
            m_invites->show();
        }
        buildGuestSection(column);
    }
    if (!m_action.error().isEmpty()) {
        KitText* error = kitWrapped(m_action.error(), Fonts::figtree(13), Palette::danger, 0, m_body);
        error->setObjectName(QStringLiteral("PortalError"));
        column->addWidget(error);
    }
    m_body->show(); // with everything in it, at once rather than a frame later
}

void PortalCard::buildGuestSection(QVBoxLayout* column)
{
    auto* fold = new PmButton(QStringLiteral("Guest access \u2014 for observers not on the board list"),
                              m_guestOpen ? DSIconName::chevronDown : DSIconName::chevronRight, false, true, false,
                              m_body);
    fold->setObjectName(QStringLiteral("PortalGuestFold"));
    connect(fold, &PlainPress::clicked, this, [this] { setGuestOpen(!m_guestOpen); });
    column->addWidget(fold, 0, Qt::AlignLeft);
    if (!m_guestOpen)
        return;
    auto* row = new QHBoxLayout;
    row->setSpacing(int(pt(8)));
    KitText* label = kitLine(QStringLiteral("Code"), Fonts::figtree(12.5), Palette::muted, m_body);
    label->setFixedWidth(int(pt(44)));
    row->addWidget(label);
    KitText* code = kitLine(m_portal->code, Fonts::figtree(15, QFont::DemiBold), Palette::ink, m_body);
    code->setObjectName(QStringLiteral("PortalGuestCode"));
    row->addWidget(code, 1);
    auto* copy = new PmSmallButton(m_copied == QLatin1String("guest") ? QStringLiteral("Copied")
                                                                      : QStringLiteral("Copy invite"),
                                   false, false, m_body);
    copy->setObjectName(QStringLiteral("PortalGuestCopy"));
    connect(copy, &PlainPress::clicked, this, &PortalCard::copyGuestInvite);
    row->addWidget(copy);
    auto* change = new PmSmallButton(QStringLiteral("Change code"), false, false, m_body);
    change->setObjectName(QStringLiteral("PortalGuestChange"));
    connect(change, &PlainPress::clicked, this, &PortalCard::changeGuestCode);
    row->addWidget(change);
    column->addLayout(row);
    column->addWidget(kitWrapped(QStringLiteral("Guests read and comment under their own name, marked \"(guest)\". "
                                                "They can't use a director's name, vote or RSVP."),
                                 Fonts::figtree(12.5), Palette::muted, 0, m_body));
}
