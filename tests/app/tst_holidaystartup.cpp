// The holiday arrangements in a whole run: read before the program looks at its tasks, and
// read again once the start-up fetch has brought a new year's file from the update site.

#include "app/velmoraapp.h"
#include "schedule/holidaycalendar.h"
#include "schedule/holidayfiles.h"
#include "shell/updatecheck.h"
#include "store/inifile.h"
#include "support/apprun.h"
#include "support/localsite.h"

#include <QApplication>
#include <QTest>

using namespace velmora;
using velmora::test::at;
using velmora::test::LocalSite;
using velmora::test::writeFile;

namespace {

QByteArray yearFile(int year, const QByteArray &date, bool offDay)
{
    return "{\"year\": " + QByteArray::number(year) + ", \"days\": [{\"name\": \"春节\", \"date\": \"" + date
        + "\", \"isOffDay\": " + (offDay ? "true" : "false") + "}]}";
}

// A working-day reminder at 08:30 whose next time was worked out without `next`'s arrangement.
TaskRecord clockIn(const QString &next)
{
    TaskRecord t = test::dailyTask(QStringLiteral("打卡"), next);
    t.Tway = WayWorkdays;
    t.Ttime = QStringLiteral("08:30");
    return t;
}

} // namespace

class TestHolidayStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void startupReadsTheArrangements();
    void fetchedYearIsReadAtOnce();
};

void TestHolidayStartup::init()
{
    HolidayCalendar::setCurrent({});
}

void TestHolidayStartup::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    HolidayCalendar::setCurrent({});
}

void TestHolidayStartup::startupReadsTheArrangements()
{
    test::AppRun run(at(2026, 2, 13, 9, 0));
    // The run's folder is both the shipped one and the data folder, as a portable program's is.
    writeFile(holidayFilePath(run.dir.path(), 2026), yearFile(2026, "2026-02-14", false));
    const TaskId task = run.add(clockIn(QStringLiteral("2026-02-16 08:30:00")));

    QCOMPARE(run.start(), VelmoraApp::Start::Running);
    QVERIFY(HolidayCalendar::current().knowsYear(2026));
    QVERIFY(HolidayCalendar::current().isWorkday(QDate(2026, 2, 14)));
    // The make-up Saturday comes first.
    QCOMPARE(run.app->store().task(task)->TNextDotime, QStringLiteral("2026-02-14 08:30:00"));
}

void TestHolidayStartup::fetchedYearIsReadAtOnce()
{
    LocalSite site;
    site.files.insert("/site/holidays/2027.json", { yearFile(2027, "2027-02-08", true), "application/json", 200 });
    test::AppRun run(at(2027, 2, 5, 10, 0));
    QVERIFY(WriteSetting(NetworkSection, UpdateUrlKey, site.base().toString(), run.dir.path()));
    const TaskId task = run.add(clockIn(QStringLiteral("2027-02-08 08:30:00")));

    QCOMPARE(run.start(), VelmoraApp::Start::Running);
    QVERIFY(!HolidayCalendar::current().knowsYear(2027));
    QTRY_VERIFY_WITH_TIMEOUT(HolidayCalendar::current().knowsYear(2027), 5000);
    QVERIFY(!HolidayCalendar::current().isWorkday(QDate(2027, 2, 8)));
    QCOMPARE(run.app->store().task(task)->TNextDotime, QStringLiteral("2027-02-09 08:30:00"));
    QVERIFY(QFileInfo::exists(holidayFilePath(run.dir.path(), 2027)));
}

QTEST_MAIN(TestHolidayStartup)
#include "tst_holidaystartup.moc"
