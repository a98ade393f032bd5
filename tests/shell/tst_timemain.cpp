// The skinned main window and the tray menu: panel switching with the editor mode, the button
// pictures, the title drag, the lunar day, and the menu items.

#include "app/language.h"
#include "app/velmoraapp.h"
#include "browse/ui/formlist.h"
#include "schedule/lunarcalendar.h"
#include "schedule/lunarday.h"
#include "shell/ui/skin/skinpictures.h"
#include "shell/ui/timemain.h"
#include "shell/ui/tray.h"
#include "support/apprun.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

using namespace velmora;
using namespace Qt::StringLiterals;
using velmora::test::at;

namespace {

struct Run : test::AppRun {
    Run()
        : AppRun(at(2024, 5, 6, 9, 5, 12))
    {
        app = makeApp();
    }
};

QWidget *child(QWidget *parent, const char *name)
{
    return parent->findChild<QWidget *>(QString::fromLatin1(name));
}

// A pointer move with no button held, delivered to the widget under the pointer.
void hover(QWidget *widget, QPoint pos = QPoint(2, 2))
{
    QMouseEvent move(
        QEvent::MouseMove, QPointF(pos), widget->mapToGlobal(QPointF(pos)), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(widget, &move);
}

} // namespace

class TestTimeMain : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void startsOnTheListPanel();
    void listButtonEndsModifyMode();
    void editorInModifyModeKeepsModifyPicture();
    void smallButtons();
    void titleDragMovesWindowAndPanel();
    void trayMenuItemsInOrder();
    void listMenuItemShowsHiddenWindow();
    void trayClicksFollowTheWindow();
    void lunarDayBesideTheClock();
    void lunarDayTurnsAtMidnightWhileHidden();
    void snapshot();
};

void TestTimeMain::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
}

void TestTimeMain::startsOnTheListPanel()
{
    Run run;
    QCOMPARE(run.app->start({}), VelmoraApp::Start::Running);
    TimeMain *main = run.app->mainWindow();
    QCOMPARE(main->size(), QSize(600, 500));
    QVERIFY(qobject_cast<FormList *>(main->currentPanel()));
    QCOMPARE(main->currentPanel()->pos(), QPoint(15, 94));
    QCOMPARE(main->button(MainButton::List)->picture(), SkinPicture::ListTabSelected);
    QCOMPARE(main->button(MainButton::Add)->picture(), SkinPicture::AddTab);
    QVERIFY(!main->button(MainButton::Settings)->isVisible());
}

void TestTimeMain::listButtonEndsModifyMode()
{
    Run run;
    QCOMPARE(run.app->start({}), VelmoraApp::Start::Running);
    TimeMain *main = run.app->mainWindow();
    main->showModifyPicture();
    main->setEditorMode(EditorMode::Modify);
    main->ShowPanel(Panel::Editor);
    QCOMPARE(main->modifying(), true);

    QTest::mouseClick(child(main, "Image1_2"), Qt::LeftButton);
    QCOMPARE(main->currentPanelKind(), Panel::List);
    QCOMPARE(main->editorMode(), EditorMode::Add);
    QCOMPARE(main->modifying(), false);
    QCOMPARE(main->button(MainButton::Add)->picture(), SkinPicture::AddTab);
    QCOMPARE(main->button(MainButton::List)->picture(), SkinPicture::ListTabSelected);
}

void TestTimeMain::editorInModifyModeKeepsModifyPicture()
{
    Run run;
    QCOMPARE(run.app->start({}), VelmoraApp::Start::Running);
    TimeMain *main = run.app->mainWindow();
    QTest::mouseClick(child(main, "Image1_3"), Qt::LeftButton);
    QCOMPARE(main->currentPanelKind(), Panel::Editor);
    QCOMPARE(main->button(MainButton::Add)->picture(), SkinPicture::AddTabSelected);
    QCOMPARE(main->button(MainButton::List)->picture(), SkinPicture::ListTab);

    main->showModifyPicture();
    main->setEditorMode(EditorMode::Modify);
    main->ShowPanel(Panel::Editor);
    QCOMPARE(main->button(MainButton::Add)->picture(), SkinPicture::ModifyTabSelected);
    // Each switch builds the panel afresh.
    QPointer<QWidget> before = main->currentPanel();
    main->ShowPanel(Panel::Editor);
    QVERIFY(before != main->currentPanel());
    QTRY_VERIFY(!before);
}

void TestTimeMain::smallButtons()
{
    Run run;
    QCOMPARE(run.app->start({}), VelmoraApp::Start::Running);
    TimeMain *main = run.app->mainWindow();
    hover(main->button(MainButton::Minimise));
    QCOMPARE(main->button(MainButton::Minimise)->picture(), SkinPicture::MinimiseHover);
    hover(main, QPoint(300, 480));
    QCOMPARE(main->button(MainButton::Minimise)->picture(), SkinPicture::Minimise);
    hover(main->button(MainButton::Hide));
    QCOMPARE(main->button(MainButton::Hide)->picture(), SkinPicture::HideHover);
    hover(main->findChild<QWidget *>(QStringLiteral("BlueTileImage")), QPoint(300, 10));
    QCOMPARE(main->button(MainButton::Hide)->picture(), SkinPicture::Hide);
    hover(main->button(MainButton::Hide));

    QTest::mouseClick(main->button(MainButton::Hide), Qt::LeftButton);
    QVERIFY(!main->isVisible());
    QCOMPARE(main->markedShown(), false);
    QCOMPARE(main->button(MainButton::Hide)->picture(), SkinPicture::Hide);
}

void TestTimeMain::titleDragMovesWindowAndPanel()
{
    Run run;
    QCOMPARE(run.app->start({}), VelmoraApp::Start::Running);
    TimeMain *main = run.app->mainWindow();
    QWidget *strip = child(main, "BlueTileImage");
    const QPoint start = main->pos();
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(100, 10));
    QMouseEvent firstMove(
        QEvent::MouseMove, QPointF(103, 10), strip->mapToGlobal(QPointF(103, 10)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(strip, &firstMove);
    QCOMPARE(main->pos(), start);
    QMouseEvent secondMove(
        QEvent::MouseMove, QPointF(107, 12), strip->mapToGlobal(QPointF(107, 12)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(strip, &secondMove);
    QCOMPARE(main->pos(), start + QPoint(7, 2));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(107, 12));
    // The panel is a child of the window: it went along.
    QCOMPARE(main->currentPanel()->mapTo(main, QPoint(0, 0)), QPoint(15, 94));
}

void TestTimeMain::trayMenuItemsInOrder()
{
    Run run;
    QCOMPARE(run.app->start({}), VelmoraApp::Start::Running);
    QStringList names;
    QStringList captions;
    for (QAction *action : run.app->mainMenu()->actions()) {
        names.append(action->objectName());
        captions.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    QCOMPARE(names,
        (QStringList { QStringLiteral("Mmost"), QStringLiteral("Mabout"), QStringLiteral("Mauto"), QStringLiteral("f1"),
            QStringLiteral("Mlist"), QStringLiteral("Madd"), QStringLiteral("Madd1"), QStringLiteral("Mimport"),
            QStringLiteral("Mexport"), QStringLiteral("Msync"), QStringLiteral("f2"), QStringLiteral("Mupdate"),
            QStringLiteral("Mexit") }));
    QCOMPARE(captions,
        (QStringList { QStringLiteral("显示/隐藏主窗口(&N)"), QStringLiteral("关于Velmora(&T)..."),
            QStringLiteral("智能运行(&K)"), QStringLiteral("-"), QStringLiteral("任务列表(&L)"),
            QStringLiteral("添加任务(&A)"), QStringLiteral("临时提醒(&B)"), QStringLiteral("导入(&I)..."),
            QStringLiteral("导出(&E)..."), QStringLiteral("同步设置(&S)..."), QStringLiteral("-"),
            QStringLiteral("检查更新(&U)"), QStringLiteral("退出(&Q)") }));
}

void TestTimeMain::listMenuItemShowsHiddenWindow()
{
    Run run;
    QCOMPARE(run.app->start({ QStringLiteral("/a") }), VelmoraApp::Start::Running);
    TimeMain *main = run.app->mainWindow();
    QVERIFY(!main->isVisible());
    main->ShowPanel(Panel::Editor);
    run.app->mainMenuAction(u"Mlist")->trigger();
    QVERIFY(main->isVisible());
    QCOMPARE(main->markedShown(), true);
    QCOMPARE(main->currentPanelKind(), Panel::List);

    run.app->mainMenuAction(u"Madd")->trigger();
    QVERIFY(main->isVisible());
    QCOMPARE(main->currentPanelKind(), Panel::Editor);
    QCOMPARE(main->editorMode(), EditorMode::Add);
}

// The tray decides by what the window is: one in front is hidden, a hidden, minimised or covered
// one comes forward, and a double click (a click, then the double click) always ends with it shown.
void TestTimeMain::trayClicksFollowTheWindow()
{
    Run run;
    QCOMPARE(run.app->start({}), VelmoraApp::Start::Running);
    TimeMain *main = run.app->mainWindow();
    auto *icon = run.app->tray()->findChild<QSystemTrayIcon *>();
    QVERIFY(icon);
    const auto click = [icon] { Q_EMIT icon->activated(QSystemTrayIcon::Trigger); };
    const auto doubleClick = [icon] {
        Q_EMIT icon->activated(QSystemTrayIcon::Trigger);
        Q_EMIT icon->activated(QSystemTrayIcon::DoubleClick);
    };
    const auto inFront = [main] { return main->isVisible() && !main->isMinimized() && main->isActiveWindow(); };
    QTRY_VERIFY(inFront());

    click();
    QVERIFY(!main->isVisible());
    QVERIFY(!main->markedShown());
    click();
    QTRY_VERIFY(inFront());
    QVERIFY(main->markedShown());

    doubleClick();
    QTRY_VERIFY(inFront());
    main->hide();
    doubleClick();
    QTRY_VERIFY(inFront());

    // Minimised by the user, or by the window manager behind the program's back.
    main->showMinimized();
    QTRY_VERIFY(main->isMinimized());
    click();
    QTRY_VERIFY(inFront());

    // Covered by another window: brought forward, not hidden.
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
    click();
    QTRY_VERIFY(inFront());
}

// The day's lunar text has a place of its own: inside the window, clear of every other text,
// button and the panel, and wide enough for the longest day (a festival on a solar term).
void TestTimeMain::lunarDayBesideTheClock()
{
    Run run;
    QCOMPARE(run.app->start({}), VelmoraApp::Start::Running);
    TimeMain *main = run.app->mainWindow();
    QCOMPARE(main->lunarDayText(), QStringLiteral("农历三月廿八"));

    auto *lunar = main->findChild<QLabel *>(QStringLiteral("LunarDay"));
    QVERIFY(lunar);
    QVERIFY(lunar->isVisible());
    QVERIFY(main->rect().contains(lunar->geometry()));
    QVERIFY(!lunar->geometry().intersects(QRect(TimeMain::PanelOffset, main->currentPanel()->size())));
    for (const char *name : { "Label1", "Label2", "AddEdit", "BlueTileImage", "Image1_2", "Image1_3" })
        QVERIFY2(!lunar->geometry().intersects(child(main, name)->geometry()), name);
    for (MainButton b : { MainButton::Minimise, MainButton::Hide, MainButton::List, MainButton::Add })
        QVERIFY(!lunar->geometry().intersects(main->button(b)->geometry()));

    run.clock.setNow(at(2019, 2, 19, 12, 0, 0));
    main->clockTick();
    QCOMPARE(main->lunarDayText(), QStringLiteral("农历正月十五　元宵节　雨水"));
    QVERIFY(lunar->fontMetrics().horizontalAdvance(lunar->text()) <= lunar->width());

    // In English too, every day of the lunar table fits, the longest names included: each line
    // within the width, the lines within the height.
    const UiTranslators english(UiLanguage::English);
    QVERIFY(english.programEnglishInstalled());
    const QFontMetrics metrics = lunar->fontMetrics();
    for (QDate day(LunarFirstYear, 2, 19); day.year() <= LunarLastYear; day = day.addDays(1)) {
        const QStringList lines = lunarDayCaption(day).split(u'\n');
        QVERIFY2(lines.size() * metrics.lineSpacing() <= lunar->height(), qPrintable(lines.join(u" / ")));
        for (const QString &line : lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= lunar->width(), qPrintable(line));
    }
}

// Hidden in the tray, the window's day texts turn at the program's midnight look, with no timer of
// their own: the label and the tip's second line.
void TestTimeMain::lunarDayTurnsAtMidnightWhileHidden()
{
    Run run;
    run.clock.setNow(at(2024, 5, 6, 23, 59, 30));
    QCOMPARE(run.app->start({ QStringLiteral("/a") }), VelmoraApp::Start::Running);
    TimeMain *main = run.app->mainWindow();
    QVERIFY(!main->isVisible());
    QCOMPARE(main->lunarDayText(), QStringLiteral("农历三月廿八"));

    QSignalSpy tips(main, &TimeMain::trayTipChanged);
    run.clock.advanceSeconds(31);
    Q_EMIT run.app->waker().lookNow();
    QCOMPARE(main->lunarDayText(), QStringLiteral("农历三月廿九"));
    QVERIFY(!tips.isEmpty());
    QCOMPARE(tips.last()[0].toString(), QStringLiteral("Velmora:2024-5-7 星期二\n农历三月廿九"));
}

// With VELMORA_SNAPSHOT_DIR set, saves a picture of the main window with a few tasks.
void TestTimeMain::snapshot()
{
    const QString dir = qEnvironmentVariable("VELMORA_SNAPSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("VELMORA_SNAPSHOT_DIR not set");
    Run run;
    {
        TaskStore store(run.clock);
        QCOMPARE(store.openAtStartup(run.dir.path(), test::testPassword()), StoreOpening::Opened);
        const auto add = [&](const QString &name, int icon, QStringView type, int way, const QString &time,
                             const QString &space2, qint64 space, int use) {
            TaskRecord t = test::dailyTask(name, QStringLiteral("2024-05-07 ") + time + QStringLiteral(":00"));
            t.Ticon = icon;
            t.Ttype = type.toString();
            t.Tway = way;
            t.Ttime = time;
            t.Tstartdate = QStringLiteral("2024-03-08");
            t.Tspace = space;
            t.Tspace2 = space2;
            t.TuseYN = use;
            (void)store.insertTask(t);
        };
        add(QStringLiteral("周会"), 1, TypeReminder, WayWeekly, QStringLiteral("09:30"), QStringLiteral("1000000"), 1,
            1);
        add(QStringLiteral("背单词"), 2, TypeReminder, WayDaily, QStringLiteral("07:15"), {}, 1, 1);
        add(QStringLiteral("交房租"), 3, TypeReminder, WayMonthly, QStringLiteral("10:00"), {}, 5, 1);
        add(QStringLiteral("妈妈生日"), 4, TypeReminder, WayYearly, QStringLiteral("08:00"), QStringLiteral("8"), 3, 1);
        add(QStringLiteral("打开音乐"), 5, TypeRunFile, WayAtStartup, QStringLiteral("08:00"), {}, 1, 1);
        add(QStringLiteral("晚上关机"), 6, TypeShutdown, WayDaily, QStringLiteral("23:30"), {}, 1, 0);
    }
    QCOMPARE(run.app->start({}), VelmoraApp::Start::Running);
    (void)run.app->temporaryReminders().append(
        { QStringLiteral("临时提醒任务 1"), QDate(2024, 5, 6), QTime(9, 30), QString(), QString() }, run.clock.now());
    run.app->mainWindow()->ShowPanel(Panel::List);
    QVERIFY(run.app->mainWindow()->grab().save(dir + QStringLiteral("/main.png")));
}

QTEST_MAIN(TestTimeMain)
#include "tst_timemain.moc"
