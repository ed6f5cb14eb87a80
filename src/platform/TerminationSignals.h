#pragma once
#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a desktop logout, a service manager stopping the program, Ctrl+C) as a Qt signal on
// the main thread, so the program can end as its own Quit does. The handler does nothing but write the signal's
// number to one end of a socket pair; a notifier reads the other end in the event loop. One at a time; the default
// handlers come back when it goes.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void received(int signal);

private:
    void drain();

    int m_fds[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};
