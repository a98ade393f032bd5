#pragma once

#include <QObject>

namespace velmora {

// Tells when the wall clock jumped other than by time passing: the system clock was set (by hand
// or by time synchronisation) or the local zone changed. A program sleeping until a wall-clock
// moment then works out the sleep again, and a clock on screen shows the new time (platform seam).
class ClockSetMonitor : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void clockSet();
};

} // namespace velmora
