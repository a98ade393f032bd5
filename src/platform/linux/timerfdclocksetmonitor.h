#pragma once

#include "platform/clocksetmonitor.h"

#include <QByteArray>
#include <QString>

class QFileSystemWatcher;
class QSocketNotifier;

namespace velmora {

// Learns of clock changes from the kernel: a real-time timer armed far in the future with
// TFD_TIMER_CANCEL_ON_SET is cancelled whenever the clock is set. It costs nothing until then.
// Zone changes come from inotify on the zone file and its folder (the file is usually a symbolic
// link that is replaced): the C library then reads the zone again before clockSet() is told.
class TimerFdClockSetMonitor final : public ClockSetMonitor {
    Q_OBJECT

public:
    // `zoneFile` is the file local time comes from (pinLocalZone()); empty follows no zone.
    explicit TimerFdClockSetMonitor(const QString &zoneFile = QString(), QObject *parent = nullptr);
    ~TimerFdClockSetMonitor() override;

    // False when the kernel offered no such timer; the program then relies on its longest sleep.
    [[nodiscard]] bool isWatching() const { return m_fd >= 0; }
    [[nodiscard]] bool isWatchingZone() const;

private:
    [[nodiscard]] bool arm();
    void onReadable();
    // Something changed in the zone file's folder or in the file: only a zone that reads
    // differently is a change.
    void checkZone();
    void watchZoneFile();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QString m_zoneFile;
    QByteArray m_zoneData;
    QFileSystemWatcher *m_zoneWatch = nullptr;
};

} // namespace velmora
