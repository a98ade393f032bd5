// Local time from the system clock: the zone read once from a file the test controls, daylight
// saving, and zone changes made while the program runs, followed through the clock-set monitor.

#include "platform/linux/systemclock.h"
#include "platform/linux/timerfdclocksetmonitor.h"

#include <QDateTime>
#include <QFile>
#include <QFileSystemWatcher>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <unistd.h>

#include <cstdio>

using namespace velmora;

namespace {

const QString ZoneInfo = QStringLiteral("/usr/share/zoneinfo/");

QString zoneData(const char *zone)
{
    return ZoneInfo + QLatin1String(zone);
}

// The offset of the program's local time from real time, in seconds.
qint64 offsetOf(const ClockReading &reading)
{
    const QDateTime local(reading.local.date(), reading.local.time(), Qt::UTC);
    return (local.toMSecsSinceEpoch() - reading.utcMs / 1000 * 1000) / 1000;
}

// How a desktop's tools change the zone file.
enum class Change { LinkRenamedOver, LinkRemovedAndMade, FileRewritten };

[[nodiscard]] bool setZone(const QString &path, const char *zone, Change how)
{
    const QByteArray target = QFile::encodeName(zoneData(zone));
    const QByteArray file = QFile::encodeName(path);
    switch (how) {
    case Change::LinkRenamedOver: {
        const QByteArray temporary = file + ".new";
        return ::symlink(target.constData(), temporary.constData()) == 0
            && std::rename(temporary.constData(), file.constData()) == 0;
    }
    case Change::LinkRemovedAndMade:
        (void)::unlink(file.constData());
        return ::symlink(target.constData(), file.constData()) == 0;
    case Change::FileRewritten: {
        QFile source(zoneData(zone));
        QFile out(path);
        return source.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && out.write(source.readAll()) > 0;
    }
    }
    return false;
}

} // namespace

class TestSystemClock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void pinKeepsAChosenZone_data();
    void pinKeepsAChosenZone();
    void daylightSaving_data();
    void daylightSaving();
    void zoneChangeIsFollowed_data();
    void zoneChangeIsFollowed();
    void sameZoneIsNoChange();

private:
    // Local time is pinned to `zone`, read from a file in the test's folder.
    void pinTo(const char *zone, Change how);

    QTemporaryDir m_dir;
    QString m_zoneFile;
};

void TestSystemClock::initTestCase()
{
    for (const char *zone : { "Europe/Berlin", "America/New_York" }) {
        if (!QFile::exists(zoneData(zone)))
            QSKIP("The zone files (tzdata) are not installed");
    }
    QVERIFY(m_dir.isValid());
    m_zoneFile = m_dir.filePath(QStringLiteral("localtime"));
}

void TestSystemClock::init()
{
    (void)QFile::remove(m_zoneFile);
}

void TestSystemClock::pinTo(const char *zone, Change how)
{
    QVERIFY(setZone(m_zoneFile, zone, how));
    qunsetenv("TZ");
    QCOMPARE(pinLocalZone(m_zoneFile), m_zoneFile);
    QCOMPARE(qgetenv("TZ"), ':' + QFile::encodeName(m_zoneFile));
}

// A zone the user named is kept; only a zone read from a file can be followed.
void TestSystemClock::pinKeepsAChosenZone_data()
{
    QTest::addColumn<QByteArray>("tz");
    QTest::addColumn<QString>("followed");

    QTest::newRow("file, colon form") << QByteArray(":/usr/share/zoneinfo/Asia/Shanghai")
                                      << QStringLiteral("/usr/share/zoneinfo/Asia/Shanghai");
    QTest::newRow("file, plain path") << QByteArray("/usr/share/zoneinfo/Asia/Shanghai")
                                      << QStringLiteral("/usr/share/zoneinfo/Asia/Shanghai");
    QTest::newRow("zone name") << QByteArray("Asia/Shanghai") << QString();
    QTest::newRow("rule") << QByteArray("CST-8") << QString();
}

void TestSystemClock::pinKeepsAChosenZone()
{
    QFETCH(QByteArray, tz);
    QFETCH(QString, followed);
    qputenv("TZ", tz);
    QCOMPARE(pinLocalZone(m_zoneFile), followed);
    QCOMPARE(qgetenv("TZ"), tz);
    // Each of them is China's time, without daylight saving.
    QCOMPARE(localWallTime(QDateTime(QDate(2024, 7, 1), QTime(4, 0), Qt::UTC).toMSecsSinceEpoch()),
        makeWallTime(QDate(2024, 7, 1), QTime(12, 0)));
}

void TestSystemClock::daylightSaving_data()
{
    QTest::addColumn<QDateTime>("utc");
    QTest::addColumn<QDateTime>("local");

    const auto utc = [](int y, int mo, int d, int h, int mi, int s, int ms = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
    };
    const auto local
        = [](int y, int mo, int d, int h, int mi, int s) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s)); };
    QTest::newRow("winter") << utc(2024, 1, 15, 12, 0, 0) << local(2024, 1, 15, 13, 0, 0);
    QTest::newRow("summer") << utc(2024, 7, 15, 12, 0, 0) << local(2024, 7, 15, 14, 0, 0);
    QTest::newRow("last second before the hour skipped")
        << utc(2024, 3, 31, 0, 59, 59) << local(2024, 3, 31, 1, 59, 59);
    QTest::newRow("first second after it") << utc(2024, 3, 31, 1, 0, 0) << local(2024, 3, 31, 3, 0, 0);
    QTest::newRow("repeated hour, first time") << utc(2024, 10, 27, 0, 30, 0) << local(2024, 10, 27, 2, 30, 0);
    QTest::newRow("repeated hour, second time") << utc(2024, 10, 27, 1, 30, 0) << local(2024, 10, 27, 2, 30, 0);
    QTest::newRow("milliseconds dropped") << utc(2024, 7, 15, 12, 0, 0, 999) << local(2024, 7, 15, 14, 0, 0);
    QTest::newRow("before 1970, towards the past")
        << utc(1969, 12, 31, 23, 59, 59, 999) << local(1970, 1, 1, 0, 59, 59);
}

void TestSystemClock::daylightSaving()
{
    QFETCH(QDateTime, utc);
    QFETCH(QDateTime, local);
    pinTo("Europe/Berlin", Change::LinkRenamedOver);
    const WallTime expected = makeWallTime(local.date(), local.time());
    QCOMPARE(localWallTime(utc.toMSecsSinceEpoch()), expected);
    // Qt's local times come from the same zone.
    const QDateTime qtLocal = utc.toLocalTime();
    const QTime t = qtLocal.time();
    QCOMPARE(makeWallTime(qtLocal.date(), QTime(t.hour(), t.minute(), t.second())), expected);
}

void TestSystemClock::zoneChangeIsFollowed_data()
{
    QTest::addColumn<Change>("how");

    // Atomic replacement, as timedatectl does.
    QTest::newRow("link renamed over") << Change::LinkRenamedOver;
    // As `ln -sf` does.
    QTest::newRow("link removed and made again") << Change::LinkRemovedAndMade;
    // A copy of the zone, written over in place.
    QTest::newRow("file rewritten") << Change::FileRewritten;
}

// While the program runs the zone changes, and changes back: the clock and Qt's local time
// follow each change, and the program is told so that what it shows and waits for follows too.
void TestSystemClock::zoneChangeIsFollowed()
{
    QFETCH(Change, how);
    pinTo("Europe/Berlin", how);
    TimerFdClockSetMonitor monitor(m_zoneFile);
    QVERIFY(monitor.isWatchingZone());
    QSignalSpy told(&monitor, &ClockSetMonitor::clockSet);
    const SystemClock clock;

    int changes = 0;
    for (const char *zone : { "America/New_York", "Europe/Berlin" }) {
        QVERIFY(setZone(m_zoneFile, zone, how));
        const qint64 utcMs = clock.read().utcMs;
        const int expected = QTimeZone(zone).offsetFromUtc(QDateTime::fromMSecsSinceEpoch(utcMs, Qt::UTC));
        QTRY_COMPARE(offsetOf(clock.read()), expected);
        QCOMPARE(QDateTime::currentDateTime().offsetFromUtc(), expected);
        QCOMPARE(offsetOf(ClockReading { clock.now(), utcMs, 0, 0 }), expected);
        QVERIFY(told.size() > changes);
        changes = int(told.size());
    }
}

// Only a zone that reads differently is a change: another file in the folder, or the same zone
// written again, tells nothing.
void TestSystemClock::sameZoneIsNoChange()
{
    pinTo("Europe/Berlin", Change::LinkRenamedOver);
    TimerFdClockSetMonitor monitor(m_zoneFile);
    QSignalSpy told(&monitor, &ClockSetMonitor::clockSet);
    // Hears what the monitor hears, at the same time.
    QFileSystemWatcher folder({ m_dir.path() });
    QSignalSpy folderChanged(&folder, &QFileSystemWatcher::directoryChanged);

    QFile other(m_dir.filePath(QStringLiteral("adjtime")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("0.0 0 0.0\n");
    other.close();
    QVERIFY(setZone(m_zoneFile, "Europe/Berlin", Change::LinkRenamedOver));
    QTRY_VERIFY(!folderChanged.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(told.size(), 0);

    QVERIFY(setZone(m_zoneFile, "America/New_York", Change::LinkRenamedOver));
    QTRY_COMPARE(told.size(), 1);
}

QTEST_GUILESS_MAIN(TestSystemClock)
#include "tst_systemclock.moc"
