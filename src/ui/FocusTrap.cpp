/*
 * Walks Qt's focus chain to collect the stops inside a root, then moves focus among them with
 * wrap-around. The list is rebuilt on each move, so controls shown, hidden or disabled since are
 * accounted for.
 */
#include "ui/FocusTrap.h"

#include <QApplication>
#include <QWidget>

QList<QWidget*> FocusTrap::stops(QWidget* root)
{
    QList<QWidget*> list;
    if (!root)
        return list;
    QWidget* w = root;
    // The chain is circular, so coming back to root ends the walk; the guard bounds it otherwise.
    for (int guard = 0; guard < 10000; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == root)
            break;
        if (root->isAncestorOf(w) && w->isVisibleTo(root) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            list.append(w);
    }
    if ((root->focusPolicy() & Qt::TabFocus) && root->isEnabled())
        list.prepend(root);
    return list;
}

void FocusTrap::cycle(QWidget* root, bool next)
{
    const QList<QWidget*> list = stops(root);
    if (list.isEmpty()) {
        root->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A stop is the focused widget or holds it (a web view's page has a focus widget of its own).
    qsizetype at = -1;
    QWidget* focused = QApplication::focusWidget();
    // Root is matched only by itself, since it is an ancestor of every other stop.
    for (qsizetype i = 0; i < list.size() && focused; ++i)
        if (list.at(i) == focused || (list.at(i) != root && list.at(i)->isAncestorOf(focused)))
            at = i;
    // Adding size - 1 steps back without going negative: from 0 of 4, 3 % 4 = 3.
    const qsizetype target = at < 0 ? (next ? 0 : list.size() - 1) : (at + (next ? 1 : list.size() - 1)) % list.size();
    list.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}
