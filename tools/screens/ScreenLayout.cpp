#include "screens/ScreenLayout.h"

#include "screens/PaintReading.h"

#include "FakeLiveCaptureService.h"
#include "FakeTranscriptionSession.h"
#include "app/AppModel.h"
#include "app/AppServices.h"
#include "app/views/AskDockFactory.h"
#include "app/views/MainView.h"
#include "assistant/views/AskDock.h"
#include "meeting/views/MinutesTab.h"
#include "screens/ScreenRegistry.h"
#include "screens/ScreenSettle.h"
#include "screens/ScreenWorld.h"
#include "ui/DateBox.h"
#include "ui/DeskDialogLayer.h"
#include "ui/DeskDialogs.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/PaintedTexts.h"
#include "ui/PmTextArea.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>

// Named, as the tool is built in batches with the other screens files.
namespace LayoutCheck {

using Screens::longestWord;
using Screens::quoted;
using Screens::rectText;
using Screens::sizeText;

// --- the walk -------------------------------------------------------------------------------------------------------

QString segment(const QWidget* widget)
{
    QString name = widget->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(widget->metaObject()->className());
    // Among siblings of the same name, which one.
    if (const QWidget* parent = widget->parentWidget()) {
        int index = 0;
        int same = 0;
        for (const QObject* child : parent->children()) {
            const auto* sibling = qobject_cast<const QWidget*>(child);
            if (!sibling || sibling->isWindow())
                continue;
            const QString other = sibling->objectName().isEmpty()
                ? QString::fromLatin1(sibling->metaObject()->className())
                : sibling->objectName();
            if (other != name)
                continue;
            if (sibling == widget)
                index = same;
            ++same;
        }
        if (same > 1)
            name += QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
    }
    return name;
}

QString pathOf(const QWidget* widget, const QWidget* root)
{
    QStringList parts;
    for (const QWidget* up = widget; up; up = up->parentWidget()) {
        parts.prepend(segment(up));
        if (up == root)
            break;
    }
    return parts.join(QLatin1Char('/'));
}

// Stock composites lay out their own parts (a combo's arrow, a spin box's line, a tab bar's scrollers): the walk
// checks them as one control and does not go into them.
bool isStockComposite(const QWidget* widget)
{
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
        || qobject_cast<const QScrollBar*>(widget) || qobject_cast<const QTabBar*>(widget)
        || qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QCalendarWidget*>(widget);
}

QString plainTextOf(const QLabel* label)
{
    const QString text = label->text();
    const bool rich
        = label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

struct Walk {
    const QWidget* root;
    QList<Screens::LayoutFault> faults;
    void fault(const QWidget* widget, const QString& reason) { faults.append({pathOf(widget, root), reason}); }
};

void checkLabel(const QLabel* label, Walk& walk)
{
    if (label->text().isEmpty() || label->pixmap().isNull() == false)
        return;
    const QString plain = plainTextOf(label);
    if (plain.trimmed().isEmpty())
        return;
    const int margin = label->margin();
    const int indent = std::max(0, label->indent());
    const int room = label->contentsRect().width() - 2 * margin - indent;
    if (label->wordWrap()) {
        const int needed = label->heightForWidth(label->width());
        if (label->height() < needed)
            walk.fault(label,
                       QStringLiteral("wrapping text %1 gets %2 px of the %3 px it needs at %4 px wide")
                           .arg(quoted(plain))
                           .arg(label->height())
                           .arg(needed)
                           .arg(label->width()));
        const auto [word, width] = longestWord(plain, label->fontMetrics());
        if (width > room)
            walk.fault(label,
                       QStringLiteral("wrapping text %1 is %2 px wide, narrower than its word \"%3\" (%4 px)")
                           .arg(quoted(plain))
                           .arg(room)
                           .arg(word)
                           .arg(width));
        return;
    }
    // What the label itself asks for to show its whole text on its line(s), margins and frame included; a subclass
    // that elides may ask for less, so the stock measure is taken.
    const int needed = label->QLabel::minimumSizeHint().width();
    if (label->width() >= needed)
        return;
    walk.fault(label,
               QStringLiteral("text %1 needs %2 px, has %3 px").arg(quoted(plain)).arg(needed).arg(label->width()));
}

void checkButton(const QAbstractButton* button, Walk& walk)
{
    QString text = button->text();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    if (text.isEmpty())
        return;
    const QStyle* style = button->style();
    int needed = button->fontMetrics().horizontalAdvance(text);
    if (!button->icon().isNull())
        needed += button->iconSize().width() + 4;
    if (qobject_cast<const QPushButton*>(button)) {
        needed += style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
            + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    } else if (qobject_cast<const QCheckBox*>(button)) {
        needed += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button)
            + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
    } else if (qobject_cast<const QRadioButton*>(button)) {
        needed += style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button)
            + style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
    } else if (const auto* tool = qobject_cast<const QToolButton*>(button)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        needed += 6;
    }
    if (button->width() >= needed)
        return;
    walk.fault(button,
               QStringLiteral("button %1 needs %2 px, has %3 px").arg(quoted(text)).arg(needed).arg(button->width()));
}

// Widgets whose paint is not read: labels have checks of their own, and edits scroll their text on purpose.
bool paintIsRead(const QWidget* widget)
{
    return !qobject_cast<const QLabel*>(widget) && !qobject_cast<const QLineEdit*>(widget)
        && !qobject_cast<const QTextEdit*>(widget) && !qobject_cast<const QPlainTextEdit*>(widget);
}

// Reads what `widget`'s own paint draws and names each text a user sees cut in it.
void checkPaint(QWidget* widget, Walk& walk)
{
    if (!paintIsRead(widget) || widget->width() <= 0 || widget->height() <= 0)
        return;
    for (const Screens::PaintCut& cut : Screens::paintCuts(widget, Screens::readPaint(widget)))
        walk.fault(cut.widget, cut.reason);
}

// A report says what the paint cannot: that a text is meant to wrap, and so the height its lines need. Whether a line
// fits is read from the paint itself.
void checkWrapping(const QWidget* widget, Walk& walk)
{
    for (const Screens::PaintCut& cut : Screens::wrapCuts(widget))
        walk.fault(cut.widget, cut.reason);
}

void checkScrollArea(const QScrollArea* area, Walk& walk)
{
    if (area->horizontalScrollBar()->isVisible()) {
        walk.fault(area, QStringLiteral("shows a horizontal scroll bar"));
        return;
    }
    // A bar turned off does not make the page fit: what is wider than the viewport is cut instead.
    if (const QWidget* content = area->widget();
        content && content->isVisible() && content->width() > area->viewport()->width())
        walk.fault(area,
                   QStringLiteral("its page is %1 px wide in a %2 px view, cut sideways")
                       .arg(content->width())
                       .arg(area->viewport()->width()));
}

// Siblings a layout places: each with the grid cells it sits in, since widgets laid in one cell of a grid (a badge
// over an avatar, a ring over its button) and the pages of a stacked layout overlap on purpose.
struct Placed {
    QWidget* widget;
    QList<std::pair<const QGridLayout*, QRect>> cells;
    bool stacked = false;
};

void gather(QLayout* layout, QList<std::pair<const QGridLayout*, QRect>> cells, bool stacked, QList<Placed>& placed)
{
    const auto* grid = qobject_cast<const QGridLayout*>(layout);
    stacked = stacked || qobject_cast<const QStackedLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        QList<std::pair<const QGridLayout*, QRect>> here = cells;
        if (grid) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            here.append({grid, QRect(column, row, columns, rows)});
        }
        if (QWidget* widget = item->widget())
            placed.append({widget, here, stacked});
        else if (QLayout* inner = item->layout())
            gather(inner, here, stacked, placed);
    }
}

bool layeredOnPurpose(const Placed& a, const Placed& b)
{
    if (a.stacked || b.stacked)
        return true;
    for (const auto& [grid, cell] : a.cells) {
        for (const auto& [other, otherCell] : b.cells) {
            if (grid == other && cell.intersects(otherCell))
                return true;
        }
    }
    return false;
}

QString shortName(const QWidget* widget)
{
    QString name = segment(widget);
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        name += QLatin1Char(' ') + quoted(plainTextOf(label));
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && !button->text().isEmpty())
        name += QLatin1Char(' ') + quoted(button->text());
    else if (!widget->accessibleName().isEmpty())
        name += QLatin1Char(' ') + quoted(widget->accessibleName());
    return name;
}

void checkSiblings(QWidget* parent, Walk& walk)
{
    if (!parent->layout())
        return;
    QList<Placed> placed;
    gather(parent->layout(), {}, false, placed);
    placed.removeIf([parent](const Placed& item) {
        return item.widget->parentWidget() != parent || !item.widget->isVisible() || item.widget->width() <= 0
            || item.widget->height() <= 0;
    });
    for (int i = 0; i < placed.size(); ++i) {
        for (int j = i + 1; j < placed.size(); ++j) {
            const QRect overlap = placed[i].widget->geometry().intersected(placed[j].widget->geometry());
            if (overlap.isEmpty() || layeredOnPurpose(placed[i], placed[j]))
                continue;
            walk.fault(placed[j].widget,
                       QStringLiteral("overlaps its sibling %1 by %2")
                           .arg(shortName(placed[i].widget), sizeText(overlap.size())));
        }
    }
}

void walkWidget(QWidget* widget, Walk& walk)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        checkLabel(label, walk);
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        checkButton(button, walk);
    checkWrapping(widget, walk);
    checkPaint(widget, walk);
    if (const auto* area = qobject_cast<const QScrollArea*>(widget))
        checkScrollArea(area, walk);
    if (isStockComposite(widget))
        return;
    // A scroll area's own parts (its bars and their frames) are its business; the page in it is walked.
    const auto* scrolling = qobject_cast<const QAbstractScrollArea*>(widget);
    QWidget* viewport = scrolling ? scrolling->viewport() : nullptr;
    checkSiblings(widget, walk);
    // A viewport clips on purpose: what reaches past it is scrolled to.
    const auto* around = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
    const bool clipsOnPurpose = around && around->viewport() == widget;
    for (QObject* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow() || !child->isVisible())
            continue; // hidden, in a hidden stack page, or a window of its own
        if (scrolling && child != viewport)
            continue;
        if (!scrolling && !clipsOnPurpose && child->width() > 0 && child->height() > 0
            && !widget->rect().contains(child->geometry()))
            walk.fault(child,
                       QStringLiteral("reaches outside its parent: %1 in %2")
                           .arg(rectText(child->geometry()), sizeText(widget->size())));
        walkWidget(child, walk);
    }
}

// --- the window ------------------------------------------------------------------------------------------------------

// One signed-in window world that takes in every page screen: its sidebar, dock column and dialog layer are the
// window's own, and the page comes through the window's page seam.
struct HostWorld {
    DeskDialogs dialogs;
    std::unique_ptr<AppServices> services;
    HostWorld()
    {
        AppServicesOptions options = Screens::demoOptions(QStringLiteral("layout"));
        options.capture = std::make_unique<FakeLiveCaptureService>();
        options.transcription = std::make_unique<FakeTranscriptionSession>();
        services = std::make_unique<AppServices>(std::move(options));
        Screens::signInDemo(*services);
    }
};

HostWorld& hostWorld()
{
    static auto* world = new HostWorld; // lives as long as the tool
    return *world;
}

// `page` as the window's home page, with the sheets of its own dialog layers laid over the whole window.
MainView* hostPage(QWidget* page)
{
    HostWorld& w = hostWorld();
    AppServices& s = *w.services;
    s.model().setMeeting(std::nullopt);
    s.model().setJobOpen(false);
    s.model().setSection(Section::home);
    MainPages pages;
    if (page)
        pages.home = [page](const std::function<void()>&) { return page; };
    // The dock's own column, so that its content is laid out and walked beside every page as well.
    pages.askDock = [&s, &w](std::function<void()> onClose) { return makeAskDock(s, w.dialogs, std::move(onClose)); };
    auto* view = new MainView(s.model(), s.historyStore(), s.capture(), s.askContext(), s.filePanels(), w.dialogs,
                              std::move(pages));
    if (!page)
        return view;
    page->show();
    for (DeskDialogLayer* layer : page->findChildren<DeskDialogLayer*>())
        layer->setHost(view);
    return view;
}

// `sheet` opened on the window's own dialog layer over an empty page, as a page would open it; one drawn on a
// backdrop for its picture is taken off it first.
MainView* hostSheet(QWidget* sheet)
{
    QWidget* dialog = sheet;
    if (sheet->objectName() == QLatin1String(Screens::kBackdropName) && sheet->layout()
        && sheet->layout()->count() > 0) {
        dialog = sheet->layout()->itemAt(0)->widget();
        dialog->setParent(nullptr);
        sheet->deleteLater();
    }
    MainView* view = hostPage(nullptr);
    hostWorld().dialogs.open(dialog);
    return view;
}

MainView* mainViewIn(QWidget* widget)
{
    if (auto* main = qobject_cast<MainView*>(widget))
        return main;
    return widget->findChild<MainView*>();
}

struct Shown {
    QString screen;
    QSize size;
    bool dock;
};

// Prints `fault`; each counts.
int printFault(const Shown& shown, const Screens::LayoutFault& fault)
{
    std::printf("%s %s dock=%s %s : %s\n", qPrintable(shown.screen), qPrintable(sizeText(shown.size)),
                shown.dock ? "open" : "shut", qPrintable(fault.path), qPrintable(fault.reason));
    return 1;
}

// The windows the screen opened (pop-ups, menus) that show now.
QList<QWidget*> popUps(QWidget* screen, const QSet<QWidget*>& before)
{
    QList<QWidget*> windows;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != screen && top->isVisible() && !before.contains(top) && !screen->isAncestorOf(top))
            windows.append(top);
    }
    return windows;
}

// Opens or shuts the Ask dock as a user does: its close control shuts it, the launcher opens it.
void pressDock(MainView& main, bool open)
{
    if (main.askOpen() == open)
        return;
    auto* dock = main.dock()->findChild<AskDock*>();
    PlainPress* press = open ? static_cast<PlainPress*>(main.launcher()) : dock ? dock->closeButton() : nullptr;
    if (press && press->isVisible())
        press->click();
}

// How far `popup` (global) reaches past `window`'s edges, by its farthest edge; "" when it lies inside.
QString pastTheWindow(const QRect& popup, const QRect& window)
{
    const QList<std::pair<int, const char*>> past{{window.top() - popup.top(), "top"},
                                                  {popup.bottom() - window.bottom(), "bottom"},
                                                  {window.left() - popup.left(), "left"},
                                                  {popup.right() - window.right(), "right"}};
    const auto farthest
        = std::max_element(past.begin(), past.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (farthest->first <= 0)
        return {};
    return QStringLiteral("%1 px past the window's %2 edge").arg(farthest->first).arg(QLatin1String(farthest->second));
}

// Scrolls each page around `stop` to it, as a page follows the focus, and lays out what that moved (a header folding
// away over the page) without painting.
void scrollTo(QWidget* stop, const QWidget* window)
{
    for (QWidget* up = stop->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up))
            area->ensureWidgetVisible(stop);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// The kit's date and time boxes open their calendar or list of times as a pop-up of its own: each box shown is opened,
// its pop-up held to the window and walked, and closed again.
QList<Screens::LayoutFault> walkPickers(QWidget* window)
{
    QList<Screens::LayoutFault> faults;
    const QRect inWindow(window->mapToGlobal(QPoint(0, 0)), window->size());
    for (PickerBox* box : window->findChildren<PickerBox*>()) {
        if (!box->isVisible() || !box->isEnabled() || box->pickerOpen())
            continue;
        // Scrolled into sight first, as a user scrolls to it or tabs to it.
        scrollTo(box, window);
        Screens::idle();
        box->openPicker();
        Screens::idle();
        for (QWidget* popup : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!popup->isWindow() || !popup->isVisible())
                continue;
            const QString from = pathOf(box, window) + QStringLiteral(" > ");
            const QRect at(popup->mapToGlobal(QPoint(0, 0)), popup->size());
            if (const QString past = pastTheWindow(at, inWindow); !past.isEmpty())
                faults.append(
                    {from + segment(popup),
                     QStringLiteral("opens at %1 in a %2 window, %3")
                         .arg(rectText(at.translated(-inWindow.topLeft())), sizeText(inWindow.size()), past)});
            for (Screens::LayoutFault fault : Screens::walkLayout(popup)) {
                fault.path = from + fault.path;
                faults.append(fault);
            }
            popup->close();
        }
        Screens::idle();
    }
    return faults;
}

// Counts the layout requests the widgets of one window get while it lives.
class LayoutRequests : public QObject {
public:
    explicit LayoutRequests(const QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~LayoutRequests() override { qApp->removeEventFilter(this); }
    int total = 0;
    QHash<const QWidget*, int> byWidget;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest && object->isWidgetType()) {
            const auto* widget = static_cast<const QWidget*>(object);
            if (widget->window() == m_window) {
                ++total;
                ++byWidget[widget];
            }
        }
        return false;
    }

private:
    const QWidget* m_window;
};

// A screen at rest is laid out once and stays so: once it has settled, it is painted whole and the event loop run
// until idle, a few turns, and a turn that brings its widgets a layout request is a turn it still laid out. One that
// lays out every turn, at every paint or without end, is named by the widget that was asked most; the first quiet
// turn ends the check.
QList<Screens::LayoutFault> checkRest(QWidget* window)
{
    constexpr int turns = 2;
    LayoutRequests requests(window);
    for (int turn = 0; turn < turns; ++turn) {
        const int before = requests.total;
        window->repaint();
        Screens::idle();
        if (requests.total == before)
            return {};
    }
    // The widget asked most; of those asked as often, the innermost (a request goes up from it to its parents).
    const QWidget* most = nullptr;
    int asked = 0;
    for (auto it = requests.byWidget.cbegin(); it != requests.byWidget.cend(); ++it) {
        const QWidget* widget = it.key();
        const bool inner = most && it.value() == asked
            && (most->isAncestorOf(widget)
                || (!widget->isAncestorOf(most) && pathOf(widget, window) < pathOf(most, window)));
        if (!most || it.value() > asked || inner) {
            most = widget;
            asked = it.value();
        }
    }
    return {{pathOf(most, window),
             QStringLiteral("never comes to rest: its window got %1 layout requests in %2 turns of the event loop "
                            "after it settled, %3 of them here")
                 .arg(requests.total)
                 .arg(turns)
                 .arg(asked)}};
}

// Walks one state of `window` (a size, the dock open or shut): it comes to rest, nothing in it or in the pop-ups it
// opened is cut, covered or scrolled sideways, and its date and time boxes open inside it.
QList<Screens::LayoutFault> walkState(QWidget* window, const QSet<QWidget*>& before)
{
    QList<Screens::LayoutFault> faults = checkRest(window);
    QList<QWidget*> roots{window};
    roots += popUps(window, before);
    for (QWidget* root : std::as_const(roots))
        faults += Screens::walkLayout(root);
    return faults + walkPickers(window);
}

// --- the Tab round ---------------------------------------------------------------------------------------------

// Tab as the keyboard gives it: QWidget::focusNextPrevChild on the focused widget, through its own override and its
// parents' (a scroll area scrolling to the new focus, a dialog layer keeping Tab inside its dialog). Called rather than
// typed, as a Tab typed into a text area that keeps Tab would land in its text.
struct TabKey : QWidget {
    static bool press(QWidget* widget) { return (widget->*(&TabKey::focusNextPrevChild))(true); }
};

// Where `widget` lies in `window`, whole, and the part of it that no parent clips away.
std::pair<QRect, QRect> placeIn(const QWidget* widget, const QWidget* window)
{
    QRect whole = widget->rect();
    QRect seen = whole;
    for (const QWidget* at = widget; at != window; at = at->parentWidget()) {
        const QWidget* parent = at->parentWidget();
        if (!parent)
            return {};
        whole.translate(at->pos());
        seen.translate(at->pos());
        seen &= parent->rect();
    }
    return {whole, seen};
}

// `rect` (of `widget`, in `window`) less its top as far as a widget laid over it hides it across half its width or
// more: a page's header over the list that scrolls under it, leaving its scroll bar clear. A sibling that lets the
// mouse through (a ring, a badge) hides nothing.
QRect uncovered(const QWidget* widget, QRect rect, const QWidget* window)
{
    for (const QWidget* at = widget; at != window && at->parentWidget(); at = at->parentWidget()) {
        const QObjectList& siblings = at->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(at) + 1; i < siblings.size(); ++i) {
            const auto* over = qobject_cast<const QWidget*>(siblings.at(i));
            if (!over || over->isWindow() || !over->isVisible()
                || over->testAttribute(Qt::WA_TransparentForMouseEvents))
                continue;
            const QRect hides(over->mapTo(window, QPoint(0, 0)), over->size());
            const int across = std::min(hides.right(), rect.right()) - std::max(hides.left(), rect.left()) + 1;
            if (2 * across >= rect.width() && hides.top() <= rect.top() && hides.bottom() >= rect.top())
                rect.setTop(hides.bottom() + 1);
        }
    }
    return rect;
}

QString stopName(const QWidget* stop, const QWidget* window)
{
    QString name = pathOf(stop, window);
    if (!stop->accessibleName().isEmpty())
        name += QLatin1Char(' ') + quoted(stop->accessibleName());
    else if (const auto* button = qobject_cast<const QAbstractButton*>(stop); button && !button->text().isEmpty())
        name += QLatin1Char(' ') + quoted(button->text());
    return name;
}

// Whether a user can reach `widget` in `window`: no parent clips it away, but a scroll area's viewport, whose page
// scrolls to the control the focus comes to (a control scrolled off is still in the ring).
bool reachableIn(const QWidget* widget, const QWidget* window)
{
    QRect seen = widget->rect();
    for (const QWidget* at = widget; at != window; at = at->parentWidget()) {
        const QWidget* parent = at->parentWidget();
        if (!parent || seen.isEmpty())
            return false;
        seen.translate(at->pos());
        const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        if (area && area->viewport() == parent)
            seen = QRect(QPoint(0, 0), seen.size().boundedTo(parent->size()));
        else
            seen &= parent->rect();
    }
    return !seen.isEmpty();
}

// The controls under `scope` a user can Tab to: shown, enabled, taking Tab and reachable in `window`. One whose focus
// goes to another (a spin box's line) is met as that other.
QList<QWidget*> tabStopsIn(QWidget* scope, const QWidget* window)
{
    QList<QWidget*> stops;
    for (QWidget* widget : scope->findChildren<QWidget*>()) {
        if (widget->window() == window && !widget->focusProxy()
            && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->isVisible() && widget->isEnabled()
            && reachableIn(widget, window))
            stops.append(widget);
    }
    return stops;
}

// Steps past `stop`, where Tab stayed, as the keyboard would go on were it let: the next control in the chain that
// takes Tab.
QWidget* stepPast(QWidget* stop, const QWidget* scope)
{
    for (QWidget* next = stop->nextInFocusChain(); next && next != stop; next = next->nextInFocusChain()) {
        QWidget* taker = next->focusProxy() ? next->focusProxy() : next;
        if (taker != stop && scope->isAncestorOf(next) && next->window() == stop->window()
            && (taker->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && next->isVisible() && taker->isEnabled()) {
            taker->setFocus(Qt::TabFocusReason);
            return taker;
        }
    }
    return nullptr;
}

// Tabs once round `window` from its first stop (a dialog's, or the editor window's, when one shows over the page: Tab
// stays in it) until the focus comes back round, and names what a user going round finds wrong:
// - a stop that lies above the stop before it in the same column: a user reading down the page finds the focus going
//   back up. The step from the foot of one column to the top of the next passes.
// - a stop on the line of the stop before it (the two overlap in height) but wholly left of it: a row read right to
//   left.
// - a stop where Tab stays (a text area that keeps Tab, typing a tab character there): named, and the round goes on
//   from the stop after it.
// - a ring that closes without its first stop, and each control a user can Tab to (shown, enabled, not clipped away
//   but by a scroll area, which scrolls to it) that the round never met.
// A stop counts for its place where a user sees it, shown, enabled and scrolled to: one that every page scrolled to
// it still clips away (a header folded away, a fold shut to no height) is passed by, and its top is where a widget
// laid over it (a header over a list) stops hiding it.
// The two stops are placed in the window as they lie once the focus has moved and the page has scrolled to it, both
// at once: a page scrolling as the focus goes down moves both alike, and a button under the page (a dialog's foot)
// lies under the last field of the page however far it was scrolled. Half a line of the stop's own font is let pass,
// so that controls of one line laid at different heights (a field and the button at its end) do not count as going
// up. No paint between stops: the layouts a focus change asks for are run, nothing more.
QList<Screens::LayoutFault> walkTabs(QWidget* window)
{
    constexpr int kMostStops = 5000; // a chain that never comes back round ends here
    QWidget* from = window;
    // The editor is a window of its own in the program, keeping Tab inside it: shown here in the main window, its
    // ring is its own.
    for (MinutesWordWindow* editor : window->findChildren<MinutesWordWindow*>()) {
        if (editor->isVisible())
            from = editor;
    }
    for (DeskDialogLayer* layer : window->findChildren<DeskDialogLayer*>()) {
        if (layer->isVisible() && layer->dialog())
            from = layer;
    }
    // Read before the round: a stop may show or hide what follows it as the focus passes (a field's hint).
    const QList<QWidget*> expected = tabStopsIn(from, window);
    if (QWidget* focused = window->focusWidget())
        focused->clearFocus();
    if (from != window)
        from->setFocus(Qt::OtherFocusReason);
    TabKey::press(from);
    QWidget* const first = window->focusWidget();
    QList<Screens::LayoutFault> faults;
    QSet<QWidget*> met;
    QPointer<QWidget> previous; // a row can go as the focus leaves it
    for (QWidget* stop = first; stop && met.size() < kMostStops;) {
        met.insert(stop);
        scrollTo(stop, window);
        const auto [whole, seen] = placeIn(stop, window);
        const QRect here = uncovered(stop, whole, window);
        if (stop->isVisible() && stop->isEnabled() && !seen.isEmpty() && !here.isEmpty()) {
            const QRect before = previous ? uncovered(previous, placeIn(previous, window).first, window) : QRect();
            const bool sameColumn = std::max(here.left(), before.left()) <= std::min(here.right(), before.right());
            const bool sameLine = std::max(here.top(), before.top()) <= std::min(here.bottom(), before.bottom());
            const int rise = before.top() - here.top();
            if (previous && sameColumn && rise > stop->fontMetrics().height() / 2)
                faults.append({pathOf(stop, window),
                               QStringLiteral("Tab goes up: %1 comes after %2 but lies %3 px above it, in its column")
                                   .arg(stopName(stop, window), stopName(previous, window))
                                   .arg(rise)});
            else if (previous && sameLine && here.right() < before.left())
                faults.append({pathOf(stop, window),
                               QStringLiteral("Tab goes right to left: %1 comes after %2 but lies %3 px left of it, "
                                              "on its line")
                                   .arg(stopName(stop, window), stopName(previous, window))
                                   .arg(before.left() - here.right())});
            previous = stop;
        }
        TabKey::press(stop);
        QWidget* next = window->focusWidget();
        if (next == stop) {
            next = stepPast(stop, from);
            if (!next)
                break; // the one stop there is
            faults.append({pathOf(stop, window),
                           QStringLiteral("Tab does not move from %1: it stays there, and the keyboard cannot go on")
                               .arg(stopName(stop, window))});
        }
        if (next == first)
            break; // round
        if (next && met.contains(next)) {
            faults.append({pathOf(first, window),
                           QStringLiteral("Tab never comes back to %1: from %2 it goes back to %3, closing a smaller "
                                          "ring")
                               .arg(stopName(first, window), stopName(stop, window), stopName(next, window))});
            break;
        }
        if (!next)
            faults.append({pathOf(stop, window),
                           QStringLiteral("Tab from %1 leaves nothing with the focus").arg(stopName(stop, window))});
        stop = next;
    }
    for (QWidget* stop : expected) {
        if (!met.contains(stop))
            faults.append({pathOf(stop, window),
                           QStringLiteral("Tab never reaches %1: the round of %2 stops from %3 leaves it out")
                               .arg(stopName(stop, window))
                               .arg(met.size())
                               .arg(first ? stopName(first, window) : QStringLiteral("the window"))});
    }
    return faults;
}

// How long the walk spent on the Tab rounds, laying each state out again included.
qint64 tabRoundsMs = 0;

// Lays `window` out at each size, dock shut then open, walking it each time; then Tabs round it in each of those
// states. The screen is made once and resized: what it loaded stays, only its layout follows the size. The Tab rounds
// come last, as a form may say at a field Tab left what is missing there: the walk sees the screen as it opened.
int walkSizes(const QString& screen, QWidget* window, const QList<QSize>& sizes, const QSet<QWidget*>& before)
{
    int faults = 0;
    MainView* main = mainViewIn(window);
    const auto lay = [&](const QSize& size, bool dock) {
        window->resize(size);
        if (main) {
            Screens::idle();
            pressDock(*main, dock);
        }
        Screens::idle();
        return Shown{screen, size, main && main->askOpen()};
    };
    for (const QSize& size : sizes) {
        for (const bool dock : {false, true}) {
            if (dock && !main)
                break;
            const Shown shown = lay(size, dock);
            // BOARDLYN_LAYOUT_SHOTS=<folder>: each state walked is also drawn there, to see what a fault looks like.
            if (const QString shots = qEnvironmentVariable("BOARDLYN_LAYOUT_SHOTS"); !shots.isEmpty()) {
                QDir().mkpath(shots);
                window->grab().save(QStringLiteral("%1/%2-%3-dock-%4.png")
                                        .arg(shots, screen, sizeText(size), shown.dock ? "open" : "shut"));
            }
            for (const Screens::LayoutFault& fault : walkState(window, before))
                faults += printFault(shown, fault);
        }
    }
    // The rounds read only where widgets lie: the states are laid out again without being painted.
    QElapsedTimer rounds;
    rounds.start();
    window->setUpdatesEnabled(false);
    for (const QSize& size : sizes) {
        for (const bool dock : {false, true}) {
            if (dock && !main)
                break;
            const Shown shown = lay(size, dock);
            for (const Screens::LayoutFault& fault : walkTabs(window))
                faults += printFault(shown, fault);
        }
    }
    window->setUpdatesEnabled(true);
    tabRoundsMs += rounds.elapsed();
    return faults;
}

// --- planted faults ----------------------------------------------------------------------------------------------

// A painted row of two texts: one elided on purpose (its whole text in the tooltip), and one the paint, planted,
// draws in half the room it needs.
class PaintedRow : public QWidget {
public:
    explicit PaintedRow(bool planted) : m_planted(planted)
    {
        setFixedSize(160, 24);
        setToolTip(QStringLiteral("Quarterly board meeting minutes"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawText(QRect(0, 0, 60, 24), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(toolTip(), Qt::ElideRight, 60));
        painter.drawText(QRect(80, 0, m_planted ? 20 : 80, 24), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Halden"));
    }

private:
    bool m_planted;
};

// A title that, planted, draws itself larger than its widget.
class PlantedTitle : public QWidget {
public:
    explicit PlantedTitle(bool planted) : m_planted(planted) { setFixedSize(110, 28); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QFont title = font();
        if (m_planted)
            title.setPixelSize(QFontInfo(font()).pixelSize() * 2);
        painter.setFont(title);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextDontClip, QStringLiteral("Share summary"));
    }

private:
    bool m_planted;
};

// A button whose title is its accessible name, as a kit button's is, drawn larger than the button and clipped to it:
// "hare summar" is all a user sees.
class PlantedCutButton : public PlainPress {
public:
    PlantedCutButton()
    {
        setFixedSize(110, 28);
        setAccessibleName(QStringLiteral("Share summary"));
    }

protected:
    void paintContent(QPainter& painter) override
    {
        QFont title = font();
        title.setPixelSize(QFontInfo(font()).pixelSize() * 2);
        painter.setFont(title);
        painter.drawText(rect(), Qt::AlignCenter, accessibleName());
    }
};

// Paints words and reports nothing: planted, its text runs off its right edge (its whole text in its tooltip, which
// excuses no cut); or is drawn elided with no tooltip; or runs under the chevron drawn at its end. The sound one keeps
// its text clear of its chevron.
class PlantedSilent : public QWidget {
public:
    enum Kind { offEdge, elided, underChevron, sound };
    explicit PlantedSilent(Kind kind) : m_kind(kind)
    {
        setFixedSize(120, 24);
        if (kind == offEdge)
            setToolTip(text());
    }

protected:
    static QString text() { return QStringLiteral("Halden Foods Limited"); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect room = m_kind == underChevron ? rect() : rect().adjusted(0, 0, -16, 0);
        switch (m_kind) {
        case offEdge:
            painter.drawText(QPoint(40, 16), text());
            break;
        case elided:
            painter.drawText(rect(), Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, 100));
            break;
        case underChevron:
        case sound:
            painter.drawText(room, Qt::AlignVCenter,
                             fontMetrics().elidedText(QStringLiteral("Viewer"), Qt::ElideRight, room.width()));
            painter.drawPolyline(
                QPolygonF({QPointF(10, 9), QPointF(14, 14), QPointF(18, 9)}).translated(m_kind == sound ? 90 : 0, 0));
            break;
        }
    }

private:
    Kind m_kind;
};

// A list whose delegate draws each row in a room a fixed 50 pixels wide: planted, cut there, whatever the row's
// tooltip holds; sound, elided there with the whole text in the row's tooltip.
class PlantedRowsDelegate : public QStyledItemDelegate {
public:
    PlantedRowsDelegate(bool elides, QObject* parent) : QStyledItemDelegate(parent), m_elides(elides) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString text = index.data().toString();
        painter->drawText(QRect(option.rect.left(), option.rect.top(), 50, option.rect.height()), Qt::AlignVCenter,
                          m_elides ? option.fontMetrics.elidedText(text, Qt::ElideRight, 50) : text);
    }

private:
    bool m_elides;
};

// A text that wraps and says so, painted in a room one line high: its report names the lines it is short of.
class PlantedWrapHint : public QWidget, public PaintedTexts {
public:
    PlantedWrapHint() { setFixedSize(120, 20); }
    QList<PaintedText> paintedTexts() const override { return {{rect(), text(), font(), true, false}}; }

protected:
    static QString text() { return QStringLiteral("The board approved the minutes of the last meeting."); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawText(rect(), Qt::TextWordWrap, text());
    }
};

// Asks its parent's layout for a pass at every paint, and so is never at rest: its parent gets the requests.
class PlantedRestless : public QWidget {
public:
    // Not of a fixed size: a widget of one never asks its layout anything.
    QSize sizeHint() const override { return {40, 20}; }

protected:
    void paintEvent(QPaintEvent*) override { updateGeometry(); }
};

// A date box whose pop-up opens under it whatever room the window has below: at the window's foot, past its edge.
class PlantedPicker : public PickerBox {
public:
    void openPicker() override
    {
        auto* popup = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint);
        popup->setObjectName(QStringLiteral("PlantedPickerPopUp"));
        popup->setAttribute(Qt::WA_DeleteOnClose);
        popup->resize(200, 240);
        popup->move(mapToGlobal(QPoint(0, height())));
        popup->show();
        m_popup = popup;
    }
    bool pickerOpen() const override { return m_popup; }

protected:
    QString boxWords() const override { return {}; }
    void paintEvent(QPaintEvent*) override { paintBox(QString(), DSIconName::calendar); }

private:
    QPointer<QWidget> m_popup;
};

// A column of three buttons whose Tab, planted, jumps from the first to the last: the middle one is left out of the
// ring, as a part that places the focus itself can leave controls out.
class PlantedSkipping : public QWidget {
public:
    PlantedSkipping()
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        m_before = new QPushButton(QStringLiteral("Before the one left out"), this);
        auto* leftOut = new QPushButton(QStringLiteral("Left out"), this);
        leftOut->setObjectName(QStringLiteral("PlantedLeftOut"));
        m_after = new QPushButton(QStringLiteral("After the one left out"), this);
        for (QPushButton* button : {m_before, leftOut, m_after})
            column->addWidget(button);
    }

protected:
    bool focusNextPrevChild(bool next) override
    {
        if (next && m_before->hasFocus()) {
            m_after->setFocus(Qt::TabFocusReason);
            return true;
        }
        return QWidget::focusNextPrevChild(next);
    }

private:
    QPushButton* m_before;
    QPushButton* m_after;
};

QLabel* label(const QString& text, const QString& name = {})
{
    auto* made = new QLabel(text);
    made->setTextFormat(Qt::PlainText);
    made->setObjectName(name);
    return made;
}

// A window with one of each fault beside sound counterparts the check must leave alone (a scrolled page, a badge
// laid over its avatar, widgets layered in one grid cell, an address wider than its line, painted texts elided on
// purpose with their tooltips, a date box opening inside the window, Tab going along a row and from one column to
// the next).
int selfTest()
{
    QWidget window;
    window.setObjectName(QStringLiteral("Planted"));
    auto* grid = new QGridLayout(&window);

    // Reaches outside its parent.
    auto* box = new QWidget;
    box->setFixedSize(120, 40);
    auto* outside = label(QStringLiteral("Out"), QStringLiteral("PlantedOutside"));
    outside->setParent(box);
    outside->setGeometry(90, 0, 60, 20);
    grid->addWidget(box, 0, 0);

    // Two texts of fixed widths squeezed into a row too narrow for both: the layout lays them over each other.
    auto* row = new QWidget;
    row->setFixedWidth(100);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    for (QLabel* text :
         {label(QStringLiteral("Director")), label(QStringLiteral("Secretary"), QStringLiteral("PlantedOverlap"))}) {
        text->setFixedWidth(80);
        rowLayout->addWidget(text);
    }
    grid->addWidget(row, 0, 1);

    // A wrapping text cut short.
    auto* cut = label(QStringLiteral("The minutes are ready for the board to read and approve before the meeting."),
                      QStringLiteral("PlantedCutWrap"));
    cut->setWordWrap(true);
    cut->setFixedSize(120, 20);
    grid->addWidget(cut, 1, 0);

    // A text and a button narrower than their words.
    auto* narrow = label(QStringLiteral("Quarterly board meeting"), QStringLiteral("PlantedNarrowText"));
    narrow->setFixedWidth(40);
    grid->addWidget(narrow, 1, 1);
    auto* button = new QPushButton(QStringLiteral("Approve the minutes"));
    button->setObjectName(QStringLiteral("PlantedNarrowButton"));
    button->setFixedWidth(50);
    grid->addWidget(button, 2, 0);

    // A wrapping text narrower than its longest word.
    auto* word = label(QStringLiteral("Incorporation certificates"), QStringLiteral("PlantedNarrowWord"));
    word->setWordWrap(true);
    word->setFixedSize(50, 200);
    grid->addWidget(word, 2, 1);

    // A page scrolled sideways.
    auto* sideways = new QScrollArea;
    sideways->setObjectName(QStringLiteral("PlantedSideways"));
    sideways->setFixedSize(200, 100);
    auto* wide = new QWidget;
    wide->setMinimumSize(600, 40);
    sideways->setWidget(wide);
    grid->addWidget(sideways, 3, 0);

    // A painted text too wide for its room.
    auto* painted = new PaintedRow(true);
    painted->setObjectName(QStringLiteral("PlantedPainted"));
    grid->addWidget(painted, 3, 1);

    // A painted row too narrow for its text, which its tooltip holds whole.
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("PlantedRows"));
    list->setFixedSize(200, 80);
    list->addItems({QStringLiteral("Board"), QStringLiteral("Quarterly board meeting of the directors")});
    list->item(1)->setToolTip(list->item(1)->text());
    list->setItemDelegate(new PlantedRowsDelegate(false, list));
    grid->addWidget(list, 3, 2);

    // A title painted larger than its widget, a button's title cut (its accessible name holds it whole), and texts
    // painted cut: off the edge with their whole text in the tooltip, elided with no tooltip, under their own
    // chevron; and a label cut with its whole text in its tooltip.
    auto* title = new PlantedTitle(true);
    title->setObjectName(QStringLiteral("PlantedTitle"));
    grid->addWidget(title, 6, 1);
    auto* cutButton = new PlantedCutButton;
    cutButton->setObjectName(QStringLiteral("PlantedCutButton"));
    grid->addWidget(cutButton, 9, 0);
    auto* cutLabel = label(QStringLiteral("Halden Foods (Holdings) Limited"), QStringLiteral("PlantedCutLabel"));
    cutLabel->setToolTip(cutLabel->text());
    cutLabel->setFixedWidth(60);
    grid->addWidget(cutLabel, 5, 0);
    const QList<std::pair<PlantedSilent::Kind, QString>> silent{
        {PlantedSilent::offEdge, QStringLiteral("PlantedOffEdge")},
        {PlantedSilent::elided, QStringLiteral("PlantedElided")},
        {PlantedSilent::underChevron, QStringLiteral("PlantedUnderChevron")}};
    for (int i = 0; i < silent.size(); ++i) {
        auto* made = new PlantedSilent(silent[i].first);
        made->setObjectName(silent[i].second);
        grid->addWidget(made, 7, i);
    }

    // A wrapping text that reports it wraps, in a room one line high.
    auto* wrapHint = new PlantedWrapHint;
    wrapHint->setObjectName(QStringLiteral("PlantedWrapHint"));
    grid->addWidget(wrapHint, 9, 1);

    // A widget that asks for a layout at every paint, and so never comes to rest.
    auto* restless = new QWidget;
    restless->setObjectName(QStringLiteral("PlantedRestless"));
    (new QHBoxLayout(restless))->addWidget(new PlantedRestless);
    grid->addWidget(restless, 9, 2);

    // At the window's foot, a date box whose pop-up opens under it, past the window's edge; beside it the kit's own,
    // whose calendar opens above it.
    grid->setRowStretch(10, 1);
    auto* picker = new PlantedPicker;
    picker->setObjectName(QStringLiteral("PlantedPicker"));
    grid->addWidget(picker, 11, 0);
    grid->addWidget(new DateBox, 11, 1);

    // What must pass: a page taller than its scroll area, a badge over an avatar, a grid cell shared on purpose, an
    // address in a narrow wrapping text, a painted row that fits, an elided text and rows whose tooltips hold them
    // whole.
    auto* scroll = new QScrollArea;
    scroll->setFixedSize(200, 60);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* tall = new QWidget;
    tall->setMinimumHeight(400);
    auto* tallColumn = new QVBoxLayout(tall);
    tallColumn->addWidget(label(QStringLiteral("Scrolled")));
    scroll->setWidget(tall);
    grid->addWidget(scroll, 4, 0);
    auto* avatar = new QWidget;
    avatar->setFixedSize(40, 40);
    auto* badge = label(QStringLiteral("3"));
    badge->setParent(avatar);
    badge->setGeometry(26, 0, 14, 14);
    auto* ring = label(QStringLiteral("…"));
    grid->addWidget(avatar, 4, 1);
    grid->addWidget(ring, 4, 1, Qt::AlignCenter);
    auto* address = label(QStringLiteral("Write to dana.demo.secretary@halden-foods.test"));
    address->setWordWrap(true);
    address->setFixedSize(90, 120);
    grid->addWidget(address, 5, 1);
    grid->addWidget(new PaintedRow(false), 6, 0);
    grid->addWidget(new PlantedTitle(false), 6, 2);
    grid->addWidget(new PlantedSilent(PlantedSilent::sound), 8, 0);
    auto* whole = new QListWidget;
    whole->setFixedSize(200, 60);
    whole->addItem(QStringLiteral("Quarterly board meeting of the directors"));
    whole->item(0)->setToolTip(whole->item(0)->text());
    whole->setItemDelegate(new PlantedRowsDelegate(true, whole));
    grid->addWidget(whole, 8, 1);

    // Tab order: two buttons stacked, the lower one first; two on one row, the right one first; a ring that leaves a
    // button out; a text area that keeps Tab, before a button. Beside them what must pass: two on one row in order;
    // two columns, Tab going from the foot of the left one to the top of the right one; the kit's text area, which
    // lets Tab go, before a button; a column of buttons in a scroll area that scrolls as Tab goes down it, further
    // than from one to the next (those it scrolls off are still in the ring), and one under it.
    auto* tabs = new QWidget;
    auto* tabColumn = new QVBoxLayout(tabs);
    const auto tabButton = [](const QString& text, const QString& name = {}) {
        auto* made = new QPushButton(text);
        made->setObjectName(name);
        return made;
    };
    QPushButton* upper = tabButton(QStringLiteral("Upper"), QStringLiteral("PlantedTabUpper"));
    QPushButton* lower = tabButton(QStringLiteral("Lower"));
    tabColumn->addWidget(upper);
    tabColumn->addWidget(lower);
    auto* tabRow = new QHBoxLayout;
    QPushButton* left = tabButton(QStringLiteral("Left"), QStringLiteral("PlantedTabRowLeft"));
    QPushButton* right = tabButton(QStringLiteral("Right"));
    tabRow->addWidget(left);
    tabRow->addWidget(right);
    tabColumn->addLayout(tabRow);
    auto* orderedRow = new QHBoxLayout;
    for (const char* side : {"First", "Second"})
        orderedRow->addWidget(tabButton(QLatin1String(side)));
    tabColumn->addLayout(orderedRow);
    tabColumn->addWidget(new PlantedSkipping);
    auto* keepsTab = new QPlainTextEdit;
    keepsTab->setObjectName(QStringLiteral("PlantedKeepsTab"));
    keepsTab->setFixedHeight(40);
    tabColumn->addWidget(keepsTab);
    tabColumn->addWidget(tabButton(QStringLiteral("After the text that keeps Tab")));
    tabColumn->addWidget(new PmTextArea(40));
    tabColumn->addWidget(tabButton(QStringLiteral("After the kit's text")));
    auto* tabColumns = new QHBoxLayout;
    for (const char* side : {"Left", "Right"}) {
        auto* sideColumn = new QVBoxLayout;
        for (const char* place : {"top", "foot"})
            sideColumn->addWidget(tabButton(QStringLiteral("%1 %2").arg(QLatin1String(side), QLatin1String(place))));
        tabColumns->addLayout(sideColumn);
    }
    tabColumn->addLayout(tabColumns);
    auto* tabScroll = new QScrollArea;
    tabScroll->setFixedSize(160, 70);
    tabScroll->setWidgetResizable(true);
    tabScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabScroll->setFocusPolicy(Qt::NoFocus);
    auto* tabPage = new QWidget;
    auto* tabPageColumn = new QVBoxLayout(tabPage);
    for (int i = 1; i <= 6; ++i)
        tabPageColumn->addWidget(tabButton(QStringLiteral("Scrolled %1").arg(i)));
    tabScroll->setWidget(tabPage);
    tabColumn->addWidget(tabScroll);
    tabColumn->addWidget(tabButton(QStringLiteral("Under the scrolled")));
    tabColumn->addStretch(1);
    grid->addWidget(tabs, 0, 3, 10, 1);
    // Set in the window's own chain: a widget taken into a window brings its chain in again.
    QWidget::setTabOrder(lower, upper);
    QWidget::setTabOrder(right, left);

    const QList<QWidget*> tops = QApplication::topLevelWidgets();
    const QSet<QWidget*> before(tops.begin(), tops.end());
    window.resize(900, 1000);
    window.show();
    Screens::idle();
    const QList<Screens::LayoutFault> faults = walkState(&window, before) + walkTabs(&window);
    const Shown shown{QStringLiteral("planted-faults"), window.size(), false};
    for (const Screens::LayoutFault& fault : faults)
        printFault(shown, fault);
    const QStringList planted{QStringLiteral("PlantedOutside"),      QStringLiteral("PlantedOverlap"),
                              QStringLiteral("PlantedCutWrap"),      QStringLiteral("PlantedNarrowText"),
                              QStringLiteral("PlantedNarrowButton"), QStringLiteral("PlantedNarrowWord"),
                              QStringLiteral("PlantedSideways"),     QStringLiteral("PlantedPainted"),
                              QStringLiteral("PlantedRows"),         QStringLiteral("PlantedTitle"),
                              QStringLiteral("PlantedOffEdge"),      QStringLiteral("PlantedElided"),
                              QStringLiteral("PlantedUnderChevron"), QStringLiteral("PlantedCutButton"),
                              QStringLiteral("PlantedCutLabel"),     QStringLiteral("PlantedWrapHint"),
                              QStringLiteral("PlantedRestless"),     QStringLiteral("PlantedPickerPopUp"),
                              QStringLiteral("PlantedTabUpper"),     QStringLiteral("PlantedTabRowLeft"),
                              QStringLiteral("PlantedLeftOut"),      QStringLiteral("PlantedKeepsTab")};
    // Each planted fault is named, and nothing else is (a planted widget may break two rules).
    const auto names = [](const Screens::LayoutFault& fault, const QString& name) { return fault.path.endsWith(name); };
    QStringList unseen;
    for (const QString& name : planted) {
        if (std::none_of(faults.begin(), faults.end(), [&](const auto& fault) { return names(fault, name); }))
            unseen << name;
    }
    const qsizetype taken = std::count_if(faults.begin(), faults.end(), [&](const Screens::LayoutFault& fault) {
        return std::none_of(planted.begin(), planted.end(), [&](const QString& name) { return names(fault, name); });
    });
    const bool caught = unseen.isEmpty() && taken == 0;
    if (caught)
        std::printf("%lld faults; every planted fault was caught, and nothing else\n",
                    static_cast<long long>(faults.size()));
    else
        std::printf("%lld faults; unseen: %s; sound widgets taken for faults: %lld\n",
                    static_cast<long long>(faults.size()), qPrintable(unseen.join(QStringLiteral(", "))),
                    static_cast<long long>(taken));
    return caught ? 0 : 1;
}

} // namespace LayoutCheck

using namespace LayoutCheck;

QList<Screens::LayoutFault> Screens::walkLayout(QWidget* root)
{
    Walk walk{root, {}};
    walkWidget(root, walk);
    return walk.faults;
}

QList<QSize> Screens::layoutSizes()
{
    return {QSize(980, 640), QSize(1100, 760), QSize(1380, 860), QSize(1920, 1080)};
}

int Screens::runLayout(const QString& only, const QList<QSize>& chosen, bool planted)
{
    if (planted)
        return LayoutCheck::selfTest();
    const QList<QSize> sizes = chosen.isEmpty() ? layoutSizes() : chosen;
    QElapsedTimer clock;
    clock.start();
    int screens = 0;
    int faulty = 0;
    int faults = 0;
    for (const auto& entry : registry()) {
        if (entry.webView || entry.host == Host::alone || (!only.isEmpty() && !entry.name.contains(only)))
            continue;
        const QList<QWidget*> tops = QApplication::topLevelWidgets();
        const QSet<QWidget*> before(tops.begin(), tops.end());
        setScreen(entry.name);
        QWidget* made = entry.make();
        QWidget* window = made;
        if (entry.host == Host::sheet)
            window = hostSheet(made);
        else if (entry.host == Host::page && !mainViewIn(made))
            window = hostPage(made);
        window->show();
        idle();
        int found = walkSizes(entry.name, window, sizes, before);
        // Laid out without its data, the screen is not the one it claims to be.
        for (const QString& wait : takeGaveUp()) {
            std::printf("%s : %s never arrived\n", qPrintable(entry.name),
                        qPrintable(wait.section(QStringLiteral(": "), 1)));
            ++found;
        }
        ++screens;
        faults += found;
        if (found > 0)
            ++faulty;
        delete window;
        idle();
    }
    const double seconds = clock.elapsed() / 1000.0;
    std::printf("%d screens in the window, %d with faults: %d layout faults (%.1f s, %.1f screens a second; the Tab "
                "rounds %.1f s of it)\n",
                screens, faulty, faults, seconds, seconds > 0 ? screens / seconds : 0.0, tabRoundsMs / 1000.0);
    return screens > 0 && faults == 0 ? 0 : 1;
}
