// The skinned main window and the tray menu: panel switching with the editor mode, the button
// pictures, the title drag, the lunar day, the seconds clock, and the menu items; the window and its list without a
// mouse, the list following the store, and the list locked while a reminder rings.

#include "app/calendarfiles.h"
#include "app/language.h"
#include "app/velmoraapp.h"
#include "browse/ui/formlist.h"
#include "browse/ui/formshow.h"
#include "browse/ui/taskcommands.h"
#include "platform/linux/x11windowcover.h"
#include "remind/ui/formring.h"
#include "schedule/lunarcalendar.h"
#include "schedule/lunarday.h"
#include "shell/clocktext.h"
#include "shell/ui/timemain.h"
#include "shell/ui/tray.h"
#include "support/apprun.h"
#include "ui/skin/skinpictures.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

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

    // The list panel, once its rows are read.
    FormList *filledList() const
    {
        FormList *list = nullptr;
        [&] { QTRY_VERIFY((list = app->listPanel()) && list->isFilled()); }();
        return list;
    }
};

// A calendar file of one daily event named `name`, to import.
QString calendarFile(const QTemporaryDir &dir, const QString &name, const QString &uid)
{
    const QString path = dir.filePath(uid + u".ics");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(u"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//EN\r\nBEGIN:VEVENT\r\nUID:%1\r\n"
            u"DTSTAMP:20240101T000000Z\r\nDTSTART:20240506T180000\r\nSUMMARY:%2\r\nRRULE:FREQ=DAILY\r\n"
            u"END:VEVENT\r\nEND:VCALENDAR\r\n"_s.arg(uid, name)
                .toUtf8());
    return path;
}

// Every widget Tab reaches, from `start` once round.
QList<QWidget *> tabChain(QWidget *start)
{
    QList<QWidget *> chain;
    start->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 40; ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus || chain.contains(focus))
            break;
        chain.append(focus);
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return chain;
}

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

// Counts the paints of a window and of every widget in it.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *window)
    {
        window->installEventFilter(this);
        for (QWidget *w : window->findChildren<QWidget *>())
            w->installEventFilter(this);
    }

    // Each painted widget with its count, by object name (or class).
    [[nodiscard]] QMap<QString, int> paints() const { return m_paints; }
    // Paints the test asks for itself (a grab) are not counted.
    void setCounting(bool counting) { m_counting = counting; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_counting && event->type() == QEvent::Paint) {
            const QString name = watched->objectName();
            ++m_paints[name.isEmpty() ? QString::fromLatin1(watched->metaObject()->className()) : name];
        }
        return false;
    }

private:
    QMap<QString, int> m_paints;
    bool m_counting = true;
};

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
    void eachSecondRepaintsTheCaptionAlone();
    void keyboardReachesTabsButtonsAndPanel();
    void keysSwitchPanels();
    void rowKeysRunTheTaskCommands();
    void listFollowsImports();
    void listFollowsAnotherProgramsImport();
    void ringingLocksTheListAndSaysWhy();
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
    const auto *caption = main->findChild<QLabel *>(QStringLiteral("AddEdit"));
    main->ShowPanel({ Panel::Editor, true });
    QCOMPARE(main->modifying(), true);
    QCOMPARE(caption->text(), QStringLiteral("修改任务"));

    QTest::mouseClick(child(main, "Image1_2"), Qt::LeftButton);
    QCOMPARE(main->currentPanelKind(), Panel::List);
    QCOMPARE(main->modifying(), false);
    QCOMPARE(caption->text(), QStringLiteral("添加任务"));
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

    main->ShowPanel({ Panel::Editor, true });
    QCOMPARE(main->button(MainButton::Add)->picture(), SkinPicture::ModifyTabSelected);
    // Each switch builds the panel afresh; the add tab makes the modification afresh, not a new task.
    QPointer<QWidget> before = main->currentPanel();
    QTest::mouseClick(child(main, "Image1_3"), Qt::LeftButton);
    QVERIFY(before != main->currentPanel());
    QTRY_VERIFY(!before);
    QVERIFY(main->modifying());
    QCOMPARE(main->button(MainButton::Add)->picture(), SkinPicture::ModifyTabSelected);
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
            QStringLiteral("Mexport"), QStringLiteral("Msync"), QStringLiteral("Mkey"), QStringLiteral("f2"),
            QStringLiteral("Mupdate"), QStringLiteral("Mexit") }));
    QCOMPARE(captions,
        (QStringList { QStringLiteral("显示/隐藏主窗口(&N)"), QStringLiteral("关于Velmora(&T)..."),
            QStringLiteral("智能运行(&K)"), QStringLiteral("-"), QStringLiteral("任务列表(&L)"),
            QStringLiteral("添加任务(&A)"), QStringLiteral("临时提醒(&B)"), QStringLiteral("导入(&I)..."),
            QStringLiteral("导出(&E)..."), QStringLiteral("同步设置(&S)..."), QStringLiteral("数据加密(&D)..."),
            QStringLiteral("-"), QStringLiteral("检查更新(&U)"), QStringLiteral("退出(&Q)") }));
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
    QVERIFY(!main->modifying());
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

// With the window on screen, each new second repaints the caption's text and nothing else: not the
// skin behind it, not the list, not the lunar day; the tray's tip is not told again. Hidden or
// minimised, the seconds stop.
void TestTimeMain::eachSecondRepaintsTheCaptionAlone()
{
    Run run;
    (void)run.add(test::dailyTask(u"晨会"_s, u"2024-05-07 08:00:00"_s));
    QCOMPARE(run.app->start({}), VelmoraApp::Start::Running);
    TimeMain *main = run.app->mainWindow();
    QSignalSpy webStrip(main, &TimeMain::webStripTimeout);
    QVERIFY(QTest::qWaitForWindowExposed(main));
    // The X11 backend the program picks, on a display that is no X server: it hears nothing.
    X11WindowCover cover;
    main->setWindowCover(&cover);
    (void)run.filledList();
    // Past the start's last change to the window: the web strip's reveal.
    QTRY_VERIFY_WITH_TIMEOUT(!webStrip.isEmpty(), 10000);
    QCoreApplication::processEvents();

    auto *timer = main->findChild<QTimer *>(u"Timer0"_s);
    QVERIFY(timer);
    QSignalSpy ticks(timer, &QTimer::timeout);
    QSignalSpy tips(main, &TimeMain::trayTipChanged);
    // Into the next hour: the last digit, then the last two, then a longer time.
    run.clock.setNow(at(2024, 5, 6, 9, 59, 57));
    QTRY_VERIFY(main->clockCaptionText().endsWith(u"9:59:57"_s));
    PaintCounter counter(main);
    // What the screen shows after each partial repaint is the caption drawn whole.
    QWidget *caption = main->findChild<QWidget *>(u"Label1"_s);
    const QRect area(caption->mapTo(main, QPoint(0, 0)), caption->size());
    const auto drawnWhole = [&] {
        const QImage shown = main->screen()->grabWindow(main->winId()).toImage().copy(area);
        counter.setCounting(false);
        const QImage whole = main->grab(area).toImage();
        counter.setCounting(true);
        return shown.convertToFormat(QImage::Format_RGB32) == whole.convertToFormat(QImage::Format_RGB32);
    };
    // 10:01:01 shows the seconds drawn for 10:00:01 again, a minute later.
    const QList<std::pair<int, QString>> steps = { { 1, u"9:59:58"_s }, { 1, u"9:59:59"_s }, { 1, u"10:00:00"_s },
        { 1, u"10:00:01"_s }, { 58, u"10:00:59"_s }, { 1, u"10:01:00"_s }, { 1, u"10:01:01"_s } };
    for (const auto &[seconds, time] : steps) {
        run.clock.advanceSeconds(seconds);
        QTRY_VERIFY(main->clockCaptionText().endsWith(time));
        QVERIFY2(drawnWhole(), qPrintable(time));
    }
    // One more tick, in the same second: anything the others left for later is done by then.
    const qsizetype ticked = ticks.size();
    QTRY_VERIFY(ticks.size() > ticked);
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints(), (QMap<QString, int> { { u"Label1"_s, int(steps.size()) } }));
    QVERIFY(tips.isEmpty());

    main->showMinimized();
    QTRY_VERIFY(!timer->isActive());
    main->bringForward();
    QTRY_VERIFY(timer->isActive());
    main->hide();
    QVERIFY(!timer->isActive());
}

// Tab goes round the window's buttons and into the panel, never to the web strip parked above
// the window nor to the settings button that is never offered; the tabs' tooltips name their keys.
void TestTimeMain::keyboardReachesTabsButtonsAndPanel()
{
    Run run;
    (void)run.add(test::dailyTask(u"晨会"_s, u"2024-05-07 08:00:00"_s));
    QCOMPARE(run.app->start({}), VelmoraApp::Start::Running);
    TimeMain *main = run.app->mainWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    FormList *list = run.filledList();

    const QList<QWidget *> chain = tabChain(main->button(MainButton::Minimise));
    QStringList names;
    for (QWidget *w : chain) {
        names.append(w->objectName());
        QVERIFY2(w->isVisible() && main->rect().contains(QRect(w->mapTo(main, QPoint(0, 0)), w->size())),
            qPrintable(w->objectName()));
    }
    QCOMPARE(names, (QStringList { u"imgcmd_0"_s, u"imgcmd_1"_s, u"imgcmd_2"_s, u"imgcmd_3"_s, u"TListView"_s }));
    QCOMPARE(chain.last(), list->list());

    QCOMPARE(main->button(MainButton::List)->toolTip(), u"打开任务列表（Ctrl+L）"_s);
    QCOMPARE(main->button(MainButton::Add)->toolTip(), u"添加新的时间安排（Ctrl+N）"_s);
}

// Ctrl+N opens a new task from anywhere in the window, ending a modification; Ctrl+L goes back
// to the list. What is being typed in a new task stays.
void TestTimeMain::keysSwitchPanels()
{
    Run run;
    QCOMPARE(run.app->start({}), VelmoraApp::Start::Running);
    TimeMain *main = run.app->mainWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    run.filledList()->list()->setFocus();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(main->currentPanelKind(), Panel::Editor);
    QVERIFY(!main->modifying());
    // The keyboard went on into the new panel.
    QVERIFY(main->currentPanel()->isAncestorOf(QApplication::focusWidget()));
    const QPointer<QWidget> adding = main->currentPanel();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(main->currentPanel(), adding.data());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(main->currentPanelKind(), Panel::List);
    QCOMPARE(QApplication::focusWidget(), run.filledList()->list());

    main->ShowPanel({ Panel::Editor, true });
    QTest::keyClick(main, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(main->currentPanelKind(), Panel::Editor);
    QVERIFY(!main->modifying());
    QCOMPARE(main->modifying(), false);
    QCOMPARE(main->button(MainButton::Add)->picture(), SkinPicture::AddTabSelected);
}

// On a row, Return shows the details, Delete asks before deleting and the menu key opens the
// task menu at the row; the menu names those keys.
void TestTimeMain::rowKeysRunTheTaskCommands()
{
    Run run;
    const TaskId a = run.add(test::dailyTask(u"晨会"_s, u"2024-05-07 08:00:00"_s));
    (void)run.add(test::dailyTask(u"午休"_s, u"2024-05-07 12:00:00"_s));
    QCOMPARE(run.app->start({}), VelmoraApp::Start::Running);
    QVERIFY(QTest::qWaitForWindowActive(run.app->mainWindow()));
    FormList *list = run.filledList();
    QTreeView *view = list->list();
    view->setFocus();
    for (int row = 1; row <= list->rowOf(a); ++row)
        QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(list->selectedTaskId(), a);

    QTest::keyClick(view, Qt::Key_Return);
    FormShow *details = run.app->commands()->detailsWindow();
    QVERIFY(details && details->isVisible());
    QCOMPARE(details->findChild<QLineEdit *>(u"Text1_0"_s)->text(), u"晨会"_s);
    // The keyboard went with it, to its 确 定.
    QTRY_COMPARE(QApplication::focusWidget(), details->findChild<QWidget *>(u"CmdLab_4"_s));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!run.app->commands()->detailsWindow());

    view->setFocus();
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(run.prompter.boxes.size(), 1);
    QCOMPARE(run.prompter.boxes.last().text, uiText(DeleteTaskQuestion));
    QVERIFY(run.app->store().task(a).has_value());

    QMenu *menu = run.app->commands()->menu();
    QTest::keyClick(view, Qt::Key_Menu);
    QTRY_VERIFY(menu->isVisible());
    const QRect row = list->rowRect(list->rowOf(a));
    QVERIFY(qAbs(menu->y() - view->viewport()->mapToGlobal(row.bottomLeft()).y()) <= 2);
    QCOMPARE(run.app->commands()->action(u"Linfo")->text(), u"任务详情(&I)\tEnter"_s);
    QCOMPARE(run.app->commands()->action(u"Ladd")->text(), u"添加任务(&A)\tCtrl+N"_s);
    QCOMPARE(run.app->commands()->action(u"Ldel")->text(), u"删除任务(&D)\tDel"_s);
    menu->close();
}

// An import from the tray menu: the list shown reads the store again, keeping its sort and the
// selected task.
void TestTimeMain::listFollowsImports()
{
    Run run;
    const TaskId b = run.add(test::dailyTask(u"b 午休"_s, u"2024-05-07 12:00:00"_s));
    (void)run.add(test::dailyTask(u"d 晚饭"_s, u"2024-05-07 18:00:00"_s));
    QCOMPARE(run.app->start({}), VelmoraApp::Start::Running);
    FormList *list = run.filledList();
    QHeaderView *header = list->list()->header();
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    list->selectRow(list->rowOf(b));
    QSignalSpy reloaded(list, &FormList::reloaded);

    QTemporaryDir files;
    run.chooser.answer = calendarFile(files, u"c 散步"_s, u"walk-1"_s);
    run.app->mainMenuAction(u"Mimport")->trigger();
    QVERIFY(reloaded.wait());
    // The same panel, read again: nothing was rebuilt.
    QCOMPARE(run.app->listPanel(), list);
    QCOMPARE(list->rowCount(), 3);
    QCOMPARE(list->rowText(1, 1), u"b 午休"_s);
    QCOMPARE(list->rowText(2, 1), u"c 散步"_s);
    QCOMPARE(list->rowText(3, 1), u"d 晚饭"_s);
    QCOMPARE(list->selectedTaskId(), b);
}

// `velmora --import` run beside the program: its commit reaches the list shown within moments.
void TestTimeMain::listFollowsAnotherProgramsImport()
{
    Run run;
    (void)run.add(test::dailyTask(u"本机的任务"_s, u"2024-05-07 08:00:00"_s));
    QCOMPARE(run.app->start({}), VelmoraApp::Start::Running);
    FormList *list = run.filledList();
    QCOMPARE(list->rowCount(), 1);

    QTemporaryDir files;
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : { u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"VELMORA_DB_PASSWORD"_s, u"VELMORA_LANG"_s })
        env.remove(name);
    env.insert(u"VELMORA_HOME"_s, run.dir.path());
    env.insert(u"VELMORA_POWER_ACTION"_s, u"dry-run"_s);
    other.setProcessEnvironment(env);
    other.start(
        QStringLiteral(VELMORA_BINARY), { u"--import"_s, calendarFile(files, u"外来的任务"_s, u"elsewhere-1"_s) });
    QVERIFY(other.waitForFinished(30000));
    QCOMPARE(other.exitCode(), 0);

    QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(), 2, 5000);
    QCOMPARE(run.app->listPanel(), list);
    QVERIFY(list->rowText(1, 1) == u"外来的任务"_s || list->rowText(2, 1) == u"外来的任务"_s);
}

// A ringing reminder locks the list, which says why; its row keeps its band through a reload,
// and a list made anew meanwhile is locked and banded from the start.
void TestTimeMain::ringingLocksTheListAndSaysWhy()
{
    Run run;
    run.clock.setNow(at(2024, 5, 6, 21, 59, 59));
    TaskRecord t = test::dailyTask(u"喝水"_s, u"2024-05-06 22:00:00"_s);
    t.Ttime = u"22:00"_s;
    const TaskId id = run.add(t);
    QCOMPARE(run.app->start({}), VelmoraApp::Start::Running);
    FormList *list = run.filledList();
    auto *note = list->findChild<QLabel *>(u"LockNote"_s);
    QVERIFY(!note->isVisible());

    run.clock.advanceSeconds(1);
    run.app->scan().tick();
    QCOMPARE(run.rings().size(), 1);
    QVERIFY(list->isLocked());
    QVERIFY(note->isVisible());
    QCOMPARE(list->rowBackground(list->rowOf(id)).color(), QColor(0, 173, 255));
    // The scan's writes read the list again; the band stays.
    QTest::qWait(400);
    QCOMPARE(list->rowBackground(list->rowOf(id)).color(), QColor(0, 173, 255));

    run.app->mainWindow()->ShowPanel(Panel::List);
    FormList *rebuilt = nullptr;
    QTRY_VERIFY((rebuilt = run.app->listPanel()) && rebuilt != list && rebuilt->isFilled());
    QVERIFY(rebuilt->isLocked());
    QCOMPARE(rebuilt->rowBackground(rebuilt->rowOf(id)).color(), QColor(0, 173, 255));

    run.rings()[0]->buttonClicked(3);
    QTRY_VERIFY(run.rings().isEmpty());
    QVERIFY(!rebuilt->isLocked());
    QVERIFY(!rebuilt->findChild<QLabel *>(u"LockNote"_s)->isVisible());
}

QTEST_MAIN(TestTimeMain)
#include "tst_timemain.moc"
