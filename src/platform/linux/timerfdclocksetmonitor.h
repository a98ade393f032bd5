#pragma once

#include "platform/clocksetmonitor.h"

class QSocketNotifier;

namespace velmora {

// Learns of clock changes from the kernel: a real-time timer armed far in the future with
// TFD_TIMER_CANCEL_ON_SET is cancelled whenever the clock is set. It costs nothing until then.
class TimerFdClockSetMonitor final : public ClockSetMonitor {
    Q_OBJECT

public:
    explicit TimerFdClockSetMonitor(QObject *parent = nullptr);
    ~TimerFdClockSetMonitor() override;

    // False when the kernel offered no such timer; the program then relies on its longest sleep.
    [[nodiscard]] bool isWatching() const { return m_fd >= 0; }

private:
    [[nodiscard]] bool arm();
    void onReadable();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace velmora
