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
    [[nodiscard]] QString tip() const { return m_tip; }
    void remove();
    [[nodiscard]] bool isAdded() const { return m_icon != nullptr; }

Q_SIGNALS:
    void leftClicked();
    // After the click that came first (leftClicked): the user wants the window.
    void doubleClicked();

private:
    QSystemTrayIcon *m_icon = nullptr;
    QString m_tip;
};

} // namespace velmora
