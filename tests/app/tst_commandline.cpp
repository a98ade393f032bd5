// What a launch asks for, and the launches that only print: --help and --version print and exit
// 0, an unknown option prints why and the usage and exits 2, all of them without a display and
// without making or touching the data folder; everything else is still the window start's.

#include "app/commandline.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using namespace Qt::StringLiterals;

class TestCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void launches_data();
    void launches();
    void printedWithoutADisplay_data();
    void printedWithoutADisplay();
};

void TestCommandLine::launches_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Launch::Kind>("kind");
    QTest::addColumn<QString>("option");

    using K = Launch::Kind;
    QTest::newRow("nothing") << QStringList() << K::Window << "";
    QTest::newRow("/a") << QStringList { u"/a"_s } << K::Window << "";
    QTest::newRow("/A and other words") << QStringList { u"/A"_s, u"x"_s } << K::Window << "";
    QTest::newRow("--help") << QStringList { u"--help"_s } << K::Help << "";
    QTest::newRow("-h after /a") << QStringList { u"/a"_s, u"-h"_s } << K::Help << "";
    QTest::newRow("--version") << QStringList { u"--version"_s } << K::Version << "";
    QTest::newRow("-v") << QStringList { u"-v"_s } << K::Version << "";
    // Qt's own options are Qt's, with their values, in either spelling.
    QTest::newRow("-platform xcb") << QStringList { u"-platform"_s, u"xcb"_s, u"/a"_s } << K::Window << "";
    QTest::newRow("--style=fusion") << QStringList { u"--style=fusion"_s } << K::Window << "";
    QTest::newRow("-reverse") << QStringList { u"-reverse"_s } << K::Window << "";
    QTest::newRow("a value that looks like an option")
        << QStringList { u"-qwindowtitle"_s, u"-x"_s } << K::Window << "";
    QTest::newRow("unknown long option") << QStringList { u"--frobnicate"_s } << K::UnknownOption << "--frobnicate";
    QTest::newRow("unknown short option") << QStringList { u"/a"_s, u"-x"_s } << K::UnknownOption << "-x";
    // Calendar commands are only what the whole command line says.
    QTest::newRow("--import after /a") << QStringList { u"/a"_s, u"--import"_s, u"f.ics"_s } << K::UnknownOption
                                       << "--import";
}

void TestCommandLine::launches()
{
    QFETCH(QStringList, arguments);
    QFETCH(Launch::Kind, kind);
    QFETCH(QString, option);

    const Launch launch = readLaunch(arguments);
    QCOMPARE(launch.kind, kind);
    QCOMPARE(launch.option, option);
}

void TestCommandLine::printedWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QStringList>("err");

    const QStringList options { u"/a"_s, u"--import"_s, u"--export"_s, u"--sync"_s, u"--help"_s, u"--version"_s };
    QTest::newRow("--help") << QStringList { u"--help"_s } << "" << 0 << QStringList { u"用法：velmora"_s } + options
                            << QStringList();
    QTest::newRow("--help in English") << QStringList { u"-h"_s } << "en" << 0
                                       << QStringList { u"Usage: velmora"_s } + options << QStringList();
    QTest::newRow("--version") << QStringList { u"--version"_s } << "" << 0 << QStringList { u"Velmora 1.02\n"_s }
                               << QStringList();
    QTest::newRow("unknown option") << QStringList { u"--frobnicate"_s } << "" << 2 << QStringList()
                                    << QStringList { u"“--frobnicate”"_s, u"用法：velmora"_s } + options;
    QTest::newRow("unknown option in English") << QStringList { u"/a"_s, u"-x"_s } << "en" << 2 << QStringList()
                                               << QStringList { u"'-x'"_s, u"Usage: velmora"_s } + options;
}

void TestCommandLine::printedWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, language);
    QFETCH(int, status);
    QFETCH(QStringList, out);
    QFETCH(QStringList, err);

    QTemporaryDir root;
    const QString data = root.filePath(u"data"_s);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : { u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s, u"VELMORA_LANG"_s })
        env.remove(name);
    env.insert(u"VELMORA_HOME"_s, data);
    env.insert(u"HOME"_s, root.path());
    env.insert(u"XDG_CONFIG_HOME"_s, root.filePath(u"config"_s));
    if (!language.isEmpty())
        env.insert(u"VELMORA_LANG"_s, language);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELMORA_BINARY), arguments);
    QVERIFY(p.waitForFinished(20000));
    const QString stdOut = QString::fromUtf8(p.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(p.readAllStandardError());
    // A window start would have aborted here, with no display to open.
    QVERIFY2(p.exitStatus() == QProcess::NormalExit, qPrintable(stdErr));
    QCOMPARE(p.exitCode(), status);
    for (const QString &text : std::as_const(out))
        QVERIFY2(stdOut.contains(text), qPrintable(stdOut));
    for (const QString &text : std::as_const(err))
        QVERIFY2(stdErr.contains(text), qPrintable(stdErr));
    if (out.isEmpty())
        QVERIFY2(stdOut.isEmpty(), qPrintable(stdOut));
    if (err.isEmpty())
        QVERIFY2(stdErr.isEmpty(), qPrintable(stdErr));
    // Nothing was made: no data folder, no autostart entry, nothing under the home folder.
    QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
