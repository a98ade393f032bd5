#pragma once

#include "platform/windowcover.h"

#include <QAbstractNativeEventFilter>
#include <QSet>

namespace velmora {

// Learns from the X server which windows are covered whole: it asks for VisibilityNotify on each
// window it watches (Qt does not) and reads them as a native event filter of the running
// application. On other platforms it hears nothing, and no window is covered.
class X11WindowCover final : public WindowCover, private QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit X11WindowCover(QObject *parent = nullptr);
    ~X11WindowCover() override;

    void watch(quintptr window) override;
    [[nodiscard]] bool covered(quintptr window) const override { return m_covered.contains(window); }

private:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    QSet<quintptr> m_covered;
};

} // namespace velmora
