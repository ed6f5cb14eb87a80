#pragma once
// What the upload benches share: the stand-in in a child process (so its buffers do not count as the client's memory),
// the client's resident memory sampled while it uploads, and the CPU time spent.
#include "StandIn.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

inline qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// The highest resident size seen between start() and growth(), sampled every few milliseconds.
class ResidentPeak {
public:
    explicit ResidentPeak(int intervalMs = 5)
    {
        QObject::connect(&m_sampler, &QTimer::timeout, [this] { m_peak = std::max(m_peak, residentBytes()); });
        m_sampler.setInterval(intervalMs);
    }
    void start()
    {
        m_before = residentBytes();
        m_peak = m_before;
        m_sampler.start();
    }
    // Stops sampling; the peak's growth over the size at start(), in bytes.
    qint64 growth()
    {
        m_sampler.stop();
        m_peak = std::max(m_peak, residentBytes());
        return m_peak - m_before;
    }

private:
    QTimer m_sampler;
    qint64 m_before = 0;
    qint64 m_peak = 0;
};

// CPU seconds and context switches used so far by this process (RUSAGE_SELF) or its waited-for children.
struct CpuUse {
    double seconds = 0;
    long switches = 0;
    static CpuUse now(int who)
    {
        rusage usage{};
        getrusage(who, &usage);
        return {double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                    + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6,
                usage.ru_nvcsw + usage.ru_nivcsw};
    }
    CpuUse operator-(const CpuUse& earlier) const { return {seconds - earlier.seconds, switches - earlier.switches}; }
    CpuUse& operator+=(const CpuUse& more)
    {
        seconds += more.seconds;
        switches += more.switches;
        return *this;
    }
};

// The bench's own program run with --serve in a child: it prints its port once it listens. 0 when it did not start.
inline int startServingChild(QProcess& child)
{
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve")});
    if (!child.waitForReadyRead(10000)) {
        std::fprintf(stderr, "stand-in did not start\n");
        return 0;
    }
    return child.readLine().trimmed().toInt();
}

// The child's side of startServingChild(): `server`, set up, listens and prints its port, then serves until killed.
inline int serveFromChild(standin::StandIn& server)
{
    if (!server.start())
        return 1;
    std::printf("%d\n", server.port());
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// Runs the event loop until `done()`, or `timeoutMs` at the most.
inline void waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
