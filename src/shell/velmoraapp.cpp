#include "shell/velmoraapp.h"

#include "schedule/reminderlayer.h"
#include "shell/config.h"
#include "shell/inifile.h"
#include "shell/prompter.h"
#include "shell/singleinstance.h"
#include "shell/timemain.h"
#include "shell/tray.h"
#include "store/clock.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QStyle>

namespace velmora {

VelmoraApp::VelmoraApp(AppServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_store(m_services.clock)
    , m_scan(m_store, m_temporary, m_services.clock, m_services.fileOpener, *this)
{
}

VelmoraApp::~VelmoraApp()
{
    delete m_main;
}

VelmoraApp::Start VelmoraApp::start(const QStringList &arguments)
{
    // 1. Another instance runs: say so and touch nothing.
    if (!m_services.instanceLock.acquire()) {
        m_services.prompter.inform(PromptIcon::Information, AlreadyRunningMessage.toString());
        return Start::AlreadyRunning;
    }

    // 2. The tray's first use of the main window loads it; the icon follows.
    if (const Start loaded = loadMainWindow(); loaded != Start::Running)
        return loaded;
    buildMainMenu();
    m_tray = new Tray(this);
    connect(m_main, &TimeMain::trayTipChanged, m_tray, &Tray::setTip);
    m_tray->add(QApplication::windowIcon(), m_mainMenu.get());
    m_main->clockTick();

    // 3. "/a" exactly is the autostart entry's hidden start. The window is never shown then,
    //    rather than shown and hidden again at once.
    if (arguments == QStringList{QStringLiteral("/a")}) {
        m_main->setWindowState(Qt::WindowMinimized);
        m_main->setShownMarker(QStringLiteral("0"));
    } else {
        m_main->show();
    }
    return Start::Running;
}

VelmoraApp::Start VelmoraApp::loadMainWindow()
{
    m_main = new TimeMain(m_services.clock);

    switch (m_store.openAtStartup(m_services.appDir, m_services.databasePassword)) {
    case StoreOpening::Opened:
        break;
    case StoreOpening::Damaged:
        m_services.prompter.inform(PromptIcon::Error, StoreDamagedMessage.toString());
        return Start::StoreDamaged;
    case StoreOpening::Unreadable:
        // Running on would lose every change the user makes; the file itself is left alone.
        m_services.prompter.inform(PromptIcon::Error, StoreUnreadableMessage.toString());
        return Start::StoreUnreadable;
    }

    // Marks left by a run that ended with reminder windows open are released.
    (void)m_store.clearAllMarks();
    m_main->setVersionText(VersionText.toString());
    m_scan.setFirstScanPending(true);
    m_main->clockTick();

    // First run: the marker is written by Exit. Autostart is switched on from here.
    (void)ReadSetting(u"GET", FirstRunSection, FirstRunKey, m_services.appDir);

    connect(m_main, &TimeMain::scanTick, this, [this] { m_scan.tick(); });
    m_main->startTimers();
    return Start::Running;
}

void VelmoraApp::buildMainMenu()
{
    m_mainMenu = std::make_unique<QMenu>();
    m_mainMenu->setObjectName(QStringLiteral("MMenu"));
    QAction *exitAction = m_mainMenu->addAction(QStringLiteral("退出(&Q)"));
    exitAction->setObjectName(QStringLiteral("Mexit"));
    connect(exitAction, &QAction::triggered, this, [this] { exitCommand(); });
}

bool VelmoraApp::exitCommand()
{
    LowerReminderWindows();
    if (m_services.prompter.ask(PromptIcon::Exclamation, ExitQuestion.toString()) != PromptAnswer::Yes) {
        RaiseReminderWindows();
        return false;
    }
    m_store.close();
    if (m_main)
        m_main->stopTimers();
    for (QWidget *window : QApplication::topLevelWidgets())
        window->close();
    if (m_tray)
        m_tray->remove();
    (void)WriteSetting(FirstRunSection, FirstRunKey, QStringLiteral("1"), m_services.appDir);
    RaiseReminderWindows();
    Q_EMIT ended();
    return true;
}

void VelmoraApp::openReminder(TaskId id)
{
    Q_EMIT reminderRequested(id);
}

void VelmoraApp::setRowStatus(TaskId, const QString &)
{
}

void VelmoraApp::highlightRow(TaskId)
{
}

void VelmoraApp::lockList()
{
}

} // namespace velmora
