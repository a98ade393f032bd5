// The About box: caption, size and picture, one box at a time closed by Esc, and the link to
// the home page set in time.ini.

#include "shell/ui/formabout.h"
#include "shell/updatecheck.h"
#include "store/inifile.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

// Clicks are recorded as URLs instead of starting a browser, so a test can check what a click
// would open.
class RecordingUrlOpener final : public UrlOpener {
public:
    void open(const QUrl &url) override { opened.append(url); }
    QList<QUrl> opened;
};

} // namespace

class TestFormAbout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void captionSizeAndPicture();
    void oneBoxClosedByEsc();
    void link_data();
    void link();
};

void TestFormAbout::captionSizeAndPicture()
{
    RecordingUrlOpener opener;
    FormAbout box(QStringLiteral("1.02"), QUrl(QStringLiteral("https://www.velmora.example/")), opener);
    QCOMPARE(box.windowTitle(), QStringLiteral("Velmora 1.02"));
    // The size is fixed: the minimum equals the maximum, and there is no minimise or maximise
    // button.
    QCOMPARE(box.size(), QSize(463, 244));
    QCOMPARE(box.minimumSize(), box.maximumSize());
    QVERIFY(!(box.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    const auto *picture = box.findChild<QLabel *>(QStringLiteral("picabout"));
    QVERIFY(picture);
    QCOMPARE(picture->geometry(), QRect(16, 8, 433, 225));
    QVERIFY(!picture->pixmap().isNull());
    QCOMPARE(box.link()->geometry(), QRect(24, 204, 177, 15));
    QCOMPARE(box.link()->cursor().shape(), Qt::PointingHandCursor);

    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Only when VELMORA_SNAPSHOT_DIR is set is the shown box saved there as formabout.png, with
    // the folder made if it is needed.
    if (const QString dir = qEnvironmentVariable("VELMORA_SNAPSHOT_DIR"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        QVERIFY(box.grab().save(QDir(dir).filePath(QStringLiteral("formabout.png"))));
    }
}

void TestFormAbout::oneBoxClosedByEsc()
{
    RecordingUrlOpener opener;
    QWidget owner;
    // Mabout shows a box parented to owner and, while that box lives, returns the same one, so the
    // second call gives the same pointer.
    const QPointer<FormAbout> box = FormAbout::Mabout(QStringLiteral("1.02"), QUrl(), opener, &owner);
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QCOMPARE(box->parentWidget(), &owner);
    QCOMPARE(FormAbout::Mabout(QStringLiteral("1.02"), QUrl(), opener, &owner), box.data());

    QTest::keyClick(box.data(), Qt::Key_Escape);
    // Right after Esc the box may still exist but hidden. QTRY_VERIFY keeps running the event loop
    // until the QPointer goes null, which also covers a deferred delete.
    QVERIFY(!box || !box->isVisible());
    QTRY_VERIFY(!box);
    // Closed means gone: the next command opens a fresh box.
    const QPointer<FormAbout> again = FormAbout::Mabout(QStringLiteral("1.02"), QUrl(), opener, &owner);
    QVERIFY(again && again->isVisible());
    again->close();
}

// Only a left click on an http address opens it. A right click, a file: address or no setting at
// all opens nothing.
void TestFormAbout::link_data()
{
    QTest::addColumn<QString>("homeSetting");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QString>("opened");

    QTest::newRow("home page") << "http://127.0.0.1/velmora/" << Qt::LeftButton << "http://127.0.0.1/velmora/";
    QTest::newRow("right button") << "http://127.0.0.1/velmora/" << Qt::RightButton << "";
    QTest::newRow("not a web address") << "file:///etc/passwd" << Qt::LeftButton << "";
    QTest::newRow("no home page set") << "" << Qt::LeftButton << "";
}

void TestFormAbout::link()
{
    QFETCH(QString, homeSetting);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QString, opened);

    QTemporaryDir appDir;
    // The address is written to time.ini in a fresh folder and read back with siteSetting, the
    // same path the About box's caller takes.
    if (!homeSetting.isEmpty())
        QVERIFY(WriteSetting(NetworkSection, HomeUrlKey, homeSetting, appDir.path()));
    RecordingUrlOpener opener;
    FormAbout box(QStringLiteral("1.02"), siteSetting(appDir.path(), HomeUrlKey), opener);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    QTest::mouseClick(box.link(), button);
    QCOMPARE(opener.opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl> { QUrl(opened) });
    // The band the link sits on is drawn only under a link.
    const bool shown = !box.link()->text().isEmpty();
    QCOMPARE(shown, homeSetting.startsWith(u"http"));
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("linkband")) != nullptr, shown);
}

QTEST_MAIN(TestFormAbout)
#include "tst_formabout.moc"
