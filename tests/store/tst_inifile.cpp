// The settings file time.ini: reading keys as the program asks for them, writing the
// first-run marker without disturbing the rest of the file, and passing over whatever else
// stands in its place without hanging, filling memory or destroying it.

#include "store/inifile.h"
#include "support/stderrcapture.h"
#include "support/testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <type_traits>

using namespace velmora;
using namespace std::chrono_literals;
using velmora::test::fileHash;
using velmora::test::readFile;
using velmora::test::StderrCapture;
using velmora::test::writeFile;

namespace {

// Kinds of thing the tests put at the settings path. Only RegularFile gets content sized by the
// data row; the others stand in the file's place so the tests can check that read and write pass
// them over.
enum class Fixture { RegularFile, Fifo, LinkToDevZero, Directory };

// A file of `size` bytes that sets the marker, then one long comment line; rewritten with
// another one-digit marker it keeps its size.
QByteArray markerFileOfSize(qint64 size)
{
    // The head ends in ';', so the filler after it is one comment line. Two bytes are held back
    // for the closing "\r\n", so the result is exactly `size` bytes, whatever the head's byte
    // length. `size` must be at least the head's length plus two, or the filler count goes
    // negative.
    const QByteArray head("[安全设置]\r\nNuMmu=1\r\n;");
    return head + QByteArray(size - head.size() - 2, 'x') + "\r\n";
}

// What stands at a path, without opening it: kind, link target and, for a regular file, its
// content.
QByteArray pathState(const QString &path)
{
    // lstat is used instead of stat so that a link is described itself and not followed, and
    // nothing at the path is opened.
    struct stat st { };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "missing";
    // The file-type bits of the mode, in octal, plus the link target, which is empty for anything
    // but a link. A FIFO, a directory and a link therefore give different strings even when their
    // hash part is absent.
    QByteArray state = QByteArray::number(st.st_mode & S_IFMT, 8) + ' ' + QFile::encodeName(QFile::symLinkTarget(path));
    // Only a regular file is hashed, because reading a FIFO or /dev/zero would block or never end.
    // Comparing two states then shows a replaced, removed or rewritten entry.
    if (S_ISREG(st.st_mode))
        state += ' ' + fileHash(path).toHex();
    return state;
}

// The call's result, from a thread of its own. A call still running after `limit` would block
// on a FIFO or read /dev/zero for ever, so the test process stops there with the reason
// rather than hanging the run.
template<typename Call> std::invoke_result_t<Call> returnsWithin(std::chrono::milliseconds limit, Call call)
{
    using Result = std::invoke_result_t<Call>;
    // The task is shared with the thread, so it stays alive after detach even if the call never
    // returns and this function has gone.
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(call));
    std::future<Result> result = task->get_future();
    // The thread is detached because a thread blocked on a FIFO could never be joined. qFatal
    // below ends the whole process instead.
    std::thread([task] { (*task)(); }).detach();
    if (result.wait_for(limit) != std::future_status::ready)
        qFatal("a settings file call did not return within %lld ms", static_cast<long long>(limit.count()));
    // get() hands back the call's value, or rethrows whatever the call threw.
    return result.get();
}

} // namespace

// Each slot with a _data twin runs once per row added there, fetching that row's columns with
// QFETCH.
class TestIniFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readSetting_data();
    void readSetting();
    void missingFileReadsEmpty();
    void entrySaysWhyThereIsNoValue_data();
    void entrySaysWhyThereIsNoValue();
    void writeKeepsOtherLines();
    void writeCreatesFileAndSection();
    void writtenFileIsTheOwners_data();
    void writtenFileIsTheOwners();
    void onlyRegularFilesUpToTheCap_data();
    void onlyRegularFilesUpToTheCap();
    void writeNeverGrowsPastTheCap();
};

void TestIniFile::readSetting_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("expected");

    // The mode is compared without regard to case, and any mode but GET reads nothing. Section
    // brackets and key have their spaces trimmed and the key is matched in any case. A key under
    // another section is not found. A value starting with "Failed" reads as empty. A byte order
    // mark is skipped, and a ';' line is never taken as the key.
    QTest::newRow("marker set") << QByteArray("[安全设置]\r\nNuMmu=1\r\n") << "GET"
                                << "1";
    QTest::newRow("mode in any case") << QByteArray("[安全设置]\nNuMmu=1\n") << "get"
                                      << "1";
    QTest::newRow("other mode reads nothing") << QByteArray("[安全设置]\nNuMmu=1\n") << "PUT"
                                              << "";
    QTest::newRow("spaces around") << QByteArray("[ 安全设置 ]\n  nummu =  1  \n") << "GET"
                                   << "1";
    QTest::newRow("key in another section") << QByteArray("[其他]\nNuMmu=1\n[安全设置]\nX=2\n") << "GET"
                                            << "";
    QTest::newRow("empty value") << QByteArray("[安全设置]\nNuMmu=\n") << "GET"
                                 << "";
    QTest::newRow("value beginning with Failed") << QByteArray("[安全设置]\nNuMmu=Failed to read\n") << "GET"
                                                 << "";
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[安全设置]\nNuMmu=1\n") << "GET"
                                     << "1";
    QTest::newRow("comment line") << QByteArray("[安全设置]\n;NuMmu=2\nNuMmu=1\n") << "GET"
                                  << "1";
}

void TestIniFile::readSetting()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, mode);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("time.ini")), content);
    // ReadSetting gets the folder, not the file; time.ini inside it is what it reads.
    QCOMPARE(ReadSetting(mode, FirstRunSection, FirstRunKey, dir.path()), expected);
}

void TestIniFile::missingFileReadsEmpty()
{
    QTemporaryDir dir;
    // No file reads as an empty string, the same as a missing key.
    QCOMPARE(ReadSetting(u"GET", FirstRunSection, FirstRunKey, dir.path()), QString());
}

void TestIniFile::entrySaysWhyThereIsNoValue_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: a folder stands in the file's place
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("value");

    // The outcome tells apart an empty value that is present, a key that is absent, a value marked
    // as not read, and a path that is no usable file. In each case but Found-with-text the value
    // is empty.
    QTest::newRow("found") << QByteArray("[安全设置]\nNuMmu=1\n") << int(IniRead::Outcome::Found) << "1";
    QTest::newRow("found empty") << QByteArray("[安全设置]\nNuMmu=\n") << int(IniRead::Outcome::Found) << "";
    QTest::newRow("no such key") << QByteArray("[安全设置]\nX=1\n") << int(IniRead::Outcome::Missing) << "";
    QTest::newRow("mark of a value not read")
        << QByteArray("[安全设置]\nNuMmu=Failed to read\n") << int(IniRead::Outcome::Unreadable) << "";
    QTest::newRow("mark only at the start")
        << QByteArray("[安全设置]\nNuMmu=Not Failed\n") << int(IniRead::Outcome::Found) << "Not Failed";
    QTest::newRow("no usable file") << QByteArray() << int(IniRead::Outcome::Unreadable) << "";
}

void TestIniFile::entrySaysWhyThereIsNoValue()
{
    QFETCH(QByteArray, content);
    QFETCH(int, outcome);
    QFETCH(QString, value);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("time.ini"));
    // An empty content column means a directory is made at the file's path.
    if (content.isEmpty())
        QVERIFY(QDir().mkpath(path));
    else
        test::writeFile(path, content);
    // Captures stderr while in scope, so the warning printed for the unusable cases stays out of
    // the test log.
    const test::StderrCapture quiet;
    const IniRead read = readIniEntry(path, FirstRunSection, FirstRunKey);
    QCOMPARE(int(read.outcome), outcome);
    QCOMPARE(read.value, value);
}

void TestIniFile::writeKeepsOtherLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("time.ini"));
    writeFile(path,
        "; user notes\r\n[网络设置]\r\nUpdateUrl=http://example.invalid/\r\n\r\n[安全设置]\r\nOther=x\r\nNuMmu=\r\n");
    // Only the marker line may change. The comment line, the other section, the blank line, the
    // CRLF endings and the sibling key must all come back byte for byte.
    QVERIFY(WriteSetting(FirstRunSection, FirstRunKey, QStringLiteral("1"), dir.path()));
    QCOMPARE(readFile(path),
        QByteArray("; user notes\r\n[网络设置]\r\nUpdateUrl=http://example.invalid/\r\n\r\n"
                   "[安全设置]\r\nOther=x\r\nNuMmu=1\r\n"));
    // The untouched section must still read back through the same path as the marker.
    QCOMPARE(ReadSetting(u"GET", u"网络设置", u"UpdateUrl", dir.path()), QStringLiteral("http://example.invalid/"));
}

void TestIniFile::writeCreatesFileAndSection()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("time.ini"));
    // No file at all: the write creates it, with the section header and the key.
    QVERIFY(WriteSetting(FirstRunSection, FirstRunKey, QStringLiteral("1"), dir.path()));
    // Section names are written as they are, not escaped.
    QCOMPARE(readFile(path), QByteArray("[安全设置]\r\nNuMmu=1\r\n"));

    // A second section is added to the existing file without losing the first, which still reads
    // back through ReadSetting.
    QVERIFY(writeIniValue(path, u"网络设置", u"UpdateUrl", QStringLiteral("u")));
    QCOMPARE(ReadSetting(u"GET", FirstRunSection, FirstRunKey, dir.path()), QStringLiteral("1"));
    QCOMPARE(readIniValue(path, u"网络设置", u"UpdateUrl"), QStringLiteral("u"));
}

void TestIniFile::writtenFileIsTheOwners_data()
{
    // The permissions before the write (0: no file), and after.
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");

    QTest::newRow("new file") << 0 << 0600;
    // Whatever the mode before, a write leaves the file owner-only at 0600, so an existing file is
    // tightened as well as a new one made.
    QTest::newRow("readable by all, from an earlier version") << 0644 << 0600;
    QTest::newRow("open to all") << 0666 << 0600;
    QTest::newRow("readable by the group") << 0640 << 0600;
}

void TestIniFile::writtenFileIsTheOwners()
{
    QFETCH(int, before);
    QFETCH(int, after);
    // As a user's shell leaves it: a new file readable by all unless made otherwise.
    const auto restoreUmask = qScopeGuard([previous = ::umask(022)] { ::umask(previous); });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("time.ini"));
    if (before != 0) {
        writeFile(path, "[安全设置]\r\n");
        // chmod after writeFile sets the exact starting mode, whatever the umask allowed.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(before)), 0);
    }
    QVERIFY(WriteSetting(FirstRunSection, FirstRunKey, QStringLiteral("1"), dir.path()));
    struct stat st { };
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    // 07777 drops the file-type bits and keeps the permission, setuid, setgid and sticky bits.
    QCOMPARE(int(st.st_mode & 07777), after);
}

void TestIniFile::onlyRegularFilesUpToTheCap_data()
{
    QTest::addColumn<Fixture>("fixture");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("usable");

    QTest::newRow("FIFO") << Fixture::Fifo << qint64(0) << false;
    QTest::newRow("link to /dev/zero") << Fixture::LinkToDevZero << qint64(0) << false;
    QTest::newRow("directory") << Fixture::Directory << qint64(0) << false;
    // The cap is inclusive: exactly SettingsFileMaxBytes is usable, one byte more or twice the
    // size is not.
    QTest::newRow("2 MB file") << Fixture::RegularFile << 2 * SettingsFileMaxBytes << false;
    QTest::newRow("one byte over 1 MB") << Fixture::RegularFile << SettingsFileMaxBytes + 1 << false;
    QTest::newRow("exactly 1 MB") << Fixture::RegularFile << SettingsFileMaxBytes << true;
}

void TestIniFile::onlyRegularFilesUpToTheCap()
{
    QFETCH(Fixture, fixture);
    QFETCH(qint64, size);
    QFETCH(bool, usable);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("time.ini"));
    switch (fixture) {
    case Fixture::RegularFile:
        writeFile(path, markerFileOfSize(size));
        break;
    case Fixture::Fifo:
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case Fixture::LinkToDevZero:
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        break;
    case Fixture::Directory:
        QVERIFY(QDir().mkdir(path));
        break;
    }
    // Kept so that a refused write can be shown to have left the entry exactly as it was.
    const QByteArray before = pathState(path);

    StderrCapture stderrCapture;
    QElapsedTimer clock;
    clock.start();
    // Both calls run under returnsWithin, so a read that blocks on the FIFO or keeps reading
    // /dev/zero stops the process with a message rather than hanging the run.
    const QString value
        = returnsWithin(2s, [&] { return ReadSetting(u"GET", FirstRunSection, FirstRunKey, dir.path()); });
    const bool written = returnsWithin(
        2s, [&] { return WriteSetting(FirstRunSection, FirstRunKey, QStringLiteral("2"), dir.path()); });
    const qint64 elapsed = clock.elapsed();
    const QByteArray messages = stderrCapture.text();

    // Together the two calls must finish in under a second, well inside each one's two-second
    // limit.
    QVERIFY2(elapsed < 1000, qPrintable(QString::number(elapsed)));
    QCOMPARE(value, usable ? QStringLiteral("1") : QString());
    QCOMPARE(written, usable);
    // One line for the ignored read and one for the refused write, each naming the file.
    qsizetype namingLines = 0;
    // Counts the stderr lines that carry the file's path in its encoded form. A usable file must
    // print none; an unusable one prints one for the read and one for the write.
    for (const QByteArray &line : messages.split('\n'))
        namingLines += line.contains(QFile::encodeName(path)) ? 1 : 0;
    QCOMPARE(namingLines, usable ? 0 : 2);
    // For a usable file the write of "2" must have replaced the "1" the fixture held.
    if (usable)
        QCOMPARE(ReadSetting(u"GET", FirstRunSection, FirstRunKey, dir.path()), QStringLiteral("2"));
    else
        QCOMPARE(pathState(path), before);
}

void TestIniFile::writeNeverGrowsPastTheCap()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("time.ini"));
    // A file exactly at the cap. Writing "12" in place of "1" adds one byte, which would take it
    // one over the cap.
    writeFile(path, markerFileOfSize(SettingsFileMaxBytes));
    const QByteArray before = fileHash(path);

    StderrCapture stderrCapture;
    // Refused, with a message naming the file. The hash and the old value "1" show nothing was
    // written.
    QVERIFY(!WriteSetting(FirstRunSection, FirstRunKey, QStringLiteral("12"), dir.path()));
    QVERIFY(stderrCapture.text().contains(QFile::encodeName(path)));
    QCOMPARE(fileHash(path), before);
    QCOMPARE(ReadSetting(u"GET", FirstRunSection, FirstRunKey, dir.path()), QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
