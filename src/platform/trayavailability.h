#pragma once

#include <QObject>

namespace velmora {

// Whether the desktop has a system tray to hold the program's icon (platform seam). Without
// one, the main window is the only way in, so it must never be hidden.
class TrayAvailability : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    [[nodiscard]] virtual bool available() const = 0;

Q_SIGNALS:
    // A tray appeared or went: available() may say something else now.
    void changed();
};

} // namespace velmora
