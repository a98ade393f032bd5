#pragma once

#include <QObject>

namespace velmora {

// Which windows other windows cover whole, so that nothing in them can be seen (platform seam).
// Windows are named by their native ids (QWindow::winId()). Where the display does not tell, as
// under a compositing window manager, no window is ever covered.
class WindowCover : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts following `window`, once it exists; until then it counts as not covered.
    virtual void watch(quintptr window) = 0;
    [[nodiscard]] virtual bool covered(quintptr window) const = 0;

Q_SIGNALS:
    // covered(window) may say something else now.
    void changed(quintptr window);
};

} // namespace velmora
