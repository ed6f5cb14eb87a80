/*
 * Carries termination signals out of the handler and into the event loop over a socket pair.
 * onSignal() writes to the end kept in g_writeFd, and drain() reads the other and emits received()
 * for each byte. The constructor sets up the pair and the notifier before it installs the
 * handlers, and the destructor restores the defaults before it closes the sockets.
 */
#include "platform/TerminationSignals.h"

#include "platform/LogCategories.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
volatile sig_atomic_t g_writeFd = -1;

void onSignal(int number)
{
    // write() may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    if (g_writeFd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(g_writeFd, &byte, 1);
    }
    errno = saved;
}
} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    // A descriptor already set means another instance is watching; this one stays idle, and its -1
    // tells the destructor there is nothing to undo.
    if (g_writeFd >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_fds) != 0) {
        qCWarning(lcApp) << "termination signals not watched";
        m_fds[0] = m_fds[1] = -1;
        return;
    }
    g_writeFd = m_fds[0];
    m_notifier = new QSocketNotifier(m_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::drain);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (m_fds[0] < 0)
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int number : kSignals)
        ::sigaction(number, &action, nullptr);
    g_writeFd = -1;
    delete m_notifier;
    ::close(m_fds[0]);
    ::close(m_fds[1]);
}

void TerminationSignals::drain()
{
    unsigned char bytes[16];
    for (;;) {
        const ssize_t got = ::read(m_fds[1], bytes, sizeof bytes);
        // The socket does not block, so an empty one ends the loop here with an error.
        if (got <= 0)
            return;
        for (ssize_t i = 0; i < got; ++i) {
            qCInfo(lcApp) << "termination signal" << int(bytes[i]);
            Q_EMIT received(int(bytes[i]));
        }
    }
}
