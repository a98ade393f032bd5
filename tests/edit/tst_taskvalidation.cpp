// The editor's checks: each refusal's exact text, where the focus goes, and that the first
// failing check in order wins.

#include "edit/taskvalidation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

Q_DECLARE_METATYPE(velmora::EditorInputs)
Q_DECLARE_METATYPE(velmora::EditorCheck)
Q_DECLARE_METATYPE(velmora::EditorControl)

namespace {

const QDate Today(2024, 5, 15);

const QString Restart = TypeRestart.toString();
const QString Shutdown = TypeShutdown.toString();
const QString RunFile = TypeRunFile.toString();

// A daily reminder that passes every check.
EditorInputs valid()
{
    EditorInputs in;
    in.name = QStringLiteral("晨会");
    in.category = 1;
    in.startDate = Today;
    in.endDate = Today.addMonths(1);
    in.stopAt = QTime(18, 0);
    return in;
}

EditorInputs withWay(int way, const QString &text2 = QStringLiteral("1"))
{
    EditorInputs in = valid();
    in.way = way;
    in.wayNumber = text2;
    return in;
}

EditorInputs power(const QString &type, int way, const QString &seconds)
{
    EditorInputs in = withWay(way);
    in.type = type;
    in.countdown = seconds;
    return in;
}

EditorInputs withEnd(int way, QDate start, QDate end)
{
    EditorInputs in = withWay(way);
    in.hasEndDate = true;
    in.startDate = start;
    in.endDate = end;
    return in;
}

EditorInputs repeating(int way, const QString &every, const QString &unit)
{
    EditorInputs in = withWay(way);
    in.repeats = true;
    in.repeatEvery = every;
    in.repeatUnit = unit;
    return in;
}

EditorInputs runFile(const QString &path)
{
    EditorInputs in = valid();
    in.type = RunFile;
    in.fileToRun = path;
    return in;
}

} // namespace

class TestTaskValidation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void refusal_data();
    void refusal();
    void accepted_data();
    void accepted();

private:
    QTemporaryDir m_dir;
    QString m_file;
};

void TestTaskValidation::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("报表.sh"));
    QFile f(m_file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QFile hidden(m_dir.filePath(QStringLiteral(".secret")));
    QVERIFY(hidden.open(QIODevice::WriteOnly));
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
}

void TestTaskValidation::refusal_data()
{
    QTest::addColumn<EditorInputs>("inputs");
    QTest::addColumn<EditorCheck>("check");
    QTest::addColumn<QString>("message");
    QTest::addColumn<EditorControl>("focus");
    QTest::addColumn<bool>("select");
    QTest::addColumn<bool>("browse");

    const auto add = [](const char *name, const EditorInputs &in, EditorCheck check, const QString &message,
                         EditorControl focus = EditorControl::None, bool select = false, bool browse = false) {
        QTest::newRow(name) << in << check << message << focus << select << browse;
    };

    const QString noName = QStringLiteral("输入您的任务名称。");
    EditorInputs in = valid();
    in.name.clear();
    add("name empty", in, EditorCheck::Name, noName, EditorControl::Name);
    in.name = QStringLiteral("   ");
    add("name of spaces", in, EditorCheck::Name, noName, EditorControl::Name);
    in.category = 0;
    in.wayNumber = QStringLiteral("0");
    add("name checked before everything else", in, EditorCheck::Name, noName, EditorControl::Name);

    in = valid();
    in.category = 0;
    in.wayNumber = QStringLiteral("0");
    add("no category, before the way number", in, EditorCheck::Category, QStringLiteral("请选择图标分类。"),
        EditorControl::Category);

    const QString chooseWay = QStringLiteral("请选择一个任务执行方式。");
    add("restart at start-up", power(Restart, WayAtStartup, QStringLiteral("45")), EditorCheck::PowerAtStartup,
        chooseWay);
    add("shutdown at start-up, before its countdown", power(Shutdown, WayAtStartup, QStringLiteral("75")),
        EditorCheck::PowerAtStartup, chooseWay);

    const QString countdown = QStringLiteral("在\"倒数__秒后执行任务\"中的数字必须为30-60。");
    const QList<std::pair<const char *, QString>> badSeconds
        = { { "countdown 29", QStringLiteral("29") }, { "countdown 61", QStringLiteral("61") },
              { "countdown empty", QString() }, { "countdown not a number", QStringLiteral("3a") } };
    for (const auto &[name, seconds] : badSeconds)
        add(name, power(Restart, WayDaily, seconds), EditorCheck::Countdown, countdown, EditorControl::Countdown, true);
    in = power(Shutdown, WayDaily, QStringLiteral("61"));
    in.wayNumber = QStringLiteral("0");
    add("countdown before the way number", in, EditorCheck::Countdown, countdown, EditorControl::Countdown, true);

    const QString daily = QStringLiteral("在\"每隔__天\"中的数字必须为1-365。");
    add("daily 0", withWay(WayDaily, QStringLiteral("0")), EditorCheck::DailyEvery, daily, EditorControl::WayNumber,
        true);
    add("daily 000", withWay(WayDaily, QStringLiteral("000")), EditorCheck::DailyEvery, daily, EditorControl::WayNumber,
        true);
    add("daily 366", withWay(WayDaily, QStringLiteral("366")), EditorCheck::DailyEvery, daily, EditorControl::WayNumber,
        true);
    add("daily empty", withWay(WayDaily, QString()), EditorCheck::DailyEvery, daily, EditorControl::WayNumber, true);

    const QString weekly = QStringLiteral("在\"每隔__周\"中的数字必须为1-52。");
    add("weekly 53", withWay(WayWeekly, QStringLiteral("53")), EditorCheck::WeeklyEvery, weekly,
        EditorControl::WayNumber, true);
    in = withWay(WayWeekly, QStringLiteral("00"));
    in.weekdays = {};
    add("weekly 00, before the weekdays", in, EditorCheck::WeeklyEvery, weekly, EditorControl::WayNumber, true);
    in.wayNumber = QStringLiteral("52");
    add("weekly without a weekday", in, EditorCheck::WeeklyDays,
        QStringLiteral("每周执行具体分配无效，请确定您至少选择了一天。"));

    const QString monthly = QStringLiteral("在\"每月__日\"中的数字必须为1-31。");
    add("monthly 32", withWay(WayMonthly, QStringLiteral("32")), EditorCheck::MonthlyDay, monthly,
        EditorControl::WayNumber, true);
    add("monthly 0", withWay(WayMonthly, QStringLiteral("0")), EditorCheck::MonthlyDay, monthly,
        EditorControl::WayNumber, true);

    add("yearly month 13", withWay(WayYearly, QStringLiteral("13")), EditorCheck::YearlyMonth,
        QStringLiteral("在\"每年__月\"中的数字必须为1-12。"), EditorControl::WayNumber, true);
    in = withWay(WayYearly, QStringLiteral("2"));
    in.yearlyDay = QStringLiteral("32");
    add("yearly day 32 names the month", in, EditorCheck::YearlyDay,
        QStringLiteral("在\"每年2月__日\"中的数字必须为1-31。"), EditorControl::YearlyDay, true);
    in.wayNumber = QStringLiteral("02");
    in.yearlyDay = QString();
    add("yearly day empty names the month as typed", in, EditorCheck::YearlyDay,
        QStringLiteral("在\"每年02月__日\"中的数字必须为1-31。"), EditorControl::YearlyDay, true);

    in = withWay(WayLunarYearly, QStringLiteral("0"));
    in.lunarMonth = 13;
    add("lunar month 13", in, EditorCheck::LunarMonth, QStringLiteral("农历月份必须为正月到腊月。"),
        EditorControl::LunarMonth);
    in.lunarMonth = 12;
    in.lunarDay = 31;
    add("lunar day 31", in, EditorCheck::LunarDay, QStringLiteral("农历日期必须为初一到三十。"),
        EditorControl::LunarDay);
    in.lunarDay = 0;
    add("lunar day 0", in, EditorCheck::LunarDay, QStringLiteral("农历日期必须为初一到三十。"),
        EditorControl::LunarDay);

    const QString endAfterStart = QStringLiteral("结束日期至少要比开始日期晚 1 天。");
    add("end equal to start", withEnd(WayDaily, Today, Today), EditorCheck::EndAfterStart, endAfterStart);
    add("end before start", withEnd(WayMonthly, Today.addDays(5), Today.addDays(2)), EditorCheck::EndAfterStart,
        endAfterStart);
    add("end before today, start earlier", withEnd(WayDaily, Today.addDays(-10), Today.addDays(-1)),
        EditorCheck::EndNotPast, QStringLiteral("结束日期必须要大于或等于今天日期。"));
    in = withEnd(WayDaily, Today, Today);
    in.repeats = true;
    in.repeatEvery = QStringLiteral("0");
    add("end date before the repeat interval", in, EditorCheck::EndAfterStart, endAfterStart);

    add("repeat 0 minutes", repeating(WayDaily, QStringLiteral("0"), UnitMinutes.toString()),
        EditorCheck::RepeatInterval, QStringLiteral("在重复任务 \"每隔__分钟\"中的数字必须大于0。"),
        EditorControl::RepeatEvery, true);
    add("repeat 00 hours, once-only", repeating(WayOnce, QStringLiteral("00"), UnitHours.toString()),
        EditorCheck::RepeatInterval, QStringLiteral("在重复任务 \"每隔__小时\"中的数字必须大于0。"),
        EditorControl::RepeatEvery, true);
    add("repeat empty", repeating(WayWeekly, QString(), UnitMinutes.toString()), EditorCheck::RepeatInterval,
        QStringLiteral("在重复任务 \"每隔__分钟\"中的数字必须大于0。"), EditorControl::RepeatEvery, true);

    const QString noFile = QStringLiteral("运行文件不存在,请选择正确的文件路径!");
    const auto badFile = [&](const char *name, const QString &path) {
        add(name, runFile(path), EditorCheck::RunFile, noFile, EditorControl::FileToRun, true, true);
    };
    badFile("run file empty", QString());
    badFile("run file spaces", QStringLiteral("   "));
    badFile("run file bare name", QStringLiteral("报表.sh"));
    badFile("run file relative", QStringLiteral("./报表.sh"));
    badFile("run file network", QStringLiteral("//server/share/a.sh"));
    // On this system "//" would still reach the file; the rule refuses it all the same.
    badFile("run file doubled slash", QStringLiteral("/") + m_file);
    badFile("run file with a leading space", QStringLiteral(" ") + m_file);
    badFile("run file folder with slash", m_dir.filePath(QStringLiteral("folder/")));
    badFile("run file folder", m_dir.filePath(QStringLiteral("folder")));
    badFile("run file missing", m_dir.filePath(QStringLiteral("missing.sh")));
    badFile("run file hidden", m_dir.filePath(QStringLiteral(".secret")));
    badFile("run file device", QStringLiteral("/dev/null"));
    badFile("run file under a missing folder", m_dir.filePath(QStringLiteral("nowhere/报表.sh")));
}

void TestTaskValidation::refusal()
{
    QFETCH(EditorInputs, inputs);
    QFETCH(EditorCheck, check);
    QFETCH(QString, message);
    QFETCH(EditorControl, focus);
    QFETCH(bool, select);
    QFETCH(bool, browse);

    const auto failure = validateEditorInputs(inputs, Today);
    QVERIFY(failure);
    QCOMPARE(failure->check, check);
    QCOMPARE(failure->message, message);
    QCOMPARE(failure->icon, PromptIcon::Exclamation);
    QCOMPARE(failure->focus, focus);
    QCOMPARE(failure->selectAll, select);
    QCOMPARE(failure->browseRunFile, browse);
}

void TestTaskValidation::accepted_data()
{
    QTest::addColumn<EditorInputs>("inputs");

    QTest::newRow("daily reminder") << valid();
    EditorInputs in = valid();
    in.name = QStringLiteral("  带空格  ");
    QTest::newRow("name with surrounding spaces") << in;
    QTest::newRow("countdown 30") << power(Restart, WayDaily, QStringLiteral("30"));
    QTest::newRow("countdown 60") << power(Shutdown, WayWeekly, QStringLiteral("60"));
    QTest::newRow("daily 365") << withWay(WayDaily, QStringLiteral("365"));
    QTest::newRow("daily 007") << withWay(WayDaily, QStringLiteral("007"));
    QTest::newRow("weekly 52") << withWay(WayWeekly, QStringLiteral("52"));
    QTest::newRow("monthly 31") << withWay(WayMonthly, QStringLiteral("31"));
    in = withWay(WayYearly, QStringLiteral("2"));
    in.yearlyDay = QStringLiteral("31");
    QTest::newRow("yearly 2 月 31 日") << in;

    // The way number is looked at only for the ways that use it.
    in = withWay(WayOnce, QStringLiteral("0"));
    in.weekdays = {};
    QTest::newRow("once-only ignores the way number") << in;
    QTest::newRow("at start-up ignores the way number") << withWay(WayAtStartup, QString());
    in = withWay(WayLunarYearly, QString());
    in.lunarMonth = 12;
    in.lunarDay = 30;
    QTest::newRow("lunar 腊月三十 ignores the way number") << in;
    QTest::newRow("working days ignore the way number") << withWay(WayWorkdays, QString());
    in = withWay(WayMonthly, QStringLiteral("5"));
    in.weekdays = {};
    in.yearlyDay = QStringLiteral("0");
    QTest::newRow("monthly ignores weekdays and the yearly day") << in;

    QTest::newRow("end one day after start") << withEnd(WayDaily, Today, Today.addDays(1));
    QTest::newRow("end today, start earlier") << withEnd(WayDaily, Today.addDays(-3), Today);
    QTest::newRow("once-only ignores the end date") << withEnd(WayOnce, Today, Today.addDays(-5));

    in = valid();
    in.repeatEvery = QStringLiteral("0");
    QTest::newRow("interval unchecked without repetition") << in;
    QTest::newRow("interval unchecked at start-up")
        << repeating(WayAtStartup, QStringLiteral("0"), UnitMinutes.toString());
    QTest::newRow("repeat 1 hour") << repeating(WayDaily, QStringLiteral("1"), UnitHours.toString());

    QTest::newRow("run file exists") << runFile(m_file);
    in = valid();
    in.fileToRun = QStringLiteral("not looked at");
    QTest::newRow("run file unchecked for a reminder") << in;
}

void TestTaskValidation::accepted()
{
    QFETCH(EditorInputs, inputs);
    const auto failure = validateEditorInputs(inputs, Today);
    QVERIFY2(!failure, failure ? qPrintable(failure->message) : "");
}

QTEST_GUILESS_MAIN(TestTaskValidation)
#include "tst_taskvalidation.moc"
