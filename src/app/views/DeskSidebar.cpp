/*
 * Draws the navigation column and ties it to AppModel in a loop. A click on a row or on the user
 * row goes through select() into the model, and the model's routeChanged brings sync() round to
 * light the matching row; the click itself lights nothing, so a route changed from elsewhere shows
 * up the same way. Separately, the column watches its top-level window through an event filter and
 * changes its top margin as the window enters or leaves full screen.
 */
#include "app/views/DeskSidebar.h"

#include "platform/SetIfChanged.h"
#include "ui/CardBackground.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/TextDisc.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr qreal kRowInset = 12;     // leading and trailing padding of a navigation row
constexpr qreal kRowGap = 12;       // icon to title
constexpr qreal kRowRadius = 10;    // navigation row background
constexpr qreal kIconSize = 20;
constexpr qreal kIconStroke = 1.75;
constexpr qreal kAvatar = 36;       // user row avatar circle
constexpr qreal kMeInset = 12;      // user row padding on every side
constexpr qreal kMeGap = 10;        // avatar to name
constexpr qreal kMeRadius = 12;     // user row background
constexpr int kSideInset = 16;
constexpr int kBottomInset = 20;
constexpr int kColumnSpacing = 20;
constexpr int kRowSpacing = 4;

QFont meNameFont()
{
    return Fonts::figtree(14, QFont::DemiBold);
}
} // namespace

SidebarItem::SidebarItem(const QString& title, DSIconName icon, QWidget* parent)
    : PlainPress(parent), m_title(title), m_icon(icon)
{
    setAccessibleName(title);
    setFixedHeight(int(pt(kHeight)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SidebarItem::setActive(bool active)
{
    // sync() calls this for each row on every route change, so only a row whose state flips is
    // repainted.
    if (!setIfChanged(m_active, active))
        return;
    update();
}

QSize SidebarItem::sizeHint() const
{
    return QSize(int(pt(200)), int(pt(kHeight)));
}

QFont SidebarItem::titleFont() const
{
    return Fonts::figtree(15, m_active ? QFont::DemiBold : QFont::Medium);
}

QRectF SidebarItem::titleRect() const
{
    // The title starts after padding, icon and gap, 12 + 20 + 12 = 44 before pt(), and stops 12
    // short of the right edge. The max keeps the width at zero rather than negative in a very
    // narrow row.
    const qreal textLeft = pt(kRowInset + kIconSize + kRowGap);
    return QRectF(textLeft, 0, std::max<qreal>(0, width() - textLeft - pt(kRowInset)), height());
}

void SidebarItem::paintContent(QPainter& painter)
{
    const QRectF frame = rect();
    // Active wins over hover, so the lit row does not change under the mouse. The transparent fill
    // of an idle row has alpha 0 and skips the path drawing below.
    const QColor fill = m_active ? Palette::cobaltSoft : isHovered() ? Palette::fillSoft : QColor(Qt::transparent);
    if (fill.alpha() > 0) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.fillPath(continuousRoundedRect(frame, pt(kRowRadius)), fill);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    const QColor ink = m_active ? Palette::cobalt : isHovered() ? Palette::ink : Palette::inkSoft;
    const qreal iconTop = (frame.height() - pt(kIconSize)) / 2;
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintDSIcon(painter, m_icon, QPointF(pt(kRowInset), iconTop), pt(kIconSize), kIconStroke, ink);
    painter.setFont(titleFont());
    painter.setPen(ink);
    painter.drawText(titleRect(), Qt::AlignVCenter | Qt::AlignLeft, m_title);
    paintFocusRing(painter, frame, pt(kRowRadius));
}

SidebarMe::SidebarMe(AppModel& model, QWidget* parent) : PlainPress(parent), m_model(model)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(pt(kAvatar + 2 * kMeInset)));
    // The accessible name and the tooltip are stored copies of the name, so both are set again
    // when the account changes; painting reads the model afresh and needs only update().
    connect(&model, &AppModel::authStateChanged, this, [this] {
        setAccessibleName(shownName());
        updateToolTip();
        update();
    });
    setAccessibleName(shownName());
    updateToolTip();
}

void SidebarMe::updateToolTip()
{
    const QString name = shownName();
    // Measured with the font and rectangle that paintContent() elides with, so the tooltip appears
    // just when the drawn name is cut. Both depend on the width, which is why resizeEvent()
    // repeats the check.
    const bool cut = QFontMetricsF(meNameFont()).horizontalAdvance(name) > nameRect().width();
    setToolTip(cut ? plainToolTip(name) : QString());
}

void SidebarMe::resizeEvent(QResizeEvent* event)
{
    PlainPress::resizeEvent(event);
    updateToolTip();
}

QString SidebarMe::shownName() const
{
    const AuthState& state = m_model.authState();
    // Each test guards the one after it: the user and the display name may be absent, and an empty
    // name counts as absent. All these cases fall back to the greeting name.
    if (state.isSignedIn() && state.user() && state.user()->displayName && !state.user()->displayName->isEmpty())
        return *state.user()->displayName;
    return m_model.greetingName();
}

QSize SidebarMe::sizeHint() const
{
    return QSize(int(pt(200)), int(pt(kAvatar + 2 * kMeInset)));
}

QRectF SidebarMe::nameRect() const
{
    // 12 + 36 + 10 = 58 before pt(): the name begins after the inset, the avatar and the gap.
    const qreal left = pt(kMeInset) + pt(kAvatar) + pt(kMeGap);
    return QRectF(left, 0, std::max<qreal>(0, width() - left - pt(kMeInset)), height());
}

void SidebarMe::paintContent(QPainter& painter)
{
    const QRectF frame = rect();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (isHovered())
        painter.fillPath(continuousRoundedRect(frame, pt(kMeRadius)), Palette::fillSoft);
    const QRectF avatar(pt(kMeInset), (frame.height() - pt(kAvatar)) / 2, pt(kAvatar), pt(kAvatar));
    paintTextDisc(painter, avatar, m_model.initials(),
                  {kAvatar, Fonts::figtree(13, QFont::DemiBold), Palette::cobalt, Palette::white});
    painter.setFont(meNameFont());
    painter.setPen(Palette::ink);
    const QRectF name = nameRect();
    painter.drawText(name, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(meNameFont()).elidedText(shownName(), Qt::ElideRight, name.width()));
    paintFocusRing(painter, frame, pt(kMeRadius));
}

DeskSidebar::DeskSidebar(AppModel& model, bool companyBook, QWidget* teamLabel, QWidget* parent)
    : QWidget(parent), m_model(model), m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("DeskSidebar"));
    setFixedWidth(kWidth);
    // The extra pixel on the right keeps the rows off the dividing line that paintEvent() draws
    // there. Rows get 248 - 16 - 17 = 215 pixels.
    m_column->setContentsMargins(kSideInset, kTopInset, kSideInset + 1, kBottomInset);
    m_column->setSpacing(kColumnSpacing);
    if (teamLabel)
        m_column->addWidget(teamLabel);

    auto* rows = new QVBoxLayout;
    rows->setSpacing(kRowSpacing);
    // `target` is where a click leads, `activeFor` the sections that light the row; they can
    // differ. The click handler copies `target` because it outlives this call.
    const auto addRow = [&](const QString& title, DSIconName icon, Section target, QList<Section> activeFor) {
        auto* item = new SidebarItem(title, icon, this);
        rows->addWidget(item);
        connect(item, &PlainPress::clicked, this, [this, target] { select(target); });
        m_rows.append({item, activeFor});
    };
    // The meetings section and a meeting's page have no row: none is lit while they show.
    addRow(QStringLiteral("Home"), DSIconName::home, Section::home, {Section::home});
    if (companyBook) {
        // The company switcher: the companies section is a page of its own when the company book is on.
        addRow(QStringLiteral("Companies"), DSIconName::building, Section::companies, {Section::companies});
        addRow(QStringLiteral("History"), DSIconName::history, Section::history, {Section::history});
        addRow(QStringLiteral("Profile"), DSIconName::profile, Section::profile, {Section::profile});
    } else {
        // Without the company book the companies section has no row of its own, so Profile is lit
        // for it as well.
        addRow(QStringLiteral("History"), DSIconName::history, Section::history, {Section::history});
        addRow(QStringLiteral("Profile"), DSIconName::profile, Section::profile,
               {Section::profile, Section::companies});
    }
    m_column->addLayout(rows);
    m_column->addStretch(1);
    m_me = new SidebarMe(model, this);
    m_column->addWidget(m_me);
    connect(m_me, &PlainPress::clicked, this, [this] { select(Section::profile); });

    connect(&model, &AppModel::routeChanged, this, &DeskSidebar::sync);
    // Lights the row of the section the model already holds. It must come after m_me is made, as
    // sync() uses it.
    sync();
}

void DeskSidebar::select(Section section)
{
    // An open meeting comes before the section, both in sync() and in MainView's choice of page,
    // so it is cleared too. This also lets a click on the current section's row leave a meeting.
    m_model.setMeeting(std::nullopt);
    m_model.setSection(section);
}

SidebarItem* DeskSidebar::row(const QString& title) const
{
    // Matches the exact title; one without a row, such as "Companies" with the company book off,
    // gives null.
    for (const auto& row : m_rows) {
        if (row.first->title() == title)
            return row.first;
    }
    return nullptr;
}

void DeskSidebar::setFullScreen(bool fullScreen)
{
    if (!setIfChanged(m_fullScreen, fullScreen))
        return;
    // Only the top margin changes (48 to 20 in full screen); the others are read back and kept,
    // with the extra pixel on the right.
    QMargins margins = m_column->contentsMargins();
    margins.setTop(fullScreen ? kFullScreenTopInset : kTopInset);
    m_column->setContentsMargins(margins);
}

void DeskSidebar::sync()
{
    const bool meetingShown = m_model.meeting().has_value();
    for (const auto& row : m_rows) {
        const bool active = !meetingShown && row.second.contains(m_model.section());
        row.first->setActive(active);
        // Another page shows: a ring left on this row would point at a page that is gone.
        if (!active)
            row.first->hideFocusRing();
    }
    // The user row leads to the profile, so it may keep its ring only while that page shows.
    if (meetingShown || m_model.section() != Section::profile)
        m_me->hideFocusRing();
}

void DeskSidebar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::white);
    painter.fillRect(QRect(width() - 1, 0, 1, height()), Palette::line);
}

void DeskSidebar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QWidget* top = window();
    // The top-level window is known for certain only once shown, and may differ at a later show,
    // so the filter moves with it. The filter reports only later changes, hence the direct reading
    // of the present state.
    if (top != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = top;
        top->installEventFilter(this);
        setFullScreen(top->isFullScreen());
    }
}

bool DeskSidebar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::WindowStateChange)
        setFullScreen(m_watchedWindow->isFullScreen());
    // The event is passed on, so the window still handles its own state change.
    return QWidget::eventFilter(watched, event);
}
