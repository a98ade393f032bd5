// The update check against a small site served on 127.0.0.1: the start-up fetch of the version
// file with its time and size limits, the number it yields, the tray's check for updates, and
// the web strip that shows the site's page without loading anything else. Hostile sites (an
// endless reply, a lying length, a trickle) end as failed fetches without filling memory.

#include "shell/ui/webstrip.h"
#include "shell/updatecheck.h"
#include "store/inifile.h"
#include "support/localsite.h"
#include "support/testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <cmath>
#include <limits>

using namespace velmora;
using namespace std::chrono_literals;
using velmora::test::closedPort;
using velmora::test::LocalSite;
using velmora::test::RecordingPrompter;

namespace {

// Stands in for the real link opener and keeps every address it was asked to open, in order. The
// tests compare this list to find out which links and download addresses got through and which
// were held back.
class RecordingUrlOpener final : public UrlOpener {
public:
    void open(const QUrl &url) override { opened.append(url); }
    QList<QUrl> opened;
};

// How far this process's peak resident memory rose, in KiB, since the object was made. The
// kernel's peak is reset first; where it refuses, earlier peaks hide growth below them,
// which can only weaken the check, never fail it wrongly.
class PeakMemoryGrowth {
public:
    // The write has to come before the first reading. Otherwise m_start could hold a peak from
    // earlier work, and kib() would then compare against the wrong starting point.
    PeakMemoryGrowth()
    {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
        m_start = peakKib();
    }

    // Gives the rise in the peak since construction. When /proc cannot be read, both readings are
    // 0, so the result is 0 and the memory checks pass without testing anything.
    [[nodiscard]] qint64 kib() const { return peakKib() - m_start; }

private:
    // Reads the VmHWM line of /proc/self/status. Given "VmHWM:\t  1234 kB", mid(6) leaves "\t
    // 1234 kB", trimming gives "1234 kB", and the first field after splitting on spaces is 1234.
    // If the line is missing, or the field is not a number, the result is 0.
    static qint64 peakKib()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
        return 0;
    }

    qint64 m_start = 0;
};

// Generous beside the caps (64 KiB, 512 KiB), tiny beside what an unread endless reply piles up.
constexpr qint64 MemoryGrowthLimitKib = 16 * 1024;

// Writes UpdateUrl into the network section of the settings kept under appDir. startupFetch later
// reads it back through siteSetting, so this is how each row chooses which site the check talks
// to.
void writeSettings(const QString &appDir, const QString &updateUrl)
{
    QVERIFY(WriteSetting(NetworkSection, UpdateUrlKey, updateUrl, appDir));
}

// Saves nothing unless VELMORA_SNAPSHOT_DIR is set, so normal runs never touch the disk. When it
// is set, the folder is created as needed and the widget's current look is written there under the
// given name.
void saveSnapshot(QWidget &widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("VELMORA_SNAPSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QVERIFY(widget.grab().save(QDir(dir).filePath(name)));
}

// What the document got for a picture: no bytes, and at most one clear pixel.
bool holdsNothing(const QVariant &resource)
{
    // A picture the strip refused can come back either as a null image or as a 1×1 fully
    // transparent one. Both count as empty here, as long as no raw bytes came with them.
    const QImage image = resource.value<QImage>();
    return resource.toByteArray().isEmpty()
        && (image.isNull() || (image.size() == QSize(1, 1) && image.pixelColor(0, 0).alpha() == 0));
}

QPoint anchorCentre(WebStrip &strip, const QString &text)
{
    // After find(), the cursor sits at the end of the match, so cursorRect marks the spot just
    // after the last character. Moving left by half the text's width lands the click in the middle
    // of the link word.
    const QTextCursor found = strip.document()->find(text);
    return strip.cursorRect(found).center() - QPoint(strip.fontMetrics().horizontalAdvance(text) / 2, 0);
}

} // namespace

// The data-driven slots each pair a _data table with a body. QTest runs the body once per row,
// with the columns read back through QFETCH.
class TestUpdateCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void leadingNumberAndFlag_data();
    void leadingNumberAndFlag();
    void siteFiles_data();
    void siteFiles();
    void checkForUpdates_data();
    void checkForUpdates();
    void startupFetch_data();
    void startupFetch();

    void webStripShowsPageAndLoadsNothingElse();
    void webStripLinksOpenOnlyWebAddresses();
    void webStripPageEncoding_data();
    void webStripPageEncoding();
    void webStripFailedLoadStaysBlank();
    void webStripPageSizeCap_data();
    void webStripPageSizeCap();
    void webStripReveal_data();
    void webStripReveal();
};

// leadingNumber reads digits and at most one decimal point after leading whitespace, and stops at
// the first character that is neither. webStripFlagOf rounds that number half to even. It gives 0
// when the result does not fit in 16 signed bits or when there were no digits.
void TestUpdateCheck::leadingNumberAndFlag_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::addColumn<int>("flag");

    QTest::newRow("version and address") << "1003|http://127.0.0.1/v.zip" << 1003.0 << 1003;
    QTest::newRow("leading blanks and line ends") << " \r\n\t1003|x" << 1003.0 << 1003;
    QTest::newRow("one decimal point only") << "12.5.3" << 12.5 << 12;
    QTest::newRow("starts with a point") << ".5x" << 0.5 << 0;
    QTest::newRow("half goes to even, up") << "3.5" << 3.5 << 4;
    QTest::newRow("no digits") << "abc" << 0.0 << 0;
    QTest::newRow("empty") << "" << 0.0 << 0;
    QTest::newRow("sign is no digit") << "-5" << 0.0 << 0;
    QTest::newRow("group separator ends it") << "1,003" << 1.0 << 1;
    QTest::newRow("largest in 16 bits") << "32767" << 32767.0 << 32767;
    // 32767.5 parses exactly, but rounding takes it to 32768. That is one past the qint16 maximum,
    // so the flag falls to 0 even though the number is kept.
    QTest::newRow("rounds past 16 bits") << "32767.5" << 32767.5 << 0;
    QTest::newRow("above 16 bits") << "99999|http://127.0.0.1/" << 99999.0 << 0;
    // Four hundred nines overflow a double. The body therefore accepts any number above 1e300 here
    // rather than requiring exact equality.
    QTest::newRow("far too long") << QString(400, u'9') << std::numeric_limits<double>::infinity() << 0;
}

void TestUpdateCheck::leadingNumberAndFlag()
{
    QFETCH(QString, text);
    QFETCH(double, number);
    QFETCH(int, flag);

    // Infinite expectations go through a threshold check, and every other row is compared exactly.
    // The flag is compared as an int so the 16-bit type prints readably when a comparison fails.
    if (std::isinf(number))
        QVERIFY(leadingNumber(text) > 1e300);
    else
        QCOMPARE(leadingNumber(text), number);
    QCOMPARE(int(webStripFlagOf(text)), flag);
}

// The rows show that the page name is appended to the base's folder whether or not the base ends
// in a slash, and that a query and fragment are dropped. A base that is not http or https, or that
// is empty, yields an empty address.
void TestUpdateCheck::siteFiles_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("expected");

    QTest::newRow("folder without slash") << "http://127.0.0.1:8080/velmora"
                                          << "http://127.0.0.1:8080/velmora/time.asp";
    QTest::newRow("folder with slash") << "https://127.0.0.1/velmora/"
                                       << "https://127.0.0.1/velmora/time.asp";
    QTest::newRow("query dropped") << "http://127.0.0.1/v?x=1#top"
                                   << "http://127.0.0.1/v/time.asp";
    QTest::newRow("not a web address") << "file:///srv/velmora"
                                       << "";
    QTest::newRow("no address") << ""
                                << "";
}

void TestUpdateCheck::siteFiles()
{
    QFETCH(QString, base);
    QFETCH(QString, expected);

    // webAddress filters the raw setting first, so siteFileUrl receives an empty URL for the file
    // and blank rows. The empty expected string confirms that nothing is built from it.
    QCOMPARE(siteFileUrl(webAddress(base), WebStripPageName).toString(), expected);
}

// Each row gives what start-up left behind (site state and version text), the answer the user
// picks, and the single box that should appear. The last column is the one address that should
// open, or nothing.
void TestUpdateCheck::checkForUpdates_data()
{
    QTest::addColumn<UpdateSite>("site");
    QTest::addColumn<QString>("versionText");
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("opened");

    const QString q1003 = QStringLiteral("Velmora已经推出了更新版本 1003，现在需要下载更新吗？");
    const QString none = NoUpdateMessage.toString();
    const auto read = UpdateSite::Read;
    // The build under test behaves as 1002: a file starting with 1003 asks the question, and one
    // starting with 1002 reports no update. The download address after the bar opens only on Yes,
    // and only when it is http or https.
    QTest::newRow("newer, yes") << read << "1003|http://127.0.0.1/velmora-1003.zip" << PromptAnswer::Yes << q1003 << ""
                                << "http://127.0.0.1/velmora-1003.zip";
    QTest::newRow("newer, no") << read << "1003|http://127.0.0.1/velmora-1003.zip" << PromptAnswer::No << q1003 << ""
                               << "";
    QTest::newRow("newer, https, line end") << read << "1003|https://127.0.0.1/v.zip\r\n"
                                            << PromptAnswer::Yes << q1003 << ""
                                            << "https://127.0.0.1/v.zip";
    // With no bar there is no address, so the question is still asked but saying yes opens
    // nothing. The file and javascript rows likewise ask and then refuse to open.
    QTest::newRow("no bar") << read << "1003" << PromptAnswer::Yes << q1003 << ""
                            << "";
    QTest::newRow("file address") << read << "1003|file:///etc/passwd" << PromptAnswer::Yes << q1003 << ""
                                  << "";
    QTest::newRow("script address") << read << "1003|javascript:alert(1)" << PromptAnswer::Yes << q1003 << ""
                                    << "";
    // The comparison uses the full number and not the 16-bit strip flag, so 99999 still counts as
    // newer. Its address opens on Yes.
    QTest::newRow("above 16 bits") << read << "99999|http://127.0.0.1/v.zip" << PromptAnswer::Yes
                                   << QStringLiteral("Velmora已经推出了更新版本 99999，现在需要下载更新吗？") << ""
                                   << "http://127.0.0.1/v.zip";
    QTest::newRow("same build") << read << "1002|http://127.0.0.1/v.zip" << PromptAnswer::Yes << "" << none << "";
    QTest::newRow("zero") << read << "0" << PromptAnswer::Yes << "" << none << "";
    // Nothing was compared: the box says why instead of reporting no newer version.
    QTest::newRow("no update site") << UpdateSite::NotSet << "" << PromptAnswer::Yes << ""
                                    << NoUpdateSiteMessage.toString() << "";
    QTest::newRow("site did not answer") << UpdateSite::Silent << "" << PromptAnswer::Yes << ""
                                         << UpdateSiteSilentMessage.toString() << "";
    QTest::newRow("still fetching") << UpdateSite::Fetching << "" << PromptAnswer::Yes << ""
                                    << UpdateSitePendingMessage.toString() << "";
}

void TestUpdateCheck::checkForUpdates()
{
    QFETCH(UpdateSite, site);
    QFETCH(QString, versionText);
    QFETCH(PromptAnswer, answer);
    QFETCH(QString, question);
    QFETCH(QString, message);
    QFETCH(QString, opened);

    // One queued answer is enough because exactly one box is expected. The opener list is empty
    // unless a download address was accepted.
    RecordingPrompter prompter;
    prompter.answers = { answer };
    RecordingUrlOpener opener;
    Mupdate(site, versionText, prompter, opener);

    QCOMPARE(prompter.boxes.size(), 1);
    const RecordingPrompter::Box &box = prompter.boxes[0];
    QCOMPARE(box.title, UpdateCheckTitle.toString());
    // An empty question column means an information box whose text is the expected message.
    // Otherwise it must be a question box carrying the Question icon.
    if (question.isEmpty()) {
        QVERIFY(!box.question);
        QCOMPARE(box.text, message);
    } else {
        QVERIFY(box.question);
        QCOMPARE(box.icon, PromptIcon::Question);
        QCOMPARE(box.text, question);
    }
    QCOMPARE(opener.opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl> { QUrl(opened) });
}

// These are test-side cases. Five of them pick a server behaviour through siteMode. ErrorStatus
// changes the reply status, and NoServer, NoSetting and FileSetting change only what the settings
// point at.
enum class Site {
    Serve,
    ErrorStatus,
    ServeUntilClose,
    LyingLength,
    Endless,
    NoServer,
    Silent,
    Trickle,
    NoSetting,
    FileSetting
};

// Cases without their own server behaviour fall to Answer, which serves the file as stored. For
// NoServer and the two setting cases, that server is never contacted at all.
LocalSite::Mode siteMode(Site site)
{
    switch (site) {
    case Site::ServeUntilClose:
        return LocalSite::Mode::AnswerUntilClose;
    case Site::LyingLength:
        return LocalSite::Mode::LyingLength;
    case Site::Endless:
        return LocalSite::Mode::Endless;
    case Site::Silent:
        return LocalSite::Mode::Silent;
    case Site::Trickle:
        return LocalSite::Mode::Trickle;
    default:
        return LocalSite::Mode::Answer;
    }
}

// A version file of exactly `size` bytes: the number and address, then line ends.
QByteArray paddedVersionFile(qint64 size)
{
    // The body is six bytes, so asking for 10 bytes appends four line feeds. The number still
    // reads as 1003, and the total length can be placed exactly at or one past the cap.
    QByteArray body("1003|x");
    return body + QByteArray(size - body.size(), '\n');
}

// The columns give the kept version text, its strip flag, whether the tray's check then asks, and
// the site state start-up ends in. A failed fetch keeps empty text and flag 0 and ends Silent. A
// missing or non-web setting ends NotSet.
void TestUpdateCheck::startupFetch_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("question");
    QTest::addColumn<UpdateSite>("state");

    QTest::newRow("newer version") << Site::Serve << QByteArray("1003|http://127.0.0.1/v.zip")
                                   << "1003|http://127.0.0.1/v.zip" << 1003 << true << UpdateSite::Read;
    QTest::newRow("same version") << Site::Serve << QByteArray("1002|http://127.0.0.1/v.zip")
                                  << "1002|http://127.0.0.1/v.zip" << 1002 << false << UpdateSite::Read;
    QTest::newRow("no bar") << Site::Serve << QByteArray("1003") << "1003" << 1003 << true << UpdateSite::Read;
    QTest::newRow("above 16 bits") << Site::Serve << QByteArray("40000|http://127.0.0.1/v.zip")
                                   << "40000|http://127.0.0.1/v.zip" << 0 << true << UpdateSite::Read;
    // A leading UTF-8 byte order mark is dropped from the kept text. Without that, the text would
    // not start with a digit and the number would read as 0.
    QTest::newRow("byte order mark") << Site::Serve
                                     << QByteArray("\xEF\xBB\xBF"
                                                   "1003|x")
                                     << "1003|x" << 1003 << true << UpdateSite::Read;
    // An error page is not a version file, whatever it says.
    QTest::newRow("error status") << Site::ErrorStatus << QByteArray("1003|http://127.0.0.1/v.zip") << "" << 0 << false
                                  << UpdateSite::Silent;
    // The size cap counts the bytes that arrive, however the reply is framed, and an
    // endless one is cut off there rather than read until the time limit.
    const QByteArray atCap = paddedVersionFile(VersionFileMaxBytes);
    QTest::newRow("exactly at the size cap")
        << Site::Serve << atCap << QString::fromLatin1(atCap) << 1003 << true << UpdateSite::Read;
    // Without a length header, the server ends the reply by closing. The cap must still let a body
    // of exactly the maximum size through.
    QTest::newRow("at the cap, no length")
        << Site::ServeUntilClose << atCap << QString::fromLatin1(atCap) << 1003 << true << UpdateSite::Read;
    QTest::newRow("one byte over the cap")
        << Site::Serve << paddedVersionFile(VersionFileMaxBytes + 1) << "" << 0 << false << UpdateSite::Silent;
    QTest::newRow("oversized") << Site::Serve << QByteArray(100 * 1024, '7') << "" << 0 << false << UpdateSite::Silent;
    QTest::newRow("oversized, no length")
        << Site::ServeUntilClose << QByteArray(100 * 1024, '7') << "" << 0 << false << UpdateSite::Silent;
    QTest::newRow("endless") << Site::Endless << QByteArray() << "" << 0 << false << UpdateSite::Silent;
    // The reply ends where its length says; what follows is never taken as the file.
    QTest::newRow("length that lies") << Site::LyingLength << QByteArray("1003|x") << "1003|x" << 1003 << true
                                      << UpdateSite::Read;
    QTest::newRow("no server") << Site::NoServer << QByteArray() << "" << 0 << false << UpdateSite::Silent;
    QTest::newRow("never answers") << Site::Silent << QByteArray() << "" << 0 << false << UpdateSite::Silent;
    QTest::newRow("answers too slowly") << Site::Trickle << QByteArray() << "" << 0 << false << UpdateSite::Silent;
    QTest::newRow("no UpdateUrl") << Site::NoSetting << QByteArray() << "" << 0 << false << UpdateSite::NotSet;
    QTest::newRow("UpdateUrl not a web address")
        << Site::FileSetting << QByteArray() << "" << 0 << false << UpdateSite::NotSet;
}

// Each row starts a real fetch against a local server with a 700 ms limit. It checks the timing,
// the memory, the requests and the kept results, and then runs the tray check on what was kept.
void TestUpdateCheck::startupFetch()
{
    QFETCH(Site, site);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QFETCH(int, flag);
    QFETCH(bool, question);
    QFETCH(UpdateSite, state);

    constexpr auto Limit = 700ms;
    LocalSite server;
    // ErrorStatus serves the same valid-looking body under a 404, so only the status can explain
    // the failure.
    server.files.insert("/site/time_ver.txt", { body, "text/plain", site == Site::ErrorStatus ? 404 : 200 });
    server.mode = siteMode(site);
    QTemporaryDir appDir;
    // NoServer points at a port nothing listens on, and FileSetting at a local folder. NoSetting
    // leaves UpdateUrl unwritten. All other cases point at the local server.
    if (site == Site::NoServer)
        writeSettings(appDir.path(), QStringLiteral("http://127.0.0.1:%1/site").arg(closedPort()));
    else if (site == Site::FileSetting)
        writeSettings(appDir.path(), QUrl::fromLocalFile(appDir.path()).toString());
    else if (site != Site::NoSetting)
        writeSettings(appDir.path(), server.base().toString());

    VersionCheck check;
    QSignalSpy finished(&check, &VersionCheck::finished);
    // Measuring starts just before start(), so any growth from the reply itself falls inside the
    // window.
    const PeakMemoryGrowth memory;
    QElapsedTimer clock;
    clock.start();
    check.start(siteSetting(appDir.path(), UpdateUrlKey), Limit);
    // start() returns before any reply arrives, so the result can only be read after the finished
    // signal. While a web address is being fetched the state is Fetching. Cases with no usable
    // setting may already know they are NotSet.
    QVERIFY(!check.isFinished());
    if (state != UpdateSite::NotSet)
        QCOMPARE(check.site(), UpdateSite::Fetching);
    QVERIFY(finished.wait(5000));
    const auto elapsed = std::chrono::milliseconds(clock.elapsed());
    // A site that keeps sending after the end must not keep filling memory either.
    QTest::qWait(200);
    QVERIFY2(memory.kib() < MemoryGrowthLimitKib, qPrintable(QString::number(memory.kib())));

    QCOMPARE(finished.size(), 1);
    QVERIFY(check.isFinished());
    QCOMPARE(check.versionText(), text);
    QCOMPARE(int(check.webStripFlag()), flag);
    // Nothing the site does holds start-up beyond the limit (plus scheduling slack).
    QVERIFY2(elapsed < Limit + 1000ms, qPrintable(QString::number(elapsed.count())));
    // Silent and Trickle must run to the time limit, less 50 ms of slack. If they fail sooner, the
    // limit is not what ended them.
    if (site == Site::Silent || site == Site::Trickle)
        QVERIFY(elapsed >= Limit - 50ms);
    // Only cases that reached a live server can have recorded a request. The closed port and the
    // two setting cases must show an empty request list.
    const bool fetched = site != Site::NoServer && site != Site::NoSetting && site != Site::FileSetting;
    // After a reply that the server ends by closing, Qt's HTTP layer sometimes asks once more
    // on its own; the program itself asks once, and only for the version file.
    if (site == Site::ServeUntilClose && server.requested.size() == 2 && server.requested[0] == server.requested[1])
        server.requested.removeLast();
    QCOMPARE(server.requested, fetched ? QList<QByteArray> { "/site/time_ver.txt" } : QList<QByteArray>());
    if (fetched)
        QCOMPARE(check.webStripPage(), QUrl(server.base().toString() + u"/time.asp"));

    // The check for updates uses only what start-up kept.
    RecordingPrompter prompter;
    RecordingUrlOpener opener;
    QCOMPARE(check.site(), state);
    // This reuses only the state and text start-up kept. The request count below stays at one,
    // which shows the tray check never fetches again.
    Mupdate(check.site(), check.versionText(), prompter, opener);
    QCOMPARE(prompter.boxes.size(), 1);
    QCOMPARE(prompter.boxes[0].question, question);
    QCOMPARE(server.requested.size(), fetched ? 1 : 0);
}

void TestUpdateCheck::webStripShowsPageAndLoadsNothingElse()
{
    QTemporaryDir dir;
    const QString localPicture = dir.filePath(QStringLiteral("local.png"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(localPicture));

    LocalSite server;
    // The page links a stylesheet and two scripts, shows relative, local-file and foreign
    // pictures, and embeds a frame. That covers every way a page could ask for more, so the test
    // can show only the page itself is fetched.
    const QByteArray page = "<html><head><link rel=\"stylesheet\" href=\"style.css\">"
                            "<script src=\"run.js\"></script><script>document.write('SCRIPTED')</script></head>"
                            "<body style=\"background:#eaf4ff\">"
                            "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\"><tr>"
                            "<td><img src=\"banner.png\" width=\"20\" height=\"20\">"
                            "<img src=\""
        + QUrl::fromLocalFile(localPicture).toEncoded()
        + "\" width=\"20\">"
          "<img src=\"http://127.0.0.1:1/elsewhere.png\"></td>"
          "<td><b><font color=\"#038b00\">Velmora 1.03 新版本已发布</font></b><br>"
          "<font color=\"#333333\">更稳定的提醒，</font><a href=\"news.html\">查看详情</a></td>"
          "</tr></table><iframe src=\"frame.html\"></iframe></body></html>";
    server.files.insert("/site/time.asp", { page, "text/html; charset=utf-8", 200 });

    RecordingUrlOpener opener;
    WebStrip strip(opener);
    // The object name and 340×49 size are fixed in the constructor, before any page is loaded.
    QCOMPARE(strip.objectName(), QStringLiteral("WebBrowser1"));
    QCOMPARE(strip.size(), QSize(340, 49));
    QSignalSpy loaded(&strip, &WebStrip::pageLoaded);
    const QUrl pageUrl = siteFileUrl(server.base(), WebStripPageName);
    strip.load(pageUrl);
    QVERIFY(loaded.wait(5000));
    // pageLoaded carries true only for a page that was fetched and shown.
    QCOMPARE(loaded.takeFirst().value(0).toBool(), true);
    strip.move(0, 0);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    saveSnapshot(strip, QStringLiteral("webstrip.png"));

    const QString shown = strip.toPlainText();
    QVERIFY(shown.contains(QStringLiteral("Velmora 1.03 新版本已发布")));
    QVERIFY(!shown.contains(QStringLiteral("SCRIPTED")));
    // Laying the page out asked for its pictures; none was fetched or read.
    QTest::qWait(200);
    // The wait gives layout time to ask for pictures. Only the page path may appear among the
    // server's requests.
    QCOMPARE(server.requested, QList<QByteArray> { "/site/time.asp" });
    for (const QUrl &resource :
        { QUrl::fromLocalFile(localPicture), pageUrl.resolved(QUrl(QStringLiteral("banner.png"))) }) {
        // Both the local file and the page-relative picture are read back from the document's
        // resource cache. Each must hold nothing, proving the strip answered those requests with
        // empty resources.
        const QVariant data = strip.document()->resource(QTextDocument::ImageResource, resource);
        QVERIFY2(holdsNothing(data), qPrintable(resource.toString()));
    }
}

void TestUpdateCheck::webStripLinksOpenOnlyWebAddresses()
{
    RecordingUrlOpener opener;
    WebStrip strip(opener);
    // showPage sets the content and its base address without any network fetch. Relative links
    // then resolve against the given time.asp address.
    strip.showPage(
        QStringLiteral("<p><a href=\"news.html\">详情</a> <a href=\"javascript:alert(1)\">脚本</a> "
                       "<a href=\"file:///etc/passwd\">文件</a> <a href=\"mailto:x@127.0.0.1\">邮件</a></p>"),
        QUrl(QStringLiteral("http://127.0.0.1/site/time.asp")));
    strip.move(0, 0);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));

    for (const QString &link :
        { QStringLiteral("详情"), QStringLiteral("脚本"), QStringLiteral("文件"), QStringLiteral("邮件") })
        QTest::mouseClick(strip.viewport(), Qt::LeftButton, {}, anchorCentre(strip, link));

    QCOMPARE(opener.opened, QList<QUrl> { QUrl(QStringLiteral("http://127.0.0.1/site/news.html")) });
    // The strip itself never followed a link.
    QCOMPARE(strip.page(), QUrl(QStringLiteral("http://127.0.0.1/site/time.asp")));
    QVERIFY(strip.toPlainText().contains(QStringLiteral("详情")));
}

void TestUpdateCheck::webStripPageEncoding_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("encoding");

    // The encoding comes from the server's Content-Type if it names one, then from a meta tag in
    // the page, and otherwise defaults to UTF-8. Each row encodes the text in the encoding it
    // expects to be chosen.
    QTest::newRow("charset from the server")
        << QByteArray("text/html; charset=GBK") << QByteArray() << QByteArray("GBK");
    QTest::newRow("charset from the page") << QByteArray("text/html")
                                           << QByteArray("<meta http-equiv=\"Content-Type\" "
                                                         "content=\"text/html; charset=gb2312\">")
                                           << QByteArray("GB2312");
    QTest::newRow("nothing named") << QByteArray("text/html") << QByteArray() << QByteArray("UTF-8");
}

void TestUpdateCheck::webStripPageEncoding()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, encoding);

    // The test's own encoder must exist. Otherwise the body would be built wrongly, and a failure
    // would point at the strip rather than the test.
    QStringEncoder encoder(encoding.constData());
    QVERIFY(encoder.isValid());
    const QByteArray body
        = "<html><head>" + head + "</head><body>" + QByteArray(encoder(u"新版本已发布")) + "</body></html>";
    LocalSite server;
    server.files.insert("/site/time.asp", { body, contentType, 200 });

    RecordingUrlOpener opener;
    WebStrip strip(opener);
    QSignalSpy loaded(&strip, &WebStrip::pageLoaded);
    strip.load(siteFileUrl(server.base(), WebStripPageName));
    QVERIFY(loaded.wait(5000));
    // Trimming removes layout whitespace, so the check depends only on the decoded characters
    // matching.
    QCOMPARE(strip.toPlainText().trimmed(), QStringLiteral("新版本已发布"));
}

void TestUpdateCheck::webStripFailedLoadStaysBlank()
{
    RecordingUrlOpener opener;
    WebStrip strip(opener);
    // Old content is shown first so the test can see that a failed load clears it instead of
    // leaving it in place.
    strip.showPage(QStringLiteral("<p>旧的内容</p>"), QUrl(QStringLiteral("http://127.0.0.1/site/time.asp")));

    QSignalSpy loaded(&strip, &WebStrip::pageLoaded);
    // The 700 ms limit bounds the attempt against the closed port. pageLoaded(false) must follow,
    // and the strip must end up empty.
    strip.load(QUrl(QStringLiteral("http://127.0.0.1:%1/site/time.asp").arg(closedPort())), 700ms);
    QVERIFY(loaded.wait(5000));
    QCOMPARE(loaded.takeFirst().value(0).toBool(), false);
    QVERIFY(strip.toPlainText().isEmpty());
}

void TestUpdateCheck::webStripPageSizeCap_data()
{
    QTest::addColumn<LocalSite::Mode>("mode");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("shown");

    // PageMaxBytes is the largest page shown. One byte more fails whether or not the server sends
    // a length, and an endless reply fails as well.
    QTest::newRow("exactly at the cap") << LocalSite::Mode::Answer << WebStrip::PageMaxBytes << true;
    QTest::newRow("at the cap, no length") << LocalSite::Mode::AnswerUntilClose << WebStrip::PageMaxBytes << true;
    QTest::newRow("one byte over") << LocalSite::Mode::Answer << WebStrip::PageMaxBytes + 1 << false;
    QTest::newRow("one byte over, no length")
        << LocalSite::Mode::AnswerUntilClose << WebStrip::PageMaxBytes + 1 << false;
    QTest::newRow("endless") << LocalSite::Mode::Endless << qint64(0) << false;
}

void TestUpdateCheck::webStripPageSizeCap()
{
    QFETCH(LocalSite::Mode, mode);
    QFETCH(qint64, size);
    QFETCH(bool, shown);

    const QByteArray text = "<p>Velmora 1.03</p>";
    LocalSite server;
    server.mode = mode;
    // leftJustified pads with spaces to exactly size bytes. The padding disappears in layout, so a
    // page that is accepted still shows just "Velmora 1.03".
    server.files.insert("/site/time.asp", { text.leftJustified(size, ' '), "text/html", 200 });

    constexpr auto Limit = 700ms;
    RecordingUrlOpener opener;
    WebStrip strip(opener);
    strip.showPage(QStringLiteral("<p>旧的内容</p>"), QUrl(QStringLiteral("http://127.0.0.1/site/time.asp")));
    QSignalSpy loaded(&strip, &WebStrip::pageLoaded);
    const PeakMemoryGrowth memory;
    QElapsedTimer clock;
    clock.start();
    strip.load(siteFileUrl(server.base(), WebStripPageName), Limit);
    QVERIFY(loaded.wait(5000));
    // The load must finish within the limit plus one second, even when the reply never ends.
    QVERIFY2(clock.elapsed() < (Limit + 1000ms).count(), qPrintable(QString::number(clock.elapsed())));
    QTest::qWait(200);
    QVERIFY2(memory.kib() < MemoryGrowthLimitKib, qPrintable(QString::number(memory.kib())));

    QCOMPARE(loaded.size(), 1);
    QCOMPARE(loaded[0].value(0).toBool(), shown);
    // A rejected page leaves the strip empty, not showing the old content.
    QCOMPARE(strip.toPlainText().trimmed(), shown ? QStringLiteral("Velmora 1.03") : QString());
}

void TestUpdateCheck::webStripReveal_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("revealed");

    // Only a positive flag reveals the strip. 0 (nothing fetched) and negative values leave it
    // where it is.
    QTest::newRow("version fetched") << 1003 << true;
    QTest::newRow("nothing fetched") << 0 << false;
    QTest::newRow("negative") << -1 << false;
}

void TestUpdateCheck::webStripReveal()
{
    QFETCH(int, flag);
    QFETCH(bool, revealed);

    RecordingUrlOpener opener;
    QWidget window;
    window.resize(600, 500);
    // A new strip inside a 600×500 window begins at (246, -66), above the parent's top edge.
    auto *strip = new WebStrip(opener, &window);
    QCOMPARE(strip->pos(), QPoint(246, -66));
    // reveal returns whether it moved the strip. A true result brings it to y 40 with the same x,
    // and a false one leaves its position unchanged.
    QCOMPARE(strip->reveal(qint16(flag)), revealed);
    QCOMPARE(strip->pos(), revealed ? QPoint(246, 40) : QPoint(246, -66));
}

QTEST_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
