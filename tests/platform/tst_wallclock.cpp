// Date-time text, the span functions and the Jet date functions as the SQL statements see them.

#include "platform/wallclock.h"
#include "store/database.h"
#include "support/testsupport.h"

#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using velmora::test::at;

// Each data-driven slot below pairs a _data table with a body that QFETCHes the same columns by
// name, so a column's name and type must match exactly between the two or the fetch fails at run
// time.
class TestWallClock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parsing_data();
    void parsing();
    void spans_data();
    void spans();
    void jetTranslation_data();
    void jetTranslation();
    void sqlFunctions_data();
    void sqlFunctions();
    void wrongKeyIsRefused();
};

// The rows show what parseDateTime accepts: a four-digit year, dashes or slashes, one-digit month,
// day and hour, optional seconds, and a date alone. Refused rows carry an empty normalised text
// that the body never reads.
void TestWallClock::parsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("normalised");

    QTest::newRow("stored form") << "2024-03-05 09:05:07" << true << "2024-03-05 09:05:07";
    QTest::newRow("minutes only") << "2024-03-05 09:05" << true << "2024-03-05 09:05:00";
    QTest::newRow("date alone is midnight") << "2024-03-05" << true << "2024-03-05 00:00:00";
    QTest::newRow("one-digit parts") << "2024-3-5 9:05:07" << true << "2024-03-05 09:05:07";
    QTest::newRow("slashes") << "2024/3/5 9:05" << true << "2024-03-05 09:05:00";
    QTest::newRow("leap day") << "2024-02-29 00:00:00" << true << "2024-02-29 00:00:00";
    QTest::newRow("no leap day") << "2023-02-29 00:00:00" << false << "";
    // The hour must stay below 24: "24:00" is refused rather than rolled over to the next day.
    QTest::newRow("hour 24") << "2024-03-05 24:00" << false << "";
    QTest::newRow("garbage") << "tomorrow" << false << "";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("two-digit year") << "24-03-05" << false << "";
    // A one-digit hour is accepted in the one-digit parts row, but a one-digit minute is not, so
    // the width rule differs between the hour and the parts after it.
    QTest::newRow("minute without two digits") << "2024-03-05 9:5" << false << "";
    QTest::newRow("four date parts") << "2024-03-05-01 09:05" << false << "";
    QTest::newRow("four time parts") << "2024-03-05 09:05:07:01" << false << "";
    QTest::newRow("empty time part") << "2024-03-05 09::07" << false << "";
}

void TestWallClock::parsing()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, normalised);
    const auto parsed = parseDateTime(text);
    // Comparing has_value against valid covers both directions: a refused text must not parse, and
    // an accepted one must.
    QCOMPARE(parsed.has_value(), valid);
    // The optional is only dereferenced when the row expects a value, because dereferencing an
    // empty std::optional is undefined.
    if (valid)
        QCOMPARE(dateTimeText(*parsed), normalised);
}

// Spans count the boundaries crossed, not the time elapsed. From 08:00:59 to 08:01:00 is one
// second but one minute boundary, so the minute span is 1. From 23:59:30 to 00:00:10 is forty
// seconds but one midnight, so the day span is 1.
void TestWallClock::spans_data()
{
    QTest::addColumn<WallTime>("a");
    QTest::addColumn<WallTime>("b");
    QTest::addColumn<qint64>("minutes");
    QTest::addColumn<qint64>("days");
    QTest::addColumn<qint64>("seconds");

    QTest::newRow("same minute, b later") << at(2024, 3, 5, 8, 0, 10) << at(2024, 3, 5, 8, 0, 50) << 0ll << 0ll << 40ll;
    QTest::newRow("one boundary, one second apart")
        << at(2024, 3, 5, 8, 0, 59) << at(2024, 3, 5, 8, 1, 0) << 1ll << 0ll << 1ll;
    // The sign follows b relative to a: one boundary crossed backwards gives -1 for minutes and
    // seconds alike.
    QTest::newRow("b earlier") << at(2024, 3, 5, 8, 1, 0) << at(2024, 3, 5, 8, 0, 59) << -1ll << 0ll << -1ll;
    QTest::newRow("across midnight") << at(2024, 3, 5, 23, 59, 30) << at(2024, 3, 6, 0, 0, 10) << 1ll << 1ll << 40ll;
    // Before 1970 the count is the same as after it: from 00:00:30 to 00:01:00 crosses one minute
    // boundary and takes 30 seconds.
    QTest::newRow("before the epoch") << at(1960, 1, 1, 0, 0, 30) << at(1960, 1, 1, 0, 1, 0) << 1ll << 0ll << 30ll;
}

void TestWallClock::spans()
{
    QFETCH(WallTime, a);
    QFETCH(WallTime, b);
    QFETCH(qint64, minutes);
    QFETCH(qint64, days);
    QFETCH(qint64, seconds);
    QCOMPARE(MinuteSpan(a, b), minutes);
    QCOMPARE(DaySpan(a, b), days);
    QCOMPARE(SecondSpan(a, b), seconds);
}

// translateJetSql turns a bare Now into a call and leaves everything else alone: an existing call,
// quoted text, and names that only contain Now. The lowercase row shows the match ignores case and
// still works at the end of the text.
void TestWallClock::jetTranslation_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("sqlite");

    QTest::newRow("bare Now") << "DateDiff('n',Now,TNextDotime)<1"
                              << "DateDiff('n',Now(),TNextDotime)<1";
    // "Now ()" is already a call even with a space before the parenthesis, so whitespace must be
    // skipped before deciding to add "()".
    QTest::newRow("call kept") << "select Now ()"
                               << "select Now ()";
    QTest::newRow("at the end") << "select now"
                                << "select now()";
    QTest::newRow("inside quotes untouched") << "select 'Now', \"Now\""
                                             << "select 'Now', \"Now\"";
    QTest::newRow("part of a longer name") << "select NowX, xNow, Now_1"
                                           << "select NowX, xNow, Now_1";
    QTest::newRow("DateAdd") << "DateAdd('h', 1, Now) where ID=3"
                             << "DateAdd('h', 1, Now()) where ID=3";
}

void TestWallClock::jetTranslation()
{
    QFETCH(QString, jet);
    QFETCH(QString, sqlite);
    QCOMPARE(store::translateJetSql(jet), sqlite);
}

// Every expression runs through a real database whose clock is fixed at 2024-03-05 08:00:40, so
// Now and every result derived from it are fixed too.
void TestWallClock::sqlFunctions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("result");

    // The clock stands at 2024-03-05 08:00:40.
    QTest::newRow("Now") << "Now"
                         << "2024-03-05 08:00:40";
    QTest::newRow("minutes, same minute") << "DateDiff('n',Now,'2024-03-05 08:00:59')"
                                          << "0";
    // From 08:00:40 to 07:59:59 crosses the 08:00 boundary backwards, so the result is -1 even
    // though less than a minute passes.
    QTest::newRow("minutes, earlier minute") << "DateDiff('n',Now,'2024-03-05 07:59:59')"
                                             << "-1";
    QTest::newRow("minutes, next minute") << "DateDiff('n',Now,'2024-03-05 08:01:00')"
                                          << "1";
    // A date alone reads as midnight, so 2024-03-04 00:00:00 lies one day boundary before Now and
    // gives -1.
    QTest::newRow("days, date only") << "DateDiff('d',Now,'2024-03-04')"
                                     << "-1";
    QTest::newRow("days, today") << "DateDiff('d',Now,'2024-03-05')"
                                 << "0";
    // Text that cannot be read as a time gives SQL NULL instead of an error, so "IS NULL" yields
    // 1.
    QTest::newRow("unreadable gives NULL") << "DateDiff('n',Now,'soon') IS NULL"
                                           << "1";
    QTest::newRow("add minutes") << "DateAdd('n', 5, Now)"
                                 << "2024-03-05 08:05:40";
    // 08:00:40 plus 16 hours is 24:00:40, which rolls over to 2024-03-06 00:00:40.
    QTest::newRow("add hours over midnight") << "DateAdd('h', 16, Now)"
                                             << "2024-03-06 00:00:40";
}

void TestWallClock::sqlFunctions()
{
    QFETCH(QString, expression);
    QFETCH(QString, result);
    QTemporaryDir dir;
    // The clock handed to open is what Now reads inside SQL, as the Now row's expected text shows.
    ManualClock clock(at(2024, 3, 5, 8, 0, 40));
    store::Database db;
    QVERIFY(db.open(dir.filePath(QStringLiteral("t.db")), "k", clock, store::Database::Mode::Create));
    // Prefixing SELECT makes each row a one-column query. The single step must give a Row, and
    // text(0) compares numbers as text too.
    auto stmt = db.prepare(QString(QStringLiteral("SELECT ") + expression));
    QVERIFY2(stmt.isValid(), qPrintable(db.errorString()));
    QCOMPARE(stmt.step(), store::Statement::Step::Row);
    QCOMPARE(stmt.text(0), result);
}

// The first database lives in an inner scope, so it is closed before the second open. A wrong key
// must fail, leave the object closed, and give an error text that does not contain the right key.
// The right key must still open the file afterwards.
void TestWallClock::wrongKeyIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.db"));
    ManualClock clock;
    {
        store::Database db;
        QVERIFY(db.open(path, "right", clock, store::Database::Mode::Create));
        QVERIFY(db.execute(u"CREATE TABLE t (x)"));
    }
    store::Database db;
    QVERIFY(!db.open(path, "wrong", clock, store::Database::Mode::OpenExisting));
    QVERIFY(!db.isOpen());
    QVERIFY(!db.errorString().isEmpty());
    QVERIFY(!db.errorString().contains(QStringLiteral("right")));
    QVERIFY(db.open(path, "right", clock, store::Database::Mode::OpenExisting));
}

QTEST_GUILESS_MAIN(TestWallClock)
#include "tst_wallclock.moc"
