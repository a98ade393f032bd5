// The editor's inputs read back from a row, as the inverse of the editor's save: every way with
// its details, the in-day repeats and their stop, end dates and a power task's countdown make
// the round trip both ways; values no control can take fall back to the editor's defaults.

#include "edit/taskinputs.h"
#include "edit/tasksave.h"
#include "schedule/schedule.h"
#include "support/testsupport.h"

#include <QTest>

#include <functional>

using namespace velmora;

Q_DECLARE_METATYPE(velmora::EditorInputs)
Q_DECLARE_METATYPE(velmora::TaskRecord)

namespace {

const QDate Today(2024, 5, 15);

// What a fresh editor holds once a name and a category are given, as a modify of task 7.
EditorInputs editorDefaults()
{
    EditorInputs in;
    in.mode = EditorMode::Modify;
    in.editedId = 7;
    in.name = QStringLiteral("晨会");
    in.category = 2;
    in.startDate = Today;
    // The switched-off pickers still hold a value, and the save writes it.
    in.endDate = Today;
    in.stopAt = QTime(0, 0);
    in.sound = QStringLiteral("App.Path/Sound/音铃声.WAV");
    return in;
}

EditorInputs editor(const std::function<void(EditorInputs &)> &change)
{
    EditorInputs in = editorDefaults();
    change(in);
    return in;
}

void repeating(EditorInputs &in, int every, QStringView unit, std::optional<QTime> stop = std::nullopt)
{
    in.repeats = true;
    in.repeatEvery = QString::number(every);
    in.repeatUnit = unit.toString();
    in.stopsRepeating = stop.has_value();
    if (stop)
        in.stopAt = *stop;
}

void ending(EditorInputs &in, QDate last)
{
    in.hasEndDate = true;
    in.endDate = last;
}

TaskRecord storedRow()
{
    TaskRecord row;
    row.ID = 7;
    row.Taddtime = QStringLiteral("2024-05-01 08:00:00");
    row.TNextDotime = QStringLiteral("2024-05-16 08:00:00");
    return row;
}

QStringList columns(const TaskRecord &t)
{
    const auto n = [](qint64 v) { return QString::number(v); };
    return { n(t.ID), t.Tname, n(t.Ticon), t.Ttype, n(t.Tway), t.Ttime, t.Tstartdate, n(t.TendYN), t.Tenddate,
        n(t.Tspace), t.Tspace2, n(t.TreDoYN), n(t.TreDotime), t.TreDotimetag, n(t.TreDoStopYN), t.TreDoStoptime,
        t.Tsound, t.Tfile, t.Tbody, n(t.TuseYN), n(t.TloseDo), t.Taddtime, t.TNextDotime, n(t.TShowstate) };
}

// Field by field, so that a failure names the input that differs.
QStringList fields(const EditorInputs &in)
{
    QString days;
    for (bool day : in.weekdays)
        days += day ? u'1' : u'0';
    const auto n = [](qint64 v) { return QString::number(v); };
    return { u"mode " + n(int(in.mode)), u"id " + n(in.editedId), u"name " + in.name, u"category " + n(in.category),
        u"type " + in.type, u"way " + n(in.way), u"time " + in.timeOfDay.toString(),
        u"start " + in.startDate.toString(), u"hasEnd " + n(in.hasEndDate), u"end " + in.endDate.toString(),
        u"number " + in.wayNumber, u"yearlyDay " + in.yearlyDay, u"lunar " + n(in.lunarMonth) + u'/' + n(in.lunarDay),
        u"weekdays " + days, u"countdown " + in.countdown, u"repeats " + n(in.repeats), u"every " + in.repeatEvery,
        u"unit " + in.repeatUnit, u"stops " + n(in.stopsRepeating), u"stopAt " + in.stopAt.toString(),
        u"sound " + in.sound, u"file " + in.fileToRun, u"note " + in.note, u"enabled " + n(in.enabled),
        u"missed " + n(in.remindMissed) };
}

} // namespace

class TestTaskInputs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void storedRowsKeepTheirColumns_data();
    void storedRowsKeepTheirColumns();
    void unreadableValuesFallBack();
};

void TestTaskInputs::roundTrip_data()
{
    QTest::addColumn<EditorInputs>("inputs");

    QTest::newRow("daily, every 3 days") << editor([](EditorInputs &in) { in.wayNumber = QStringLiteral("3"); });
    QTest::newRow("daily, every 10 minutes, no stop")
        << editor([](EditorInputs &in) { repeating(in, 10, UnitMinutes); });
    QTest::newRow("daily, every 2 hours until 22:00, end date") << editor([](EditorInputs &in) {
        in.timeOfDay = QTime(7, 15);
        repeating(in, 2, UnitHours, QTime(22, 0));
        ending(in, QDate(2024, 12, 31));
    });
    QTest::newRow("weekly, every 2 weeks on Mon, Wed, Sun") << editor([](EditorInputs &in) {
        in.way = WayWeekly;
        in.wayNumber = QStringLiteral("2");
        in.weekdays = { true, false, true, false, false, false, true };
    });
    QTest::newRow("weekly, every day of the week") << editor([](EditorInputs &in) {
        in.way = WayWeekly;
        in.weekdays = { true, true, true, true, true, true, true };
    });
    QTest::newRow("monthly, on the 31st") << editor([](EditorInputs &in) {
        in.way = WayMonthly;
        in.wayNumber = QStringLiteral("31");
    });
    QTest::newRow("yearly, 29 February") << editor([](EditorInputs &in) {
        in.way = WayYearly;
        in.wayNumber = QStringLiteral("2");
        in.yearlyDay = QStringLiteral("29");
    });
    QTest::newRow("yearly, 31 December, end date, repeats") << editor([](EditorInputs &in) {
        in.way = WayYearly;
        in.wayNumber = QStringLiteral("12");
        in.yearlyDay = QStringLiteral("31");
        ending(in, QDate(2030, 1, 1));
        repeating(in, 45, UnitMinutes, QTime(23, 30));
    });
    QTest::newRow("lunar, 腊月三十") << editor([](EditorInputs &in) {
        in.way = WayLunarYearly;
        in.lunarMonth = 12;
        in.lunarDay = 30;
    });
    QTest::newRow("lunar, 正月初一, repeats until noon") << editor([](EditorInputs &in) {
        in.way = WayLunarYearly;
        repeating(in, 30, UnitMinutes, QTime(12, 0));
    });
    QTest::newRow("working days") << editor([](EditorInputs &in) { in.way = WayWorkdays; });
    QTest::newRow("working days, every hour, end date") << editor([](EditorInputs &in) {
        in.way = WayWorkdays;
        repeating(in, 1, UnitHours);
        ending(in, QDate(2025, 6, 30));
    });
    QTest::newRow("once") << editor([](EditorInputs &in) { in.way = WayOnce; });
    QTest::newRow("once, every 15 minutes until 17:00") << editor([](EditorInputs &in) {
        in.way = WayOnce;
        repeating(in, 15, UnitMinutes, QTime(17, 0));
    });
    QTest::newRow("at start-up") << editor([](EditorInputs &in) { in.way = WayAtStartup; });
    // The repeat box keeps its tick, unusable, when the way is chosen after it.
    QTest::newRow("at start-up, repeat ticked before") << editor([](EditorInputs &in) {
        in.way = WayAtStartup;
        in.repeats = true;
    });
    QTest::newRow("restart, daily, 45 s countdown") << editor([](EditorInputs &in) {
        in.type = TypeRestart.toString();
        in.countdown = QStringLiteral("45");
        in.remindMissed = false;
    });
    QTest::newRow("shutdown, once, 30 s countdown") << editor([](EditorInputs &in) {
        in.type = TypeShutdown.toString();
        in.way = WayOnce;
        in.remindMissed = false;
    });
    QTest::newRow("run file, weekly, off, with a note") << editor([](EditorInputs &in) {
        in.type = TypeRunFile.toString();
        in.way = WayWeekly;
        in.weekdays = { false, false, false, false, true, false, false };
        in.fileToRun = QStringLiteral("/home/me/备份.sh");
        in.note = QStringLiteral("每周五备份");
        in.enabled = false;
        in.remindMissed = false;
    });
}

void TestTaskInputs::roundTrip()
{
    QFETCH(EditorInputs, inputs);
    const TaskRecord saved = applyEditorInputs(storedRow(), inputs);
    QVERIFY(scheduleOf(saved));
    const EditorInputs loaded = inputsFromTask(saved);
    QCOMPARE(fields(loaded), fields(inputs));
    QVERIFY(loaded == inputs);
    // Saving what was loaded changes nothing.
    QCOMPARE(columns(applyEditorInputs(saved, loaded)), columns(saved));
}

void TestTaskInputs::storedRowsKeepTheirColumns_data()
{
    QTest::addColumn<TaskRecord>("row");

    const auto row = [](const std::function<void(TaskRecord &)> &change) {
        TaskRecord t = test::dailyTask(QStringLiteral("导入"), QStringLiteral("2024-05-16 08:00:00"));
        t.ID = 7;
        change(t);
        return t;
    };
    QTest::newRow("at start-up keeps its count") << row([](TaskRecord &t) {
        t.Tway = WayAtStartup;
        t.Tspace = 5;
    });
    QTest::newRow("switched-off end and stop keep their values") << row([](TaskRecord &t) {
        t.Tenddate = QStringLiteral("2031-03-04");
        t.TreDotime = 4;
        t.TreDotimetag = UnitHours.toString();
        t.TreDoStoptime = QStringLiteral("19:20");
    });
    QTest::newRow("weekly mask") << row([](TaskRecord &t) {
        t.Tway = WayWeekly;
        t.Tspace = 3;
        t.Tspace2 = QStringLiteral("0110010");
    });
    QTest::newRow("lunar 八月十五") << row([](TaskRecord &t) {
        t.Tway = WayLunarYearly;
        t.Tspace = 8;
        t.Tspace2 = QStringLiteral("15");
    });
    QTest::newRow("shutdown countdown 60") << row([](TaskRecord &t) {
        t.Ttype = TypeShutdown.toString();
        t.TreDoYN = 60;
        t.TloseDo = 0;
    });
}

void TestTaskInputs::storedRowsKeepTheirColumns()
{
    QFETCH(TaskRecord, row);
    QCOMPARE(columns(applyEditorInputs(row, inputsFromTask(row))), columns(row));
}

void TestTaskInputs::unreadableValuesFallBack()
{
    TaskRecord t = test::dailyTask(QStringLiteral("坏"), QStringLiteral("2024-05-16 08:00:00"));
    t.Tway = WayWeekly;
    t.Tspace = 4;
    t.Tspace2 = QStringLiteral("12x");
    t.Ticon = 9;
    t.Ttype = QStringLiteral("未知");
    t.Ttime = QStringLiteral("25:99");
    t.TreDoYN = 2;
    t.TreDotimetag = QStringLiteral("秒");
    t.TloseDo = 0;
    QVERIFY(!scheduleOf(t));
    EditorInputs in = inputsFromTask(t);
    // The way stays, its count can be corrected, the days are the editor's default.
    QCOMPARE(in.way, int(WayWeekly));
    QCOMPARE(in.wayNumber, QStringLiteral("4"));
    QCOMPARE(in.weekdays, EditorInputs().weekdays);
    QCOMPARE(in.category, 0);
    QCOMPARE(in.type, TypeReminder.toString());
    QCOMPARE(in.timeOfDay, QTime(8, 0));
    QVERIFY(!in.repeats);
    QCOMPARE(in.repeatUnit, UnitMinutes.toString());
    QVERIFY(!in.remindMissed);

    // A way no button gives is shown as daily, with the count as stored.
    t = test::dailyTask(QStringLiteral("坏"), QStringLiteral("2024-05-16 08:00:00"));
    t.Tway = 9;
    t.Tspace = 12;
    in = inputsFromTask(t);
    QCOMPARE(in.way, int(WayDaily));
    QCOMPARE(in.wayNumber, QStringLiteral("12"));
    // A finished once-only task is pending again once saved; a two-line note is one line.
    t.Tway = WayOnce;
    t.Tspace = 0;
    t.Tbody = QStringLiteral("第一行\r\n第二行");
    in = inputsFromTask(t);
    QCOMPARE(in.wayNumber, QStringLiteral("1"));
    QCOMPARE(in.note, QStringLiteral("第一行第二行"));
}

QTEST_GUILESS_MAIN(TestTaskInputs)
#include "tst_taskinputs.moc"
