#include "screens/ScreenAccess.h"

#include "screens/ScreenRegistry.h"
#include "screens/ScreenSettle.h"
#include "ui/PlainPress.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMetaEnum>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cstdio>

namespace {

// Roles that belong to no control: a Tab stop or a clickable widget reporting one of these is heard as "filler",
// "panel" or plain text.
bool isControlRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::NoRole:
    case QAccessible::Client:
    case QAccessible::Pane:
    case QAccessible::Grouping:
    case QAccessible::Window:
    case QAccessible::StaticText:
    case QAccessible::Graphic:
    case QAccessible::Separator:
    case QAccessible::LayeredPane:
    case QAccessible::Section:
        return false;
    default:
        return true;
    }
}

// Roles of widgets a user types into or picks from, which are controls whatever their focus policy says.
bool isInputRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::PushButton:
    case QAccessible::Link:
    case QAccessible::ButtonMenu:
    case QAccessible::PageTab:
        return true;
    default:
        return false;
    }
}

bool opensOnClick(const QWidget* widget)
{
    return widget->testAttribute(Qt::WA_SetCursor) && widget->cursor().shape() == Qt::PointingHandCursor;
}

bool hasActions(QAccessibleInterface* iface)
{
    QAccessibleActionInterface* actions = iface->actionInterface();
    if (!actions)
        return false;
    const QStringList names = actions->actionNames();
    // Every focusable widget offers "set focus"; only other actions make it a control.
    return std::any_of(names.begin(), names.end(),
                       [](const QString& name) { return name != QAccessibleActionInterface::setFocusAction(); });
}

// The widget a user acts on for `widget`: an item view for its viewport (the view takes the keys), a stock composite
// (a combo or spin box, which a reader reads as one) for its parts, else itself.
QWidget* controlFor(QWidget* widget)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget->parentWidget()); area && area->viewport() == widget)
        return area;
    for (QWidget* up = widget->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
        if (qobject_cast<QComboBox*>(up) || qobject_cast<QAbstractSpinBox*>(up))
            return up;
    }
    return widget;
}

// `found` is the widget met in the walk, `widget` the control it belongs to.
bool isControl(QWidget* found, QWidget* widget, QAccessibleInterface* iface)
{
    if (qobject_cast<QScrollBar*>(widget))
        return false; // a pointer's aid; the keyboard scrolls from the controls inside
    // A widget that hands its focus to another (a tab widget to its tab bar) is met through that one.
    const bool tabStop = (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
    if (widget->testAttribute(Qt::WA_TransparentForMouseEvents) && !tabStop)
        return false; // the label of a press control
    return tabStop || opensOnClick(widget) || opensOnClick(found) || hasActions(iface) || isInputRole(iface->role());
}

QString describe(QWidget* widget, QAccessibleInterface* iface)
{
    const char* role = QMetaEnum::fromType<QAccessible::Role>().valueToKey(iface->role());
    QString line = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        line += QStringLiteral(" #") + widget->objectName();
    line += QStringLiteral(" role=") + QString::fromLatin1(role ? role : "?");
    const QString name = iface->text(QAccessible::Name);
    if (!name.isEmpty())
        line += QStringLiteral(" name=\"") + name.left(60) + QLatin1Char('"');
    // Where it sits: the nearest named or classed ancestors, so a line points at its view.
    QStringList path;
    for (QWidget* up = widget->parentWidget(); up && path.size() < 3; up = up->parentWidget()) {
        if (!up->objectName().isEmpty())
            path.prepend(up->objectName());
        else if (qstrncmp(up->metaObject()->className(), "Q", 1) != 0)
            path.prepend(QString::fromLatin1(up->metaObject()->className()));
    }
    if (!path.isEmpty())
        line += QStringLiteral(" in ") + path.join(QLatin1Char('/'));
    return line;
}

// The widgets Tab lands on in `window`, as QWidget::focusNextPrevChild walks them.
QSet<QWidget*> tabChain(QWidget* window)
{
    QSet<QWidget*> chain;
    QWidget* widget = window;
    do {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled()
            && !widget->focusProxy())
            chain.insert(widget);
        widget = widget->nextInFocusChain();
    } while (widget && widget != window);
    return chain;
}

bool reached(QWidget* control, const QSet<QWidget*>& chain)
{
    QWidget* target = control;
    while (target->focusProxy())
        target = target->focusProxy();
    if (chain.contains(target))
        return true;
    // A composite whose focus goes to one of its parts (a spin box to its line).
    return std::any_of(chain.begin(), chain.end(), [control](QWidget* stop) { return control->isAncestorOf(stop); });
}

void walkWindow(QWidget* window, Screens::AccessReport& report)
{
    const QSet<QWidget*> chain = tabChain(window);
    QSet<QWidget*> seen;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* found : std::as_const(widgets)) {
        if (!found->isVisible() || !found->isEnabled() || found->window() != window)
            continue; // pop-ups are walked as windows of their own
        QWidget* widget = controlFor(found);
        if (seen.contains(widget) || !widget->isVisible())
            continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        if (!iface || !isControl(found, widget, iface))
            continue;
        seen.insert(widget);
        ++report.controls;
        const QString line = describe(widget, iface);
        if (iface->text(QAccessible::Name).trimmed().isEmpty())
            report.unnamed.append(line);
        // A label with links and a read-only document are read as text with links in it, as a reader expects.
        if (!isControlRole(iface->role()) && !qobject_cast<QLabel*>(widget) && !qobject_cast<QTextEdit*>(widget))
            report.wrongRole.append(line);
        if (!reached(widget, chain))
            report.unreached.append(line);
    }
}

void printReport(const QString& screen, const Screens::AccessReport& report)
{
    std::printf("%-44s controls %3d  unnamed %2lld  wrong role %2lld  not reached by Tab %2lld\n", qPrintable(screen),
                report.controls, static_cast<long long>(report.unnamed.size()),
                static_cast<long long>(report.wrongRole.size()), static_cast<long long>(report.unreached.size()));
    const auto list = [](const char* what, const QStringList& lines) {
        for (const QString& line : lines)
            std::printf("    %s: %s\n", what, qPrintable(line));
    };
    list("unnamed", report.unnamed);
    list("wrong role", report.wrongRole);
    list("not reached", report.unreached);
    list("never arrived", report.gaveUp);
}

// The screen and the windows it opened (pop-ups, menus) that show now.
QList<QWidget*> shownWindows(QWidget* screen, const QSet<QWidget*>& before)
{
    QList<QWidget*> windows{screen};
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != screen && top->isVisible() && !before.contains(top))
            windows.append(top);
    }
    return windows;
}

// A window with one of each fault beside a sound control: the walk must name exactly the planted ones.
int selfTest()
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* sound = new PlainPress;
    sound->setAccessibleName(QStringLiteral("Sound"));
    auto* unnamed = new QPushButton;
    unnamed->setObjectName(QStringLiteral("PlantedUnnamed"));
    auto* filler = new QScrollArea;
    filler->setObjectName(QStringLiteral("PlantedFiller"));
    filler->setAccessibleName(QStringLiteral("Planted filler"));
    auto* unreachable = new PlainPress;
    unreachable->setObjectName(QStringLiteral("PlantedUnreachable"));
    unreachable->setAccessibleName(QStringLiteral("Unreachable"));
    unreachable->setFocusPolicy(Qt::NoFocus);
    for (QWidget* widget : {static_cast<QWidget*>(sound), static_cast<QWidget*>(unnamed), static_cast<QWidget*>(filler),
                            static_cast<QWidget*>(unreachable)})
        column->addWidget(widget);
    window.show();
    Screens::idle();
    const Screens::AccessReport report = Screens::walkAccessibility({&window});
    printReport(QStringLiteral("planted faults"), report);
    const auto only = [](const QStringList& lines, const char* name) {
        return lines.size() == 1 && lines.first().contains(QLatin1String(name));
    };
    const bool caught = report.controls == 4 && only(report.unnamed, "PlantedUnnamed")
        && only(report.wrongRole, "PlantedFiller") && only(report.unreached, "PlantedUnreachable");
    std::printf("%s\n", caught ? "every planted fault was caught" : "a planted fault went unseen");
    return caught ? 0 : 1;
}

} // namespace

Screens::AccessReport Screens::walkAccessibility(const QList<QWidget*>& windows)
{
    AccessReport report;
    for (QWidget* window : windows)
        walkWindow(window, report);
    return report;
}

int Screens::runAccessibility(const QString& only, bool planted)
{
    if (planted)
        return selfTest();
    AccessReport total;
    int screens = 0;
    int faulty = 0;
    for (const auto& entry : registry()) {
        if (entry.webView || (!only.isEmpty() && !entry.name.contains(only)))
            continue;
        const QList<QWidget*> tops = QApplication::topLevelWidgets();
        const QSet<QWidget*> before(tops.begin(), tops.end());
        setScreen(entry.name);
        QWidget* widget = entry.make();
        if (entry.size.isValid())
            widget->resize(entry.size);
        widget->show();
        idle();
        AccessReport report = walkAccessibility(shownWindows(widget, before));
        report.gaveUp = takeGaveUp();
        printReport(entry.name, report);
        ++screens;
        total.controls += report.controls;
        total.unnamed += report.unnamed;
        total.wrongRole += report.wrongRole;
        total.unreached += report.unreached;
        total.gaveUp += report.gaveUp;
        if (!report.clean())
            ++faulty;
        delete widget;
        idle();
    }
    std::printf("%d screens, %d with faults: controls %d, unnamed %lld, wrong role %lld, not reached by Tab %lld, "
                "data never arrived %lld\n",
                screens, faulty, total.controls, static_cast<long long>(total.unnamed.size()),
                static_cast<long long>(total.wrongRole.size()), static_cast<long long>(total.unreached.size()),
                static_cast<long long>(total.gaveUp.size()));
    return screens > 0 && faulty == 0 ? 0 : 1;
}
