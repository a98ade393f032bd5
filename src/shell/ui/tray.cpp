#include "shell/ui/tray.h"

#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>

namespace velmora {

Tray::Tray(QObject *parent)
    : QObject(parent)
{
}

Tray::~Tray()
{
    remove();
}

bool Tray::add(const QIcon &icon, QMenu *menu)
{
    if (m_icon)
        return true;
    // Without a StatusNotifierItem host Qt falls back to the X11 tray, which can never come under
    // Wayland: the icon would only make Qt warn. A host that comes later brings the icon (the
    // program adds it again when the tray's availability changes).
    if (QGuiApplication::platformName().startsWith(u"wayland") && !QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    m_icon = new QSystemTrayIcon(icon, this);
    m_icon->setContextMenu(menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT leftClicked();
        else if (reason == QSystemTrayIcon::DoubleClick)
            Q_EMIT doubleClicked();
    });
    m_icon->show();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void Tray::setTip(const QString &tip)
{
    // The tip is told at each of the program's looks but changes once a day; each change goes to
    // the desktop's tray over the bus.
    if (tip == m_tip)
        return;
    m_tip = tip;
    if (m_icon)
        m_icon->setToolTip(tip);
}

void Tray::remove()
{
    if (!m_icon)
        return;
    m_icon->hide();
    m_icon->setContextMenu(nullptr);
    delete m_icon;
    m_icon = nullptr;
}

} // namespace velmora
