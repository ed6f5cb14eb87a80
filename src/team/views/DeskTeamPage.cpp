/*
 * Builds and paints the team page: header, tabs, invite box, people card and the activity tab.
 * Control runs in a circle: the widgets call TeamPageModel, its changed() runs sync(), and sync()
 * writes the model's state back into the widgets. The page itself keeps just what the model does
 * not know, such as whether the address field was left or the grey button pressed. The helper
 * widgets above the page class take plain texts and flags and know nothing of the model.
 */
#include "team/views/DeskTeamPage.h"

#include "platform/Detached.h"
#include "team/DeskTeam.h"
#include "team/TeamPageModel.h"
#include "team/TeamText.h"
#include "team/views/TeamActivityTab.h"
#include "team/views/TeamDialogs.h"
#include "team/views/TeamParts.h"
#include "team/views/TeamPeopleCard.h"
#include "ui/CardBackground.h"
#include "ui/DSIcon.h"
#include "ui/DeskDialogs.h"
#include "ui/FieldLeft.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LeadTrailLayout.h"
#include "ui/Palette.h"
#include "ui/PlainPress.h"
#include "ui/PopupPlace.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Design units: each passes through pt() before it is used as a size on screen.
constexpr qreal kTeamPagePageGap = 18;
constexpr qreal kTeamPageHeaderHeight = 176;
constexpr qreal kTeamPageCoverHeight = 128;
constexpr qreal kTeamPageCoverRadius = 20;
constexpr qreal kTeamPageTileLeft = 24;
constexpr qreal kTeamPageTileTop = 84;
constexpr qreal kTeamPageTileInner = 74;
constexpr qreal kTeamPageTileInnerRadius = 17;
constexpr qreal kTeamPageTileBorder = 5;
constexpr qreal kTeamPageTileOuterRadius = 22;
constexpr qreal kTeamPageTitleLeft = 124;
constexpr qreal kTeamPageTitleTop = 138;
constexpr qreal kTeamPageTitleHeight = 40;
constexpr qreal kTeamPageTabGap = 24;
constexpr qreal kTeamPageCardRadius = 14;
constexpr qreal kTeamPageLeastTitle = 160; // the team's name beside "Leave team"
constexpr qreal kTeamPageProblemGap = 6; // the invite box to the words under it
constexpr qreal kTeamPageLeastEmail = 200; // the invite's address beside its access and "Send invite"

// The team's tile: its monogram on cobalt inside a white rim, lifted by a soft cobalt shadow.
class TeamPageTeamTile : public QWidget {
public:
    explicit TeamPageTeamTile(QWidget* parent) : QWidget(parent)
    {
        // The rim is added on both sides: 74 + 2 * 5 = 84 units.
        const int side = int(pt(kTeamPageTileInner + 2 * kTeamPageTileBorder));
        setFixedSize(side, side);
        QColor tint = Palette::cobalt;
        tint.setAlphaF(0.25);
        // The widget takes ownership of the effect.
        setGraphicsEffect(new KitShadow(tint, 20, 8, this));
    }
    void setMonogram(const QString& text)
    {
        m_text = text;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The white shape fills the whole tile and the cobalt one is laid inset over it; what
        // stays uncovered is the rim.
        painter.fillPath(continuousRoundedRect(rect(), pt(kTeamPageTileOuterRadius)), Palette::white);
        const QRectF inner = QRectF(rect()).adjusted(pt(kTeamPageTileBorder), pt(kTeamPageTileBorder), -pt(kTeamPageTileBorder), -pt(kTeamPageTileBorder));
        painter.fillPath(continuousRoundedRect(inner, pt(kTeamPageTileInnerRadius)), Palette::cobalt);
        painter.setFont(Fonts::figtree(26, QFont::Bold));
        painter.setPen(Palette::white);
        painter.drawText(inner, Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

// The cover band with its rounded corners.
class TeamPageRoundedCover : public QWidget {
public:
    explicit TeamPageRoundedCover(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // paintCover() is given the full rectangle, so the clip is what rounds the corners.
        painter.setClipPath(continuousRoundedRect(rect(), pt(kTeamPageCoverRadius)));
        TeamParts::paintCover(painter, rect());
    }
};

// The header: cover, tile and the title row, laid out by hand at the design's places. A long team name wraps and
// the header grows under it; where the name and "Leave team" do not fit side by side the button goes under it.
class TeamPageTeamHeader : public QWidget {
public:
    TeamPageTeamHeader(QWidget* cover, QWidget* tile, QWidget* titleRow, QWidget* parent)
        : QWidget(parent), m_cover(cover), m_tile(tile), m_title(titleRow)
    {
        // The height depends on the width, as a long name wraps; the policy and
        // hasHeightForWidth() tell the parent layout to ask for it.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        // The tile reaches from 84 to 168 units and the cover down to 128, so they overlap and the
        // tile has to lie on top.
        m_tile->raise();
    }
    bool hasHeightForWidth() const override { return true; }
    // A title row 70 units high gives 138 + 70 = 208, more than the design's 176, so the header
    // grows.
    int heightForWidth(int width) const override
    {
        // The title row ends 2 points below the design's height; the header holds it whole rather than cut it.
        return std::max(int(pt(kTeamPageHeaderHeight)), int(pt(kTeamPageTitleTop)) + titleHeight(width));
    }
    QSize sizeHint() const override { return QSize(int(pt(640)), heightForWidth(int(pt(640)))); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
    // The event is not read, which is what lets event() call this with a null pointer.
    void resizeEvent(QResizeEvent*) override
    {
        m_cover->setGeometry(0, 0, width(), int(pt(kTeamPageCoverHeight)));
        m_tile->move(int(pt(kTeamPageTileLeft)), int(pt(kTeamPageTileTop)));
        m_title->setGeometry(int(pt(kTeamPageTitleLeft)), int(pt(kTeamPageTitleTop)), titleWidth(width()),
                             titleHeight(width()));
    }
    bool event(QEvent* event) override
    {
        // The title row's height follows its texts: a new name or a shown button lays the header out again.
        if (event->type() == QEvent::LayoutRequest) {
            // updateGeometry() asks the parent for a new height, but no resize event follows when
            // the size stays the same. The children are therefore placed again at once.
            updateGeometry();
            resizeEvent(nullptr);
        }
        return QWidget::event(event);
    }

private:
    // Held at 0 for a header narrower than the title's left edge.
    static int titleWidth(int width) { return qMax(0, width - int(pt(kTeamPageTitleLeft))); }
    int titleHeight(int width) const
    {
        // The title row must already have its layout; buildHeader() installs it before it makes
        // the header.
        return std::max(int(pt(kTeamPageTitleHeight)), m_title->layout()->heightForWidth(titleWidth(width)));
    }
    QWidget* m_cover;
    QWidget* m_tile;
    QWidget* m_title;
};

// A tab's label with the bar under the chosen one.
class TeamPageTabButton : public PlainPress {
public:
    TeamPageTabButton(const QString& title, QWidget* parent) : PlainPress(parent), m_title(title)
    {
        setAccessibleName(title);
        setAccessibleRole(QAccessible::PageTab);
    }
    void setChosen(bool chosen)
    {
        // sync() calls this for each tab on each change, so an unchanged tab is left without a
        // repaint.
        if (chosen == m_chosen)
            return;
        m_chosen = chosen;
        // The chosen label is set in a heavier weight, so its width changes with the choice.
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        // Rounded up, as a width cut to whole pixels could clip the last letter.
        return QSize(int(std::ceil(metrics.horizontalAdvance(m_title))), int(std::ceil(metrics.height() + pt(20))));
    }

protected:
    // Hides QWidget::font(), so that measuring and painting use the same weight.
    QFont font() const { return Fonts::figtree(15, m_chosen ? QFont::DemiBold : QFont::Medium); }
    void paintContent(QPainter& painter) override
    {
        painter.setFont(font());
        painter.setPen(m_chosen ? Palette::ink : Palette::muted);
        painter.drawText(rect(), Qt::AlignCenter, m_title);
        if (m_chosen)
            painter.fillRect(QRectF(0, height() - pt(2), width(), pt(2)), Palette::ink);
        paintFocusRing(painter, rect(), pt(4));
    }

private:
    QString m_title;
    bool m_chosen = false;
};

// Draws the thin line under the tabs. The buttons are its children and paint over it, so the
// chosen tab's thicker bar covers the line at that place.
class TeamPageTabBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(0, height() - pt(1), width(), pt(1)), Palette::line);
    }
};

// The invite box's frame and the clipped, outlined people card.
class TeamPageFramed : public QWidget {
public:
    TeamPageFramed(QColor fill, QColor border, qreal width, QWidget* parent)
        : QWidget(parent), m_fill(fill), m_border(border), m_width(width) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path. Without the inset of half its width, 0.75 units for a
        // border of 1.5, the outer half would fall outside the widget and be cut off.
        const qreal half = pt(m_width) / 2;
        const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
        painter.setPen(QPen(m_border, pt(m_width)));
        painter.setBrush(m_fill);
        painter.drawPath(continuousRoundedRect(r, pt(kTeamPageCardRadius)));
    }

private:
    QColor m_fill;
    QColor m_border;
    qreal m_width;
};

class TeamPagePeopleFrame : public QWidget {
public:
    TeamPagePeopleFrame(QWidget* card, QWidget* parent) : QWidget(parent), m_card(card)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(card);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The card fills the frame without margins, so the frame's rectangle also fits the card's
        // own coordinates. A mask does not follow a resize and is made anew for each size.
        m_card->setMask(QRegion(continuousRoundedRect(rect(), pt(kTeamPageCardRadius)).toFillPolygon().toPolygon()));
    }

private:
    QWidget* m_card;
};

// Draws the people card's outline over it.
class TeamPageOutline : public QWidget {
public:
    // The outline lies over the whole card; without this attribute it would take the clicks meant
    // for the rows.
    explicit TeamPageOutline(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Palette::line, pt(1)));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), pt(kTeamPageCardRadius)));
    }
};

// The access choice of the invite box.
class TeamPageAccessFace : public PlainPress {
public:
    explicit TeamPageAccessFace(QWidget* parent) : PlainPress(parent) { setFixedHeight(int(pt(40))); }
    void setText(const QString& text)
    {
        m_text = text;
        setAccessibleName(QStringLiteral("Access: ") + text);
        // The width follows the text, so a longer access word is not cut; sizeHint() reads m_text,
        // which must be set first.
        setFixedWidth(sizeHint().width());
        update();
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(Fonts::figtree(15));
        // From left to right: 12 margin, the text, 8 gap, 14 chevron, 12 margin, so 46 units
        // beside the text. paintContent() places the chevron by the same numbers; change both
        // together.
        return QSize(int(std::ceil(pt(12) + metrics.horizontalAdvance(m_text) + pt(8) + pt(14) + pt(12))), int(pt(40)));
    }

protected:
    void paintContent(QPainter& painter) override
    {
        dsCardBackground(painter, rect(), {Palette::white, Palette::lineStrong, pt(10)});
        painter.setFont(Fonts::figtree(15));
        painter.setPen(Palette::ink);
        painter.drawText(QRectF(pt(12), 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
        paintDSIcon(painter, DSIconName::chevronDown, QPointF(width() - pt(12) - pt(14), (height() - pt(14)) / 2), pt(14),
                    2, Palette::muted);
        paintFocusRing(painter, rect(), pt(10));
    }

private:
    QString m_text;
};

// "Send invite": white on cobalt, its label at half strength while the address is not usable.
class TeamPageSendButton : public PlainPress {
public:
    explicit TeamPageSendButton(QWidget* parent) : PlainPress(parent)
    {
        setAccessibleName(QStringLiteral("Send invite"));
        const QFontMetricsF metrics(Fonts::figtree(15, QFont::DemiBold));
        // Measured once, as the label is fixed: 16 units on either side of it.
        setFixedSize(int(std::ceil(metrics.horizontalAdvance(QStringLiteral("Send invite")) + pt(32))), int(pt(40)));
    }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(continuousRoundedRect(rect(), pt(10)), Palette::cobalt);
        // Set after the background is filled, so the cobalt keeps its strength and the label
        // fades. Multiplying keeps an opacity the painter already has.
        painter.setOpacity(painter.opacity() * (isEnabled() ? 1.0 : 0.5));
        painter.setFont(Fonts::figtree(15, QFont::DemiBold));
        painter.setPen(Palette::white);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Send invite"));
        paintFocusRing(painter, rect(), pt(10));
    }
};
} // namespace

// The client, store, clock and dialogs are kept by reference and must outlive the page. The model
// is made before the body runs, because the builders connect to it, and sync() comes last, because
// it writes to widgets the builders create.
DeskTeamPage::DeskTeamPage(MinutesAPI& api, DeskTeam& team, const Clock& clock, DeskDialogs& dialogs, TeamStatus status,
                           std::function<void()> onLeft, QWidget* parent)
    : QWidget(parent)
    , m_api(api)
    , m_team(team)
    , m_clock(clock)
    , m_dialogs(dialogs)
    , m_onLeft(std::move(onLeft))
    , m_model(new TeamPageModel(api, team, std::move(status), this))
{
    setObjectName(QStringLiteral("DeskTeamPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(kTeamPagePageGap)));
    column->addWidget(buildHeader());
    column->addWidget(buildTabs());
    m_error = kitWrapped(QString(), Fonts::figtree(14), Palette::danger, 0, this);
    column->addWidget(m_error);

    m_people = new QWidget(this);
    auto* people = new QVBoxLayout(m_people);
    people->setContentsMargins(0, 0, 0, 0);
    people->setSpacing(int(pt(kTeamPagePageGap)));
    people->addWidget(buildInviteBox());
    // Made without a parent here; the layout in TeamPagePeopleFrame makes it the frame's child.
    m_card = new TeamPeopleCard(*m_model, clock);
    auto* frame = new TeamPagePeopleFrame(m_card, m_people);
    // Belongs to no layout, since it has to overlap the card; the event filter below gives it its
    // size.
    auto* outline = new TeamPageOutline(frame);
    people->addWidget(frame);
    m_note = kitWrapped(
        QStringLiteral("People who can edit record meetings and write minutes. People who can view only read and download."),
        Fonts::figtree(13), Palette::muted, 3, m_people);
    people->addWidget(m_note);
    column->addWidget(m_people);
    // The outline follows the card's frame.
    struct OutlineFollower : QObject {
        QWidget* outline;
        OutlineFollower(QWidget* o, QObject* parent) : QObject(parent), outline(o) {}
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Resize) {
                outline->setGeometry(static_cast<QWidget*>(watched)->rect());
                // The card is a sibling in the same frame, so the outline is put back on top of
                // it.
                outline->raise();
            }
            // Not consumed: the frame still needs the resize to renew the card's mask.
            return false;
        }
    };
    // The filter is a child of the frame it watches and goes with it.
    frame->installEventFilter(new OutlineFollower(outline, frame));

    // An empty place kept in the column, so that sync() can add and remove the activity tab
    // without touching the page's layout.
    m_activityHolder = new QWidget(this);
    auto* holder = new QVBoxLayout(m_activityHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_activityHolder);
    // Takes up the spare height, which keeps short content at the top.
    column->addStretch(1);

    connect(m_card, &TeamPeopleCard::removeAsked, this, [this](const TeamMember& member) {
        // The dialog can still be open when the page and its model are gone, hence the guarded
        // pointer. The member is copied, as a reload may replace the list it came from.
        QPointer<TeamPageModel> model(m_model);
        m_dialogs.open(new RemoveMemberDialog(TeamPeopleCard::displayName(member), m_dialogs, [model, member] {
            if (model)
                model->removeMember(member);
        }));
    });
    connect(m_card, &TeamPeopleCard::resendAsked, this, [this](const TeamInvite& invite) { m_model->resendInvite(invite); });
    connect(m_card, &TeamPeopleCard::cancelAsked, this, [this](const TeamInvite& invite) {
        // Guarded and copied for the same reasons as in the removal above.
        QPointer<TeamPageModel> model(m_model);
        m_dialogs.open(new CancelInviteDialog(invite.email, m_dialogs, [model, invite] {
            if (model)
                model->cancelInvite(invite);
        }));
    });
    connect(m_model, &TeamPageModel::left, this, [this] {
        if (m_onLeft)
            m_onLeft();
    });
    connect(m_model, &TeamPageModel::changed, this, &DeskTeamPage::sync);
    connect(&team, &DeskTeam::changed, this, [this] {
        // An empty store is not passed on. While the user leaves, the store is cleared before
        // left() arrives, and the page keeps showing the last known team until then.
        if (m_team.status())
            m_model->setStatus(*m_team.status());
    });
    sync();
}

QWidget* DeskTeamPage::buildHeader()
{
    auto* cover = new TeamPageRoundedCover(this);
    cover->setObjectName(QStringLiteral("TeamCover"));
    auto* tile = new TeamPageTeamTile(this);
    m_tile = tile;
    auto* titleRow = new QWidget(this);
    QFont titleFont = Fonts::figtree(24, QFont::Bold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, pt(-0.24));
    m_name = kitWrapped(QString(), titleFont, Palette::ink, 0, titleRow);
    m_leave = new LineButton(QStringLiteral("Leave team"), TeamParts::buttonStyle(TeamParts::Button::Danger, 40, false),
                             titleRow);
    // Becomes the title row's layout, from which the header reads the height of the wrapped name.
    new LeadTrailLayout(m_name, m_leave, pt(kTeamPageLeastTitle), pt(10), true, titleRow);
    connect(m_leave, &PlainPress::clicked, this, &DeskTeamPage::openLeaveDialog);
    auto* header = new TeamPageTeamHeader(cover, tile, titleRow, this);
    // The header places its parts in its own coordinates, so they have to be its children.
    cover->setParent(header);
    tile->setParent(header);
    titleRow->setParent(header);
    // The raise in the header's constructor took place among the page's children; under the new
    // parent the order is set again.
    tile->raise();
    return header;
}

QWidget* DeskTeamPage::buildTabs()
{
    auto* bar = new TeamPageTabBar(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(pt(kTeamPageTabGap)));
    // People has to stay first: sync() takes index 0 for the People tab.
    const QList<std::pair<TeamPageModel::Tab, QString>> tabs{{TeamPageModel::Tab::People, QStringLiteral("People")},
                                                             {TeamPageModel::Tab::Activity, QStringLiteral("Activity")}};
    for (const auto& [tab, title] : tabs) {
        auto* button = new TeamPageTabButton(title, bar);
        pointingHandOnHover(button);
        row->addWidget(button);
        m_tabs.append(button);
        // The init capture copies the tab, as the loop's binding is gone when the click comes.
        connect(button, &PlainPress::clicked, this, [this, tab = tab] { m_model->setTab(tab); });
    }
    row->addStretch(1);
    return bar;
}

QWidget* DeskTeamPage::buildInviteBox()
{
    // The box and the words under it share one holder, so that hiding it for a user who cannot
    // invite takes both away, with the gap between them.
    m_inviteHolder = new QWidget(this);
    auto* under = new QVBoxLayout(m_inviteHolder);
    under->setContentsMargins(0, 0, 0, 0);
    under->setSpacing(int(pt(kTeamPageProblemGap)));
    m_invite = new TeamPageFramed(Palette::surface::picked, Palette::edge::accent, 1.5, m_inviteHolder);
    under->addWidget(m_invite);
    m_emailProblem = kitWrapped(QString(), Fonts::figtree(12), Palette::danger, 2, m_inviteHolder);
    m_emailProblem->setObjectName(QStringLiteral("TeamInviteProblem"));
    m_emailProblem->hide();
    under->addWidget(m_emailProblem);
    m_invite->setObjectName(QStringLiteral("TeamInviteBox"));
    // The address leads; its access and "Send invite" go under it where the three do not fit on one line.
    auto* frame = new QVBoxLayout(m_invite);
    frame->setContentsMargins(int(pt(14)), int(pt(6)), int(pt(6)), int(pt(6)));
    auto* holder = new QWidget(m_invite);
    frame->addWidget(holder);
    auto* address = new QWidget(holder);
    auto* row = new QHBoxLayout(address);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(pt(10)));
    auto* plus = new QWidget(address);
    plus->setFixedSize(int(pt(18)), int(pt(18)));
    struct PlusPainter : QObject {
        using QObject::QObject;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // Other events go on to the widget. The paint event is drawn here and consumed, which
            // saves a widget class for a single icon.
            if (event->type() != QEvent::Paint)
                return false;
            auto* widget = static_cast<QWidget*>(watched);
            QPainter painter(widget);
            paintDSIcon(painter, DSIconName::plus, QPointF(0, 0), widget->width(), 2, Palette::cobalt);
            return true;
        }
    };
    plus->installEventFilter(new PlusPainter(plus));
    row->addWidget(plus);
    m_email = new QLineEdit(address);
    m_email->setFrame(false);
    m_email->setPlaceholderText(QStringLiteral("Invite by email"));
    m_email->setAccessibleName(QStringLiteral("Invite by email"));
    m_email->setFont(Fonts::figtree(15));
    m_email->setFixedHeight(int(pt(40)));
    m_email->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; color: %1; }").arg(Palette::ink.name()));
    row->addWidget(m_email, 1);
    auto* actions = new QWidget(holder);
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(int(pt(10)));
    auto* access = new TeamPageAccessFace(actions);
    m_accessButton = access;
    actionRow->addWidget(access);
    m_send = new TeamPageSendButton(actions);
    actionRow->addWidget(m_send);
    // Lets the address keep at least 200 units beside the actions before they move under it.
    new LeadTrailLayout(address, actions, pt(kTeamPageLeastEmail), pt(10), true, holder);

    // textEdited comes from typing and not from setText(), so sync() can write the field without
    // ending up here again. Typing takes back both flags, which removes the complaint while the
    // address is being corrected.
    connect(m_email, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_emailLeft = false;
        m_sendTried = false;
        m_model->setEmail(text);
        // setEmail() signals when the text differs; the flags are the page's own, so their change
        // is shown by this call.
        sync();
    });
    // An address Send invite cannot take is said under the box once the user has left it or pressed Return.
    followFieldLeft(m_email, [this] {
        m_emailLeft = true;
        sync();
    });
    connect(m_email, &QLineEdit::returnPressed, this, [this] {
        m_emailLeft = true;
        // Does nothing for text without "@"; the sync() after it then shows what is wrong.
        m_model->sendInvite();
        sync();
    });
    connect(m_send, &PlainPress::clicked, this, [this] { m_model->sendInvite(); });
    // A disabled button emits no clicked(), so presses on the grey one are followed separately.
    followGreyPress(m_send, [this] {
        m_sendTried = true;
        sync();
    });
    connect(access, &PlainPress::clicked, this, [this, access] {
        auto* menu = new QMenu(access);
        // Each click makes a new menu, and this frees it on closing; otherwise they would pile up
        // under the button.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The choice goes to the model, and the button gets its new text from the sync() that
        // follows.
        menu->addAction(QStringLiteral("Can edit"), this, [this] { m_model->setAccess(QStringLiteral("edit")); });
        menu->addAction(QStringLiteral("Can view"), this, [this] { m_model->setAccess(QStringLiteral("view")); });
        popupUnder(menu, access);
    });
    return m_inviteHolder;
}

// Puts off the first request until the page is shown.
void DeskTeamPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_loaded)
        return;
    // Set before the request starts, so hiding and showing the page again does not load a second
    // time, even after a failure.
    m_loaded = true;
    detached(m_model, m_model->load(), "team members");
}

QString DeskTeamPage::errorText() const
{
    // isVisibleTo() leaves out whether the page itself is on screen, so the answer also holds
    // before it is shown. A hidden line counts as no error, whatever text it still has.
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

bool DeskTeamPage::showsNote() const
{
    return m_note->isVisibleTo(this) && m_people->isVisibleTo(this);
}

void DeskTeamPage::openLeaveDialog()
{
    // The dialog gets the model itself, from which it can read the busy state and the error of the
    // leave.
    m_dialogs.open(new LeaveTeamDialog(m_model->status().name, *m_model, m_dialogs));
}

// Brings the widgets in line with the model and the page's two flags. It runs on each model change
// and after field events, so it must stay repeatable and must not change the model itself.
void DeskTeamPage::sync()
{
    const TeamStatus& status = m_model->status();
    m_name->setText(status.name);
    // The tile, the tabs and the access button are held under base types; the casts rely on the
    // builders storing exactly these classes.
    static_cast<TeamPageTeamTile*>(m_tile)->setMonogram(team::monogram(status.name));
    m_leave->setVisible(!status.isOwner());
    const bool people = m_model->tab() == TeamPageModel::Tab::People;
    // With People chosen, index 0 gives true == true and index 1 false == true; with Activity
    // chosen the results swap.
    for (int i = 0; i < m_tabs.size(); ++i)
        static_cast<TeamPageTabButton*>(m_tabs.at(i))->setChosen((i == 0) == people);
    showMessageLine(m_error, m_model->error());
    m_people->setVisible(people);
    m_inviteHolder->setVisible(m_model->canInvite());
    m_invite->setVisible(m_model->canInvite());
    // A click on the grey Send invite says what it waits for, an empty box too.
    std::optional<QString> problem = m_emailLeft ? m_model->emailProblem() : std::nullopt;
    // A press on the grey button outranks the left-field rule. An empty box has no problem of its
    // own, so it gets the general request for an address.
    if (m_sendTried && !m_model->emailUsable())
        problem = m_model->emailProblem().value_or(QStringLiteral("Enter the email address to invite."));
    m_emailProblem->setText(problem.value_or(QString()));
    m_emailProblem->setVisible(problem.has_value());
    m_note->setVisible(status.isOwner());
    // setText() moves the cursor to the end, so the field is left alone while it already agrees.
    // It differs when the model empties the address after a sent invite.
    if (m_email->text() != m_model->email())
        m_email->setText(m_model->email());
    m_send->setEnabled(m_model->emailUsable());
    static_cast<TeamPageAccessFace*>(m_accessButton)->setText(TeamPeopleCard::accessText(m_model->access()));
    // The activity starts afresh each time its tab is chosen.
    if (people && m_activity) {
        // Deleting the tab also takes it out of the holder's layout. The pointer is reset, as the
        // tests here read it to tell whether a tab exists.
        delete m_activity;
        m_activity = nullptr;
    } else if (!people && !m_activity) {
        // Built once per visit: later calls of sync() find the pointer set and leave the tab as it
        // is.
        m_activity = new TeamActivityTab(m_api, m_clock, m_activityHolder);
        m_activityHolder->layout()->addWidget(m_activity);
    }
    m_activityHolder->setVisible(!people);
}
