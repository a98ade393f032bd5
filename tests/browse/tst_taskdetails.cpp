// The details window's texts: the fields of a stored task and of a temporary reminder, the
// captions that follow the type, and which of the stop and enable buttons can be used.

#include "browse/taskdetails.h"
#include "platform/clock.h"
#include "store/taskstore.h"
#include "support/testsupport.h"

#include <QTest>

#include <functional>

using namespace velmora;

namespace {

using Change = std::function<void(TaskRecord &)>;

TaskRecord reminderTask()
{
    // The start date 2010-03-08 is what the schedule field shows; the stored due time does not
    // appear in it.
    TaskRecord t = test::dailyTask(QStringLiteral("周会"), QStringLiteral("2024-01-02 08:00:00"));
    t.Tstartdate = QStringLiteral("2010-03-08");
    return t;
}

TaskRecord changed(const Change &change)
{
    // Each row gets a fresh copy with one edit applied, so the edits of different rows never mix.
    TaskRecord t = reminderTask();
    change(t);
    return t;
}

// The time the details are looked at.
const WallTime Now = test::at(2024, 3, 5, 12);

TempReminder temporary()
{
    TempReminder r;
    r.number = 3;
    r.name = QStringLiteral("取快递");
    r.date = QDate(2024, 3, 5);
    r.time = QTime(15, 0);
    r.note = QStringLiteral("带上身份证");
    // added is what the type field shows as the arranged time.
    r.added = test::at(2024, 3, 5, 14, 30);
    // due gives the next-ring field, as the last expected text in temporaryReminder shows.
    r.due = test::at(2024, 3, 5, 15, 0);
    return r;
}

} // namespace

// This lets TaskRecord be a data column for QFETCH.
Q_DECLARE_METATYPE(velmora::TaskRecord)

class TestTaskDetails : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storedField_data();
    void storedField();
    void captionsFollowType_data();
    void captionsFollowType();
    void stateButtons();
    void temporaryReminder();
    void loadById_data();
    void loadById();
};

void TestTaskDetails::storedField_data()
{
    QTest::addColumn<TaskRecord>("task");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("expected");

    const TaskRecord plain = reminderTask();
    QTest::newRow("name") << plain << 0 << QStringLiteral("周会");
    // For a stored task, a space separates the type from the parenthesis; the temporary reminder's
    // text in temporaryReminder has none.
    QTest::newRow("type with a space before the time added")
        << plain << 1 << QStringLiteral("定时提醒 (安排时间:2024-01-01 07:00:00)");
    QTest::newRow("schedule as the list describes it") << plain << 2 << QStringLiteral("从2010年03月08日起,每天");
    // The time field is the stored time with 分 appended.
    QTest::newRow("time with 分") << plain << 3 << QStringLiteral("08:00分");
    // WayAtStartup replaces both the schedule field and the time field with the same fixed text.
    QTest::newRow("start-up: schedule") << changed([](TaskRecord &t) { t.Tway = WayAtStartup; }) << 2
                                        << QStringLiteral("软件启动时");
    QTest::newRow("start-up: time") << changed([](TaskRecord &t) { t.Tway = WayAtStartup; }) << 3
                                    << QStringLiteral("软件启动时");

    QTest::newRow("no repetition") << plain << 4 << QStringLiteral("无");
    QTest::newRow("every 2 hours") << changed([](TaskRecord &t) {
        // TreDoYN turns repetition on, TreDotime gives the count and TreDotimetag gives the unit.
        // The 30-minute row leaves the unit as the helper set it, and that reads as minutes.
        t.TreDoYN = 1;
        t.TreDotime = 2;
        t.TreDotimetag = UnitHours.toString();
    }) << 4 << QStringLiteral("每 2 小时");
    QTest::newRow("every 30 minutes") << changed([](TaskRecord &t) {
        t.TreDoYN = 1;
        t.TreDotime = 30;
    }) << 4 << QStringLiteral("每 30 分钟");
    // A start-up task shows no repetition even with TreDoYN set.
    QTest::newRow("start-up task never shows its repetition") << changed([](TaskRecord &t) {
        t.Tway = WayAtStartup;
        t.TreDoYN = 1;
    }) << 4 << QStringLiteral("无");
    QTest::newRow("shutdown: countdown") << changed([](TaskRecord &t) {
        t.Ttype = TypeShutdown.toString();
        // For shutdown and restart, TreDoYN is read as the countdown in seconds, not as a switch.
        t.TreDoYN = 45;
    }) << 4 << QStringLiteral("45 秒后执行");
    QTest::newRow("restart: countdown") << changed([](TaskRecord &t) {
        t.Ttype = TypeRestart.toString();
        t.TreDoYN = 30;
    }) << 4 << QStringLiteral("30 秒后执行");

    QTest::newRow("no end date") << plain << 5 << QStringLiteral("无");
    QTest::newRow("end date") << changed([](TaskRecord &t) {
        t.TendYN = 1;
        // "2024-3-5" parses and is shown zero-padded; text that does not parse, as in the next
        // row, is shown as stored.
        t.Tenddate = QStringLiteral("2024-3-5");
    }) << 5 << QStringLiteral("2024年03月05日");
    QTest::newRow("unreadable end date shown as stored") << changed([](TaskRecord &t) {
        t.TendYN = 1;
        t.Tenddate = QStringLiteral("later");
    }) << 5 << QStringLiteral("later");

    QTest::newRow("note on one line") << changed([](TaskRecord &t) {
        // Both CR LF and lone LF are removed, and the lines are joined with nothing between them.
        t.Tbody = QStringLiteral("第一行\r\n第二行\n第三行");
    }) << 6 << QStringLiteral("第一行第二行第三行");
    QTest::newRow("run-file: the path, not the note") << changed([](TaskRecord &t) {
        // A run-file task shows Tfile in the note field, and its Tbody is not shown.
        t.Ttype = TypeRunFile.toString();
        t.Tfile = QStringLiteral("/home/u/报告.odt");
        t.Tbody = QStringLiteral("备注");
    }) << 6 << QStringLiteral("/home/u/报告.odt");

    // A row holding what no task can hold: the scan skips it, and the window says so.
    const auto unknownWay = changed([](TaskRecord &t) {
        // Both rows clear readable. An unknown way also makes the schedule unreadable, while a
        // known way still shows its schedule as stored. The next-ring field reports the row as
        // skipped either way.
        t.Tway = 9;
        t.readable = false;
    });
    const auto tooWide = changed([](TaskRecord &t) { t.readable = false; });
    QTest::newRow("unknown way: schedule") << unknownWay << 2 << QStringLiteral("无法读取");
    QTest::newRow("unknown way: next ring")
        << unknownWay << int(TaskDetails::NextRingField) << QStringLiteral("无法读取，已跳过");
    QTest::newRow("number too wide: schedule as stored") << tooWide << 2 << QStringLiteral("从2010年03月08日起,每天");
    QTest::newRow("number too wide: next ring")
        << tooWide << int(TaskDetails::NextRingField) << QStringLiteral("无法读取，已跳过");
}

void TestTaskDetails::storedField()
{
    QFETCH(TaskRecord, task);
    QFETCH(int, field);
    QFETCH(QString, expected);
    // fields is indexed by size_t, and every row is looked at from Now, 5 March at noon.
    QCOMPARE(storedTaskDetails(task, Now).fields[size_t(field)], expected);
}

void TestTaskDetails::captionsFollowType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("repeatCaption");
    QTest::addColumn<QString>("noteCaption");

    // Only restart and shutdown switch the repeat caption to the countdown caption, and only
    // run-file changes the note caption.
    QTest::newRow("reminder") << TypeReminder.toString() << QStringLiteral("重复任务:") << QStringLiteral("任务备注:");
    QTest::newRow("run file") << TypeRunFile.toString() << QStringLiteral("重复任务:") << QStringLiteral("文件路径:");
    QTest::newRow("restart") << TypeRestart.toString() << QStringLiteral("倒 计 时:") << QStringLiteral("任务备注:");
    QTest::newRow("shutdown") << TypeShutdown.toString() << QStringLiteral("倒 计 时:") << QStringLiteral("任务备注:");
}

void TestTaskDetails::captionsFollowType()
{
    QFETCH(QString, type);
    QFETCH(QString, repeatCaption);
    QFETCH(QString, noteCaption);
    TaskRecord t = reminderTask();
    t.Ttype = type;
    const TaskDetails d = storedTaskDetails(t, Now);
    QCOMPARE(d.repeatCaption, repeatCaption);
    QCOMPARE(d.noteCaption, noteCaption);
}

void TestTaskDetails::stateButtons()
{
    TaskRecord t = reminderTask();
    t.TuseYN = 0;
    const TaskDetails off = storedTaskDetails(t, Now);
    // A disabled task offers enable and an enabled one offers stop; both are usable. Only the
    // disabled case also checks that stop is not greyed.
    QVERIFY(off.enableShown);
    QVERIFY(!off.stopShown);
    QVERIFY(off.stateButtonsEnabled);
    QVERIFY(!off.stopGreyed);

    t.TuseYN = 1;
    const TaskDetails on = storedTaskDetails(t, Now);
    QVERIFY(!on.enableShown);
    QVERIFY(on.stopShown);
    QVERIFY(on.stateButtonsEnabled);
}

void TestTaskDetails::temporaryReminder()
{
    // The reminder's schedule field is its date, repetition and end date are both none, and the
    // next-ring field comes from due.
    const TaskDetails d = temporaryReminderDetails(temporary());
    const std::array<QString, TaskDetails::FieldCount> expected {
        QStringLiteral("取快递"),
        // No space before the parenthesis for a temporary reminder.
        QStringLiteral("临时提醒(安排时间:2024-03-05 14:30:00)"),
        QStringLiteral("2024年03月05日"),
        QStringLiteral("15:00分"),
        QStringLiteral("无"),
        QStringLiteral("无"),
        QStringLiteral("带上身份证"),
        QStringLiteral("2024年03月05日 星期二 15:00"),
    };
    // Every one of the FieldCount fields is compared, so a field added to TaskDetails needs an
    // expected text here.
    for (size_t i = 0; i < expected.size(); ++i)
        QCOMPARE(d.fields[i], expected[i]);
    QCOMPARE(d.repeatCaption, DetailsRepeatCaption.toString());
    // A greyed, inactive stop button; enabling is not offered either.
    QVERIFY(d.stopShown);
    QVERIFY(!d.enableShown);
    // The stop button is shown but greyed and inactive, and enable is never offered.
    QVERIFY(!d.stateButtonsEnabled);
    QVERIFY(d.stopGreyed);
}

void TestTaskDetails::loadById_data()
{
    QTest::addColumn<int>("which"); // 0 the stored task, 1 a gone stored id, 2 the reminder, 3 a gone reminder
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("stateButtonsEnabled");

    QTest::newRow("stored task") << 0 << QStringLiteral("周会") << true;
    QTest::newRow("stored id no longer there") << 1 << QStringLiteral("-") << true;
    QTest::newRow("temporary reminder") << 2 << QStringLiteral("取快递") << false;
    QTest::newRow("temporary id no longer there keeps stop inactive") << 3 << QStringLiteral("-") << false;
}

void TestTaskDetails::loadById()
{
    QFETCH(int, which);
    QFETCH(QString, name);
    QFETCH(bool, stateButtonsEnabled);

    test::AppDirFixture dir;
    ManualClock clock(test::at(2024, 3, 5, 14, 30));
    TaskStore store(clock);
    QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
    const auto storedId = store.insertTask(reminderTask());
    QVERIFY(storedId);
    TempReminderStore reminders;
    const TaskId tempId = reminders.append(
        { QStringLiteral("取快递"), QDate(2024, 3, 5), QTime(15, 0), QStringLiteral("带上身份证"), {} }, clock.now());

    // The ids one past the stored id and one before the reminder's id are held by neither store,
    // and they give the placeholder details.
    const std::array<TaskId, 4> ids { *storedId, *storedId + 1, tempId, tempId - 1 };
    const TaskDetails d = loadTaskDetails(store, reminders, ids[size_t(which)], clock.now());
    QCOMPARE(d.fields[0], name);
    // A gone temporary id still leaves the state buttons inactive, while a gone stored id leaves
    // them enabled.
    QCOMPARE(d.stateButtonsEnabled, stateButtonsEnabled);
    if (name == u"-") {
        // For a missing id every field but the name is "-", and the note field also ends with a
        // newline.
        for (int i = 1; i < TaskDetails::FieldCount; ++i)
            QCOMPARE(d.fields[size_t(i)], i == TaskDetails::NoteField ? QStringLiteral("-\n") : QStringLiteral("-"));
    }
}

QTEST_GUILESS_MAIN(TestTaskDetails)
#include "tst_taskdetails.moc"
