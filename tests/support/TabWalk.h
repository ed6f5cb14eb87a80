#pragma once
#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <QWidget>

// The controls Tab reaches inside `root` from `first` (which it focuses), a key press at a time, until the focus leaves
// `root` or comes back to where it began.
inline QList<QWidget*> tabWalkIn(QWidget* root, QWidget* first)
{
    QList<QWidget*> reached;
    first->setFocus(Qt::TabFocusReason);
    QWidget* at = QApplication::focusWidget();
    while (at && (at == root || root->isAncestorOf(at)) && !reached.contains(at) && reached.size() < 5000) {
        reached.append(at);
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
    }
    return reached;
}

// The first step of `walk` that goes up its column: a stop whose top lies more than half a line above the top of the
// stop before it while the two overlap across. Stops on one row pass in any order, and the foot of one column may lead
// to the top of the next. Places are taken in `root`, so the scrolling of a page moves none. "" when there is none.
inline QString tabStepUp(QWidget* root, const QList<QWidget*>& walk)
{
    const auto place = [root](const QWidget* w) { return QRect(w->mapTo(root, QPoint()), w->size()); };
    for (qsizetype i = 1; i < walk.size(); ++i) {
        const QRect before = place(walk.at(i - 1));
        const QRect at = place(walk.at(i));
        const int halfLine = QFontMetrics(walk.at(i)->font()).height() / 2;
        const bool across = at.left() < before.right() && before.left() < at.right();
        if (across && at.top() < before.top() - halfLine)
            return QStringLiteral("%1 at %2,%3 after %4 at %5,%6")
                .arg(walk.at(i)->objectName().isEmpty() ? walk.at(i)->accessibleName() : walk.at(i)->objectName())
                .arg(at.left())
                .arg(at.top())
                .arg(walk.at(i - 1)->objectName().isEmpty() ? walk.at(i - 1)->accessibleName()
                                                            : walk.at(i - 1)->objectName())
                .arg(before.left())
                .arg(before.top());
    }
    return QString();
}

// The controls inside `root` a user could reach by Tab (shown, on, taking Tab) that `walk` missed, by name.
inline QStringList missedByTab(QWidget* root, const QList<QWidget*>& walk)
{
    QStringList missed;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (w->isVisibleTo(root) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && w->window() == root->window()
            && !walk.contains(w) && !(w->focusProxy() && walk.contains(w->focusProxy())))
            missed << (w->objectName().isEmpty() ? w->accessibleName() : w->objectName());
    }
    return missed;
}

// A round of Tab (Shift+Tab when `back`) from `start`, which it focuses, a press at a time: the controls met, in order,
// until one comes round again. The round is closed when that one is where it began.
struct TabRound {
    QList<QWidget*> met;
    bool closed = false;
};
inline TabRound tabRound(QWidget* start, bool back)
{
    TabRound round;
    start->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    QWidget* at = QApplication::focusWidget();
    while (at && !round.met.contains(at) && round.met.size() < 5000) {
        round.met.append(at);
        QTest::keyClick(at, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        at = QApplication::focusWidget();
    }
    round.closed = at && !round.met.isEmpty() && at == round.met.constFirst();
    return round;
}
