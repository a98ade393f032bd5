#include "platform/linux/timerfdclocksetmonitor.h"

#include "platform/linux/systemclock.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <sys/timerfd.h>

namespace velmora {

namespace {

QByteArray readZone(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TimerFdClockSetMonitor::TimerFdClockSetMonitor(const QString &zoneFile, QObject *parent)
    : ClockSetMonitor(parent)
    , m_zoneFile(zoneFile)
{
    if (!m_zoneFile.isEmpty()) {
        m_zoneData = readZone(m_zoneFile);
        m_zoneWatch = new QFileSystemWatcher(this);
        (void)m_zoneWatch->addPath(QFileInfo(m_zoneFile).absolutePath());
        watchZoneFile();
        connect(m_zoneWatch, &QFileSystemWatcher::directoryChanged, this, &TimerFdClockSetMonitor::checkZone);
        connect(m_zoneWatch, &QFileSystemWatcher::fileChanged, this, &TimerFdClockSetMonitor::checkZone);
    }

    m_fd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd < 0)
        return;
    if (!arm()) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TimerFdClockSetMonitor::onReadable);
}

TimerFdClockSetMonitor::~TimerFdClockSetMonitor()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

bool TimerFdClockSetMonitor::isWatchingZone() const
{
    return m_zoneWatch && !m_zoneWatch->directories().isEmpty();
}

bool TimerFdClockSetMonitor::arm()
{
    // An expiry that never comes (the year 2200): only the cancellation is of interest.
    itimerspec expiry {};
    expiry.it_value.tv_sec = 7'258'118'400;
    return timerfd_settime(m_fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &expiry, nullptr) == 0;
}

void TimerFdClockSetMonitor::onReadable()
{
    std::uint64_t expirations = 0;
    const ssize_t n = ::read(m_fd, &expirations, sizeof expirations);
    // ECANCELED is the clock being set; the timer must be armed again to hear of the next time.
    if (n < 0 && errno == ECANCELED) {
        (void)arm();
        Q_EMIT clockSet();
    }
}

void TimerFdClockSetMonitor::watchZoneFile()
{
    // A watch follows the file a link pointed to when it was added, and ends when that file is
    // replaced: it is made again for whatever the path names now.
    (void)m_zoneWatch->removePath(m_zoneFile);
    (void)m_zoneWatch->addPath(m_zoneFile);
}

void TimerFdClockSetMonitor::checkZone()
{
    watchZoneFile();
    QByteArray data = readZone(m_zoneFile);
    if (data == m_zoneData)
        return;
    m_zoneData = std::move(data);
    reloadLocalZone();
    Q_EMIT clockSet();
}

} // namespace velmora
