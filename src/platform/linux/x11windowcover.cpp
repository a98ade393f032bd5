#include "platform/linux/x11windowcover.h"

#include <QGuiApplication>

#include <cstdlib>
#include <xcb/xcb.h>

namespace velmora {

X11WindowCover::X11WindowCover(QObject *parent)
    : WindowCover(parent)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11WindowCover::~X11WindowCover()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

void X11WindowCover::watch(quintptr window)
{
    // Only the xcb platform's windows are X windows (the offscreen one offers an X11 interface
    // of its own, with no such windows).
    if (!qGuiApp || QGuiApplication::platformName() != u"xcb" || window == 0)
        return;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    // The events this client asked for on the window are one mask, Qt's and ours: added to, not
    // replaced.
    xcb_connection_t *connection = x11->connection();
    xcb_get_window_attributes_reply_t *attributes
        = xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    if (!attributes)
        return;
    const quint32 mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
}

bool X11WindowCover::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The high bit marks an event another client sent.
    if ((event->response_type & 0x7f) != XCB_VISIBILITY_NOTIFY)
        return false;
    const auto *visibility = static_cast<const xcb_visibility_notify_event_t *>(message);
    const quintptr window = visibility->window;
    const bool covered = visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
    if (covered != m_covered.contains(window)) {
        if (covered)
            m_covered.insert(window);
        else
            m_covered.remove(window);
        Q_EMIT changed(window);
    }
    // Qt has no use for it.
    return false;
}

} // namespace velmora
