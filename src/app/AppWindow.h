#pragma once
#include <QMainWindow>

// The main window ("main"): default 1380 × 860, never smaller than 980 × 640.
class AppWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit AppWindow(QWidget* parent = nullptr);
};
