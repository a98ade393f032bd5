// Renders every window of the program, filled from a fixed store at a fixed time, into PNG
// files: `windowgallery DIR`. The test `gallery` (compare_gallery.sh) compares the pictures with
// docs/gallery pixel for pixel, so every picture must come out the same at every run. The windows
// speak the language the program would pick from VELMORA_LANG (VELMORA_LANG=en: English), with
// the same translators.

#include "app/language.h"
#include "app/velmoraapp.h"
#include "browse/ui/formlist.h"
#include "browse/ui/taskcommands.h"
#include "edit/ui/formaddt.h"
#include "remind/ui/formring.h"
#include "remind/ui/formringlist.h"
#include "remind/ui/ringwindows.h"
#include "shell/ui/formabout.h"
#include "shell/ui/timemain.h"
#include "support/apprun.h"
#include "sync/syncengine.h"
#include "sync/syncsettings.h"
#include "sync/ui/syncsettingsdialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTreeView>

#include <cstdio>

using namespace velmora;
using velmora::test::at;

namespace {

QString s_outDir;

void save(QWidget *window, const char *name)
{
    QTest::qWait(50);
    const QString path = QDir(s_outDir).filePath(QString::fromLatin1(name) + u".png");
    if (!window || !window->grab().save(path))
        std::fprintf(stderr, "windowgallery: could not save %s\n", name);
    else
        std::printf("%s\n", qPrintable(path));
}

// Several windows as they stand on the screen, in one picture of the part they cover.
void saveTogether(const QList<QWidget *> &windows, const char *name)
{
    QTest::qWait(50);
    QRect covered;
    for (const QWidget *window : windows)
        covered |= window->frameGeometry();
    covered.adjust(-12, -12, 12, 12);
    QImage picture(covered.size(), QImage::Format_RGB32);
    picture.fill(QColor(90, 110, 130));
    QPainter painter(&picture);
    for (QWidget *window : windows)
        painter.drawPixmap(window->pos() - covered.topLeft(), window->grab());
    painter.end();
    const QString path = QDir(s_outDir).filePath(QString::fromLatin1(name) + u".png");
    if (!picture.save(path))
        std::fprintf(stderr, "windowgallery: could not save %s\n", name);
    else
        std::printf("%s\n", qPrintable(path));
}

void closeTopLevels(QWidget *keep)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != keep && w->isVisible())
            w->close();
    }
    QTest::qWait(20);
}

void selectRow(FormList *list, TaskId id)
{
    QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, list->rowRect(list->rowOf(id)).center());
}

TaskRecord task(const QString &name, int way, const QString &next)
{
    TaskRecord t = test::dailyTask(name, next);
    t.Tway = way;
    t.Ttime = QStringLiteral("09:30");
    t.Tstartdate = QStringLiteral("2024-03-01");
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication qapp(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: windowgallery DIR\n");
        return 2;
    }
    s_outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(s_outDir);
    const UiTranslators translators(environmentLanguage().value_or(UiLanguage::Chinese));

    test::AppRun run(at(2024, 3, 5, 9, 29, 59));
    TaskRecord daily = task(QStringLiteral("晨会"), WayDaily, QStringLiteral("2024-03-05 09:30:00"));
    daily.Tbody = QStringLiteral("带上周报和上周的会议纪要，提前十分钟到三楼会议室");
    const TaskId dailyId = run.add(daily);
    TaskRecord weekly = task(QStringLiteral("健身"), WayWeekly, QStringLiteral("2024-03-06 09:30:00"));
    weekly.Tspace2 = QStringLiteral("0101010");
    weekly.Ticon = 3;
    weekly.TreDoYN = 1;
    weekly.TreDotime = 30;
    (void)run.add(weekly);
    TaskRecord shutdown = task(QStringLiteral("下班关机"), WayDaily, QStringLiteral("2024-03-05 09:30:00"));
    shutdown.Ttype = TypeShutdown.toString();
    shutdown.TreDoYN = 45;
    shutdown.Ticon = 6;
    const TaskId shutdownId = run.add(shutdown);
    TaskRecord yearly = task(QStringLiteral("结婚纪念日"), WayYearly, QStringLiteral("2024-10-01 09:30:00"));
    yearly.Tspace = 10;
    yearly.Tspace2 = QStringLiteral("1");
    yearly.Ticon = 4;
    yearly.TuseYN = 0;
    (void)run.add(yearly);
    TaskRecord lunar = task(QStringLiteral("妈妈生日"), WayLunarYearly, QStringLiteral("2024-09-17 09:30:00"));
    lunar.Tspace = 8;
    lunar.Tspace2 = QStringLiteral("15");
    lunar.Ticon = 4;
    const TaskId lunarId = run.add(lunar);
    TaskRecord clockIn = task(QStringLiteral("打卡"), WayWorkdays, QStringLiteral("2024-03-06 08:30:00"));
    clockIn.Ttime = QStringLiteral("08:30");
    clockIn.Ticon = 1;
    clockIn.TreDoYN = 1;
    clockIn.TreDotime = 10;
    clockIn.TreDoStopYN = 1;
    clockIn.TreDoStoptime = QStringLiteral("09:00");
    const TaskId clockInId = run.add(clockIn);

    if (run.start() != VelmoraApp::Start::Running)
        return 1;
    TimeMain *main = run.app->mainWindow();
    run.app->temporaryReminders().append(
        { QStringLiteral("取快递"), QDate(2024, 3, 5), QTime(17, 0), QStringLiteral("驿站"), QString() },
        run.clock.now());
    main->ShowPanel(Panel::List);
    QTest::qWait(20);
    save(main, "main-list");

    selectRow(run.app->listPanel(), dailyId);
    run.app->commands()->Linfo();
    save(run.app->commands()->detailsWindow(), "details");
    closeTopLevels(main);

    run.app->commands()->Ladd();
    QTest::qWait(20);
    save(main, "main-editor-add");
    // The rows each way and type brings, with a name near the length limit.
    if (QWidget *editor = main->currentPanel()) {
        const auto click = [editor](const char *name) {
            if (auto *button = editor->findChild<QAbstractButton *>(QString::fromLatin1(name)))
                button->click();
        };
        const auto chooseType = [editor](int index) {
            if (auto *combo = editor->findChild<QComboBox *>(QStringLiteral("CombMod"))) {
                combo->setCurrentIndex(index);
                Q_EMIT combo->activated(index);
            }
        };
        if (auto *name = editor->findChild<QLineEdit *>(QStringLiteral("Text1")))
            name->setText(QStringLiteral("Call the landlord about the boiler"));
        click("Option1_1");
        click("Check2");
        save(main, "main-editor-weekly");
        chooseType(2);
        click("Option1_3");
        save(main, "main-editor-restart-yearly");
        chooseType(1);
        click("Option1_4");
        save(main, "main-editor-runfile-once");
    }

    main->ShowPanel(Panel::List);
    QTest::qWait(20);
    selectRow(run.app->listPanel(), shutdownId);
    run.app->commands()->Ledit();
    QTest::qWait(20);
    save(main, "main-editor-modify");

    const auto modify = [&](TaskId id, const char *name) {
        main->ShowPanel(Panel::List);
        QTest::qWait(20);
        selectRow(run.app->listPanel(), id);
        run.app->commands()->Ledit();
        QTest::qWait(20);
        save(main, name);
    };
    modify(lunarId, "main-editor-lunar");
    modify(clockInId, "main-editor-workdays");

    run.app->commands()->Ladd1();
    save(FormAddt::current(), "temporary-reminder");
    closeTopLevels(main);
    main->ShowPanel(Panel::List);

    run.clock.advanceSeconds(1);
    // The caption follows the clock at once, not at its timer's next real second.
    main->clockTick();
    run.app->scan().tick();
    const QList<FormRing *> rings = test::AppRun::rings();
    for (FormRing *ring : rings)
        save(ring, ring->taskId() == shutdownId ? "reminder-shutdown" : "reminder");
    // Due together, side by side.
    saveTogether(QList<QWidget *>(rings.cbegin(), rings.cend()), "reminders-together");
    save(main, "main-list-ringing");
    run.app->rings()->acknowledge(dailyId);
    run.app->rings()->acknowledge(shutdownId);
    closeTopLevels(main);

    // Beyond a few at once, missed while the computer slept: one list.
    const QStringList missed { QStringLiteral("给花浇水"), QStringLiteral("吃药"),
        QStringLiteral("Call the landlord about the heating"), QStringLiteral("备份照片"), QStringLiteral("喂猫"),
        QStringLiteral("提交报销单") };
    for (int i = 0; i < missed.size(); ++i) {
        TaskRecord late = task(missed[i], WayDaily,
            QStringLiteral("2024-03-05 0%1:%2:00").arg(7 + i / 3).arg(i % 3 * 20, 2, 10, QLatin1Char('0')));
        late.Tbody = i % 2 ? QStringLiteral("无") : QStringLiteral("饭后半小时，温水送服");
        (void)run.app->store().insertTask(late);
    }
    run.app->rings()->holdBack();
    run.app->scan().tick();
    run.app->rings()->showHeld();
    save(run.app->rings()->list(), "reminder-list");
    run.app->rings()->acknowledgeAll();
    closeTopLevels(main);

    save(
        FormAbout::Mabout(QStringLiteral("1.02"), QUrl(QStringLiteral("https://www.velmora.example/")), run.urls, main),
        "about");
    closeTopLevels(main);

    (void)writeSyncAccount(
        run.dir.path(), { QUrl(QStringLiteral("https://dav.example.com/calendars/me/tasks/")), QStringLiteral("me") });
    save(SyncSettingsDialog::open(run.dir.path(), nullptr, main), "sync-settings");
    closeTopLevels(nullptr);

    // A sync under way, after one that left things for the next.
    SyncReport last;
    last.ok = true;
    last.received = 5000;
    last.rest = SyncRest::ItemCap;
    last.leftOut = {
        { SyncLeftOutReason::TooLarge, QStringLiteral("/calendars/me/tasks/8f14e45f-ceea-467a-9af0-fd0b4a8c1b2e.ics"),
            {}, {}, 4 * 1024 * 1024 },
        { SyncLeftOutReason::SharedUid, QStringLiteral("/calendars/me/tasks/copy.ics"),
            QStringLiteral("/calendars/me/tasks/meeting.ics"), QStringLiteral("每周例会"), 0 },
        { SyncLeftOutReason::TooLong, QStringLiteral("/calendars/me/tasks/notes.ics"), {}, QStringLiteral("读书笔记"),
            65536 },
        { SyncLeftOutReason::TooLarge, QStringLiteral("/calendars/me/tasks/big.ics"), {}, {}, 4 * 1024 * 1024 },
    };
    SyncSettingsDialog *running = SyncSettingsDialog::open(run.dir.path(), nullptr, main);
    running->setLastResult(last.summaryText(MaxShownSyncNotes));
    running->setProgress(syncProgressText({ SyncProgress::Phase::Receiving, 1200, 5000 }));
    save(running, "sync-settings-running");
    closeTopLevels(nullptr);
    return 0;
}
