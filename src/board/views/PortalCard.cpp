/*
 * Shows the card for a company's board portal and runs its actions: creating the portal, switching
 * it on or off, copying the link, invitations and codes, and giving a director a new code. The
 * page's news through setPortal and the service's replies through change both replace the same
 * m_portal and m_state. showState turns those into a list of keyed parts, so a part whose key
 * stays is kept with its focus, and then refreshParts updates what varies inside the kept parts.
 * The part makers fill in the pointers that refreshParts reads, so it has to run after them.
 */
#include "board/views/PortalCard.h"

#include "board/BoardForms.h"
#include "board/portal/PortalCalls.h"
#include "board/views/EmailInvitesRow.h"
#include "board/views/GuestCodeSheet.h"
#include "book/views/BoardCardParts.h"
#include "platform/Clipboard.h"
#include "platform/Detached.h"
#include "platform/SetIfChanged.h"
#include "platform/UrlOpener.h"
#include "ui/ConfirmDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/FlowLayout.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/LeadTrailLayout.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/PmButton.h"
#include "ui/RowMenu.h"
#include "ui/SymbolBlock.h"
#include "ui/TabOrder.h"
#include "ui/TextDisc.h"

#include <algorithm>

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The padding, spacing, placeholder height and least member width go through pt() where they are
// used. The radii and the avatar size are handed to the kit's widgets as they stand.
constexpr qreal kPortalPadding = 18;       // card inset
constexpr qreal kPortalSpacing = 12;       // between the card's parts
constexpr qreal kPortalPlaceholder = 72;   // height of the not-loaded face
constexpr qreal kPortalCardRadius = 14;
constexpr qreal kPortalOffOpacity = 0.8;  // the face of a portal that is off
constexpr int kCopiedMs = 1600;      // how long "Copied" shows
constexpr qreal kPortalAvatar = 30;        // a member's initials circle
constexpr qreal kPortalNoticeRadius = 10;  // the "link is off" notice
constexpr qreal kPortalLeastMember = 150; // a member's name and code beside their buttons

// Words on a tinted ground, as wide as the card: the link that is off, the list without directors.
RoundedBlock* portalNotice(const QString& text, QColor fill, QColor ink, const QString& name, QWidget* parent)
{
    auto* notice = new RoundedBlock(RoundedBlock::Look{fill, std::nullopt, kPortalNoticeRadius}, parent);
    notice->setObjectName(name);
    auto* box = new QVBoxLayout(notice);
    box->setContentsMargins(int(pt(13)), int(pt(11)), int(pt(13)), int(pt(11)));
    KitText* words = kitWrapped(text, Fonts::figtree(13), ink, 0, notice);
    // The words get a name of their own derived from the notice's: "PortalOffNotice" holds
    // "PortalOffNoticeText".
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
    // A fixed width, not the label's own, so the values of the "Link" and "Code" rows start at the
    // same distance from the left.
    caption->setFixedWidth(int(pt(44)));
    line->addWidget(caption, 0, Qt::AlignVCenter);
    QFont font = Fonts::figtreeTabular(code ? 15 : 13.5, QFont::DemiBold);
    if (code)
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    KitText* shown = kitLine(value, font, Palette::ink, lead);
    shown->setObjectName(name);
    shown->setToolTip(plainToolTip(value));
    line->addWidget(shown, 1, Qt::AlignVCenter);
    auto* both = new QWidget(row);
    // The control comes in with a parent chosen by the caller. Moving it under the row makes it go
    // when the row goes, and puts it in the same widget as the lead, which the layout below
    // arranges.
    control->setParent(both);
    lead->setParent(both);
    // The width the lead asks for is its label and gap (44 + 8 = 52 points) plus the value's own
    // hint. The hint is already in pixels, so only the 52 goes through pt(): with a hint of 200
    // the lead asks for pt(52) + 200. If the label's width or the line's spacing changes, this sum
    // must change with it.
    new LeadTrailLayout(lead, control, pt(44 + 8) + shown->sizeHint().width(), pt(8), true, both);
    inset->addWidget(both);
    return row;
}

// The guest section's fold: a small triangle, then "Guest access" and what it is for, wrapping as the card needs.
class GuestFold : public PlainPress {
public:
    explicit GuestFold(QWidget* parent) : PlainPress(parent)
    {
        pointingHandOnHover(this);
        setAccessibleName(QStringLiteral("Guest access"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(int(pt(6)));
        m_triangle = kitLine(QStringLiteral("\u25B8"), Fonts::figtree(12), Palette::muted, this);
        row->addWidget(m_triangle, 0, Qt::AlignTop);
        auto* words = new QWidget(this);
        auto* flow = new FlowLayout(words, 4);
        flow->addWidget(kitLine(QStringLiteral("Guest access"), Fonts::figtree(13, QFont::DemiBold), Palette::ink, words));
        flow->addWidget(kitLine(QStringLiteral("\u2014 for observers not on the board list"), Fonts::figtree(13),
                                Palette::muted, words));
        row->addWidget(words, 1);
        // Lets a press anywhere on the triangle or the words reach the fold itself. findChildren
        // goes down through `words` to the two lines in it, so this has to stay after the last
        // child is made.
        for (QWidget* child : findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The triangle points down while the section is open and right while it is closed. The fold
    // keeps no state of its own: PortalCard holds m_guestOpen and passes it in from refreshParts.
    void setOpen(bool open) { m_triangle->setText(open ? QStringLiteral("\u25BE") : QStringLiteral("\u25B8")); }

private:
    KitText* m_triangle;
};

// One part of the card, below the one before it by `gap` points.
QWidget* portalPart(qreal gap, QWidget* content, Qt::Alignment align = {})
{
    // The part takes the parent the content has now, and then the content moves into the part. So
    // the content must already be a child of m_body when it gets here, or the part would be made
    // under another widget.
    auto* part = new QWidget(content->parentWidget());
    auto* box = new QVBoxLayout(part);
    // The gap is a margin inside the part, not spacing in the column, so it comes and goes with
    // the part and can differ from one part to the next.
    box->setContentsMargins(0, int(pt(gap)), 0, 0);
    box->setSpacing(0);
    content->setParent(part);
    box->addWidget(content, 0, align);
    return part;
}

// A director with their code, their invitation to copy and their menu. The row, and so the control the keyboard is
// on, stays while the director does; the name and code are drawn again when they change.
class PortalMemberRow : public QWidget {
public:
    // Builds what lasts as long as the row: the rule, the button, the menu and an empty host for
    // the words, which setMember fills. The row keeps the person's id and not their details in its
    // callbacks, so a click looks the member up in the card's current portal. The card is held by
    // reference, which is sound because the row sits inside it.
    PortalMemberRow(PortalCard& card, const QString& personId, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("PortalMember"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_rule = kitRule(this);
        column->addWidget(m_rule);
        // The invitation and the menu beside the name while the row holds them, else under it.
        auto* line = new QWidget(this);
        auto* inset = new QVBoxLayout(line);
        inset->setContentsMargins(int(pt(10)), int(pt(9)), int(pt(8)), int(pt(9)));
        auto* both = new QWidget(line);
        m_wordsHost = new QWidget(both);
        m_line = new QVBoxLayout(m_wordsHost);
        m_line->setContentsMargins(0, 0, 0, 0);
        auto* controls = new QWidget(both);
        auto* buttons = new QHBoxLayout(controls);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->setSpacing(int(pt(10)));
        m_invite = new PmSmallButton(QStringLiteral("Invite"), false, false, controls);
        m_invite->setObjectName(QStringLiteral("PortalInvite"));
        connect(m_invite, &PlainPress::clicked, &card, [&card, personId] { card.copyInvite(personId); });
        buttons->addWidget(m_invite, 0, Qt::AlignVCenter);
        m_menu = new RowMenu({}, controls);
        m_menu->setItemSource([&card, personId] { return card.memberMenuItems(personId); });
        m_menu->setObjectName(QStringLiteral("PortalMemberMenu"));
        buttons->addWidget(m_menu, 0, Qt::AlignVCenter);
        new LeadTrailLayout(m_wordsHost, controls, pt(kPortalLeastMember), pt(10), true, both);
        inset->addWidget(both);
        column->addWidget(line);
    }

    void setMember(const BoardPortalMember& member, bool first, bool copied)
    {
        // The rule separates a row from the one above, so the first row hides it. This is set on
        // each call, since a row can become the first when another director goes.
        m_rule->setVisible(!first);
        m_invite->setTitle(copied ? QStringLiteral("Copied") : QStringLiteral("Invite"));
        m_invite->setIcon(copied ? DSIconName::check : DSIconName::copy);
        m_menu->setAccessibleName(QStringLiteral("Actions for ") + member.name);
        // Only what the words draw is compared. A new invitation alone redraws nothing, because
        // copyInvite reads it from the portal on the click. The title, icon and menu name above
        // come before this return, so "Copied" can come and go while the words stay.
        if (m_words && m_shown && m_shown->name == member.name && m_shown->role == member.role
            && m_shown->code == member.code)
            return;
        m_shown = member;
        dropLater(m_words);
        m_words = new QWidget(m_wordsHost);
        auto* line = new QHBoxLayout(m_words);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(int(pt(10)));
        line->addWidget(
            new TextDisc(board::memberInitials(member.name),
                         {kPortalAvatar, Fonts::figtree(11.5, QFont::Bold), Palette::fillSoft, Palette::ink}, m_words),
            0, Qt::AlignVCenter);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(int(pt(2)));
        // The name wraps rather than lose its end; " · Secretary" follows it for the company secretary.
        KitText* name = kitWrapped(member.name, Fonts::figtree(13.5, QFont::DemiBold), Palette::ink, 0, m_words);
        name->setObjectName(QStringLiteral("PortalMemberName"));
        if (member.role == QLatin1String("secretary")) {
            auto* named = new QWidget(m_words);
            auto* flow = new FlowLayout(named, 0);
            flow->addWidget(name);
            KitText* role = kitLine(QStringLiteral(" \u00B7 Secretary"), Fonts::figtree(13.5), Palette::muted, named);
            role->setObjectName(QStringLiteral("PortalMemberRole"));
            flow->addWidget(role);
            // The name was made under m_words before the role was looked at. Here it moves under
            // `named`, the widget whose layout places it beside the role.
            name->setParent(named);
            lines->addWidget(named);
        } else {
            lines->addWidget(name);
        }
        QFont codeFont = Fonts::figtreeTabular(12.5);
        codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 1);
        KitText* code = kitLine(member.code, codeFont, Palette::muted, m_words);
        code->setObjectName(QStringLiteral("PortalMemberCode"));
        lines->addWidget(code);
        line->addLayout(lines, 1);
        m_line->addWidget(m_words);
        // A child made after its parent is on screen starts hidden, which is the case when a name
        // or code changes later, so it is shown here at once.
        m_words->show();
    }

private:
    QWidget* m_rule;
    QWidget* m_wordsHost;
    QVBoxLayout* m_line;
    PmSmallButton* m_invite;
    RowMenu* m_menu;
    // Null until the first setMember, which is why that method tests it before comparing with
    // m_shown.
    QWidget* m_words = nullptr;
    // The member m_words was drawn from. It must be set whenever m_words is made again, or the
    // next comparison would be against stale words.
    std::optional<BoardPortalMember> m_shown;
};
} // namespace

// Sets up the lasting frame and ends with the first showState, which needs m_column, m_invites,
// m_body and m_parts, so all of them are made before it. m_action gets showState as a callback,
// and that is how its busy state and error reach the card: change itself doesn't redraw. m_invites
// is made once, hidden under the card, and moves into the "invites" part when there is one.
PortalCard::PortalCard(Services services, QString companyId, CompanyBoardModel::PortalState state,
                       std::optional<DeskPortal> portal, std::function<void(const DeskPortal&)> onChange,
                       QWidget* parent)
    : RoundedBlock(Palette::white, Palette::line, BoardLook::kCardRadius, parent)
    , m_services(services)
    , m_companyId(std::move(companyId))
    , m_state(state)
    , m_portal(std::move(portal))
    , m_onChange(std::move(onChange))
    , m_action(LatestAction::Options{[this] { showState(); }, {}, {}})
{
    setObjectName(QStringLiteral("PortalCard"));
    m_column = new QVBoxLayout(this);
    const int pad = int(pt(kPortalPadding));
    m_column->setContentsMargins(pad, pad, pad, pad);
    m_column->setSpacing(0);
    m_invites = new EmailInvitesRow(m_services.api, m_companyId, this);
    m_invites->hide();
    m_body = new QWidget(this);
    auto* parts = new QVBoxLayout(m_body);
    parts->setContentsMargins(0, 0, 0, 0);
    parts->setSpacing(0);
    m_column->addWidget(m_body);
    m_parts = std::make_unique<KeyedRows<QWidget>>(parts);
    showState();
}

// Deleting what a std::unique_ptr holds needs the complete type, and KeyedRows is complete here.
PortalCard::~PortalCard() = default;

// Takes the page's view of the portal and redraws only if something differs. Both values are
// stored in statements of their own: joined with || in one condition, a changed state would skip
// storing the portal.
void PortalCard::setPortal(CompanyBoardModel::PortalState state, const std::optional<DeskPortal>& portal)
{
    const bool stateChanged = setIfChanged(m_state, state);
    const bool portalChanged = setIfChanged(m_portal, portal);
    if (stateChanged || portalChanged)
        showState();
}

// For display only: copyLink and openLink use the whole link. The two prefixes need a removal
// each, because the shorter one is not contained in the longer one.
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
    // StrictMode makes a malformed link an invalid QUrl instead of having Qt repair it. The host
    // is checked below as well, since an address can parse as valid with a web scheme and no host.
    // In each refused case, as with no portal, the result is false and nothing is opened.
    const QUrl url(m_portal->link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The link comes from the service: only a web address is handed to the desktop.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return false;
    return m_services.opener.open(url);
}

// Marks one button as "Copied" for kCopiedMs. m_copied holds a single key, so a new copy takes the
// mark from the button before: "link" for the link, "guest" for the guest invitation and "invite:"
// with the person's id for a director's row. The same strings are compared in refreshParts and
// must match there.
void PortalCard::flashCopied(const QString& key)
{
    m_copied = key;
    showState();
    QTimer::singleShot(kCopiedMs, this, [this, key] {
        // A later copy of something else owns the mark now, so this timer leaves it alone. Copy
        // the link at 0 ms and the guest invitation at 1000 ms: at 1600 the first timer finds
        // "guest" and returns, and at 2600 the second clears it. With `this` as its context, the
        // timer does nothing once the card is gone.
        if (m_copied != key)
            return;
        m_copied.clear();
        showState();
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
    // An id that is no longer on the list falls out of the loop: the clipboard stays as it was and
    // no button says "Copied".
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

// Returns a copy, so the result stays good when a reply or setPortal replaces m_portal. Empty when
// there is no portal or no such member, which callers must test before use.
std::optional<BoardPortalMember> PortalCard::memberOf(const QString& personId) const
{
    if (m_portal) {
        for (const BoardPortalMember& member : m_portal->memberList())
            if (member.personId == personId)
                return member;
    }
    return std::nullopt;
}

// False when the person is not on the list, when no valid address comes of their invitation, or
// when the opener reports failure.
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

// Asks first, then requests the new code through change, which stores the reply. The id is taken
// by value because the coroutine is suspended while the dialog is open, and the caller's string
// may be gone by then. If the member has left the list, it ends without asking.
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
    // The card can be destroyed while the question is open, so `self` is tested before anything
    // else. The call below reads m_services and m_companyId, which are members of the card, so it
    // must stay after this test.
    if (!self || !confirmed)
        co_return;
    auto call = pelmar::newMemberCode(m_services.api, m_companyId, personId);
    QCoro::Task<> changing = change(std::move(call));
    co_await changing;
}

// Makes the list from the portal as it is now. The last item's words and the call in toggle both
// go by m_portal->enabled, so the item names the change that toggle will ask for.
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

// The actions carry the id alone. Each finds the member again when chosen, so a code changed since
// the list was made is the one copied or sent.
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
    // This is the portal's own invitation, for guests; a director's comes from their entry in the
    // member list.
    m_services.clipboard.setText(m_portal->invite);
    flashCopied(QStringLiteral("guest"));
}

void PortalCard::setGuestOpen(bool open)
{
    if (setIfChanged(m_guestOpen, open))
        showState();
}

// The sheet gets the service, the company's id and m_onChange, but no pointer to the card, so
// m_portal is not changed from here. When setPortal brings a different code, refreshParts draws
// the open guest section again.
void PortalCard::changeGuestCode()
{
    m_services.dialogs.open(new GuestCodeSheet(m_services.api, m_companyId, m_onChange));
}

// The one way in for calls that change the portal: create, toggle and confirmAndReset all end
// here. Running them through m_action gives them a shared busy state, which disables "Create
// portal", and a shared error, which showState draws as the last part of the card.
QCoro::Task<> PortalCard::change(QCoro::Task<DeskPortalResponse> call)
{
    const QPointer<PortalCard> self(this);
    // A reply without a portal changes nothing, so the card keeps what it showed. Otherwise the
    // portal and the Loaded state are set together, before m_onChange runs, so a callback that
    // comes back into setPortal finds the card up to date. The callback gets the reply's portal
    // and not the member, which such a call may replace.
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
    // Asks for the opposite of what is shown, but doesn't flip m_portal here. The chip, the notice
    // and the fading change when the reply arrives, so a failed call leaves them as they were.
    auto call = pelmar::setPortalEnabled(m_services.api, m_companyId, !m_portal->enabled);
    detached(this, change(std::move(call)), "turn the board portal on or off");
}

void PortalCard::paintEvent(QPaintEvent* event)
{
    // Not loaded yet, the card is only the grey block that stands where it will be.
    if (m_state == CompanyBoardModel::PortalState::NotLoaded) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Fills the whole card, and the return below keeps RoundedBlock's white ground and border
        // from being painted over it.
        RoundedBlock::paint(painter, rect(), RoundedBlock::Look{Palette::fillSoft, std::nullopt, kPortalCardRadius});
        return;
    }
    RoundedBlock::paintEvent(event);
}

// Rebuilds the list of parts from m_state, m_portal and m_action, then lets m_parts work out which
// to make, keep or drop. Whatever a part cannot update in place belongs in its key: "link:" and
// "error:" carry their text, so a new text makes a new part. What can be updated, such as the chip
// and the button titles, is left to refreshParts.
void PortalCard::showState()
{
    const bool loaded = m_state != CompanyBoardModel::PortalState::NotLoaded;
    // Without padding the card is just as high as the placeholder inside it, 72 points, and the
    // grey block covers that area.
    const int pad = loaded ? int(pt(kPortalPadding)) : 0;
    m_column->setContentsMargins(pad, pad, pad, pad);

    // The card is made of parts kept by what they show: a change draws again only the parts it touches, and the
    // controls of the others keep the focus.
    QList<Part> parts;
    // One of three faces: the placeholder until the state is loaded, the offer to create a portal
    // when there is none, or the portal itself.
    if (!loaded)
        parts.append({QStringLiteral("placeholder"), [this] {
                          auto* placeholder = new QWidget(m_body);
                          placeholder->setObjectName(QStringLiteral("PortalPlaceholder"));
                          placeholder->setFixedHeight(int(pt(kPortalPlaceholder)));
                          return portalPart(0, placeholder);
                      }});
    else if (!m_portal)
        creationParts(parts);
    else
        portalParts(parts);
    if (!m_action.error().isEmpty()) {
        // The message sits 8 below the "Create portal" button, and elsewhere 12 like the card's
        // other parts.
        const qreal gap = loaded && !m_portal ? 8 : kPortalSpacing;
        parts.append({QStringLiteral("error:") + m_action.error(), [this, gap] {
                          KitText* error = kitWrapped(m_action.error(), Fonts::figtree(13), Palette::danger, 0, m_body);
                          error->setObjectName(QStringLiteral("PortalError"));
                          return portalPart(gap, error);
                      }});
    }
    // The "invites" key is listed only for a portal with at least one member. When it is missing,
    // m_invites goes back under the card. The parent test skips this when it is already there, as
    // it is after the constructor.
    const bool invites = std::any_of(parts.cbegin(), parts.cend(),
                                     [](const Part& part) { return part.key == QLatin1String("invites"); });
    if (!invites && m_invites->parentWidget() != this) {
        // Out of its part before that goes: the row keeps its outcome and its request for the card's life.
        m_invites->hide();
        m_invites->setParent(this);
    }
    // The last function is empty on purpose: a part that stays is not touched here, since
    // refreshParts brings its contents up to date straight after.
    m_parts->show(
        parts, [](const Part& part) { return part.key; }, [](const Part& part) { return part.make(); },
        [](QWidget&, const Part&) {});
    refreshParts();
    // A portal that is off is drawn faded.
    const bool faded = m_portal && !m_portal->enabled;
    // Acts only when the fading has to change, so the effect is not made again on each redraw.
    // setGraphicsEffect takes ownership and deletes the effect before it, so passing null both
    // removes the fading and frees it.
    if (faded != (m_body->graphicsEffect() != nullptr)) {
        QGraphicsOpacityEffect* effect = nullptr;
        if (faded) {
            effect = new QGraphicsOpacityEffect(m_body);
            effect->setOpacity(kPortalOffOpacity);
        }
        m_body->setGraphicsEffect(effect);
    }
    // paintEvent chooses between the grey block and the white card by m_state, so the card's own
    // ground has to be painted again too.
    update();
}

// The words and the button are separate parts with fixed keys. When an error appears below them,
// both are kept, and the button with them.
void PortalCard::creationParts(QList<Part>& parts)
{
    parts.append(
        {QStringLiteral("creation"), [this] {
             auto* face = new QWidget(m_body);
             auto* row = new QHBoxLayout(face);
             row->setContentsMargins(0, 0, 0, 0);
             row->setSpacing(int(pt(14)));
             row->addWidget(new SymbolBlock(RoundedBlock::Look{Palette::ink, std::nullopt, 12},
                                            SymbolBlock::LineIcon{DSIconName::eyeOff, 20, 2, Palette::white}, 42, face),
                            0, Qt::AlignTop);
             auto* words = new QVBoxLayout;
             words->setSpacing(int(pt(3)));
             words->addWidget(
                 kitLine(QStringLiteral("Board portal"), Fonts::figtree(14.5, QFont::DemiBold), Palette::ink, face));
             KitText* text
                 = kitWrapped(QStringLiteral("A private link with a personal access code for each director. They read "
                                             "papers, comment, RSVP and vote \u2014 no sign-up. It works until you "
                                             "turn it off or delete the company."),
                              Fonts::figtree(13), Palette::muted, 3, face);
             text->setObjectName(QStringLiteral("PortalCreateText"));
             words->addWidget(text);
             row->addLayout(words, 1);
             return portalPart(0, face);
         }});
    parts.append({QStringLiteral("create"), [this] {
                      m_create
                          = new PmButton(QStringLiteral("Create portal"), std::nullopt, true, false, false, m_body);
                      m_create->setObjectName(QStringLiteral("PortalCreate"));
                      connect(m_create, &PlainPress::clicked, this, &PortalCard::create);
                      return portalPart(14, m_create, Qt::AlignLeft);
                  }});
}

void PortalCard::portalParts(QList<Part>& parts)
{
    const DeskPortal& portal = *m_portal;
    parts.append({QStringLiteral("head"), [this] {
                      auto* head = new QWidget(m_body);
                      m_head = new QHBoxLayout(head);
                      m_head->setContentsMargins(0, 0, 0, 0);
                      m_head->setSpacing(int(pt(10)));
                      m_head->addWidget(new SymbolBlock(
                          RoundedBlock::Look{Palette::ink, std::nullopt, 8},
                          SymbolBlock::Symbol{QStringLiteral("lock"), 13, QFont::DemiBold, Palette::white}, 28, head));
                      m_head->addWidget(kitLine(QStringLiteral("Board portal"), Fonts::figtree(14.5, QFont::DemiBold),
                                                Palette::ink, head));
                      // A new head has no chip. Clearing the pointer makes refreshParts insert one
                      // here, instead of looking in this layout for the chip of an earlier head.
                      m_chip = nullptr;
                      m_head->addStretch(1);
                      auto* menu = new RowMenu({}, head);
                      menu->setItemSource([this] { return headerMenuItems(); });
                      menu->setObjectName(QStringLiteral("PortalMenu"));
                      menu->setAccessibleName(QStringLiteral("Portal actions"));
                      m_head->addWidget(menu);
                      return portalPart(0, head);
                  }});
    if (!portal.enabled)
        parts.append({QStringLiteral("off"), [this] {
                          return portalPart(kPortalSpacing,
                                            portalNotice(QStringLiteral("The link is off \u2014 directors can\u2019t "
                                                                        "open it until you turn it back on."),
                                                         Palette::status::dueWash, Palette::status::dueDeep,
                                                         QStringLiteral("PortalOffNotice"), m_body));
                      }});
    // The link is in the key, so a changed link makes a new row, while turning the portal on or
    // off keeps the row and its button.
    parts.append({QStringLiteral("link:") + portal.link, [this, link = portal.link] {
                      m_copyLink = new PmSmallButton(QStringLiteral("Copy"), false, false, m_body);
                      m_copyLink->setObjectName(QStringLiteral("PortalCopyLink"));
                      connect(m_copyLink, &PlainPress::clicked, this, &PortalCard::copyLink);
                      return portalPart(kPortalSpacing,
                                        valueRow(QStringLiteral("Link"), shownLink(link), QStringLiteral("PortalLink"),
                                                 false, m_copyLink, m_body));
                  }});
    // "Personal codes" and its line share one baseline; the line wraps under the heading when the card is narrow.
    parts.append({QStringLiteral("codes"), [this] {
                      auto* heading = new QWidget(m_body);
                      auto* flow = new FlowLayout(heading, 8);
                      flow->addWidget(kitLine(QStringLiteral("Personal codes"), Fonts::figtree(13.5, QFont::DemiBold),
                                              Palette::ink, heading));
                      flow->addWidget(kitLine(QStringLiteral("Each code signs in one person by name"),
                                              Fonts::figtree(12), Palette::muted, heading));
                      return portalPart(kPortalSpacing + 4, heading);
                  }});
    if (portal.memberList().isEmpty()) {
        parts.append({QStringLiteral("no members"), [this] {
                          return portalPart(kPortalSpacing,
                                            portalNotice(QStringLiteral("Add the directors to the company record and "
                                                                        "each gets their own code here."),
                                                         Palette::cobaltSoft, Palette::muted,
                                                         QStringLiteral("PortalNoMembers"), m_body));
                      }});
    } else {
        // The key stays the same however the list changes, so the box is kept and refreshParts
        // adds, removes and updates the rows in it. The KeyedRows is made here with the box
        // because it works on that box's layout.
        parts.append({QStringLiteral("members"), [this] {
                          auto* box = new RoundedBlock(RoundedBlock::Look{Palette::surface::row, Palette::line, 11,
                                                                          RoundedBlock::Corners::continuous},
                                                       m_body);
                          box->setObjectName(QStringLiteral("PortalMembers"));
                          auto* rows = new QVBoxLayout(box);
                          rows->setContentsMargins(0, 0, 0, 0);
                          rows->setSpacing(0);
                          m_members = box;
                          m_memberRows = std::make_unique<KeyedRows<QWidget>>(rows);
                          return portalPart(kPortalSpacing, box);
                      }});
        parts.append({QStringLiteral("invites"), [this] {
                          // The order matters. portalPart makes the part under the content's
                          // present parent, so m_invites has to be in m_body first. It was hidden
                          // explicitly, and Qt doesn't show such a widget along with its parent,
                          // so it needs its own show() at the end.
                          m_invites->setParent(m_body);
                          auto* part = portalPart(kPortalSpacing, m_invites);
                          m_invites->show();
                          return part;
                      }});
    }
    parts.append({QStringLiteral("guest"), [this] {
                      auto* guest = new QWidget(m_body);
                      m_guestColumn = new QVBoxLayout(guest);
                      m_guestColumn->setContentsMargins(0, 0, 0, 0);
                      m_guestColumn->setSpacing(0);
                      auto* fold = new GuestFold(guest);
                      fold->setObjectName(QStringLiteral("PortalGuestFold"));
                      connect(fold, &PlainPress::clicked, this, [this] { setGuestOpen(!m_guestOpen); });
                      m_guestColumn->addWidget(fold);
                      m_fold = fold;
                      // The code belongs to the section it was drawn in. With the pointer cleared,
                      // refreshParts draws it in the new section if the fold is open.
                      m_guestBody = nullptr;
                      return portalPart(kPortalSpacing, guest);
                  }});
}

// Brings the kept parts up to date without making them again. showState calls it after
// m_parts->show, when the makers have set the pointers used here. They are tested one by one
// because the parts on the card differ with its state.
void PortalCard::refreshParts()
{
    const bool busy = m_action.busy();
    if (m_create)
        m_create->setEnabled(!busy);
    if (!m_portal)
        return;
    const QString state = m_portal->enabled ? QStringLiteral("On") : QStringLiteral("Off");
    if (m_head && (!m_chip || m_chip->text() != state)) {
        TextChip* chip = statusChip(state, m_portal->enabled, m_head->parentWidget());
        chip->setObjectName(QStringLiteral("PortalChip"));
        if (m_chip) {
            m_head->replaceWidget(m_chip, chip);
            dropLater(m_chip);
        } else {
            // At this point the layout holds the icon at 0, the title at 1, the stretch at 2 and
            // the menu at 3. Inserting at 2 puts the chip right after the title and leaves the
            // stretch to push the menu to the far end.
            m_head->insertWidget(2, chip);
        }
        chip->show();
        m_chip = chip;
    }
    if (m_copyLink)
        m_copyLink->setTitle(m_copied == QLatin1String("link") ? QStringLiteral("Copied") : QStringLiteral("Copy"));
    if (m_members && m_memberRows) {
        bool first = true;
        const QList<BoardPortalMember> members = m_portal->memberList();
        m_memberRows->show(
            members, [](const BoardPortalMember& member) { return member.personId; },
            [this](const BoardPortalMember& member) -> QWidget* {
                return new PortalMemberRow(*this, member.personId, m_members);
            },
            [](QWidget&, const BoardPortalMember&) {});
        // Rows and members are paired by index, which relies on the rows standing in the order of
        // the list just passed, one for each member. The cast holds because the maker above
        // creates nothing but PortalMemberRow.
        for (qsizetype i = 0; i < members.size(); ++i) {
            const BoardPortalMember& member = members.at(i);
            static_cast<PortalMemberRow*>(m_memberRows->rows().at(i))
                ->setMember(member, first, m_copied == QStringLiteral("invite:") + member.personId);
            first = false;
        }
    }
    if (m_fold)
        static_cast<GuestFold*>(m_fold.data())->setOpen(m_guestOpen);
    if (m_guestColumn && m_fold) {
        // The guest code below the fold, drawn again when the code changes.
        if (m_guestBody && (!m_guestOpen || m_guestCodeShown != m_portal->code)) {
            // Reached when the fold has closed or the code has changed. If the code goes from
            // "1111" to "2222" while the section is open, the old body goes here and the next test
            // draws the new one at once; if the section is closed, nothing takes its place.
            dropLater(m_guestBody);
            m_guestBody = nullptr;
        }
        if (m_guestOpen && !m_guestBody)
            showGuestCode();
        if (m_copyGuest)
            m_copyGuest->setTitle(m_copied == QLatin1String("guest") ? QStringLiteral("Copied")
                                                                     : QStringLiteral("Copy invite"));
    }
}

// Draws the code, its copy button and the note for guests under the fold. refreshParts calls it
// only with a portal, a fold and a column in place, so it uses them without testing.
void PortalCard::showGuestCode()
{
    // Kept so that refreshParts can tell when the code on screen is no longer the portal's.
    m_guestCodeShown = m_portal->code;
    m_guestBody = new QWidget(m_fold->parentWidget());
    auto* column = new QVBoxLayout(m_guestBody);
    column->setContentsMargins(0, int(pt(8)), 0, 0);
    column->setSpacing(int(pt(8)));
    m_copyGuest = new PmSmallButton(QStringLiteral("Copy invite"), false, false, m_guestBody);
    m_copyGuest->setObjectName(QStringLiteral("PortalGuestCopy"));
    connect(m_copyGuest, &PlainPress::clicked, this, &PortalCard::copyGuestInvite);
    column->addWidget(valueRow(QStringLiteral("Code"), m_portal->code, QStringLiteral("PortalGuestCode"), true,
                               m_copyGuest, m_guestBody));
    column->addWidget(kitWrapped(QStringLiteral("Guests read and comment under their own name, marked \"(guest)\". "
                                                "They can't use a director's name, vote or RSVP."),
                                 Fonts::figtree(12.5), Palette::muted, 3, m_guestBody));
    m_guestColumn->addWidget(m_guestBody);
    m_guestBody->show();
    // Made as the fold opens, after the rest of the window: Tab goes from the fold into it.
    placeTabStops(tabStopBefore(m_guestBody), tabStops(m_guestBody));
}
