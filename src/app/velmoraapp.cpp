#include "app/velmoraapp.h"

#include "app/calendarfiles.h"
#include "browse/ui/formlist.h"
#include "browse/ui/formshow.h"
#include "browse/ui/taskcommands.h"
#include "edit/ui/formadd.h"
#include "edit/ui/formaddt.h"
#include "platform/clock.h"
#include "platform/clocksetmonitor.h"
#include "platform/filechooser.h"
#include "platform/instancechannel.h"
#include "platform/instancelock.h"
#include "platform/poweraction.h"
#include "platform/prompter.h"
#include "platform/sleepmonitor.h"
#include "platform/trayavailability.h"
#include "remind/ui/reminderwindows.h"
#include "remind/ui/ringwindows.h"
#include "schedule/holidaycalendar.h"
#include "schedule/holidayfiles.h"
#include "schedule/workdayrefresh.h"
#include "shell/holidayupdate.h"
#include "shell/ui/formabout.h"
#include "shell/ui/timemain.h"
#include "shell/ui/tray.h"
#include "shell/ui/webstrip.h"
#include "shell/updatecheck.h"
#include "shell/version.h"
#include "store/storebackups.h"
#include "sync/syncengine.h"
#include "sync/syncscheduler.h"
#include "sync/syncsettings.h"
#include "sync/ui/syncsettingsdialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QMenu>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace velmora {

VelmoraApp::VelmoraApp(AppServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_prompter(m_services.prompter)
    , m_store(m_services.clock)
    , m_scan(m_store, m_temporary, m_services.clock, m_services.fileOpener, *this)
    , m_waker(m_store, m_temporary, m_services.clock, this)
    , m_autostart(m_services.autostart, AutostartValue(QCoreApplication::applicationFilePath()), m_prompter)
{
}

VelmoraApp::~VelmoraApp()
{
    // Reminder windows work with this run's store and list; none may outlive it.
    m_rings.reset();
    delete m_main;
}

VelmoraApp::Start VelmoraApp::start(const QStringList &arguments)
{
    // 1. Another instance runs: say so and touch nothing.
    switch (m_services.instanceLock.acquire()) {
    case InstanceLock::Result::Acquired:
        break;
    case InstanceLock::Result::HeldByAnother:
        // The user wants the program in front of them, not told that it runs somewhere.
        if (m_services.instanceChannel && m_services.instanceChannel->askToShow())
            return Start::HandedToRunning;
        m_prompter.inform(PromptIcon::Information, uiText(AlreadyRunningMessage));
        return Start::AlreadyRunning;
    case InstanceLock::Result::CannotWrite:
        m_prompter.inform(PromptIcon::Error, uiText(LockUnwritableMessage));
        return Start::LockUnwritable;
    case InstanceLock::Result::CannotTake:
        m_prompter.inform(PromptIcon::Error,
            uiText(LockUnusableMessage)
                .arg(QDir::toNativeSeparators(m_services.instanceLock.path()), m_services.instanceLock.errorString()));
        return Start::LockUnusable;
    }

    // 2. The tray's first use of the main window loads it; the icon follows.
    if (const Start loaded = loadMainWindow(); loaded != Start::Running)
        return loaded;
    buildMainMenu();
    m_tray = new Tray(this);
    connect(m_main, &TimeMain::trayTipChanged, m_tray, [this](const QString &tip) {
        m_trayTip = tip;
        showTrayTip();
    });
    connect(m_tray, &Tray::leftClicked, m_main, &TimeMain::toggle);
    // The first click of a double click toggled; whichever way that went, the window ends shown.
    connect(m_tray, &Tray::doubleClicked, m_main, &TimeMain::bringForward);
    m_tray->add(QApplication::windowIcon(), m_mainMenu.get());
    m_main->clockTick();
    m_main->setHidingAllowed(trayAvailable());
    if (m_services.trayAvailability)
        connect(m_services.trayAvailability, &TrayAvailability::changed, this, &VelmoraApp::followTray);
    if (m_services.instanceChannel) {
        if (!m_services.instanceChannel->listen())
            std::fprintf(stderr, "velmora: later launches cannot reach this one; they will only say it runs\n");
        connect(m_services.instanceChannel, &InstanceChannel::showRequested, m_main, &TimeMain::bringForward);
    }

    // 3. "/a" exactly is the autostart entry's hidden start. The window is never shown then,
    //    rather than shown and hidden again at once; without a tray it is the only way in.
    if (arguments == QStringList { QStringLiteral("/a") } && trayAvailable()) {
        m_main->setWindowState(Qt::WindowMinimized);
        m_main->setMarkedShown(false);
    } else {
        m_main->show();
    }

    // 4. First run: autostart only when the user wants it.
    handleFirstRun();
    // A session that ended while the question was open leaves nothing more to start.
    if (m_ending)
        return Start::Running;

    // 5. Syncing, after the window: the network never holds up the start.
    startSync();

    // 6. The autostart tick shows what the desktop's autostart entry says.
    mainMenuAction(u"Mauto")->setChecked(m_autostart.isOn());
    return Start::Running;
}

VelmoraApp::Start VelmoraApp::loadMainWindow()
{
    // Before anything works out a due time: the working-day way consults the arrangements.
    loadHolidays();
    makeMainWindow();
    if (const Start opened = openStore(); opened != Start::Running)
        return opened;
    // The day's copy reads the whole store (most of a second at 100 000 tasks): made once the
    // program is up and waiting, not while the user waits for its window.
    QTimer::singleShot(BackupDelayAfterStartMs, this, [this] {
        m_backupDelayOver = true;
        makeDailyBackup();
    });

    m_main->ShowPanel(Panel::List);
    // Marks left by a run that ended with reminder windows open are released.
    (void)m_store.clearAllMarks();
    // Next times worked out under the arrangements of an earlier run follow the ones read now.
    (void)refreshWorkdayTasks(m_store, m_services.clock.now());
    m_main->setVersionText(VersionText.toString());
    m_scan.setFirstScanPending(true);
    m_main->clockTick();

    startSiteFetches();
    watchChanges();
    m_main->startTimers();
    m_waker.start();
    return Start::Running;
}

void VelmoraApp::makeMainWindow()
{
    m_main = new TimeMain(m_services.clock);
    m_main->setWindowCover(m_services.windowCover);
    m_rings = std::make_unique<RingWindows>(ReminderContext { m_store, m_temporary, m_services.clock,
        m_services.powerAction, *this, m_services.sounds, m_services.resourceDir, m_services.notifier });
    m_commands = new TaskCommands(*m_main, m_store, m_temporary, m_services.clock, m_prompter, m_listMemory, this);
    m_main->setPanelFactory([this](PanelRequest request, QWidget *parent) { return createPanel(request, parent); });
    connect(m_commands, &TaskCommands::temporaryReminderRequested, this, [this](std::optional<TaskId> modify) {
        const TempReminderContext context { m_temporary, m_services.clock, m_prompter, *m_main, m_services.resourceDir,
            m_services.sounds, m_services.fileChooser };
        QWidget *owner = m_main->currentPanel() ? m_main->currentPanel() : m_main.data();
        (void)FormAddt::open(context, modify, owner);
    });
}

VelmoraApp::Start VelmoraApp::openStore()
{
    // A key of the user's own comes from the keyring, which may first ask to be unlocked.
    const std::optional<StoreKeys> keys = waitFor<StoreKeys>([this](auto done) {
        lookUpStoreKeys(m_services.dataDir, { m_services.databasePassword, m_services.databasePasswordFromEnvironment },
            m_services.secretStore, std::move(done));
    });
    if (!keys)
        return Start::StoreKeyUnavailable;
    if (!keys->ok()) {
        m_prompter.inform(PromptIcon::Error, uiText(StoreKeyUnavailableMessage).arg(keys->problem));
        return Start::StoreKeyUnavailable;
    }
    m_storeKeys = keys->keys;
    const OpenedStore opened = openStoreWithKeys(m_store, m_services.dataDir, *keys);
    if (opened.opening == StoreOpening::Opened) {
        // Cut short while the key changed: the store has the default still (or again).
        m_ownStoreKey = keys->own && opened.key == keys->keys.first();
        m_storeKeys.move(m_storeKeys.indexOf(opened.key), 0);
    }
    switch (opened.opening) {
    case StoreOpening::Opened:
        break;
    case StoreOpening::Damaged:
        m_prompter.inform(PromptIcon::Error, uiText(StoreDamagedMessage));
        return Start::StoreDamaged;
    case StoreOpening::Unreadable:
        // Running on would lose every change the user makes; the file itself is left alone.
        m_prompter.inform(PromptIcon::Error, uiText(StoreUnreadableMessage));
        return Start::StoreUnreadable;
    case StoreOpening::TooNew:
        m_prompter.inform(PromptIcon::Error, uiText(StoreTooNewMessage));
        return Start::StoreTooNew;
    case StoreOpening::ReadOnly:
        m_prompter.inform(PromptIcon::Error, uiText(StoreReadOnlyMessage));
        return Start::StoreReadOnly;
    case StoreOpening::Corrupt:
        if (!restoreFromBackup())
            return Start::StoreCorrupt;
        break;
    }
    return Start::Running;
}

void VelmoraApp::startSiteFetches()
{
    // The version file and the web strip's page are fetched in the background, within a
    // time limit shorter than the strip's reveal.
    m_webStrip = new WebStrip(m_services.urlOpener, m_main);
    m_webStrip->showBlank();
    m_versionCheck = new VersionCheck(this);
    connect(m_versionCheck, &VersionCheck::finished, this, [this] {
        m_webStripFlag = m_versionCheck->webStripFlag();
        if (webStripRevealed(m_webStripFlag))
            m_webStrip->load(m_versionCheck->webStripPage());
    });
    connect(m_main, &TimeMain::webStripTimeout, this, [this] { m_webStrip->reveal(m_webStripFlag); });
    const QUrl updateSite = siteSetting(m_services.dataDir, UpdateUrlKey);
    m_versionCheck->start(updateSite);
    // The holiday arrangements of this year and the next, from the same site and as quietly.
    if (!updateSite.isEmpty()) {
        m_holidayUpdate = new HolidayUpdate(m_services.clock, m_services.dataDir, this);
        connect(m_holidayUpdate, &HolidayUpdate::finished, this, [this](bool changed) {
            if (changed)
                holidaysChanged();
        });
        m_holidayUpdate->start(updateSite);
    }
}

void VelmoraApp::watchChanges()
{
    // The scan sleeps until something can be due; every change that may bring that closer wakes it.
    connect(&m_waker, &ScanWaker::lookNow, this, &VelmoraApp::scanTick);
    // The list shown follows too: an import, a sync, another program's commit (noticed through
    // the store when the waker looks at the file), a temporary reminder.
    m_store.setChangeListener([this] {
        m_waker.changed();
        if (m_syncScheduler)
            m_syncScheduler->storeChanged();
        if (FormList *list = listPanel())
            list->scheduleReload();
    });
    m_temporary.setChangeListener([this] {
        m_waker.changed();
        if (FormList *list = listPanel())
            list->scheduleReload();
    });
    m_waker.watchFile(QDir(m_services.dataDir).filePath(DatabaseRelativePath.toString()));
    if (m_services.sleepMonitor)
        connect(m_services.sleepMonitor, &SleepMonitor::resumed, &m_waker, &ScanWaker::lookSoon);
    if (m_services.clockSetMonitor)
        connect(m_services.clockSetMonitor, &ClockSetMonitor::clockSet, &m_waker, &ScanWaker::lookSoon);
    connect(&m_services.powerAction, &PowerAction::refused, this,
        [this](PowerKind kind, const QString &reason) { tellLater(powerRefusedMessage(kind, reason)); });
}

QWidget *VelmoraApp::createPanel(PanelRequest request, QWidget *parent)
{
    if (request.panel == Panel::List) {
        // The window and the empty list are painted before the rows are read.
        auto *list = new FormList(m_store, m_temporary, m_services.clock, m_listMemory, parent, FormList::Fill::Later);
        connect(list, &FormList::contextMenuRequested, m_commands, &TaskCommands::popUp);
        connect(list, &FormList::detailsRequested, m_commands, &TaskCommands::Linfo);
        connect(list, &FormList::deleteRequested, m_commands, &TaskCommands::Ldel);
        // Made while reminders ring (back from the editor): locked, and their rows banded, from
        // the start, as the one it replaces.
        if (m_rings) {
            for (const RingItem &item : m_rings->board().items())
                list->highlightRow(item.id);
        }
        list->setLocked(m_listLocked);
        return list;
    }
    if (request.panel == Panel::Editor) {
        const EditorContext context { m_store, m_services.clock, m_prompter, *m_main, m_services.fileOpener,
            m_listMemory, m_services.resourceDir, m_services.sounds, m_services.fileChooser };
        const EditorMode mode = request.modify ? EditorMode::Modify : EditorMode::Add;
        auto *editor = new FormAdd(context, mode, m_commands->selectedTaskId(), parent);
        connect(editor, &FormAdd::temporaryReminderRequested, m_commands, &TaskCommands::Ladd1);
        return editor;
    }
    return nullptr;
}

FormList *VelmoraApp::listPanel() const
{
    return m_main ? qobject_cast<FormList *>(m_main->currentPanel()) : nullptr;
}

void VelmoraApp::buildMainMenu()
{
    m_mainMenu = std::make_unique<QMenu>();
    m_mainMenu->setObjectName(QStringLiteral("MMenu"));
    const auto add = [this](const char *name, const QString &caption) {
        QAction *action = m_mainMenu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    connect(add("Mmost", tr("显示/隐藏主窗口(&N)")), &QAction::triggered, m_main, &TimeMain::toggle);
    connect(add("Mabout", tr("关于Velmora(&T)...")), &QAction::triggered, this, [this] {
        (void)FormAbout::Mabout(
            VersionText.toString(), siteSetting(m_services.dataDir, HomeUrlKey), m_services.urlOpener, m_main);
    });
    QAction *autostart = add("Mauto", tr("智能运行(&K)"));
    autostart->setCheckable(true);
    // Qt flips the tick before the command runs; the command wants the tick as it was.
    connect(autostart, &QAction::triggered, this,
        [this, autostart](bool checked) { autostart->setChecked(m_autostart.Mauto(!checked)); });
    m_mainMenu->addSeparator()->setObjectName(QStringLiteral("f1"));
    connect(add("Mlist", tr("任务列表(&L)")), &QAction::triggered, this, [this] {
        m_main->bringForward();
        m_main->ShowPanel(Panel::List);
    });
    connect(add("Madd", tr("添加任务(&A)")), &QAction::triggered, this, [this] {
        m_main->bringForward();
        m_commands->Ladd();
    });
    connect(add("Madd1", tr("临时提醒(&B)")), &QAction::triggered, m_commands, &TaskCommands::Ladd1);
    connect(add("Mimport", tr("导入(&I)...")), &QAction::triggered, this, &VelmoraApp::importCalendar);
    connect(add("Mexport", tr("导出(&E)...")), &QAction::triggered, this, &VelmoraApp::exportCalendar);
    connect(add("Msync", tr("同步设置(&S)...")), &QAction::triggered, this, [this] {
        SyncSettingsDialog *dialog = SyncSettingsDialog::open(m_services.dataDir, m_services.secretStore, m_main);
        if (!dialog || !m_syncScheduler)
            return;
        if (!m_lastSyncText.isEmpty())
            dialog->setLastResult(m_lastSyncText);
        dialog->setProgress(m_syncProgressText);
        connect(dialog, &SyncSettingsDialog::syncRequested, m_syncScheduler.get(), &SyncScheduler::syncNow,
            Qt::UniqueConnection);
        connect(dialog, &SyncSettingsDialog::saved, this, &VelmoraApp::useSyncAccount, Qt::UniqueConnection);
    });
    connect(add("Mkey", tr("数据加密(&D)...")), &QAction::triggered, this, &VelmoraApp::storeKeyCommand);
    m_mainMenu->addSeparator()->setObjectName(QStringLiteral("f2"));
    connect(add("Mupdate", tr("检查更新(&U)")), &QAction::triggered, this, [this] {
        Mupdate(m_versionCheck ? m_versionCheck->site() : UpdateSite::NotSet,
            m_versionCheck ? m_versionCheck->versionText() : QString(), m_prompter, m_services.urlOpener);
    });
    connect(add("Mexit", tr("退出(&Q)")), &QAction::triggered, this, [this] { exitCommand(); });
}

void VelmoraApp::importCalendar()
{
    const QString path = m_services.fileChooser.chooseFile(CalendarFileFilter.toString());
    if (path.isEmpty())
        return;
    // The list and the scan hear of the change from the store.
    const CalendarFileOutcome outcome = importCalendarFile(m_store, path, m_services.clock.now());
    m_prompter.inform(
        outcome.ok ? PromptIcon::Information : PromptIcon::Error, outcomeText(outcome, CalendarNotesShown));
}

void VelmoraApp::exportCalendar()
{
    QString path = m_services.fileChooser.chooseSaveFile(CalendarFileFilter.toString(), QStringLiteral("velmora.ics"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += u".ics";
    const CalendarFileOutcome outcome = exportCalendarFile(m_store, path, m_services.clock.now());
    m_prompter.inform(
        outcome.ok ? PromptIcon::Information : PromptIcon::Error, outcomeText(outcome, CalendarNotesShown));
}

QAction *VelmoraApp::mainMenuAction(QStringView name) const
{
    for (QAction *action : m_mainMenu->actions()) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

bool VelmoraApp::exitCommand()
{
    if (m_prompter.ask(PromptIcon::Exclamation, uiText(ExitQuestion)) != PromptAnswer::Yes)
        return false;
    endRun();
    return true;
}

void VelmoraApp::endRun()
{
    if (m_ending)
        return;
    m_ending = true;
    m_waker.stop();
    m_store.close();
    if (m_main)
        m_main->stopTimers();
    // Open questions and message boxes too: their event loops end with them.
    for (QWidget *window : QApplication::topLevelWidgets())
        window->close();
    if (m_tray)
        m_tray->remove();
    if (m_services.instanceChannel)
        m_services.instanceChannel->stopListening();
    Q_EMIT ended();
}

void VelmoraApp::handleFirstRun()
{
    const std::optional<bool> tick = m_autostart.firstRun(m_services.dataDir);
    // A box closed by the session's end is no answer: the next start asks again.
    if (!tick || m_ending)
        return;
    if (!AutostartSwitch::rememberFirstRun(m_services.dataDir))
        std::fprintf(stderr,
            "velmora: the settings file could not be written; the next start asks about autostart "
            "again\n");
}

void VelmoraApp::openReminder(TaskId id)
{
    m_reminderOpened = m_rings->ring(id);
}

void VelmoraApp::setRowStatus(TaskId id, TaskStatus status)
{
    if (FormList *list = listPanel())
        list->setRowStatus(id, status);
}

void VelmoraApp::highlightRow(TaskId id)
{
    // A reminder whose window could not open would never be answered, nor its row cleared.
    if (!m_reminderOpened)
        return;
    if (FormList *list = listPanel())
        list->highlightRow(id);
}

void VelmoraApp::lockList()
{
    // The ringing reminders lock the list themselves, from the first to the last.
    if (m_reminderOpened)
        m_commands->closeDetails();
}

template<typename Result, typename Call> std::optional<Result> VelmoraApp::waitFor(Call call)
{
    // Shared with the callback: an answer that comes after the run ended finds it still there.
    struct Wait {
        std::optional<Result> result;
        QEventLoop loop;
    };
    const auto wait = std::make_shared<Wait>();
    connect(this, &VelmoraApp::ended, &wait->loop, &QEventLoop::quit);
    call([wait](const Result &result) {
        wait->result = result;
        wait->loop.quit();
    });
    if (!wait->result && !m_ending)
        wait->loop.exec();
    return m_ending ? std::nullopt : wait->result;
}

bool VelmoraApp::restoreFromBackup()
{
    const StoreBackups backups(m_services.dataDir);
    QByteArrayList keys = m_storeKeys;
    // Copies made while the store had the user's own key open with that key only.
    if (const StoreKeySetting setting = readStoreKeySetting(m_services.dataDir); !setting.id.isEmpty()
        && !m_services.databasePasswordFromEnvironment && keys.size() == 1 && m_services.secretStore) {
        const std::optional<SecretResult> found = waitFor<SecretResult>(
            [this, &setting](auto done) { m_services.secretStore->read(storeSecretKey(setting.id), std::move(done)); });
        if (!found)
            return false;
        if (found->ok() && !found->secret.isEmpty())
            keys.append(found->secret.toUtf8());
    }
    const auto good = backups.newestGood(keys, m_services.clock);
    if (!good) {
        m_prompter.inform(PromptIcon::Error, uiText(StoreCorruptNoBackupMessage));
        return false;
    }
    const QString day = backupDate(QFileInfo(good->file).fileName())->toString(QStringLiteral("yyyy-MM-dd"));
    if (m_prompter.ask(PromptIcon::Question, uiText(StoreCorruptQuestion).arg(day)) != PromptAnswer::Yes)
        return false;
    const QString databasePath = QDir(m_services.dataDir).filePath(DatabaseRelativePath.toString());
    const QString stamp = m_services.clock.now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const auto kept = StoreBackups::restore(good->file, databasePath, stamp);
    if (!kept || m_store.openAtStartup(m_services.dataDir, good->key) != StoreOpening::Opened) {
        m_prompter.inform(PromptIcon::Error, uiText(RestoreFailedMessage));
        return false;
    }
    // A copy from before the last change of key gets the key the settings name again, or else
    // the settings follow the copy: the next start must find the key the store has.
    const QByteArray intended = m_storeKeys.first();
    QByteArray current = intended;
    if (good->key != intended && !m_store.database().rekey(intended)) {
        std::fprintf(
            stderr, "velmora: the restored store keeps the key of its copy: %s\n", qPrintable(m_store.errorString()));
        current = good->key;
        if (current != m_services.databasePassword) {
            StoreKeySetting setting = readStoreKeySetting(m_services.dataDir);
            setting.own = true;
            (void)writeStoreKeySetting(m_services.dataDir, setting);
        }
    }
    m_ownStoreKey = current != m_services.databasePassword;
    keys.removeAll(current);
    keys.prepend(current);
    m_storeKeys = keys;
    m_prompter.inform(PromptIcon::Information, uiText(StoreRestoredMessage).arg(day, QFileInfo(*kept).fileName()));
    return true;
}

void VelmoraApp::storeKeyCommand()
{
    if (m_changingStoreKey)
        return;
    if (m_services.databasePasswordFromEnvironment) {
        m_prompter.inform(PromptIcon::Information, uiText(StoreKeyFromEnvironmentMessage));
        return;
    }
    if (m_ownStoreKey) {
        if (m_prompter.ask(PromptIcon::Question, uiText(DefaultStoreKeyQuestion)) != PromptAnswer::Yes)
            return;
        storeKeyChanged(
            useDefaultStoreKey(m_store, m_services.dataDir, m_services.databasePassword, m_storeKeys.value(0)));
        return;
    }
    if (!m_services.secretStore) {
        m_prompter.inform(PromptIcon::Error, uiText(NoKeyringMessage));
        return;
    }
    if (m_prompter.ask(PromptIcon::Question, uiText(OwnStoreKeyQuestion)) != PromptAnswer::Yes)
        return;
    m_changingStoreKey = true;
    const QPointer<VelmoraApp> self(this);
    fetchOwnStoreKey(m_services.dataDir, *m_services.secretStore,
        [self](const std::optional<OwnStoreKey> &key, const QString &problem) {
            if (!self)
                return;
            self->m_changingStoreKey = false;
            if (self->m_ending)
                return;
            if (!key) {
                self->m_prompter.inform(PromptIcon::Error, problem);
                return;
            }
            self->storeKeyChanged(
                useOwnStoreKey(self->m_store, self->m_services.dataDir, *key, self->m_storeKeys.value(0)));
        });
}

void VelmoraApp::storeKeyChanged(const StoreKeyChange &change)
{
    m_ownStoreKey = change.own;
    // The key the store has now first; the other stays for the copies made with it.
    m_storeKeys.removeAll(change.key);
    m_storeKeys.prepend(change.key);
    m_prompter.inform(change.ok ? PromptIcon::Information : PromptIcon::Error, change.message);
}

void VelmoraApp::makeDailyBackup()
{
    const QDate today = m_services.clock.now().date();
    if (m_lastBackupDay == today)
        return;
    m_lastBackupDay = today;
    StoreBackups backups(m_services.dataDir);
    // Keyed as the store is now: a copy is no easier to read than the store.
    if (!backups.makeDaily(m_store, today, m_storeKeys.value(0), m_services.clock))
        std::fprintf(stderr, "velmora: the daily copy of the task store could not be made: %s\n",
            qPrintable(m_store.errorString()));
}

bool VelmoraApp::trayAvailable() const
{
    return !m_services.trayAvailability || m_services.trayAvailability->available();
}

void VelmoraApp::followTray()
{
    const bool available = trayAvailable();
    m_main->setHidingAllowed(available);
    if (available) {
        // An icon made while there was no tray, or for the tray that went, is not in this one.
        m_tray->remove();
        m_tray->add(QApplication::windowIcon(), m_mainMenu.get());
    } else if (!m_main->isVisible()) {
        m_main->showMinimized();
    }
}

void VelmoraApp::loadHolidays()
{
    HolidayCalendar::setCurrent(loadHolidayCalendar(m_services.resourceDir, m_services.dataDir));
}

void VelmoraApp::holidaysChanged()
{
    loadHolidays();
    if (!refreshWorkdayTasks(m_store, m_services.clock.now()))
        std::fprintf(stderr, "velmora: working-day tasks not moved to the new holiday arrangement: %s\n",
            qPrintable(m_store.errorString()));
}

void VelmoraApp::startSync()
{
    m_syncEngine = std::make_unique<SyncEngine>(m_store, m_services.clock);
    m_syncScheduler = std::make_unique<SyncScheduler>(*m_syncEngine, m_store);
    connect(m_syncEngine.get(), &SyncEngine::finished, this, &VelmoraApp::syncFinished);
    connect(m_syncEngine.get(), &SyncEngine::progress, this, [this](const SyncProgress &progress) {
        m_syncProgressText = syncProgressText(progress);
        if (SyncSettingsDialog *dialog = SyncSettingsDialog::current())
            dialog->setProgress(m_syncProgressText);
        showTrayTip();
    });
    useSyncAccount(readSyncAccount(m_services.dataDir));
}

void VelmoraApp::useSyncAccount(const SyncAccount &account)
{
    const QPointer<VelmoraApp> self(this);
    lookUpSyncPassword(account, m_services.secretStore, [self, account](const SyncPassword &password) {
        if (!self || !self->m_syncEngine)
            return;
        if (!password.message.isEmpty())
            self->m_lastSyncText = password.message;
        self->m_syncEngine->setAccount(account.configured() ? account.url : QUrl(), account.user, password.password);
        self->m_syncScheduler->start();
    });
}

void VelmoraApp::syncFinished(const SyncReport &report)
{
    // Told in the settings window, never in a box: a sync in the background retries by itself.
    m_lastSyncText = report.summaryText(MaxShownSyncNotes);
    m_syncProgressText.clear();
    if (SyncSettingsDialog *dialog = SyncSettingsDialog::current()) {
        dialog->setLastResult(m_lastSyncText);
        dialog->setProgress(QString());
    }
    showTrayTip();
}

void VelmoraApp::showTrayTip()
{
    // A running sync says where it is under the date.
    if (m_tray)
        m_tray->setTip(m_syncProgressText.isEmpty() ? m_trayTip : m_trayTip + u'\n' + m_syncProgressText);
}

void VelmoraApp::scanTick()
{
    // Everything one look finds rings together: forty missed reminders make one list.
    m_rings->holdBack();
    m_scan.tick();
    m_rings->showHeld();
    // The first look of a new day (there is one at midnight) makes that day's copy and the
    // tray's new tip.
    if (m_backupDelayOver)
        makeDailyBackup();
    if (m_main)
        m_main->clockTick();
    if (m_store.corruptionSeen() && !m_toldCorruption) {
        m_toldCorruption = true;
        tellLater(uiText(StoreCorruptMessage));
    }
}

void VelmoraApp::taskUnreadable(TaskId id, const QString &name)
{
    if (m_toldUnreadable.contains(id))
        return;
    m_toldUnreadable.insert(id);
    // One box for all that one look finds, once the look is over.
    if (m_unreadableFound.isEmpty()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_prompter.inform(
                    PromptIcon::Exclamation, unreadableTasksMessage(std::exchange(m_unreadableFound, {})));
            },
            Qt::QueuedConnection);
    }
    m_unreadableFound.append(name);
}

void VelmoraApp::storeWriteFailed(StoreWrite what)
{
    // Once a kind a run: a store that refuses writes would otherwise say so at every look.
    if (m_toldWriteFailures.contains(what))
        return;
    m_toldWriteFailures.insert(what);
    tellLater(storeWriteFailedMessage(what));
}

void VelmoraApp::tellLater(const QString &text)
{
    // Not from inside the scan: its transaction is open and its windows are half made.
    QMetaObject::invokeMethod(
        this, [this, text] { m_prompter.inform(PromptIcon::Error, text); }, Qt::QueuedConnection);
}

QString powerRefusedMessage(PowerKind kind, const QString &reason)
{
    const QStringView action = kind == PowerKind::Shutdown ? TypeShutdown : TypeRestart;
    //: %1: restart or shut down, %2: the system's reason
    return QCoreApplication::translate("velmora", "系统没有执行“%1”：%2。请保存工作后手动操作。")
        .arg(uiText(action), reason.isEmpty() ? QCoreApplication::translate("velmora", "没有说明原因") : reason);
}

QString storeWriteFailedMessage(StoreWrite what)
{
    switch (what) {
    case StoreWrite::Scan:
        return uiText(ScanUnsavedMessage);
    case StoreWrite::Answer:
        return uiText(AnswerUnsavedMessage);
    case StoreWrite::Snooze:
        return uiText(SnoozeUnsavedMessage);
    }
    return {};
}

QString unreadableTasksMessage(const QStringList &names)
{
    QStringList lines;
    for (qsizetype i = 0; i < std::min<qsizetype>(names.size(), UnreadableTasksNamed); ++i)
        lines.append(uiText(TaskUnreadableMessage).arg(names[i]));
    if (names.size() > UnreadableTasksNamed) {
        const int more = int(names.size() - UnreadableTasksNamed);
        lines.append(QCoreApplication::translate("velmora", "另有 %n 个任务无法读取，已跳过。", nullptr, more));
    }
    return lines.join(u'\n');
}

void VelmoraApp::clearHighlight(TaskId id)
{
    if (FormList *list = listPanel())
        list->clearHighlight(id);
}

void VelmoraApp::setListLocked(bool locked)
{
    m_listLocked = locked;
    if (FormList *list = listPanel())
        list->setLocked(locked);
}

} // namespace velmora
