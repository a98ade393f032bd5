#pragma once

#include <QObject>

namespace velmora {

// Tells when the system clock was set (by hand or by time synchronisation), so that a program
// sleeping until a wall-clock moment can work out the sleep again (platform seam).
class ClockSetMonitor : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void clockSet();
};

} // namespace velmora
