// The holiday files: the checks a year's file must pass as a whole, the files the program ships
// (read from the build tree, where the program finds them), and how the shipped files and the
// data folder's copies make up the calendar.

#include "schedule/holidayfiles.h"
#include "support/stderrcapture.h"
#include "support/testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace velmora;
using velmora::test::StderrCapture;
using velmora::test::writeFile;

namespace {

// A year's file around the given "days" entries.
QByteArray yearFile(const QByteArray &days, const QByteArray &year = "2026")
{
    return "{\"$schema\": \"x\", \"year\": " + year + ", \"papers\": [\"https://www.gov.cn/\"], \"days\": [" + days
        + "]}";
}

QByteArray day(const QByteArray &name, const QByteArray &date, const QByteArray &off = "true")
{
    return "{\"name\": " + name + ", \"date\": " + date + ", \"isOffDay\": " + off + "}";
}

const QByteArray MakeUpSaturday = day("\"春节\"", "\"2026-02-14\"", "false");
const QByteArray NewYearsEve = day("\"春节\"", "\"2026-02-16\"");

int lineCount(const QByteArray &text)
{
    return int(text.count('\n'));
}

} // namespace

class TestHolidayFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void goodFileKeepsEveryDay();

    void shippedFilesAreSound_data();
    void shippedFilesAreSound();
    void shippedWorkdays_data();
    void shippedWorkdays();

    void dataCopyWinsOverShipped();
    void refusedCopyFallsBackToShipped_data();
    void refusedCopyFallsBackToShipped();
};

void TestHolidayFiles::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Empty: the file is good. Otherwise a piece of the reason it was refused.
    QTest::addColumn<QString>("refusal");

    QTest::newRow("good file") << yearFile(MakeUpSaturday + "," + NewYearsEve) << "";
    QTest::newRow("wrong year") << yearFile(MakeUpSaturday, "2025") << "\"year\" is not 2026";
    QTest::newRow("year as text") << yearFile(MakeUpSaturday, "\"2026\"") << "\"year\" is not 2026";
    QTest::newRow("no year") << QByteArray("{\"days\": [" + MakeUpSaturday + "]}") << "\"year\" is not 2026";
    QTest::newRow("date outside the year")
        << yearFile(MakeUpSaturday + "," + day("\"元旦\"", "\"2027-01-01\"")) << "day 2: 2027-01-01 is not in 2026";
    QTest::newRow("date without leading zeros") << yearFile(day("\"春节\"", "\"2026-2-16\"")) << "not YYYY-MM-DD";
    QTest::newRow("date and time") << yearFile(day("\"春节\"", "\"2026-02-16T00:00:00\"")) << "not YYYY-MM-DD";
    QTest::newRow("no such date") << yearFile(day("\"春节\"", "\"2026-02-30\"")) << "not YYYY-MM-DD";
    QTest::newRow("date as a number") << yearFile(day("\"春节\"", "20260216")) << "not YYYY-MM-DD";
    QTest::newRow("empty name") << yearFile(MakeUpSaturday + "," + day("\"\"", "\"2026-02-16\""))
                                << "day 2 has no name";
    QTest::newRow("blank name") << yearFile(day("\"  \"", "\"2026-02-16\"")) << "day 1 has no name";
    QTest::newRow("name not text") << yearFile(day("7", "\"2026-02-16\"")) << "day 1 has no name";
    QTest::newRow("isOffDay as text") << yearFile(day("\"春节\"", "\"2026-02-16\"", "\"true\"")) << "isOffDay";
    QTest::newRow("isOffDay as a number") << yearFile(day("\"春节\"", "\"2026-02-16\"", "1")) << "isOffDay";
    QTest::newRow("isOffDay missing") << yearFile("{\"name\": \"春节\", \"date\": \"2026-02-16\"}") << "isOffDay";
    QTest::newRow("duplicate date") << yearFile(NewYearsEve + "," + MakeUpSaturday + "," + NewYearsEve)
                                    << "2026-02-16 is listed twice";
    QTest::newRow("not JSON") << yearFile(MakeUpSaturday).chopped(1) << "not JSON";
    QTest::newRow("empty") << QByteArray() << "not JSON";
    QTest::newRow("an array") << QByteArray("[" + MakeUpSaturday + "]") << "not a JSON object";
    QTest::newRow("days not an array") << QByteArray("{\"year\": 2026, \"days\": " + MakeUpSaturday + "}")
                                       << "\"days\" is not an array";
    QTest::newRow("no days") << QByteArray("{\"year\": 2026}") << "\"days\" is not an array";
    QTest::newRow("days empty") << yearFile("") << "\"days\" is empty";
    QTest::newRow("day not an object") << yearFile(MakeUpSaturday + ", \"2026-02-16\"") << "day 2 is not an object";
}

void TestHolidayFiles::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);

    const HolidayFileResult result = parseHolidayFile(bytes, 2026);
    QCOMPARE(result.ok(), refusal.isEmpty());
    QVERIFY2(result.error.contains(refusal), qPrintable(result.error));
    // Nothing of a refused file is kept.
    if (!result.ok())
        QVERIFY(result.days.isEmpty());
}

void TestHolidayFiles::goodFileKeepsEveryDay()
{
    const HolidayFileResult result
        = parseHolidayFile(yearFile(MakeUpSaturday + "," + day("\" 春节 \"", "\"2026-02-16\"")), 2026);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.days.size(), 2);
    QCOMPARE(result.days[0].name, QStringLiteral("春节"));
    QCOMPARE(result.days[0].date, QDate(2026, 2, 14));
    QCOMPARE(result.days[0].offDay, false);
    QCOMPARE(result.days[1].name, QStringLiteral("春节"));
    QCOMPARE(result.days[1].date, QDate(2026, 2, 16));
    QCOMPARE(result.days[1].offDay, true);
}

void TestHolidayFiles::shippedFilesAreSound_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("offDays");
    QTest::addColumn<int>("makeUpDays");

    // The notices' totals: every day of each break, every make-up workday.
    QTest::newRow("2024") << 2024 << 1 + 8 + 3 + 5 + 3 + 3 + 7 << 8;
    QTest::newRow("2025") << 2025 << 1 + 8 + 3 + 5 + 3 + 8 << 5;
    QTest::newRow("2026") << 2026 << 3 + 9 + 3 + 5 + 3 + 3 + 7 << 6;
}

void TestHolidayFiles::shippedFilesAreSound()
{
    QFETCH(int, year);
    QFETCH(int, offDays);
    QFETCH(int, makeUpDays);

    const std::optional<HolidayFileBytes> file
        = readHolidayFile(holidayFilePath(QStringLiteral(VELMORA_RESOURCE_DIR), year));
    QVERIFY(file);
    QVERIFY2(file->error.isEmpty(), qPrintable(file->error));
    const HolidayFileResult result = parseHolidayFile(file->bytes, year);
    QVERIFY2(result.ok(), qPrintable(result.error));

    int off = 0;
    int makeUp = 0;
    for (const HolidayDay &d : result.days) {
        if (d.offDay) {
            ++off;
        } else {
            ++makeUp;
            // A make-up workday moves a weekend's rest; on a weekday it would be a typing error.
            QVERIFY2(d.date.dayOfWeek() >= 6, qPrintable(d.date.toString(Qt::ISODate)));
        }
    }
    QCOMPARE(off, offDays);
    QCOMPARE(makeUp, makeUpDays);
}

void TestHolidayFiles::shippedWorkdays_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<bool>("workday");

    QTest::newRow("make-up Saturday before the Spring Festival") << QDate(2026, 2, 14) << QDate(2026, 2, 14) << true;
    QTest::newRow("Spring Festival 2026") << QDate(2026, 2, 15) << QDate(2026, 2, 23) << false;
    QTest::newRow("first day back") << QDate(2026, 2, 24) << QDate(2026, 2, 24) << true;
    QTest::newRow("make-up Saturday after the Spring Festival") << QDate(2026, 2, 28) << QDate(2026, 2, 28) << true;
    QTest::newRow("make-up Sunday before National Day") << QDate(2026, 9, 20) << QDate(2026, 9, 20) << true;
    QTest::newRow("National Day 2026") << QDate(2026, 10, 1) << QDate(2026, 10, 7) << false;
    QTest::newRow("first day back after National Day") << QDate(2026, 10, 8) << QDate(2026, 10, 9) << true;
    QTest::newRow("make-up Saturday after National Day") << QDate(2026, 10, 10) << QDate(2026, 10, 10) << true;
    QTest::newRow("ordinary weekend 2026") << QDate(2026, 3, 7) << QDate(2026, 3, 8) << false;
    QTest::newRow("ordinary week 2026") << QDate(2026, 3, 9) << QDate(2026, 3, 13) << true;
    QTest::newRow("New Year 2026 with its make-up Sunday") << QDate(2026, 1, 4) << QDate(2026, 1, 4) << true;
    QTest::newRow("2025 National Day and Mid-Autumn") << QDate(2025, 10, 1) << QDate(2025, 10, 8) << false;
    QTest::newRow("2025 make-up Saturday") << QDate(2025, 10, 11) << QDate(2025, 10, 11) << true;
    // The notice only encouraged a day off on New Year's Eve 2024.
    QTest::newRow("2024 New Year's Eve") << QDate(2024, 2, 9) << QDate(2024, 2, 9) << true;
    QTest::newRow("2024 make-up Sunday") << QDate(2024, 2, 18) << QDate(2024, 2, 18) << true;
    QTest::newRow("year without data, its weekdays")
        << QDate(2030, 1, 1) << QDate(2030, 1, 4) << true; // 元旦 would be off in a known year
    QTest::newRow("year without data, its weekend") << QDate(2030, 1, 5) << QDate(2030, 1, 6) << false;
}

void TestHolidayFiles::shippedWorkdays()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(bool, workday);

    QTemporaryDir data;
    StderrCapture stderrCapture;
    const HolidayCalendar calendar = loadHolidayCalendar(QStringLiteral(VELMORA_RESOURCE_DIR), data.path());
    QCOMPARE(stderrCapture.text(), QByteArray());
    for (const int year : { 2024, 2025, 2026 })
        QVERIFY(calendar.knowsYear(year));
    QVERIFY(!calendar.knowsYear(2030));
    for (QDate d = from; d <= to; d = d.addDays(1))
        QVERIFY2(calendar.isWorkday(d) == workday, qPrintable(d.toString(Qt::ISODate)));
}

void TestHolidayFiles::dataCopyWinsOverShipped()
{
    QTemporaryDir shipped;
    QTemporaryDir data;
    writeFile(holidayFilePath(shipped.path(), 2026), yearFile(NewYearsEve + "," + MakeUpSaturday));
    writeFile(holidayFilePath(shipped.path(), 2025), yearFile(day("\"元旦\"", "\"2025-01-01\""), "2025"));
    writeFile(holidayFilePath(data.path(), 2026), yearFile(day("\"调整\"", "\"2026-03-02\"")));
    // Only YYYY.json is a year's file.
    for (const char *other : { "notes.json", "26.json", "2026.json.part", "2026.txt" })
        writeFile(QDir(data.path()).filePath(QStringLiteral("holidays/") + QLatin1String(other)), "not a year");

    StderrCapture stderrCapture;
    const HolidayCalendar calendar = loadHolidayCalendar(shipped.path(), data.path());
    QCOMPARE(stderrCapture.text(), QByteArray());

    // The copy replaces the shipped year as a whole.
    QCOMPARE(calendar.listed(QDate(2026, 3, 2))->name, QStringLiteral("调整"));
    QVERIFY(!calendar.isWorkday(QDate(2026, 3, 2)));
    QVERIFY(!calendar.listed(QDate(2026, 2, 16)));
    QVERIFY(!calendar.isWorkday(QDate(2026, 2, 14)));
    // A year only shipped is still there.
    QVERIFY(calendar.knowsYear(2025));
    QVERIFY(!calendar.isWorkday(QDate(2025, 1, 1)));
}

void TestHolidayFiles::refusedCopyFallsBackToShipped_data()
{
    QTest::addColumn<QByteArray>("copy");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("wrong year") << yearFile(MakeUpSaturday, "2027") << "file"
                                << "\"year\" is not 2026";
    QTest::newRow("cut short") << yearFile(MakeUpSaturday).left(30) << "file"
                               << "not JSON";
    QTest::newRow("too large") << QByteArray(yearFile(MakeUpSaturday).leftJustified(HolidayFileMaxBytes + 1, ' '))
                               << "file"
                               << "larger than";
    QTest::newRow("a directory") << QByteArray() << "directory"
                                 << "a directory";
    // Opened carelessly, a FIFO would hang the start-up.
    QTest::newRow("a FIFO") << QByteArray() << "fifo"
                            << "not a regular file";
}

void TestHolidayFiles::refusedCopyFallsBackToShipped()
{
    QFETCH(QByteArray, copy);
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    QTemporaryDir shipped;
    QTemporaryDir data;
    writeFile(holidayFilePath(shipped.path(), 2026), yearFile(NewYearsEve + "," + MakeUpSaturday));
    const QString path = holidayFilePath(data.path(), 2026);
    if (kind == u"directory") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == u"fifo") {
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    } else {
        writeFile(path, copy);
    }

    StderrCapture stderrCapture;
    const HolidayCalendar calendar = loadHolidayCalendar(shipped.path(), data.path());
    const QByteArray messages = stderrCapture.text();

    QCOMPARE(lineCount(messages), 1);
    QVERIFY2(messages.contains(QFile::encodeName(path)), messages.constData());
    QVERIFY2(messages.contains(reason.toUtf8()), messages.constData());
    QVERIFY(calendar.isWorkday(QDate(2026, 2, 14)));
    QVERIFY(!calendar.isWorkday(QDate(2026, 2, 16)));

    // A portable folder is both folders; its refused file is named once and the year stays unknown.
    StderrCapture portableCapture;
    const HolidayCalendar portable = loadHolidayCalendar(data.path(), data.path() + u"/.");
    QCOMPARE(lineCount(portableCapture.text()), 1);
    QVERIFY(!portable.knowsYear(2026));
}

QTEST_GUILESS_MAIN(TestHolidayFiles)
#include "tst_holidayfiles.moc"
