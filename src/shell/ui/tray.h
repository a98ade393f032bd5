#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

class QMenu;
class QSystemTrayIcon;

namespace velmora {

// The notification-area icon. Without a tray on the desktop the program runs on without it.
class Tray : public QObject {
    Q_OBJECT

public:
    explicit Tray(QObject *parent = nullptr);
    ~Tray() override;

    // Adds the icon with its menu; false when the desktop has no tray.
    bool add(const QIcon &icon, QMenu *menu);
    void setTip(const QString &tip);
    void remove();

Q_SIGNALS:
    void leftClicked();

private:
    QSystemTrayIcon *m_icon = nullptr;
    QString m_tip;
};

} // namespace velmora
