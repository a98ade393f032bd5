// Stored sound paths that stand for the application directory.

#include "remind/soundpath.h"

#include <QTest>

using namespace velmora;
using namespace Qt::StringLiterals;

class TestSoundPath : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resolve_data();
    void resolve();
};

void TestSoundPath::resolve_data()
{
    // Each row gives a stored path, the directory that its App.Path marker stands for, and the
    // path expected to play.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("appDir");
    QTest::addColumn<QString>("played");

    const QString tools = QStringLiteral("/opt/tools");
    // A marked path has its backslashes turned into slashes, so both separator styles give the
    // same result.
    QTest::newRow("backslash marker") << u"App.Path\\Sound\\ring.wav"_s << tools << u"/opt/tools/Sound/ring.wav"_s;
    QTest::newRow("slash marker") << u"App.Path/Sound/音铃声.WAV"_s << tools << u"/opt/tools/Sound/音铃声.WAV"_s;
    // A trailing slash on the directory is not doubled when it is joined to the rest of the path.
    QTest::newRow("directory ending in slash")
        << u"App.Path\\ring.wav"_s << u"/opt/tools/"_s << u"/opt/tools/ring.wav"_s;
    // Once the path starts with the marker, later markers are replaced too, each keeping the
    // separator before it, so a\App.Path/b.wav becomes a//opt/tools/b.wav.
    QTest::newRow("every marker replaced")
        << u"App.Path\\a\\App.Path/b.wav"_s << tools << u"/opt/tools/a//opt/tools/b.wav"_s;
    // Paths not taken as marked come back unchanged, backslashes included.
    QTest::newRow("marker is case-sensitive")
        << u"app.path\\Sound\\ring.wav"_s << tools << u"app.path\\Sound\\ring.wav"_s;
    QTest::newRow("marker only at the start")
        << u"/home/u/App.Path\\ring.wav"_s << tools << u"/home/u/App.Path\\ring.wav"_s;
    QTest::newRow("marker without separator") << u"App.Path"_s << tools << u"App.Path"_s;
    QTest::newRow("absolute path") << u"/usr/share/sounds/bell.oga"_s << tools << u"/usr/share/sounds/bell.oga"_s;
    QTest::newRow("empty") << QString() << tools << QString();
}

void TestSoundPath::resolve()
{
    QFETCH(QString, stored);
    QFETCH(QString, appDir);
    QFETCH(QString, played);
    QCOMPARE(resolveSoundPath(stored, appDir), played);
}

QTEST_GUILESS_MAIN(TestSoundPath)
#include "tst_soundpath.moc"
