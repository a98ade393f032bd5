#pragma once

#include "app/storekey.h"
#include "browse/listmemory.h"
#include "platform/poweraction.h"
#include "platform/soundoutput.h"
#include "platform/uitext.h"
#include "remind/reminderhost.h"
#include "remind/ui/reminderwindows.h"
#include "schedule/duescan.h"
#include "schedule/scanwaker.h"
#include "shell/autostartswitch.h"
#include "shell/ui/timemain.h"
#include "store/taskstore.h"
#include "store/tempreminderstore.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QAction;
class QMenu;

namespace velmora {

class Clock;
class ClockSetMonitor;
class DesktopNotifier;
class FileChooser;
class FileOpener;
class InstanceChannel;
class InstanceLock;
class PowerAction;
class SleepMonitor;
class TrayAvailability;
class WindowCover;
class FormList;
class HolidayUpdate;
class Prompter;
class SecretStore;
class SyncEngine;
class SyncScheduler;
struct SyncAccount;
struct SyncReport;
class UrlOpener;
class VersionCheck;
class WebStrip;
class TaskCommands;
class Tray;
class RingWindows;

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
    // May be null: no resume signal, the next tick notices.
    SleepMonitor *sleepMonitor;
    // Empty: reminders ring and previews play silently (tests).
    SoundOutputFactory sounds;
    // What the program writes: the database, the settings file, the daily copies.
    QString dataDir;
    // What came with it, only read: the built-in sounds ("App.Path" in a stored sound).
    QString resourceDir;
    QByteArray databasePassword;
    // May be null: a clock set by hand is then noticed at the next quarter of an hour.
    ClockSetMonitor *clockSetMonitor = nullptr;
    // May be null: a second launch then only says that the program runs.
    InstanceChannel *instanceChannel = nullptr;
    // May be null: a tray is taken to be there.
    TrayAvailability *trayAvailability = nullptr;
    // May be null: reminders ring in their windows only.
    DesktopNotifier *notifier = nullptr;
    // May be null: the sync password then comes from the environment only, and the store keeps
    // the default password.
    SecretStore *secretStore = nullptr;
    // databasePassword came from VELMORA_DB_PASSWORD: it is the only key, and stays.
    bool databasePasswordFromEnvironment = false;
    // May be null: the seconds clock then also ticks while other windows cover the main window.
    WindowCover *windowCover = nullptr;
};

// How long after start-up the day's copy of the store is made.
inline constexpr int BackupDelayAfterStartMs = 60'000;

inline constexpr QStringView AlreadyRunningMessage = u"" QT_TRANSLATE_NOOP("velmora", "Velmora已经在运行！");
inline constexpr QStringView LockUnwritableMessage = u"" QT_TRANSLATE_NOOP("velmora",
    "数据文件夹中的锁文件无法写入（文件夹只读或磁盘已满），无法确认Velmora是否已在运行。请检查数据文件夹的权限和"
    "磁盘剩余空间后再启动。");
// %1: the lock file's path, %2: the system's reason.
inline constexpr QStringView LockUnusableMessage = u"" QT_TRANSLATE_NOOP("velmora",
    "数据文件夹中的锁文件 %1 无法使用：%2。无法确认Velmora是否已在运行。请检查该文件（它应是Velmora可以读写的"
    "普通文件，也可以删除它）后再启动。");
inline constexpr QStringView StoreDamagedMessage
    = u"" QT_TRANSLATE_NOOP("velmora", "软件数据库已受到破坏，请重新安装本软件！");
inline constexpr QStringView StoreUnreadableMessage = u"" QT_TRANSLATE_NOOP("velmora",
    "任务数据库文件无法打开（密码不符、文件已损坏或无权读取）。为保护您的任务，程序没有改动该文件，现在退出。");
inline constexpr QStringView StoreTooNewMessage = u"" QT_TRANSLATE_NOOP(
    "velmora", "任务数据库文件由更新版本的Velmora写入，本版本无法使用。为保护您的任务，程序没有改动该文件，现在退出。");
inline constexpr QStringView StoreReadOnlyMessage = u"" QT_TRANSLATE_NOOP("velmora",
    "任务数据库文件无法写入（文件或Pro_mdbs文件夹只读、磁盘已满或文件被锁定）。请检查该文件夹的权限和磁盘剩余"
    "空间后再启动Velmora。为保护您的任务，程序没有改动该文件，现在退出。");
inline constexpr QStringView ScanUnsavedMessage = u"" QT_TRANSLATE_NOOP("velmora",
    "任务数据库暂时无法写入（磁盘已满、文件只读或被其他程序锁定）。到期的任务本次运行中仍只提醒一次，但新的执行"
    "时间没有保存。请检查磁盘剩余空间和Pro_mdbs文件夹的权限。");
inline constexpr QStringView AnswerUnsavedMessage = u"" QT_TRANSLATE_NOOP("velmora",
    "签收结果没有保存到任务数据库（磁盘已满、文件只读或被其他程序锁定）。本次运行中该任务仍按签收后的安排提醒，"
    "但退出程序后不会保留；请检查磁盘剩余空间和Pro_mdbs文件夹的权限。");
inline constexpr QStringView SnoozeUnsavedMessage = u"" QT_TRANSLATE_NOOP("velmora",
    "稍后提醒没有保存到任务数据库（磁盘已满、文件只读或被其他程序锁定）。本次运行中仍会按时再次提醒，但退出程序"
    "后不会保留。");
inline constexpr QStringView StoreCorruptMessage = u"" QT_TRANSLATE_NOOP("velmora",
    "任务数据库文件已损坏，部分任务可能无法读取或按时提醒。请退出Velmora后重新启动，程序会提示用最近一次的备份"
    "恢复。");
inline constexpr QStringView StoreCorruptNoBackupMessage = u"" QT_TRANSLATE_NOOP("velmora",
    "任务数据库文件已损坏，而且没有可用的备份。为保护您的任务，程序没有改动该文件，现在退出。请保留Pro_mdbs文件夹"
    "中的TavorinMDB.mdb以备修复；把它移走后，Velmora会以空的任务列表启动。");
// %1: the date of the copy.
inline constexpr QStringView StoreCorruptQuestion = u"" QT_TRANSLATE_NOOP("velmora",
    "任务数据库文件已损坏。要用 %1 的备份恢复吗？该日之后所做的修改将会丢失；损坏的文件会改名保留在Pro_mdbs"
    "文件夹中。选择“否”将退出程序，不改动该文件。");
// %1: the date of the copy, %2: the name the damaged file now has.
inline constexpr QStringView StoreRestoredMessage
    = u"" QT_TRANSLATE_NOOP("velmora", "已用 %1 的备份恢复任务数据库。损坏的文件已保留为 %2。");
inline constexpr QStringView RestoreFailedMessage = u"" QT_TRANSLATE_NOOP(
    "velmora", "备份无法恢复（文件夹只读或磁盘已满）。为保护您的任务，程序没有改动损坏的文件，现在退出。");
// %1: the task's name.
inline constexpr QStringView TaskUnreadableMessage = u"" QT_TRANSLATE_NOOP("velmora", "任务“%1”无法读取，已跳过。");
// How many unreadable tasks one message names before it only counts the rest.
inline constexpr int UnreadableTasksNamed = 12;
inline constexpr QStringView ExitQuestion
    = u"" QT_TRANSLATE_NOOP("velmora", "程序退出后将不能为您进行任务安排，您真的要退出程序吗？");

// The file dialogs' filter for calendar files, and how many of an import's notes a message box
// lists before it only counts the rest.
inline constexpr QStringView CalendarFileFilter = u"iCalendar (*.ics)";
inline constexpr int CalendarNotesShown = 12;

// What the user is told when the system will not restart or shut down, or a write failed.
[[nodiscard]] QString powerRefusedMessage(PowerKind kind, const QString &reason);
[[nodiscard]] QString storeWriteFailedMessage(StoreWrite what);
// One message for the unreadable tasks a look found, each named up to UnreadableTasksNamed.
[[nodiscard]] QString unreadableTasksMessage(const QStringList &names);

// Start-up and exit of a run, and the objects that live for the whole run.
class VelmoraApp : public QObject, private DueScanView, private ReminderHost {
    Q_OBJECT

public:
    enum class Start {
        Running,
        // Another instance runs and brought its window forward.
        HandedToRunning,
        AlreadyRunning,
        LockUnwritable,
        LockUnusable,
        // The store has a key of the user's own that the keyring cannot give.
        StoreKeyUnavailable,
        StoreDamaged,
        StoreUnreadable,
        StoreTooNew,
        StoreReadOnly,
        StoreCorrupt,
    };

    explicit VelmoraApp(AppServices services, QObject *parent = nullptr);
    ~VelmoraApp() override;

    // Runs the start-up steps in order. Anything but Running means the run ends now.
    [[nodiscard]] Start start(const QStringList &arguments);
    // The tray menu's Exit: asks, then ends the run. True when the run ended.
    bool exitCommand();
    // Ends the run as Exit does, without the question: the session is ending (SIGTERM, logout)
    // or the user pressed Ctrl+C. The store is closed, every window closed, the tray icon and the
    // instance channel removed; ended() follows. Once only; safe at any point of start().
    void endRun();
    // True once the run has ended, also when it ended while start() waited for an answer.
    [[nodiscard]] bool hasEnded() const { return m_ending; }

    [[nodiscard]] TimeMain *mainWindow() const { return m_main; }
    [[nodiscard]] TaskStore &store() { return m_store; }
    [[nodiscard]] Tray *tray() const { return m_tray; }
    [[nodiscard]] QMenu *mainMenu() const { return m_mainMenu.get(); }
    [[nodiscard]] TempReminderStore &temporaryReminders() { return m_temporary; }
    [[nodiscard]] DueScan &scan() { return m_scan; }
    [[nodiscard]] ScanWaker &waker() { return m_waker; }
    [[nodiscard]] TaskCommands *commands() const { return m_commands; }
    // Null until the main window is loaded.
    [[nodiscard]] RingWindows *rings() const { return m_rings.get(); }
    [[nodiscard]] FormList *listPanel() const;
    [[nodiscard]] QAction *mainMenuAction(QStringView name) const;
    [[nodiscard]] qint16 webStripFlag() const { return m_webStripFlag; }
    // Null until the window is shown.
    [[nodiscard]] SyncScheduler *syncScheduler() const { return m_syncScheduler.get(); }
    [[nodiscard]] SyncEngine *syncEngine() const { return m_syncEngine.get(); }

Q_SIGNALS:
    // The run is over; the event loop may quit.
    void ended();

private:
    // Reads the holiday arrangements (shipped, and the data folder's copies) into
    // HolidayCalendar::current().
    void loadHolidays();
    // The update replaced a year's arrangement: the calendar is read again. The one place that
    // follows a change of the arrangements.
    void holidaysChanged();
    [[nodiscard]] Start loadMainWindow();
    // The main window, the reminder windows' registry and the list's commands, before the store
    // is open.
    void makeMainWindow();
    // Opens the store with the key it has (asking the keyring for one of the user's own), or
    // offers a copy in place of a damaged one; anything but Running ends the start.
    [[nodiscard]] Start openStore();
    // The version file, the web strip's page and the holiday arrangements, in the background.
    void startSiteFetches();
    // The scan, the list and the sync follow every change of the store, the clock and the system.
    void watchChanges();
    // The first start asks before autostart is switched on, and remembers the answer at once.
    void handleFirstRun();
    void buildMainMenu();
    // The tray menu's import and export of an iCalendar file.
    void importCalendar();
    void exportCalendar();
    [[nodiscard]] QWidget *createPanel(PanelRequest request, QWidget *parent);

    // DueScanView (setRowStatus serves the reminder windows too)
    void openReminder(TaskId id) override;
    void setRowStatus(TaskId id, TaskStatus status) override;
    void highlightRow(TaskId id) override;
    void lockList() override;
    void storeWriteFailed(StoreWrite what) override;
    void taskUnreadable(TaskId id, const QString &name) override;

    // ReminderHost
    void clearHighlight(TaskId id) override;
    void setListLocked(bool locked) override;

    void scanTick();
    [[nodiscard]] bool trayAvailable() const;
    // A tray came or went: the icon is made anew, and without a tray the window stays reachable.
    void followTray();
    // Offers the newest good copy in place of a damaged store; true when the store is open.
    [[nodiscard]] bool restoreFromBackup();
    // The tray's 数据加密 command: the store's own key in the keyring, or the default again.
    void storeKeyCommand();
    void storeKeyChanged(const StoreKeyChange &change);
    // Runs `call` and waits in a local event loop for what it hands its callback; nullopt when
    // the run ends first (the keyring may ask the user to unlock it, and the session may end).
    template<typename Result, typename Call> [[nodiscard]] std::optional<Result> waitFor(Call call);
    void makeDailyBackup();
    // A message box after the current event, never in the middle of the scan.
    void tellLater(const QString &text);
    // Syncing in the background once the window is up: the account's password is looked up, then
    // the first sync starts.
    void startSync();
    void useSyncAccount(const SyncAccount &account);
    void syncFinished(const SyncReport &report);
    // The date's tip, with the running sync's progress under it.
    void showTrayTip();

    AppServices m_services;
    PrompterAboveReminders m_prompter;
    QSet<StoreWrite> m_toldWriteFailures;
    // The keys the store and its copies may have, the one it has now first.
    QByteArrayList m_storeKeys;
    bool m_ownStoreKey = false;
    bool m_changingStoreKey = false;
    bool m_toldCorruption = false;
    // Each unreadable task is told once a run, after the look that found it.
    QSet<TaskId> m_toldUnreadable;
    QStringList m_unreadableFound;
    QDate m_lastBackupDay;
    bool m_backupDelayOver = false;
    TaskStore m_store;
    TempReminderStore m_temporary;
    ListMemory m_listMemory;
    DueScan m_scan;
    ScanWaker m_waker;
    TaskCommands *m_commands = nullptr;
    AutostartSwitch m_autostart;
    VersionCheck *m_versionCheck = nullptr;
    // Only when the settings name an update site.
    HolidayUpdate *m_holidayUpdate = nullptr;
    WebStrip *m_webStrip = nullptr;
    // The fetched version number; above 0 the web strip comes into view.
    qint16 m_webStripFlag = 0;
    // Whether the last reminder the scan asked for could be opened.
    bool m_reminderOpened = false;
    // Every ringing reminder; made with the main window, gone before it when the run ends.
    std::unique_ptr<RingWindows> m_rings;
    bool m_listLocked = false;
    bool m_ending = false;
    QPointer<TimeMain> m_main;
    Tray *m_tray = nullptr;
    std::unique_ptr<QMenu> m_mainMenu;
    // Before the store goes: they hold it.
    std::unique_ptr<SyncEngine> m_syncEngine;
    std::unique_ptr<SyncScheduler> m_syncScheduler;
    QString m_lastSyncText;
    QString m_syncProgressText; // while a sync runs
    QString m_trayTip; // the main window's, without the sync's line
};

} // namespace velmora
