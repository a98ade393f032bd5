// Where a run keeps its data and finds its shipped files: beside a portable program, in the
// user's data folder for an installed one, in VELMORA_HOME when set; and a first start of an
// installed program that makes its store from the shipped empty one and rings with the
// shipped sounds.

#include "app/appfolders.h"
#include "app/velmoraapp.h"
#include "remind/ui/formring.h"
#include "support/apprun.h"

#include <QApplication>
#include <QTest>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

// Every sound a reminder window plays, by path.
class RecordingSound final : public SoundOutput {
public:
    explicit RecordingSound(QStringList &played)
        : m_played(played)
    {
    }
    void play(const QString &path, Repeat) override { m_played.append(path); }
    void stop() override { }

private:
    QStringList &m_played;
};

} // namespace

class TestAppFolders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void foldersFollowTheLayout_data();
    void foldersFollowTheLayout();
    void firstStartCopiesTheEmptyStore();
    void dataFolderKeepsItsOwnCopy();
    void failuresAreReported_data();
    void failuresAreReported();
    void installedRunUsesBothFolders();

private:
    // root/portable: a program folder with Pro_mdbs/ beside the executable; root/usr/bin: an
    // installed program's folder, with root/usr/share/velmora beside it.
    QTemporaryDir m_root;
};

void TestAppFolders::initTestCase()
{
    QVERIFY(QDir(m_root.path()).mkpath(u"portable/Pro_mdbs"_s));
    QVERIFY(QDir(m_root.path()).mkpath(u"usr/bin"_s));
    QVERIFY(QDir(m_root.path()).mkpath(u"usr/share/velmora/Pro_mdbs"_s));
}

void TestAppFolders::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    QTest::qWait(0);
}

void TestAppFolders::foldersFollowTheLayout_data()
{
    // Folders relative to the test's root; "home" empty is VELMORA_HOME unset.
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("resources");

    QTest::newRow("portable folder that can be written")
        << u"portable"_s << true << QString() << u"portable"_s << u"portable"_s;
    QTest::newRow("portable folder that cannot be written")
        << u"portable"_s << false << QString() << u"xdg/velmora"_s << u"portable"_s;
    QTest::newRow("installed, bin/ read-only")
        << u"usr/bin"_s << false << QString() << u"xdg/velmora"_s << u"usr/share/velmora"_s;
    // root may write /usr/bin; its data must not land there.
    QTest::newRow("installed, bin/ writable")
        << u"usr/bin"_s << true << QString() << u"xdg/velmora"_s << u"usr/share/velmora"_s;
    QTest::newRow("VELMORA_HOME, portable program") << u"portable"_s << true << u"mine"_s << u"mine"_s << u"portable"_s;
    QTest::newRow("VELMORA_HOME, installed program")
        << u"usr/bin"_s << false << u"mine"_s << u"mine"_s << u"usr/share/velmora"_s;
}

void TestAppFolders::foldersFollowTheLayout()
{
    QFETCH(QString, program);
    QFETCH(bool, writable);
    QFETCH(QString, home);
    QFETCH(QString, data);
    QFETCH(QString, resources);

    const QDir root(m_root.path());
    const AppFolders folders = resolveAppFolders(root.filePath(program), writable,
        home.isEmpty() ? QString() : root.filePath(home), root.filePath(u"xdg/velmora"_s));
    QCOMPARE(folders.data, root.filePath(data));
    QCOMPARE(folders.resources, root.filePath(resources));
}

void TestAppFolders::firstStartCopiesTheEmptyStore()
{
    QTemporaryDir dir;
    const QString shipped = dir.filePath(u"share/Pro_mdbs/TavorinMDB.BAK"_s);
    test::writeFile(shipped, "empty store");
    // An installed file is read-only; the user's copy must not be.
    QVERIFY(QFile::setPermissions(shipped, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const AppFolders folders { dir.filePath(u"data/velmora"_s), dir.filePath(u"share"_s) };

    QVERIFY(prepareDataFolder(folders));
    const QString copy = dir.filePath(u"data/velmora/Pro_mdbs/TavorinMDB.BAK"_s);
    QCOMPARE(test::readFile(copy), QByteArray("empty store"));
    QVERIFY(QFile::permissions(copy) & QFileDevice::WriteOwner);
    // The database itself is the store's to make from the copy.
    QVERIFY(!QFileInfo::exists(dir.filePath(u"data/velmora/Pro_mdbs/TavorinMDB.mdb"_s)));
}

void TestAppFolders::dataFolderKeepsItsOwnCopy()
{
    QTemporaryDir dir;
    test::writeFile(dir.filePath(u"share/Pro_mdbs/TavorinMDB.BAK"_s), "newer empty store");
    test::writeFile(dir.filePath(u"data/Pro_mdbs/TavorinMDB.BAK"_s), "the user's");
    QVERIFY(prepareDataFolder({ dir.filePath(u"data"_s), dir.filePath(u"share"_s) }));
    QCOMPARE(test::readFile(dir.filePath(u"data/Pro_mdbs/TavorinMDB.BAK"_s)), QByteArray("the user's"));

    // A portable folder is both: nothing to copy.
    QVERIFY(prepareDataFolder({ dir.filePath(u"share"_s), dir.filePath(u"share"_s) }));
    QCOMPARE(test::readFile(dir.filePath(u"share/Pro_mdbs/TavorinMDB.BAK"_s)), QByteArray("newer empty store"));
}

void TestAppFolders::failuresAreReported_data()
{
    QTest::addColumn<bool>("blockData");
    QTest::newRow("no shipped empty store") << false;
    QTest::newRow("data folder cannot be made") << true;
}

void TestAppFolders::failuresAreReported()
{
    QFETCH(bool, blockData);
    QTemporaryDir dir;
    if (blockData) {
        test::writeFile(dir.filePath(u"share/Pro_mdbs/TavorinMDB.BAK"_s), "empty store");
        // A file where the data folder should be.
        test::writeFile(dir.filePath(u"data"_s), "");
    }
    QVERIFY(!prepareDataFolder({ dir.filePath(u"data"_s), dir.filePath(u"share"_s) }));
}

void TestAppFolders::installedRunUsesBothFolders()
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    const QString resources = root.filePath(u"usr/share/velmora"_s);
    QVERIFY(QDir().mkpath(resources + u"/Pro_mdbs"_s));
    ManualClock clock(test::at(2024, 3, 5, 21, 59, 59));
    QVERIFY(TaskStore::createEmpty(resources + u"/Pro_mdbs/TavorinMDB.BAK"_s, test::testPassword(), clock));
    const AppFolders folders { root.filePath(u"data/velmora"_s), resources };
    QVERIFY(prepareDataFolder(folders));

    test::RecordingPrompter prompter;
    LockFileInstanceLock lock(folders.data);
    test::RecordingOpener files;
    test::RecordingPower power;
    XdgAutostart autostart(root.filePath(u"config/autostart/velmora.desktop"_s));
    test::RecordingUrlOpener urls;
    test::AnsweringFileChooser chooser;
    SleepMonitor sleepMonitor;
    QStringList played;
    const SoundOutputFactory sounds = [&played] { return std::make_unique<RecordingSound>(played); };
    VelmoraApp app({ clock, prompter, lock, files, power, autostart, urls, chooser, &sleepMonitor, sounds, folders.data,
        folders.resources, test::testPassword() });
    QCOMPARE(app.start({}), VelmoraApp::Start::Running);
    QVERIFY(QFileInfo::exists(root.filePath(u"data/velmora/Pro_mdbs/TavorinMDB.mdb"_s)));

    TaskRecord task = test::dailyTask(u"喝水"_s, u"2024-03-05 22:00:00"_s);
    task.Ttime = u"22:00"_s;
    task.Tsound = u"App.Path\\Sound\\音铃声.WAV"_s;
    QVERIFY(app.store().insertTask(task));
    clock.advanceSeconds(1);
    app.scan().tick();
    QCOMPARE(test::AppRun::rings().size(), 1);
    QCOMPARE(played, QStringList { resources + u"/Sound/音铃声.WAV"_s });

    // Nothing the run writes goes among the shipped files.
    QCOMPARE(QDir(resources).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList { u"Pro_mdbs"_s });
    QCOMPARE(QDir(resources + u"/Pro_mdbs"_s).entryList(QDir::Files), QStringList { u"TavorinMDB.BAK"_s });
}

QTEST_MAIN(TestAppFolders)
#include "tst_appfolders.moc"
