// The start-up fetch of the holiday arrangements against a small site on 127.0.0.1: which
// years it asks for, when it replaces the data folder's copy, and that a failed fetch or bad
// data leaves the copy as it was.

#include "schedule/holidayfiles.h"
#include "shell/holidayupdate.h"
#include "support/localsite.h"
#include "support/stderrcapture.h"
#include "support/testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <sys/stat.h>

using namespace velmora;
using namespace std::chrono_literals;
using velmora::test::LocalSite;
using velmora::test::readFile;
using velmora::test::StderrCapture;
using velmora::test::writeFile;

namespace {

// The year field and the date's year both come from the argument. yearFile(2026, ...) served under
// the 2027 name is therefore well-formed but for the wrong year.
QByteArray yearFile(int year, const QByteArray &name)
{
    const QByteArray y = QByteArray::number(year);
    return "{\"year\": " + y + ", \"papers\": [], \"days\": [{\"name\": \"" + name + "\", \"date\": \"" + y
        + "-02-05\", \"isOffDay\": true}]}\n";
}

// The two files differ only in the holiday name, so a replaced copy can be told apart from the old
// one.
const QByteArray Arrangement2027 = yearFile(2027, "春节");
const QByteArray Revised2027 = yearFile(2027, "春节（修订）");

// Each complaint is one line on stderr, so counting newlines counts complaints.
int lineCount(const QByteArray &text)
{
    return int(text.count('\n'));
}

} // namespace

class TestHolidayUpdate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // As a user's shell leaves it: new files and folders readable by all unless made otherwise.
    void initTestCase() { ::umask(022); }
    void fetch_data();
    void fetch();
    void copyThatCannotBeWritten();
    void noSite();
};

// served is the 2027 file on the site, and copyBefore is the data folder's copy; empty means none
// in both. changed is the finished signal's argument. A wrong year or truncated data gives one
// complaint. A missing file, an oversize file or a silent site leaves the copy with no complaint.
void TestHolidayUpdate::fetch_data()
{
    QTest::addColumn<QByteArray>("served");
    QTest::addColumn<QByteArray>("copyBefore");
    QTest::addColumn<LocalSite::Mode>("mode");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QByteArray>("copyAfter");
    QTest::addColumn<bool>("complaint");

    const auto answer = LocalSite::Mode::Answer;
    QTest::newRow("new year kept") << Arrangement2027 << QByteArray() << answer << true << Arrangement2027 << false;
    QTest::newRow("revision replaces the copy")
        << Revised2027 << Arrangement2027 << answer << true << Revised2027 << false;
    QTest::newRow("same as the copy") << Arrangement2027 << Arrangement2027 << answer << false << Arrangement2027
                                      << false;
    QTest::newRow("bad data keeps the copy")
        << yearFile(2026, "春节") << Arrangement2027 << answer << false << Arrangement2027 << true;
    QTest::newRow("bad data, no copy") << Revised2027.left(40) << QByteArray() << answer << false << QByteArray()
                                       << true;
    QTest::newRow("missing on the site") << QByteArray() << Arrangement2027 << answer << false << Arrangement2027
                                         << false;
    // Padding with spaces to one byte over HolidayFileMaxBytes keeps the content valid JSON but
    // over the size limit.
    QTest::newRow("too large") << QByteArray(Revised2027).leftJustified(HolidayFileMaxBytes + 1, ' ') << Arrangement2027
                               << answer << false << Arrangement2027 << false;
    QTest::newRow("never answers") << Revised2027 << Arrangement2027 << LocalSite::Mode::Silent << false
                                   << Arrangement2027 << false;
}

void TestHolidayUpdate::fetch()
{
    QFETCH(QByteArray, served);
    QFETCH(QByteArray, copyBefore);
    QFETCH(LocalSite::Mode, mode);
    QFETCH(bool, changed);
    QFETCH(QByteArray, copyAfter);
    QFETCH(bool, complaint);

    LocalSite site;
    site.mode = mode;
    if (!served.isEmpty())
        site.files.insert("/site/holidays/2027.json", { served, "application/json", 200 });
    QTemporaryDir data;
    const QString copy = holidayFilePath(data.path(), 2027);
    if (!copyBefore.isEmpty())
        writeFile(copy, copyBefore);

    // Mid-December: the coming year's notice is out.
    const ManualClock clock(velmora::test::at(2026, 12, 16, 10, 0));
    HolidayUpdate update(clock, data.path());
    QSignalSpy finished(&update, &HolidayUpdate::finished);
    constexpr auto Limit = 700ms;
    StderrCapture stderrCapture;
    QElapsedTimer elapsed;
    elapsed.start();
    // The spy is still empty after start returns, so finished arrives later. It must come within
    // the limit plus one second, even when the site never answers.
    update.start(site.base(), Limit);
    QVERIFY(finished.isEmpty());
    QVERIFY(finished.wait(5000));
    QVERIFY2(elapsed.elapsed() < (Limit + 1000ms).count(), qPrintable(QString::number(elapsed.elapsed())));
    const QByteArray messages = stderrCapture.text();

    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished[0].value(0).toBool(), changed);
    // The requests can finish in either order, so they are sorted before comparing.
    std::sort(site.requested.begin(), site.requested.end());
    QCOMPARE(site.requested, (QList<QByteArray> { "/site/holidays/2026.json", "/site/holidays/2027.json" }));
    QCOMPARE(QFileInfo::exists(copy), !copyAfter.isEmpty());
    QCOMPARE(readFile(copy), copyAfter);
    // A copy it writes, and the folder it makes, are the user's alone, whatever the umask.
    if (changed) {
        constexpr QFileDevice::Permissions Others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(copy) & Others, QFileDevice::Permissions());
        QCOMPARE(QFile::permissions(QFileInfo(copy).absolutePath()) & Others, QFileDevice::Permissions());
    }
    // Nothing else was left in the folder: no copy for the year the site lacks, no temporary file.
    QCOMPARE(QDir(QFileInfo(copy).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        copyAfter.isEmpty() ? QStringList() : QStringList { QStringLiteral("2027.json") });
    // A complaint must name the full URL it failed on.
    QCOMPARE(lineCount(messages), complaint ? 1 : 0);
    if (complaint)
        QVERIFY2(messages.contains(QByteArray(site.base().toEncoded() + "/holidays/2027.json")), messages.constData());
}

void TestHolidayUpdate::copyThatCannotBeWritten()
{
    LocalSite site;
    site.files.insert("/site/holidays/2027.json", { Arrangement2027, "application/json", 200 });
    QTemporaryDir data;
    // A file where the folder belongs stops even root.
    writeFile(QDir(data.path()).filePath(HolidayFolderName.toString()), "in the way");

    const ManualClock clock(velmora::test::at(2026, 12, 16, 10, 0));
    HolidayUpdate update(clock, data.path());
    QSignalSpy finished(&update, &HolidayUpdate::finished);
    StderrCapture stderrCapture;
    update.start(site.base(), 700ms);
    QVERIFY(finished.wait(5000));
    const QByteArray messages = stderrCapture.text();

    QCOMPARE(finished[0].value(0).toBool(), false);
    QCOMPARE(lineCount(messages), 1);
    QVERIFY2(messages.contains("not kept"), messages.constData());
}

void TestHolidayUpdate::noSite()
{
    QTemporaryDir data;
    const ManualClock clock(velmora::test::at(2026, 12, 16, 10, 0));
    HolidayUpdate update(clock, data.path());
    QSignalSpy finished(&update, &HolidayUpdate::finished);
    // With an empty base URL nothing is fetched. finished still arrives later with false, and no
    // holiday folder is made.
    update.start(QUrl());
    QVERIFY(finished.isEmpty());
    QVERIFY(finished.wait(1000));
    QCOMPARE(finished[0].value(0).toBool(), false);
    QVERIFY(!QFileInfo::exists(QDir(data.path()).filePath(HolidayFolderName.toString())));
}

QTEST_GUILESS_MAIN(TestHolidayUpdate)
#include "tst_holidayupdate.moc"
