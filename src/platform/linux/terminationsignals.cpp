#include "platform/linux/terminationsignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

namespace velmora {

namespace {

constexpr std::array<int, 3> Watched = { SIGTERM, SIGINT, SIGHUP };

// Shared with the handler, which can see nothing else. -1 while no object watches.
volatile sig_atomic_t g_writeEnd = -1;
int g_readEnd = -1;
std::array<struct sigaction, Watched.size()> g_previous {};

extern "C" void onTerminationSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // A full pipe means the loop already has a signal to read; one more changes nothing.
    if (g_writeEnd >= 0)
        (void)!::write(g_writeEnd, &number, 1);
    errno = savedErrno;
}

} // namespace

QList<int> TerminationSignals::watchedSignals()
{
    return { Watched.begin(), Watched.end() };
}

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    if (g_readEnd >= 0)
        return;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_readEnd = ends[0];
    g_writeEnd = ends[1];

    struct sigaction action { };
    action.sa_handler = onTerminationSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int number : Watched)
        sigaddset(&action.sa_mask, number);
    for (size_t i = 0; i < Watched.size(); ++i)
        (void)::sigaction(Watched[i], &action, &g_previous[i]);

    m_notifier = new QSocketNotifier(g_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    for (size_t i = 0; i < Watched.size(); ++i)
        (void)::sigaction(Watched[i], &g_previous[i], nullptr);
    delete m_notifier;
    const int writeEnd = g_writeEnd;
    g_writeEnd = -1;
    ::close(writeEnd);
    ::close(std::exchange(g_readEnd, -1));
}

void TerminationSignals::readPipe()
{
    unsigned char numbers[16];
    ssize_t count = 0;
    while ((count = ::read(g_readEnd, numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            Q_EMIT received(numbers[i]);
    }
}

} // namespace velmora
