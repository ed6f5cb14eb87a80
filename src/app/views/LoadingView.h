#pragma once
#include <QWidget>

class QTimer;

// What the window shows while the stored session is read: the brand mark, a quiet spinner and one line of text,
// centred on the app background. The spinner stands still while animations are off (tests, screenshots).
class LoadingView : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kMarkSize = 56;     // brand mark
    static constexpr qreal kSpinnerSize = 18;  // spinner ring
    static constexpr int kSpinnerStepMs = 80;  // one 30° step of the spinner

    explicit LoadingView(QWidget* parent = nullptr);

    bool isSpinning() const;

private:
    QTimer* m_spin;
};
