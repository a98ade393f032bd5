#pragma once

#include "browse/listmemory.h"
#include "platform/soundoutput.h"
#include "remind/reminderhost.h"
#include "schedule/duescan.h"
#include "shell/autostartswitch.h"
#include "shell/ui/timemain.h"
#include "store/taskstore.h"
#include "store/tempreminderstore.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QAction;
class QMenu;

namespace velmora {

class Clock;
class FileChooser;
class FileOpener;
class InstanceLock;
class PowerAction;
class FormList;
class Prompter;
class UrlOpener;
class VersionCheck;
class WebStrip;
class TaskCommands;
class Tray;

// What the program needs from its surroundings; tests pass their own.
struct AppServices {
    const Clock &clock;
    Prompter &prompter;
    InstanceLock &instanceLock;
    FileOpener &fileOpener;
    PowerAction &powerAction;
    AutostartSettings &autostart;
    UrlOpener &urlOpener;
    FileChooser &fileChooser;
    // Empty: reminders ring and previews play silently (tests).
    SoundOutputFactory sounds;
    QString appDir;
    QByteArray databasePassword;
};

inline constexpr QStringView AlreadyRunningMessage = u"Velmora已经在运行！";
inline constexpr QStringView StoreDamagedMessage = u"软件数据库已受到破坏，请重新安装本软件！";
inline constexpr QStringView StoreUnreadableMessage
    = u"任务数据库文件无法打开（密码不符、文件已损坏或无权读取）。为保护您的任务，程序没有改动该文件，现在退出。";
inline constexpr QStringView StoreTooNewMessage
    = u"任务数据库文件由更新版本的Velmora写入，本版本无法使用。为保护您的任务，程序没有改动该文件，现在退出。";
inline constexpr QStringView ExitQuestion = u"程序退出后将不能为您进行任务安排，您真的要退出程序吗？";

// Start-up and exit of a run, and the objects that live for the whole run.
class VelmoraApp : public QObject, private DueScanView, private ReminderHost {
    Q_OBJECT

public:
    enum class Start { Running, AlreadyRunning, StoreDamaged, StoreUnreadable, StoreTooNew };

    explicit VelmoraApp(AppServices services, QObject *parent = nullptr);
    ~VelmoraApp() override;

    // Runs the start-up steps in order. Anything but Running means the run ends now.
    [[nodiscard]] Start start(const QStringList &arguments);
    // The tray menu's Exit: asks, then ends the run. True when the run ended.
    bool exitCommand();

    [[nodiscard]] TimeMain *mainWindow() const { return m_main; }
    [[nodiscard]] TaskStore &store() { return m_store; }
    [[nodiscard]] Tray *tray() const { return m_tray; }
    [[nodiscard]] QMenu *mainMenu() const { return m_mainMenu.get(); }
    [[nodiscard]] TempReminderStore &temporaryReminders() { return m_temporary; }
    [[nodiscard]] DueScan &scan() { return m_scan; }
    [[nodiscard]] TaskCommands *commands() const { return m_commands; }
    [[nodiscard]] FormList *listPanel() const;
    [[nodiscard]] QAction *mainMenuAction(QStringView name) const;
    [[nodiscard]] qint16 webStripFlag() const { return m_webStripFlag; }

Q_SIGNALS:
    // The run is over; the event loop may quit.
    void ended();

private:
    [[nodiscard]] Start loadMainWindow();
    void buildMainMenu();
    [[nodiscard]] QWidget *createPanel(Panel panel, QWidget *parent);

    // DueScanView (setRowStatus serves the reminder windows too)
    void openReminder(TaskId id) override;
    void setRowStatus(TaskId id, const QString &status) override;
    void highlightRow(TaskId id) override;
    void lockList() override;

    // ReminderHost
    void clearHighlight(TaskId id) override;
    void setListLocked(bool locked) override;

    AppServices m_services;
    TaskStore m_store;
    TempReminderStore m_temporary;
    ListMemory m_listMemory;
    DueScan m_scan;
    TaskCommands *m_commands = nullptr;
    AutostartSwitch m_autostart;
    VersionCheck *m_versionCheck = nullptr;
    WebStrip *m_webStrip = nullptr;
    // The fetched version number; above 0 the web strip comes into view.
    qint16 m_webStripFlag = 0;
    // Whether the last reminder the scan asked for could be opened.
    bool m_reminderOpened = false;
    QPointer<TimeMain> m_main;
    Tray *m_tray = nullptr;
    std::unique_ptr<QMenu> m_mainMenu;
};

} // namespace velmora
