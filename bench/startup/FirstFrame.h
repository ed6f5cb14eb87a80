#pragma once
// Shared by the start-up bench's two children: the resident memory now, and the report of the first painted frame.
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>

namespace {

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Reports once the first paint of a widget `done` accepts has been handled, then quits.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(std::function<bool(QWidget*)> done) : m_done(std::move(done)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_reported && watched->isWidgetType()
            && m_done(static_cast<QWidget*>(watched))) {
            m_reported = true;
            // Reported before anything else the paint left queued (work a program defers until its first frame is
            // drawn runs after it): a high-priority event is handled ahead of every normal one already posted.
            QCoreApplication::postEvent(this, new QEvent(kReport), Qt::HighEventPriority);
        }
        return false;
    }

    bool event(QEvent* event) override
    {
        if (event->type() != kReport)
            return QObject::event(event);
        if (qEnvironmentVariableIsSet("BENCH_SMAPS")) {
            QFile in(QStringLiteral("/proc/self/smaps"));
            QFile out(qEnvironmentVariable("BENCH_SMAPS"));
            if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
                out.write(in.readAll());
        }
        std::printf("READY %ld\n", residentKb());
        std::fflush(stdout);
        // Runs on to take the replies that follow the first frame, for a profiler that lists what a launch runs.
        if (qEnvironmentVariableIsSet("BENCH_LINGER")) {
            QTimer::singleShot(qEnvironmentVariableIntValue("BENCH_LINGER"), qApp, [] { QCoreApplication::exit(0); });
            return true;
        }
        if (qEnvironmentVariableIsSet("BENCH_HOLD"))
            std::_Exit(0); // leave the heap as it is, for a heap profiler
        QCoreApplication::exit(0);
        return true;
    }

private:
    static constexpr QEvent::Type kReport = QEvent::Type(QEvent::User + 1);
    std::function<bool(QWidget*)> m_done;
    bool m_reported = false;
};

} // namespace
