#pragma once
#include <QObject>

class QWidget;

// A window's first frame: drawn once the first paint of any of its widgets has been handled. What that frame does
// not show waits for it (the main view's Ask dock, the program's held requests and its launch event), each
// following drawn().
class WindowFirstFrame : public QObject {
    Q_OBJECT
public:
    // The watch of `window`'s first frame, made the first time it is asked for; it goes with the window.
    static WindowFirstFrame* of(QWidget* window);

    bool isDrawn() const { return m_drawn; }

Q_SIGNALS:
    // Once, just after the frame: what follows it comes after what the paint itself left queued.
    void drawn();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowFirstFrame(QWidget* window);

    QWidget* m_window;
    bool m_painted = false;
    bool m_drawn = false;
};
