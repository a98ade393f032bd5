#pragma once

#include <QObject>

namespace velmora {

// Tells when the machine is about to suspend and when it has woken up again (platform seam), so
// that the scan looks at once after a resume instead of waiting for its next tick.
class SleepMonitor : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void aboutToSleep();
    void resumed();
};

} // namespace velmora
