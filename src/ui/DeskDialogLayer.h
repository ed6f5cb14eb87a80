#pragma once
#include "ui/DeskDialogs.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

// Draws the presenter's dialog over `host` (the main window): a backdrop of ink at 45 % over the whole host, the
// dialog centred at its own size. A dialog taller than the window minus 16 points above and below is given that
// height and scrolls its body; one that cannot shrink (a fixed size) keeps its size, centred. A click on the backdrop
// or Escape closes the dialog; it fades in and out over 0.15 s when a dialog opens from nothing or the last one closes
// (a replacement swaps at once). Keyboard focus stays inside the dialog while it shows and goes back after to what
// asked for it (DeskDialogs::asker, taken when it was asked for, also for a dialog that opened on a reply), or, that
// one gone, to the part of the page that held it.
// With no dialog the layer is hidden, so clicks and keys reach the page.
class DeskDialogLayer : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kBackdropOpacity = 0.45; // ink over the window behind a dialog
    static constexpr qreal kMargin = 16;            // least room kept above and below a dialog taller than the window

    DeskDialogLayer(QWidget* host, DeskDialogs& dialogs);
    ~DeskDialogLayer() override;

    // Lays the layer over `host` from now on: a window that takes in a page built with a layer of its own shows that
    // page's dialogs over the whole window.
    void setHost(QWidget* host);
    // The dialog on show (null while closed or fading out).
    QWidget* dialog() const { return m_dialog; }
    // Whether a fade is running.
    bool isFading() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void placeDialog();
    void fadeTo(qreal target);
    void finishFade();
    void takeFocus();
    void restoreFocus();
    void onFocusChanged(QWidget* old, QWidget* now);

    QPointer<DeskDialogs> m_dialogs;
    QPointer<QWidget> m_host;
    QPointer<QWidget> m_dialog;
    QPointer<QWidget> m_focusBefore; // what asked for the dialog, or had the focus then
    QList<QPointer<QWidget>> m_placesBefore; // what held it, nearest first, up to the window
    QPixmap m_leaving;      // the closed dialog, drawn while the layer fades out
    QPoint m_leavingAt;
    bool m_pressOnBackdrop = false;
    bool m_closing = false; // fading out
    QGraphicsOpacityEffect* m_fade = nullptr;
    QPropertyAnimation* m_animation = nullptr;
};
