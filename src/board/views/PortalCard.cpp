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
#include "ui/FlowLayout.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LeadTrailLayout.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/RowMenu.h"
#include "ui/SymbolBlock.h"
#include "ui/TextDisc.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr qreal kPortalPadding = 18;       // card inset
constexpr qreal kPortalSpacing = 12;       // between the card's parts
constexpr qreal kPortalPlaceholder = 72;   // height of the not-loaded face
constexpr qreal kPortalCardRadius = 14;
constexpr qreal kPortalOffOpacity = 0.8;  // the face of a portal that is off
constexpr int kCopiedMs = 1600;      // how long "Copied" shows
constexpr qreal kPortalAvatar = 30;        // a member's initials circle
constexpr qreal kPortalNoticeRadius = 10;  // the "link is off" notice

// Words on a tinted ground, as wide as the card: the link that is off, the list without directors.
RoundedBlock* portalNotice(const QString& text, QColor fill, QColor ink, const QString& name, QWidget* parent)
{
    auto* notice = new RoundedBlock(RoundedBlock::Look{fill, std::nullopt, kPortalNoticeRadius}, parent);
    notice->setObjectName(name);
    auto* box = new QVBoxLayout(notice);
    box->setContentsMargins(int(pt(13)), int(pt(11)), int(pt(13)), int(pt(11)));
    KitText* words = kitWrapped(text, Fonts::figtree(13), ink, 0, notice);
    words->setObjectName(name + QStringLiteral("Text"));
    box->addWidget(words);
    return notice;
}

// A label 44 wide, the value on one line and the row's control: the link and the guest code. The value keeps its
// whole width: when the row is too narrow for it and the control, the control goes under it.
QWidget* valueRow(const QString& label, const QString& value, const QString& name, bool code, QWidget* control,
                  QWidget* parent)
{
    auto* row = new RoundedBlock(RoundedBlock::Look{Palette::surface::row, Palette::line, 11, RoundedBlock::Corners::continuous},
                                 parent);
    auto* inset = new QVBoxLayout(row);
    inset->setContentsMargins(int(pt(10)), int(pt(8)), int(pt(10)), int(pt(8)));
    auto* lead = new QWidget(row);
    auto* line = new QHBoxLayout(lead);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(int(pt(8)));
    KitText* caption = kitLine(label, Fonts::figtree(12), Palette::muted, lead);
    caption->setFixedWidth(int(pt(44)));
    line->addWidget(caption, 0, Qt::AlignVCenter);
    QFont font = Fonts::figtreeTabular(code ? 15 : 13.5, QFont::DemiBold);
    if (code)
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    KitText* shown = kitLine(value, font, Palette::ink, lead);
    shown->setObjectName(name);
    shown->setToolTip(value);
    line->addWidget(shown, 1, Qt::AlignVCenter);
    auto* both = new QWidget(row);
    control->setParent(both);
    lead->setParent(both);
    new LeadTrailLayout(lead, control, pt(44 + 8) + shown->sizeHint().width(), pt(8), true, both);
    inset->addWidget(both);
    return row;
}

// The guest section's fold: a small triangle, then "Guest access" and what it is for, wrapping as the card needs.
class GuestFold : public PlainPress {
public:
    GuestFold(bool open, QWidget* parent) : PlainPress(parent)
    {
        pointingHandOnHover(this);
        setAccessibleName(QStringLiteral("Guest access"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(int(pt(6)));
        KitText* triangle = kitLine(open ? QStringLiteral("\u25BE") : QStringLiteral("\u25B8"), Fonts::figtree(12),
                                    Palette::muted, this);
        row->addWidget(triangle, 0, Qt::AlignTop);
        auto* words = new QWidget(this);
        auto* flow = new FlowLayout(words, 4);
        flow->addWidget(kitLine(QStringLiteral("Guest access"), Fonts::figtree(13, QFont::DemiBold), Palette::ink, words));
        flow->addWidget(kitLine(QStringLiteral("\u2014 for observers not on the board list"), Fonts::figtree(13),
                                Palette::muted, words));
        row->addWidget(words, 1);
        for (QWidget* child : findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
};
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

void PortalCard::paintEvent(QPaintEvent* event)
{
    // Not loaded yet, the card is only the grey block that stands where it will be.
    if (m_state == CompanyBoardModel::PortalState::NotLoaded) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        RoundedBlock::paint(painter, rect(), RoundedBlock::Look{Palette::fillSoft, std::nullopt, kPortalCardRadius});
        return;
    }
    RoundedBlock::paintEvent(event);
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
    const bool loaded = m_state != CompanyBoardModel::PortalState::NotLoaded;
    const int pad = loaded ? int(pt(kPortalPadding)) : 0;
    m_column->setContentsMargins(pad, pad, pad, pad);

    if (!loaded) {
        auto* placeholder = new QWidget(m_body);
        placeholder->setObjectName(QStringLiteral("PortalPlaceholder"));
        placeholder->setFixedHeight(int(pt(kPortalPlaceholder)));
        column->addWidget(placeholder);
    } else if (!m_portal) {
        buildCreationFace(column);
    } else {
        buildPortalFace(column);
    }
    if (!m_action.error().isEmpty()) {
        KitText* error = kitWrapped(m_action.error(), Fonts::figtree(13), Palette::danger, 0, m_body);
        error->setObjectName(QStringLiteral("PortalError"));
        column->addWidget(error);
    }
    // A portal that is off is drawn faded.
    if (m_portal && !m_portal->enabled) {
        auto* faded = new QGraphicsOpacityEffect(m_body);
        faded->setOpacity(kPortalOffOpacity);
        m_body->setGraphicsEffect(faded);
    }
    update();
    m_body->show(); // with everything in it, at once rather than a frame later
}

void PortalCard::buildCreationFace(QVBoxLayout* column)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(int(pt(14)));
    row->addWidget(new SymbolBlock(RoundedBlock::Look{Palette::ink, std::nullopt, 12},
                                   SymbolBlock::LineIcon{DSIconName::eyeOff, 20, 2, Palette::white}, 42, m_body),
                   0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(int(pt(3)));
    words->addWidget(kitLine(QStringLiteral("Board portal"), Fonts::figtree(14.5, QFont::DemiBold), Palette::ink, m_body));
    KitText* text = kitWrapped(QStringLiteral("A private link with a personal access code for each director. They read "
                                              "papers, comment, RSVP and vote \u2014 no sign-up. It works until you "
                                              "turn it off or delete the company."),
                               Fonts::figtree(13), Palette::muted, 3, m_body);
    text->setObjectName(QStringLiteral("PortalCreateText"));
    words->addWidget(text);
    row->addLayout(words, 1);
    column->addLayout(row);
    column->addSpacing(int(pt(14 - kPortalSpacing)));
    auto* create = new PmButton(QStringLiteral("Create portal"), std::nullopt, true, false, false, m_body);
    create->setObjectName(QStringLiteral("PortalCreate"));
    create->setEnabled(!m_action.busy());
    connect(create, &PlainPress::clicked, this, &PortalCard::create);
    column->addWidget(create, 0, Qt::AlignLeft);
    if (!m_action.error().isEmpty())
        column->addSpacing(int(pt(8 - kPortalSpacing)));
}

void PortalCard::buildPortalFace(QVBoxLayout* column)
{
    auto* head = new QHBoxLayout;
    head->setSpacing(int(pt(10)));
    head->addWidget(new SymbolBlock(RoundedBlock::Look{Palette::ink, std::nullopt, 8},
                                    SymbolBlock::Symbol{QStringLiteral("lock"), 13, QFont::DemiBold, Palette::white}, 28,
                                    m_body));
    head->addWidget(kitLine(QStringLiteral("Board portal"), Fonts::figtree(14.5, QFont::DemiBold), Palette::ink, m_body));
    auto* chip = statusChip(m_portal->enabled ? QStringLiteral("On") : QStringLiteral("Off"), m_portal->enabled,
                                m_body);
    chip->setObjectName(QStringLiteral("PortalChip"));
    head->addWidget(chip);
    head->addStretch(1);
    auto* menu = new RowMenu(headerMenuItems(), m_body);
    menu->setObjectName(QStringLiteral("PortalMenu"));
    menu->setAccessibleName(QStringLiteral("Portal actions"));
    head->addWidget(menu);
    column->addLayout(head);
    if (!m_portal->enabled)
        column->addWidget(portalNotice(QStringLiteral("The link is off \u2014 directors can\u2019t open it until you "
                                                      "turn it back on."),
                                       Palette::status::dueWash, Palette::status::dueDeep, QStringLiteral("PortalOffNotice"), m_body));

    auto* copy = new PmSmallButton(m_copied == QLatin1String("link") ? QStringLiteral("Copied") : QStringLiteral("Copy"),
                                   false, false, m_body);
    copy->setObjectName(QStringLiteral("PortalCopyLink"));
    connect(copy, &PlainPress::clicked, this, &PortalCard::copyLink);
    column->addWidget(valueRow(QStringLiteral("Link"), shownLink(m_portal->link), QStringLiteral("PortalLink"), false,
                               copy, m_body));

    // "Personal codes" and its line share one baseline; the line wraps under the heading when the card is narrow.
    column->addSpacing(int(pt(4)));
    auto* heading = new QWidget(m_body);
    auto* flow = new FlowLayout(heading, 8);
    flow->addWidget(kitLine(QStringLiteral("Personal codes"), Fonts::figtree(13.5, QFont::DemiBold), Palette::ink, heading));
    flow->addWidget(kitLine(QStringLiteral("Each code signs in one person by name"), Fonts::figtree(12), Palette::muted,
                            heading));
    column->addWidget(heading);

    const QList<BoardPortalMember> members = m_portal->memberList();
    if (members.isEmpty()) {
        column->addWidget(portalNotice(QStringLiteral("Add the directors to the company record and each gets their own "
                                                      "code here."),
                                       Palette::cobaltSoft, Palette::muted, QStringLiteral("PortalNoMembers"), m_body));
    } else {
        auto* box = new RoundedBlock(RoundedBlock::Look{Palette::surface::row, Palette::line, 11, RoundedBlock::Corners::continuous},
                                     m_body);
        box->setObjectName(QStringLiteral("PortalMembers"));
        auto* rows = new QVBoxLayout(box);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        for (qsizetype i = 0; i < members.size(); ++i) {
            if (i > 0)
                rows->addWidget(kitRule(box));
            rows->addWidget(memberRow(members.at(i), box));
        }
        column->addWidget(box);
        column->addWidget(m_invites);
        m_invites->show();
    }
    buildGuestSection(column);
}

QWidget* PortalCard::memberRow(const BoardPortalMember& member, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("PortalMember"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(int(pt(10)), int(pt(9)), int(pt(8)), int(pt(9)));
    line->setSpacing(int(pt(10)));
    line->addWidget(new TextDisc(board::memberInitials(member.name),
                                 {kPortalAvatar, Fonts::figtree(11.5, QFont::Bold), Palette::fillSoft, Palette::ink}, row),
                    0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(int(pt(2)));
    // The name wraps rather than lose its end; " · Secretary" follows it for the company secretary.
    const bool secretary = member.role == QLatin1String("secretary");
    KitText* name = kitWrapped(member.name, Fonts::figtree(13.5, QFont::DemiBold), Palette::ink, 0, row);
    name->setObjectName(QStringLiteral("PortalMemberName"));
    if (secretary) {
        auto* named = new QWidget(row);
        auto* flow = new FlowLayout(named, 0);
        flow->addWidget(name);
        KitText* role = kitLine(QStringLiteral(" \u00B7 Secretary"), Fonts::figtree(13.5), Palette::muted, named);
        role->setObjectName(QStringLiteral("PortalMemberRole"));
        flow->addWidget(role);
        name->setParent(named);
        lines->addWidget(named);
    } else {
        lines->addWidget(name);
    }
    QFont codeFont = Fonts::figtreeTabular(12.5);
    codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    KitText* code = kitLine(member.code, codeFont, Palette::muted, row);
    code->setObjectName(QStringLiteral("PortalMemberCode"));
    lines->addWidget(code);
    line->addLayout(lines, 1);
    const bool copied = m_copied == QStringLiteral("invite:") + member.personId;
    auto* invite = new PmSmallButton(copied ? QStringLiteral("Copied") : QStringLiteral("Invite"), false, false, row);
    invite->setIcon(copied ? DSIconName::check : DSIconName::copy);
    invite->setObjectName(QStringLiteral("PortalInvite"));
    const QString personId = member.personId;
    connect(invite, &PlainPress::clicked, this, [this, personId] { copyInvite(personId); });
    line->addWidget(invite, 0, Qt::AlignVCenter);
    auto* menu = new RowMenu(memberMenuItems(personId), row);
    menu->setObjectName(QStringLiteral("PortalMemberMenu"));
    menu->setAccessibleName(QStringLiteral("Actions for ") + member.name);
    line->addWidget(menu, 0, Qt::AlignVCenter);
    return row;
}

void PortalCard::buildGuestSection(QVBoxLayout* column)
{
    auto* fold = new GuestFold(m_guestOpen, m_body);
    fold->setObjectName(QStringLiteral("PortalGuestFold"));
    connect(fold, &PlainPress::clicked, this, [this] { setGuestOpen(!m_guestOpen); });
    column->addWidget(fold);
    if (!m_guestOpen)
        return;
    auto* copy = new PmSmallButton(m_copied == QLatin1String("guest") ? QStringLiteral("Copied")
                                                                      : QStringLiteral("Copy invite"),
                                   false, false, m_body);
    copy->setObjectName(QStringLiteral("PortalGuestCopy"));
    connect(copy, &PlainPress::clicked, this, &PortalCard::copyGuestInvite);
    column->addSpacing(int(pt(8 - kPortalSpacing)));
    column->addWidget(valueRow(QStringLiteral("Code"), m_portal->code, QStringLiteral("PortalGuestCode"), true, copy,
                               m_body));
    column->addSpacing(int(pt(8 - kPortalSpacing)));
    column->addWidget(kitWrapped(QStringLiteral("Guests read and comment under their own name, marked \"(guest)\". "
                                                "They can't use a director's name, vote or RSVP."),
                                 Fonts::figtree(12.5), Palette::muted, 3, m_body));
}
