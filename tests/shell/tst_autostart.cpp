// Autostart: the desktop entry in the user's autostart folder, the tray item's command that
// switches it, and the first-run step that switches it on.

#include "platform/linux/xdgautostart.h"
#include "shell/autostartswitch.h"
#include "store/inifile.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace velmora;
using velmora::test::readFile;
using velmora::test::writeFile;
using namespace Qt::StringLiterals;
using velmora::test::RecordingPrompter;

namespace {

// A path with a space must be quoted in the Exec value, and written unquoted it splits into
// separate words. Most of the cases below use it.
const QString ProgramWithSpaces = QStringLiteral("/opt/Velmora Apps/velmora");

// A store that can refuse changes, as a system without the rights would.
class RefusingAutostart final : public AutostartSettings {
public:
    // The command is kept in memory only. While refuse is true, which is the default, write and
    // remove leave stored as it was and return false, so a test can check that the switch reports
    // the real state after a failed change.
    std::optional<AutostartCommand> read() const override { return stored; }
    bool write(const AutostartCommand &command) override
    {
        if (!refuse)
            stored = command;
        return !refuse;
    }
    bool remove() override
    {
        if (!refuse)
            stored.reset();
        return !refuse;
    }

    // A test can set this directly to stand for an entry that is already on.
    std::optional<AutostartCommand> stored;
    bool refuse = true;
};

} // namespace

class TestAutostart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void valueIsAbsolutePathWithHiddenStart();
    void execQuoting_data();
    void execQuoting();
    void execSplitting_data();
    void execSplitting();
    void folderFollowsXdgConfigHome_data();
    void folderFollowsXdgConfigHome();

    void switchOnWritesEntryThenYesRemovesIt();
    void answeringNoKeepsAutostartOn();
    void storedEntries_data();
    void storedEntries();
    void movedProgramIsOffAndRewritten();
    void refusedChangesShowTheTruth();
    void firstRun_data();
    void firstRun();

private:
    // The folder is made in init and dropped in cleanup, so each test function gets a fresh empty
    // folder as XDG_CONFIG_HOME.
    std::optional<QTemporaryDir> m_config;
    QByteArray m_savedConfigHome;
    QByteArray m_savedHome;
    // The path is under m_config only because init points XDG_CONFIG_HOME there.
    [[nodiscard]] QString entryPath() const { return m_config->filePath(QStringLiteral("autostart/velmora.desktop")); }
};

void TestAutostart::init()
{
    // Both variables are saved before any test changes them, and cleanup puts both back. HOME is
    // changed only by folderFollowsXdgConfigHome.
    m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    m_savedHome = qgetenv("HOME");
    m_config.emplace();
    QVERIFY(m_config->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
}

void TestAutostart::cleanup()
{
    qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
    qputenv("HOME", m_savedHome);
    m_config.reset();
}

void TestAutostart::valueIsAbsolutePathWithHiddenStart()
{
    // AutostartValue makes a relative path absolute against the current directory and adds the
    // single argument /a. autostartText joins the parts with a space and adds no quotes.
    const AutostartCommand value = AutostartValue(QStringLiteral("bin/velmora"));
    QCOMPARE(value.program, QDir::current().absoluteFilePath(QStringLiteral("bin/velmora")));
    QCOMPARE(value.arguments, QStringList { QStringLiteral("/a") });
    QCOMPARE(autostartText(AutostartValue(ProgramWithSpaces)), ProgramWithSpaces + u" /a");
}

// Each row gives a program path and the exact Exec text expected. A path with a space, quote,
// dollar or backslash is wrapped in double quotes. Inside the quotes, a quote or dollar gets one
// backslash, and the desktop entry string escape then doubles it, so the file holds two
// backslashes. A percent is doubled to %% whether quoted or not.
void TestAutostart::execQuoting_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("stored");

    QTest::newRow("plain path") << "/opt/velmora/velmora"
                                << "/opt/velmora/velmora /a";
    QTest::newRow("spaces") << ProgramWithSpaces << "\"/opt/Velmora Apps/velmora\" /a";
    QTest::newRow("quote and dollar") << "/tmp/a\"b$c/velmora"
                                      << "\"/tmp/a\\\\\"b\\\\$c/velmora\" /a";
    // The standard's four backslashes for one literal backslash in a quoted argument.
    QTest::newRow("backslash") << "/tmp/x\\y/velmora"
                               << "\"/tmp/x\\\\\\\\y/velmora\" /a";
    QTest::newRow("percent") << "/tmp/100%/velmora"
                             << "/tmp/100%%/velmora /a";
    QTest::newRow("percent and space") << "/tmp/100 %/velmora"
                                       << "\"/tmp/100 %%/velmora\" /a";
}

void TestAutostart::execQuoting()
{
    QFETCH(QString, program);
    QFETCH(QString, stored);

    const AutostartCommand command = AutostartValue(program);
    QCOMPARE(desktopExecValue(command), stored);
    // Splitting the written text must give back the original path plus /a, so writing and reading
    // agree for every row.
    QCOMPARE(splitDesktopExecValue(stored), std::optional(QStringList { program, QStringLiteral("/a") }));
}

// These rows cover text that someone else may have written. Runs of spaces and tabs separate
// arguments, and a quoted section joins the word around it. A \s escape becomes a space, which
// then splits the word. An empty pair of quotes is an empty argument. A quote that is never closed
// makes the whole value unreadable.
void TestAutostart::execSplitting_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("blanks between") << "velmora  \t/a " << true << QStringList { u"velmora"_s, u"/a"_s };
    QTest::newRow("quoted part of an argument")
        << "/opt/\"My Apps\"/velmora" << true << QStringList { u"/opt/My Apps/velmora"_s };
    QTest::newRow("string escape for a space")
        << "/opt/My\\sApps/velmora" << true << QStringList { u"/opt/My"_s, u"Apps/velmora"_s };
    QTest::newRow("empty quoted argument") << "velmora \"\"" << true << QStringList { u"velmora"_s, u""_s };
    QTest::newRow("unterminated quote") << "\"/opt/velmora /a" << false << QStringList {};
}

void TestAutostart::execSplitting()
{
    QFETCH(QString, stored);
    QFETCH(bool, valid);
    QFETCH(QStringList, arguments);

    const std::optional<QStringList> split = splitDesktopExecValue(stored);
    // An unreadable value gives an empty optional, so the arguments column matters only for valid
    // rows.
    QCOMPARE(split.has_value(), valid);
    if (valid)
        QCOMPARE(*split, arguments);
}

// In the first row XDG_CONFIG_HOME stays the temporary folder set by init. The second row sets it
// to an empty value and the third to a relative path, and both of these must fall back to
// HOME/.config.
void TestAutostart::folderFollowsXdgConfigHome_data()
{
    QTest::addColumn<bool>("useTempConfig");
    QTest::addColumn<QByteArray>("configHome");

    QTest::newRow("set") << true << QByteArray();
    QTest::newRow("unset") << false << QByteArray();
    // The base directory standard says to ignore a relative value.
    QTest::newRow("relative") << false << QByteArray("relative/config");
}

void TestAutostart::folderFollowsXdgConfigHome()
{
    QFETCH(bool, useTempConfig);
    QFETCH(QByteArray, configHome);

    // HOME points at a subfolder that is never created, which is enough because only the path is
    // compared.
    const QString home = m_config->filePath(QStringLiteral("home"));
    qputenv("HOME", QFile::encodeName(home));
    if (!useTempConfig)
        qputenv("XDG_CONFIG_HOME", configHome);
    const QString expected = useTempConfig ? entryPath() : home + u"/.config/autostart/velmora.desktop";
    QCOMPARE(XdgAutostart::defaultFilePath(), expected);
}

void TestAutostart::switchOnWritesEntryThenYesRemovesIt()
{
    // Mauto takes whether the menu item is ticked now and returns whether autostart is on
    // afterwards. Turning it on asks nothing, and turning it off asks a question first.
    XdgAutostart settings;
    RecordingPrompter prompter;
    AutostartSwitch autostart(settings, AutostartValue(ProgramWithSpaces), prompter);
    QVERIFY(!autostart.isOn());

    // Unticked: written without a question, folder created.
    QVERIFY(autostart.Mauto(false));
    QVERIFY(prompter.boxes.isEmpty());
    // Only the group header must be the first line. The other lines are checked by presence, so
    // their order is free.
    const QList<QByteArray> lines = readFile(entryPath()).split('\n');
    QCOMPARE(lines.value(0), QByteArray("[Desktop Entry]"));
    QVERIFY(lines.contains("Type=Application"));
    QVERIFY(lines.contains("Name=Velmora"));
    QVERIFY(lines.contains("Exec=\"/opt/Velmora Apps/velmora\" /a"));
    QVERIFY(autostart.isOn());

    // Answering Yes deletes the file rather than marking it hidden.
    prompter.answers = { PromptAnswer::Yes };
    QVERIFY(!autostart.Mauto(true));
    QCOMPARE(prompter.boxes.size(), 1);
    QCOMPARE(prompter.boxes[0].icon, PromptIcon::Question);
    QVERIFY(prompter.boxes[0].question);
    QCOMPARE(prompter.boxes[0].text, AutostartOffQuestion.toString());
    QVERIFY(!QFile::exists(entryPath()));
}

void TestAutostart::answeringNoKeepsAutostartOn()
{
    XdgAutostart settings;
    RecordingPrompter prompter;
    AutostartSwitch autostart(settings, AutostartValue(ProgramWithSpaces), prompter);
    QVERIFY(autostart.Mauto(false));
    const QByteArray before = readFile(entryPath());

    // Answering No leaves the file exactly as it was.
    prompter.answers = { PromptAnswer::No };
    QVERIFY(autostart.Mauto(true));
    QCOMPARE(prompter.boxes.size(), 1);
    QCOMPARE(readFile(entryPath()), before);
}

// These rows decide whether a file already on disk counts as on. Spaces around = and CRLF endings
// are accepted, a localised Exec key does not count as Exec, and an Exec in another group is
// ignored. Exec must split into exactly this program plus /a. Hidden=true, a Type other than
// Application, or broken quoting all count as off.
void TestAutostart::storedEntries_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("on");

    QTest::newRow("as written by hand, CRLF, comments, localised key first") << QByteArray(
        "# autostart\r\n[Desktop Entry]\r\nName=Velmora\r\nExec[zh_CN]=other\r\n"
        "Type = Application\r\nExec =  \"/opt/Velmora Apps/velmora\" /a\r\n") << true;
    QTest::newRow("without /a") << QByteArray("[Desktop Entry]\nType=Application\nExec=\"/opt/Velmora Apps/velmora\"\n")
                                << false;
    QTest::newRow("another program") << QByteArray("[Desktop Entry]\nType=Application\nExec=/usr/bin/other /a\n")
                                     << false;
    // Would run /opt/Velmora with two arguments: not this program, even though the words match.
    QTest::newRow("path with spaces unquoted")
        << QByteArray("[Desktop Entry]\nType=Application\nExec=/opt/Velmora Apps/velmora /a\n") << false;
    QTest::newRow("hidden entry") << QByteArray(
        "[Desktop Entry]\nType=Application\nExec=\"/opt/Velmora Apps/velmora\" /a\nHidden=true\n")
                                  << false;
    QTest::newRow("not an application") << QByteArray(
        "[Desktop Entry]\nType=Link\nExec=\"/opt/Velmora Apps/velmora\" /a\n")
                                        << false;
    QTest::newRow("Exec in another group")
        << QByteArray("[Desktop Entry]\nType=Application\n[Desktop Action x]\nExec=\"/opt/Velmora Apps/velmora\" /a\n")
        << false;
    QTest::newRow("broken quoting") << QByteArray(
        "[Desktop Entry]\nType=Application\nExec=\"/opt/Velmora Apps/velmora /a\n")
                                    << false;
    QTest::newRow("empty file") << QByteArray() << false;
}

void TestAutostart::storedEntries()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, on);

    writeFile(entryPath(), content);
    XdgAutostart settings;
    RecordingPrompter prompter;
    // isOn reflects the file already on disk without any call to Mauto.
    QCOMPARE(AutostartSwitch(settings, AutostartValue(ProgramWithSpaces), prompter).isOn(), on);
}

// An entry for an older path counts as off. Switching on overwrites it without a question and
// leaves no trace of the old path.
void TestAutostart::movedProgramIsOffAndRewritten()
{
    writeFile(entryPath(), "[Desktop Entry]\nType=Application\nExec=/old/place/velmora /a\n");
    XdgAutostart settings;
    RecordingPrompter prompter;
    AutostartSwitch autostart(settings, AutostartValue(ProgramWithSpaces), prompter);
    QVERIFY(!autostart.isOn());

    QVERIFY(autostart.Mauto(false));
    QVERIFY(prompter.boxes.isEmpty());
    QVERIFY(readFile(entryPath()).contains("Exec=\"/opt/Velmora Apps/velmora\" /a\n"));
    QVERIFY(!readFile(entryPath()).contains("/old/place"));
}

// When the store refuses, switching on fails and the switch reports off. With stored set to on,
// switching off asks once, is answered Yes, fails to remove and still reports on.
void TestAutostart::refusedChangesShowTheTruth()
{
    RecordingPrompter prompter;
    prompter.answers = { PromptAnswer::Yes };
    RefusingAutostart settings;
    AutostartSwitch autostart(settings, AutostartValue(ProgramWithSpaces), prompter);

    QVERIFY(!autostart.Mauto(false));
    settings.stored = AutostartValue(ProgramWithSpaces);
    QVERIFY(autostart.Mauto(true));
    QCOMPARE(prompter.boxes.size(), 1);

    // The XDG folder cannot be made: a plain file stands where it should be.
    writeFile(m_config->filePath(QStringLiteral("autostart")), "not a folder");
    XdgAutostart blocked;
    AutostartSwitch onDisk(blocked, AutostartValue(ProgramWithSpaces), prompter);
    // The plain file stops the folder from being made, so switching on reports off. No question is
    // asked, so the box count stays at one.
    QVERIFY(!onDisk.Mauto(false));
    QCOMPARE(prompter.boxes.size(), 1);
}

// tick is 1 for on and 0 for off. The marker NuMmu in time.ini decides a first run: a missing file
// or an empty value counts as first, and 1 means it has run before.
void TestAutostart::firstRun_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("entryBefore");
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<bool>("asked");
    // -1: not a first run.
    QTest::addColumn<int>("tick");

    QTest::newRow("no time.ini, yes") << QByteArray() << false << PromptAnswer::Yes << true << 1;
    QTest::newRow("marker empty, no") << QByteArray("[安全设置]\nNuMmu=\n") << false << PromptAnswer::No << true << 0;
    // With the entry already there, a first run asks nothing and reports on, and the queued No is
    // never used.
    QTest::newRow("first run with the entry there") << QByteArray() << true << PromptAnswer::No << false << 1;
    QTest::newRow("has run before") << QByteArray("[安全设置]\nNuMmu=1\n") << false << PromptAnswer::Yes << false << -1;
}

void TestAutostart::firstRun()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, entryBefore);
    QFETCH(PromptAnswer, answer);
    QFETCH(bool, asked);
    QFETCH(int, tick);

    QTemporaryDir appDir;
    // Rows with no ini content leave the fresh folder without any time.ini.
    if (!ini.isEmpty())
        writeFile(appDir.filePath(SettingsFileName.toString()), ini);
    XdgAutostart settings;
    RecordingPrompter prompter;
    prompter.answers = { answer };
    AutostartSwitch autostart(settings, AutostartValue(ProgramWithSpaces), prompter);
    // The entry is written before whileOpen is set, so the check inside the box applies only to
    // firstRun.
    if (entryBefore)
        QVERIFY(autostart.Mauto(false));
    // The callback runs while a box is shown and proves that firstRun asks before it writes any
    // entry. A No answer therefore never leaves a file, even for a moment.
    prompter.whileOpen = [&] { QVERIFY(!QFile::exists(entryPath())); };

    const std::optional<bool> result = autostart.firstRun(appDir.path());
    QCOMPARE(result.has_value(), tick >= 0);
    if (result)
        QCOMPARE(*result, tick == 1);
    QCOMPARE(autostart.isOn(), tick == 1);
    QCOMPARE(prompter.boxes.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(prompter.boxes[0].text, AutostartFirstRunQuestion.toString());
        QCOMPARE(prompter.boxes[0].icon, PromptIcon::Question);
    }

    // The answer is kept once remembered, whatever the answer was.
    QVERIFY(AutostartSwitch::rememberFirstRun(appDir.path()));
    QVERIFY(!autostart.firstRun(appDir.path()));
    QCOMPARE(prompter.boxes.size(), asked ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
