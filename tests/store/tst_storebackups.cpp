// The daily copies of the store and the way back from a damaged file: one copy a day, seven
// kept, damaged ones never chosen, and a restore that keeps the damaged file.

#include "store/database.h"
#include "store/storebackups.h"
#include "store/taskstore.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <sys/stat.h>

using namespace velmora;
using velmora::test::at;
using velmora::test::dailyTask;

namespace {

// Overwrites bytes in the middle of the file, as a failing disk does.
void damage(const QString &path, qint64 offset)
{
    // Sixteen 'Z' bytes at `offset`. The file must be longer than offset plus 16, so the damage
    // lands inside it and not past its end.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.size() > offset + 16);
    f.seek(offset);
    f.write(QByteArray(16, 'Z'));
}

// Keeps only the file names, so the list can be compared without the folder.
QStringList namesIn(const QStringList &paths)
{
    QStringList names;
    for (const QString &p : paths)
        names.append(QFileInfo(p).fileName());
    return names;
}

// Members are built in the order written: the clock before the store, which is given it, and the
// folder before the backups that live in it. The clock stands at 2024-03-05 09:00.
struct Fixture {
    test::AppDirFixture dir;
    ManualClock clock { at(2024, 3, 5, 9, 0) };
    TaskStore store { clock };
    StoreBackups backups { dir.path() };

    Fixture()
    {
        // Inside a lambda, a failing QCOMPARE returns from the lambda only, so the constructor
        // still finishes and the failure is recorded.
        [&] { QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened); }();
    }
    void addTasks(int count, const QString &prefix)
    {
        // All inserts go in one batch and are committed together.
        QVERIFY(store.beginBatch());
        for (int i = 0; i < count; ++i)
            QVERIFY(store.insertTask(dailyTask(prefix + QString::number(i), QStringLiteral("2024-03-05 08:00:00"))));
        QVERIFY(store.commitBatch());
    }
};

} // namespace

class TestStoreBackups : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneCopyADaySevenKept();
    void copyHoldsTheTasks();
    void damagedStoreIsFoundAtOpening();
    void damageFoundByTheDailyCopyIsTold();
    void newestGoodCopySkipsDamagedOnes();
    void copiesKeepTheKeyTheyWereMadeWith();
    void restoreKeepsTheDamagedFile();
    void copiesAndRestoredStoreAreTheOwners();
};

void TestStoreBackups::oneCopyADaySevenKept()
{
    Fixture f;
    f.addTasks(3, QStringLiteral("t"));
    // Nine days, each asked for twice. Seven copies remain, the 3rd to the 9th, listed newest
    // first; the 1st and 2nd are gone.
    for (int day = 1; day <= 9; ++day) {
        QVERIFY(f.backups.makeDaily(f.store, QDate(2024, 3, day), test::testPassword(), f.clock));
        // A second call the same day changes nothing.
        QVERIFY(f.backups.makeDaily(f.store, QDate(2024, 3, day), test::testPassword(), f.clock));
    }
    QCOMPARE(namesIn(f.backups.files()),
        (QStringList { u"TavorinMDB-2024-03-09.mdb"_qs, u"TavorinMDB-2024-03-08.mdb"_qs,
            u"TavorinMDB-2024-03-07.mdb"_qs, u"TavorinMDB-2024-03-06.mdb"_qs, u"TavorinMDB-2024-03-05.mdb"_qs,
            u"TavorinMDB-2024-03-04.mdb"_qs, u"TavorinMDB-2024-03-03.mdb"_qs }));
    // Checks that no file with the ".part" suffix is left beside a kept copy.
    QVERIFY(!QFile::exists(f.backups.fileFor(QDate(2024, 3, 3)) + u".part"));
}

void TestStoreBackups::copyHoldsTheTasks()
{
    Fixture f;
    f.addTasks(50, QStringLiteral("copied "));
    QVERIFY(f.backups.makeDaily(f.store, QDate(2024, 3, 5), test::testPassword(), f.clock));
    TaskStore copy(f.clock);
    QVERIFY(copy.open(f.backups.fileFor(QDate(2024, 3, 5)), test::testPassword()));
    QCOMPARE(copy.allTasksNewestFirst()->size(), size_t(50));
    // Keyed like the store: without the password it is unreadable.
    TaskStore stranger(f.clock);
    // Without the store's password the same copy fails to open.
    QVERIFY(!stranger.open(f.backups.fileFor(QDate(2024, 3, 5)), "guess"));
}

void TestStoreBackups::damagedStoreIsFoundAtOpening()
{
    Fixture f;
    f.addTasks(500, QStringLiteral("t"));
    f.store.close();
    // The bytes go 100 past the 20 KiB mark of a store holding 500 tasks, after the store is
    // closed.
    damage(f.dir.databasePath(), 20 * 1024 + 100);
    const QByteArray before = test::fileHash(f.dir.databasePath());
    TaskStore store(f.clock);
    // The damage is found while opening, the store stays closed, and the hash shows the damaged
    // file was left unchanged.
    QCOMPARE(store.openAtStartup(f.dir.path(), test::testPassword()), StoreOpening::Corrupt);
    QVERIFY(!store.isOpen());
    QCOMPARE(test::fileHash(f.dir.databasePath()), before);
}

void TestStoreBackups::damageFoundByTheDailyCopyIsTold()
{
    Fixture f;
    f.addTasks(500, QStringLiteral("t"));
    // This time the store is still open when its file is damaged.
    damage(f.dir.databasePath(), 20 * 1024 + 100);
    // Pages already read stay in memory; the copy must read the file as it now is.
    QVERIFY(f.store.database().execute(u"PRAGMA shrink_memory"));
    // The copy fails, the store records that it saw corruption, and no copy for the day is left
    // behind.
    QVERIFY(!f.backups.makeDaily(f.store, QDate(2024, 3, 5), test::testPassword(), f.clock));
    QVERIFY(f.store.corruptionSeen());
    QVERIFY(!QFile::exists(f.backups.fileFor(QDate(2024, 3, 5))));
}

void TestStoreBackups::newestGoodCopySkipsDamagedOnes()
{
    Fixture f;
    f.addTasks(300, QStringLiteral("t"));
    // With no copies made yet, there is nothing to choose.
    QVERIFY(!f.backups.newestGood({ test::testPassword() }, f.clock));
    QVERIFY(f.backups.makeDaily(f.store, QDate(2024, 3, 4), test::testPassword(), f.clock));
    QVERIFY(f.backups.makeDaily(f.store, QDate(2024, 3, 5), test::testPassword(), f.clock));
    // Damaging the newer copy makes the 4th the newest good one, returned with the key that opened
    // it.
    damage(f.backups.fileFor(QDate(2024, 3, 5)), 12 * 1024 + 7);
    const auto good = f.backups.newestGood({ test::testPassword() }, f.clock);
    QVERIFY(good);
    QCOMPARE(good->file, f.backups.fileFor(QDate(2024, 3, 4)));
    QCOMPARE(good->key, test::testPassword());
}

void TestStoreBackups::copiesKeepTheKeyTheyWereMadeWith()
{
    Fixture f;
    f.addTasks(20, QStringLiteral("t"));
    QVERIFY(f.backups.makeDaily(f.store, QDate(2024, 3, 4), test::testPassword(), f.clock));
    const QByteArray own = "x'00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff'";
    // From here on the store is keyed with `own`, and the second copy is made with it.
    QVERIFY(f.store.database().rekey(own));
    QVERIFY(f.backups.makeDaily(f.store, QDate(2024, 3, 5), own, f.clock));

    // Every key is tried on each copy, newest copy first.
    auto good = f.backups.newestGood({ test::testPassword(), own }, f.clock);
    QVERIFY(good);
    QCOMPARE(good->file, f.backups.fileFor(QDate(2024, 3, 5)));
    QCOMPARE(good->key, own);
    // Without the new key, the copy from before the change is the newest that opens.
    good = f.backups.newestGood({ test::testPassword() }, f.clock);
    QVERIFY(good);
    QCOMPARE(good->file, f.backups.fileFor(QDate(2024, 3, 4)));
    QCOMPARE(good->key, test::testPassword());

    // The store itself opens with the new key only.
    f.store.close();
    TaskStore reopened(f.clock);
    // The old password no longer opens the store; the new key does, and all 20 tasks are there.
    QCOMPARE(reopened.openAtStartup(f.dir.path(), test::testPassword()), StoreOpening::Unreadable);
    QCOMPARE(reopened.openAtStartup(f.dir.path(), own), StoreOpening::Opened);
    QCOMPARE(reopened.allTasksNewestFirst()->size(), size_t(20));
}

void TestStoreBackups::restoreKeepsTheDamagedFile()
{
    Fixture f;
    f.addTasks(200, QStringLiteral("kept "));
    QVERIFY(f.backups.makeDaily(f.store, QDate(2024, 3, 5), test::testPassword(), f.clock));
    f.store.close();
    damage(f.dir.databasePath(), 16 * 1024 + 3);
    const QByteArray damagedHash = test::fileHash(f.dir.databasePath());

    // The copy is put in the store's place. The damaged file is kept beside it under the store's
    // name plus ".damaged-" and the given stamp, and its path is returned.
    const auto kept = StoreBackups::restore(
        f.backups.fileFor(QDate(2024, 3, 5)), f.dir.databasePath(), QStringLiteral("20240305-090000"));
    QVERIFY(kept);
    QCOMPARE(QFileInfo(*kept).fileName(), u"TavorinMDB.mdb.damaged-20240305-090000"_qs);
    // The kept file is byte for byte the damaged one, and the restored store opens with all 200
    // tasks.
    QCOMPARE(test::fileHash(*kept), damagedHash);
    TaskStore restored(f.clock);
    QCOMPARE(restored.openAtStartup(f.dir.path(), test::testPassword()), StoreOpening::Opened);
    QCOMPARE(restored.allTasksNewestFirst()->size(), size_t(200));
}

void TestStoreBackups::copiesAndRestoredStoreAreTheOwners()
{
    // As a user's shell leaves it: new files readable by all unless made otherwise.
    const auto restoreUmask = qScopeGuard([previous = ::umask(022)] { ::umask(previous); });
    Fixture f;
    QVERIFY(f.backups.makeDaily(f.store, QDate(2024, 3, 5), test::testPassword(), f.clock));
    // True when no group or other permission bit is set.
    const auto ownerOnly = [](const QString &path) {
        return (QFile::permissions(path)
                   & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                       | QFileDevice::WriteOther | QFileDevice::ExeOther))
            == 0;
    };
    QVERIFY(ownerOnly(f.backups.folder()));
    QVERIFY(ownerOnly(f.backups.fileFor(QDate(2024, 3, 5))));
    // A copy left readable by an earlier version gives a store that is not.
    QVERIFY(QFile::setPermissions(f.backups.fileFor(QDate(2024, 3, 5)),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    f.store.close();
    QVERIFY(StoreBackups::restore(
        f.backups.fileFor(QDate(2024, 3, 5)), f.dir.databasePath(), QStringLiteral("20240305-090000")));
    // The restored store is still owner-only, and the owner can still write to it.
    QVERIFY(ownerOnly(f.dir.databasePath()));
    QVERIFY(QFile::permissions(f.dir.databasePath()) & QFileDevice::WriteOwner);
    // A store made anew, and the journal of a write to it.
    const QString made = f.dir.filePath(QStringLiteral("made.mdb"));
    // A store made anew is owner-only too.
    QVERIFY(TaskStore::createEmpty(made, test::testPassword(), f.clock));
    QVERIFY(ownerOnly(made));
    store::Database db;
    QVERIFY(db.open(made, test::testPassword(), f.clock, store::Database::Mode::OpenExisting));
    // BEGIN IMMEDIATE followed by a schema change makes SQLite write its rollback journal beside
    // the file before any commit, so the journal's mode can be checked. The ROLLBACK then discards
    // the change.
    QVERIFY(db.execute(u"BEGIN IMMEDIATE"));
    QVERIFY(db.execute(u"CREATE TABLE scratch(a)"));
    QVERIFY(QFile::exists(made + u"-journal"));
    QVERIFY(ownerOnly(made + u"-journal"));
    QVERIFY(db.execute(u"ROLLBACK"));
}

QTEST_GUILESS_MAIN(TestStoreBackups)
#include "tst_storebackups.moc"
