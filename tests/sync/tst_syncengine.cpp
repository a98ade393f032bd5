// Two homes, each with its own store, sharing one calendar on a private Radicale: what one home
// changes reaches the other, conflicts keep both versions, and a failed sync leaves each store
// whole.

#include "platform/clock.h"
#include "store/taskstore.h"
#include "support/radicale.h"
#include "support/testsupport.h"
#include "sync/caldavclient.h"
#include "sync/syncengine.h"

#include <QTest>

#include <functional>
#include <memory>
#include <optional>

using namespace velmora;
using velmora::test::at;
using velmora::test::dailyTask;
using namespace Qt::StringLiterals;

namespace {

// One machine: its data folder, store and sync engine.
struct Home {
    explicit Home(const test::Radicale &server, const QString &password = test::Radicale::Password.toString())
        : Home(server.calendarUrl(), password)
    {
    }
    explicit Home(const QUrl &calendar, const QString &password = test::Radicale::Password.toString())
    {
        [&] { QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened); }();
        engine.setAccount(calendar, test::Radicale::User.toString(), password);
        engine.setTimeout(std::chrono::seconds(10));
    }

    SyncReport sync()
    {
        std::optional<SyncReport> report;
        const auto connection
            = QObject::connect(&engine, &SyncEngine::finished, [&](const SyncReport &r) { report = r; });
        engine.start();
        const bool answered = QTest::qWaitFor([&] { return report.has_value(); }, 60000);
        QObject::disconnect(connection);
        if (!answered)
            qWarning("the sync did not finish");
        return report.value_or(SyncReport {});
    }

    TaskId add(const QString &name)
    {
        const auto id = store.insertTask(dailyTask(name, u"2026-12-16 08:00:00"_s));
        if (!id)
            qWarning("insert failed: %s", qPrintable(store.errorString()));
        return id.value_or(0);
    }

    bool rename(const QString &from, const QString &to)
    {
        const auto t = byName(from);
        if (!t)
            return false;
        TaskRecord changed = *t;
        changed.Tname = to;
        return store.updateTask(changed);
    }

    std::optional<TaskRecord> byName(const QString &name)
    {
        const auto all = store.allTasksNewestFirst();
        for (const TaskRecord &t : all.value_or(std::vector<TaskRecord> {})) {
            if (t.Tname == name)
                return t;
        }
        return std::nullopt;
    }

    QStringList names()
    {
        QStringList out;
        const auto all = store.allTasksNewestFirst();
        for (const TaskRecord &t : all.value_or(std::vector<TaskRecord> {}))
            out.append(t.Tname);
        out.sort();
        return out;
    }

    test::AppDirFixture dir;
    ManualClock clock { at(2026, 12, 16, 9, 0) };
    TaskStore store { clock };
    SyncEngine engine { store, clock };
};

// The server's resources and their ETags, read with a client of its own.
// A task made on A and synced to B: both homes and the server hold it.
bool shareTask(Home &a, Home &b, const QString &name)
{
    return a.add(name) && a.sync().ok && b.sync().ok;
}

QHash<QString, QString> serverEtags(const test::Radicale &server)
{
    return test::listedEtags(server).value_or(QHash<QString, QString>());
}

QString lyingScript()
{
    return QStringLiteral(VELMORA_SYNC_TEST_DIR "/lyingcaldav.py");
}

// An event of another program, as it would put it on the server.
QByteArray foreignEvent(const QString &uid, const QString &summary, const QString &description = QString())
{
    QByteArray ics
        = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//other//EN\r\nBEGIN:VEVENT\r\nUID:" + uid.toUtf8()
        + "\r\nDTSTAMP:20261201T000000Z\r\nDTSTART:20261220T080000\r\nSUMMARY:" + summary.toUtf8() + "\r\n";
    if (!description.isEmpty()) {
        // Folded as iCalendar wants: lines of at most 75 octets.
        const QByteArray line = "DESCRIPTION:" + description.toUtf8();
        for (qsizetype i = 0; i < line.size(); i += 74)
            ics += (i == 0 ? "" : " ") + line.mid(i, 74) + "\r\n";
    }
    return ics + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

// Writes a resource as the server's own client would, under If-None-Match: *.
bool putResource(const test::Radicale &server, const QString &name, const QByteArray &ics)
{
    CalDavClient client(server.calendarUrl(), test::Radicale::User.toString(), test::Radicale::Password.toString());
    std::optional<CalDavPutResult> put;
    client.put(name, ics, CalDavWrite::create(), [&](const CalDavPutResult &r) { put = r; });
    return QTest::qWaitFor([&] { return put.has_value(); }, 30000) && put->ok();
}

} // namespace

Q_DECLARE_METATYPE(SyncStage)
Q_DECLARE_METATYPE(SyncLeftOutReason)
Q_DECLARE_METATYPE(SyncRest)

// How the first of two syncs is stopped short.
enum class Stop { ItemCap, ClockSpent, SlowAnswers };
Q_DECLARE_METATYPE(Stop)

class TestSyncEngine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void changesTravelBothWays();
    void conflictKeepsBothVersions();
    void changedAfterTheListingEndsAsConflict();
    void deletionAgainstEdit_data();
    void deletionAgainstEdit();
    void scanWritesAreNotSent();
    void refusedPasswordChangesNothing();
    void serverStoppedMidSync_data();
    void serverStoppedMidSync();
    void refusedStoreWriteAppliesNothing();
    void invalidTokenFallsBackToEtags();
    void requestDuringRunIsQueuedOnce();
    void anotherCollectionStartsAfresh();
    void serverThatRetagsMakesNoConflict_data();
    void serverThatRetagsMakesNoConflict();
    void oneUidOnTwoResourcesDoesNotFlip();
    void otherResourceOfAUidTakesOverWhenTheKeptOneGoes_data();
    void otherResourceOfAUidTakesOverWhenTheKeptOneGoes();
    void itemOverALimitIsLeftOut_data();
    void itemOverALimitIsLeftOut();
    void hugeItemIsCutOffAndLeftOut();
    void stoppedSyncResumes_data();
    void stoppedSyncResumes();
};

void TestSyncEngine::changesTravelBothWays()
{
    test::Radicale server;
    QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
    Home a(server);
    Home b(server);

    QVERIFY(a.add(u"from A"_s));
    QVERIFY(a.add(u"A, to be deleted"_s));
    QVERIFY(b.add(u"B, to be deleted"_s));
    SyncReport r = a.sync();
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.uploaded, 2);
    r = b.sync();
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.received, 2);
    QCOMPARE(r.uploaded, 1);
    QVERIFY(a.sync().ok);
    const QStringList all { u"A, to be deleted"_s, u"B, to be deleted"_s, u"from A"_s };
    QCOMPARE(a.names(), all);
    QCOMPARE(b.names(), all);
    // Same task, same UID on both homes.
    QCOMPARE(a.store.journal().uidOf(a.byName(u"from A"_s)->ID), b.store.journal().uidOf(b.byName(u"from A"_s)->ID));
    // A received task rings at its next occurrence, not at once for its long-past start.
    QCOMPARE(b.byName(u"from A"_s)->TNextDotime, u"2026-12-17 08:00:00"_s);

    // A change on B, deletions on each side.
    QVERIFY(b.rename(u"from A"_s, u"changed on B"_s));
    QVERIFY(a.store.deleteTask(a.byName(u"A, to be deleted"_s)->ID));
    QVERIFY(b.store.deleteTask(b.byName(u"B, to be deleted"_s)->ID));
    QVERIFY(b.sync().ok);
    r = a.sync();
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.conflicts, 0);
    QVERIFY(b.sync().ok);
    QCOMPARE(a.names(), QStringList { u"changed on B"_s });
    QCOMPARE(b.names(), QStringList { u"changed on B"_s });
    QCOMPARE(serverEtags(server).size(), 1);
    QVERIFY(a.store.journal().pendingChanges()->empty());
    QVERIFY(b.store.journal().pendingChanges()->empty());
}

void TestSyncEngine::conflictKeepsBothVersions()
{
    test::Radicale server;
    QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
    Home a(server);
    Home b(server);
    QVERIFY(shareTask(a, b, u"shared"_s));

    QVERIFY(a.rename(u"shared"_s, u"A's version"_s));
    QVERIFY(b.rename(u"shared"_s, u"B's version"_s));
    QVERIFY(a.sync().ok);
    const SyncReport r = b.sync();
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.conflicts, 1);
    QVERIFY(a.sync().ok);

    // The server's version keeps the UID, the other one lives on as a copy, on both homes.
    const QStringList both { u"A's version"_s, u"B's version (冲突副本)"_s };
    QCOMPARE(a.names(), both);
    QCOMPARE(b.names(), both);
    QCOMPARE(a.store.journal().uidOf(a.byName(u"A's version"_s)->ID),
        b.store.journal().uidOf(b.byName(u"A's version"_s)->ID));
    QCOMPARE(serverEtags(server).size(), 2);
    QVERIFY(b.store.journal().pendingChanges()->empty());
}

void TestSyncEngine::changedAfterTheListingEndsAsConflict()
{
    test::Radicale server;
    QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
    Home a(server);
    Home b(server);
    QVERIFY(shareTask(a, b, u"shared"_s));

    // A's change reaches the server after B listed it and before B writes its own: B's write is
    // refused (If-Match), and B settles it as a conflict in the same sync.
    QVERIFY(a.rename(u"shared"_s, u"A's version"_s));
    QVERIFY(b.rename(u"shared"_s, u"B's version"_s));
    bool once = false;
    b.engine.setStageHook([&](SyncStage s) {
        if (s == SyncStage::Uploading && !once) {
            once = true;
            QVERIFY(a.sync().ok);
        }
    });
    const SyncReport r = b.sync();
    QVERIFY2(r.ok, qPrintable(r.message));
    QVERIFY(once);
    QCOMPARE(r.conflicts, 1);
    QVERIFY(a.sync().ok);
    const QStringList both { u"A's version"_s, u"B's version (冲突副本)"_s };
    QCOMPARE(a.names(), both);
    QCOMPARE(b.names(), both);
}

void TestSyncEngine::deletionAgainstEdit_data()
{
    QTest::addColumn<bool>("firstDeletes");
    QTest::addColumn<QString>("survivor");

    // Either way nothing is lost: the edit survives, as the server's version or as a new one.
    QTest::newRow("deleted on the server, edited here") << true << u"edited"_s;
    QTest::newRow("deleted here, edited on the server") << false << u"edited"_s;
}

void TestSyncEngine::deletionAgainstEdit()
{
    QFETCH(bool, firstDeletes);
    QFETCH(QString, survivor);
    test::Radicale server;
    QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
    Home a(server);
    Home b(server);
    QVERIFY(shareTask(a, b, u"shared"_s));

    // The first home to sync gets its change onto the server; the second one meets it.
    Home &deleter = firstDeletes ? a : b;
    Home &editor = firstDeletes ? b : a;
    QVERIFY(deleter.store.deleteTask(deleter.byName(u"shared"_s)->ID));
    QVERIFY(editor.rename(u"shared"_s, u"edited"_s));
    QVERIFY(a.sync().ok);
    const SyncReport r = b.sync();
    QVERIFY2(r.ok, qPrintable(r.message));
    QVERIFY(a.sync().ok);
    QCOMPARE(a.names(), QStringList { survivor });
    QCOMPARE(b.names(), QStringList { survivor });
    QCOMPARE(serverEtags(server).size(), 1);
}

void TestSyncEngine::scanWritesAreNotSent()
{
    test::Radicale server;
    QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
    Home a(server);
    const TaskId id = a.add(u"ringing"_s);
    QVERIFY(a.sync().ok);
    const auto before = serverEtags(server);
    QCOMPARE(before.size(), 1);

    // The scan takes the task, rings it and moves it on; a snooze as well.
    QVERIFY(a.store.markTask(id));
    QVERIFY(a.store.reschedule(id, at(2026, 12, 17, 8, 0)));
    QVERIFY(a.store.snooze(id, 10));
    const SyncReport r = a.sync();
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.uploaded, 0);
    QCOMPARE(serverEtags(server), before);
}

void TestSyncEngine::refusedPasswordChangesNothing()
{
    test::Radicale server;
    QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
    Home a(server);
    QVERIFY(a.add(u"on the server"_s));
    QVERIFY(a.sync().ok);

    Home wrong(server, u"not the password"_s);
    QVERIFY(wrong.add(u"local"_s));
    const SyncReport r = wrong.sync();
    QVERIFY(!r.ok);
    QCOMPARE(r.error, CalDavError::AuthRefused);
    QVERIFY(!r.message.isEmpty());
    QCOMPARE(wrong.names(), QStringList { u"local"_s });
    QCOMPARE(wrong.store.journal().pendingChanges()->size(), size_t(1));
    QVERIFY(wrong.store.journal().syncState()->isEmpty());
    QCOMPARE(serverEtags(server).size(), 1);
}

void TestSyncEngine::serverStoppedMidSync_data()
{
    QTest::addColumn<SyncStage>("stopAt");
    QTest::addColumn<QStringList>("namesAfterFailure");

    // Listed, not yet fetched: nothing of the server's is in the store.
    QTest::newRow("before fetching") << SyncStage::Fetching << QStringList { u"B's"_s };
    // The server's changes are in, whole; B's own task waits to be sent.
    QTest::newRow("before uploading") << SyncStage::Uploading << QStringList { u"A1"_s, u"A2"_s, u"A3"_s, u"B's"_s };
}

void TestSyncEngine::serverStoppedMidSync()
{
    QFETCH(SyncStage, stopAt);
    QFETCH(QStringList, namesAfterFailure);
    test::Radicale server;
    QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
    Home a(server);
    Home b(server);
    for (const QString &name : { u"A1"_s, u"A2"_s, u"A3"_s })
        QVERIFY(a.add(name));
    QVERIFY(a.sync().ok);
    QVERIFY(b.add(u"B's"_s));

    b.engine.setStageHook([&](SyncStage s) {
        if (s == stopAt)
            server.stop();
    });
    const SyncReport failed = b.sync();
    QVERIFY(!failed.ok);
    QCOMPARE(failed.error, CalDavError::Unreachable);
    QCOMPARE(b.names(), namesAfterFailure);
    QCOMPARE(b.store.journal().pendingChanges()->size(), size_t(1));

    b.engine.setStageHook({});
    QVERIFY(server.start());
    const SyncReport r = b.sync();
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.uploaded, 1);
    QVERIFY(a.sync().ok);
    const QStringList all { u"A1"_s, u"A2"_s, u"A3"_s, u"B's"_s };
    QCOMPARE(a.names(), all);
    QCOMPARE(b.names(), all);
    QVERIFY(b.store.journal().pendingChanges()->empty());
}

void TestSyncEngine::refusedStoreWriteAppliesNothing()
{
    test::Radicale server;
    QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
    Home a(server);
    for (const QString &name : { u"first"_s, u"second"_s, u"refused"_s })
        QVERIFY(a.add(name));
    QVERIFY(a.sync().ok);

    Home b(server);
    QVERIFY(b.store.database().execute(u"CREATE TRIGGER refuse BEFORE INSERT ON timedata WHEN NEW.Tname='refused' "
                                       u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
    const SyncReport failed = b.sync();
    QVERIFY(!failed.ok);
    QCOMPARE(failed.error, CalDavError::None);
    QVERIFY(b.names().isEmpty());
    QVERIFY(!b.store.journal().syncState()->contains(u"token"_s));

    QVERIFY(b.store.database().execute(u"DROP TRIGGER refuse"_s));
    QVERIFY(b.sync().ok);
    QCOMPARE(b.names(), (QStringList { u"first"_s, u"refused"_s, u"second"_s }));
}

void TestSyncEngine::invalidTokenFallsBackToEtags()
{
    test::Radicale server;
    QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
    Home a(server);
    Home b(server);
    QVERIFY(a.add(u"kept"_s));
    QVERIFY(a.add(u"deleted"_s));
    QVERIFY(a.sync().ok);
    QVERIFY(b.sync().ok);

    QVERIFY(a.rename(u"kept"_s, u"changed"_s));
    QVERIFY(a.store.deleteTask(a.byName(u"deleted"_s)->ID));
    QVERIFY(a.sync().ok);
    // A token the server never gave: the listing of every ETag finds the change and the deletion.
    QVERIFY(b.store.journal().setSyncState(u"token"_s, u"http://radicale.org/ns/sync/unknown"_s));
    const SyncReport r = b.sync();
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.received, 2);
    QCOMPARE(r.uploaded, 0);
    QCOMPARE(b.names(), QStringList { u"changed"_s });
    QVERIFY(b.store.journal().syncState()->value(u"token"_s) != u"http://radicale.org/ns/sync/unknown"_s);
}

void TestSyncEngine::requestDuringRunIsQueuedOnce()
{
    test::Radicale server;
    QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
    Home a(server);
    QVERIFY(a.add(u"one"_s));
    int runs = 0;
    QObject::connect(&a.engine, &SyncEngine::finished, [&](const SyncReport &r) {
        QVERIFY2(r.ok, qPrintable(r.message));
        ++runs;
    });
    a.engine.start();
    QVERIFY(a.engine.isRunning());
    a.engine.start();
    a.engine.start();
    QVERIFY(QTest::qWaitFor([&] { return runs == 2 && !a.engine.isRunning(); }, 60000));
    QTest::qWait(200);
    QCOMPARE(runs, 2);
}

void TestSyncEngine::anotherCollectionStartsAfresh()
{
    test::Radicale server;
    QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
    Home a(server);
    QVERIFY(a.add(u"one"_s));
    QVERIFY(a.add(u"two"_s));
    QVERIFY(a.sync().ok);

    // What the store knows of the first calendar says nothing of the second: every task goes
    // there as new, and none is taken for deleted because the second calendar lacks it.
    const auto user = test::Radicale::User.toString();
    const auto password = test::Radicale::Password.toString();
    a.engine.setAccount(server.calendarUrl(u"other"_s), user, password);
    SyncReport r = a.sync();
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.uploaded, 2);
    QCOMPARE(a.names(), (QStringList { u"one"_s, u"two"_s }));

    // Back to the first one, which has the same tasks: taken as they are, no conflict copies.
    a.engine.setAccount(server.calendarUrl(), user, password);
    r = a.sync();
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.conflicts, 0);
    QCOMPARE(r.uploaded, 0);
    QCOMPARE(a.names(), (QStringList { u"one"_s, u"two"_s }));
    QCOMPARE(serverEtags(server).size(), 2);
}

void TestSyncEngine::serverThatRetagsMakesNoConflict_data()
{
    QTest::addColumn<bool>("syncTokens");
    // Every sync lists every resource, each under a new ETag.
    QTest::newRow("without sync tokens") << false;
    // The token is lost once, so that one listing names everything under new ETags.
    QTest::newRow("with sync tokens") << true;
}

void TestSyncEngine::serverThatRetagsMakesNoConflict()
{
    QFETCH(bool, syncTokens);
    test::Radicale server;
    QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
    test::LyingCalDav liar(server, lyingScript());
    QVERIFY2(liar.ok(), qPrintable(liar.errorOutput()));
    QVERIFY(liar.behave(syncTokens ? QStringList { u"retag"_s } : QStringList { u"retag"_s, u"no-sync-collection"_s }));
    Home a(liar.calendarUrl());
    Home b(liar.calendarUrl());
    QVERIFY(a.add(u"other"_s));
    QVERIFY(shareTask(a, b, u"shared"_s));

    // An edit on B while the server had nothing new: it goes out as it is.
    QVERIFY(b.rename(u"shared"_s, u"edited on B"_s));
    if (syncTokens)
        QVERIFY(b.store.journal().setSyncState(u"token"_s, u"http://radicale.org/ns/sync/unknown"_s));
    SyncReport r = b.sync();
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.conflicts, 0);
    QCOMPARE(r.received, 0);
    QCOMPARE(r.uploaded, 1);
    const QStringList names { u"edited on B"_s, u"other"_s };
    QCOMPARE(b.names(), names);
    QVERIFY(b.store.journal().pendingChanges()->empty());
    r = a.sync();
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.conflicts, 0);
    QCOMPARE(r.received, 1);
    QCOMPARE(a.names(), names);

    // Nothing changed since: nothing is taken, and where the server keeps tokens nothing is fetched.
    // B's own write, listed under another ETag than its answer gave: fetched once, and the same.
    r = b.sync();
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.received, 0);
    QCOMPARE(r.conflicts, 0);
    const qsizetype fetched = liar.fetchedHrefs().size();
    r = b.sync();
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.received, 0);
    QCOMPARE(r.conflicts, 0);
    QCOMPARE(r.uploaded, 0);
    QCOMPARE(b.names(), names);
    if (syncTokens)
        QCOMPARE(liar.fetchedHrefs().size(), fetched);
    QCOMPARE(serverEtags(server).size(), 2);
}

void TestSyncEngine::oneUidOnTwoResourcesDoesNotFlip()
{
    test::Radicale server;
    QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
    // Every sync lists every resource, so that both come up each time.
    test::LyingCalDav liar(server, lyingScript());
    QVERIFY2(liar.ok(), qPrintable(liar.errorOutput()));
    QVERIFY(liar.behave({ u"no-sync-collection"_s }));
    Home b(liar.calendarUrl());
    QVERIFY(b.sync().ok);
    // The server refuses a second resource with a UID it has: written beside it instead.
    const QString folder = server.calendarFolder();
    test::writeFile(folder + u"/dup-a.ics"_s, foreignEvent(u"one-uid"_s, u"version a"_s));
    test::writeFile(folder + u"/dup-b.ics"_s, foreignEvent(u"one-uid"_s, u"version b"_s));

    for (int run = 0; run < 3; ++run) {
        const SyncReport r = b.sync();
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.received, run == 0 ? 1 : 0);
        QCOMPARE(b.names(), QStringList { u"version a"_s });
        QCOMPARE(r.leftOut.size(), 1);
        QCOMPARE(r.leftOut[0].reason, SyncLeftOutReason::SharedUid);
        QVERIFY(r.leftOut[0].href.endsWith(u"/dup-b.ics"));
        QVERIFY(r.leftOut[0].keptHref.endsWith(u"/dup-a.ics"));
        QVERIFY2(r.summaryText().contains(u"version b：两个条目使用同一个UID，同步的是 dup-a.ics，dup-b.ics 未同步"),
            qPrintable(r.summaryText()));
    }

    // An edit goes to the resource kept; the other one stays as it was.
    const QByteArray other = test::readFile(folder + u"/dup-b.ics"_s);
    QVERIFY(b.rename(u"version a"_s, u"edited"_s));
    const SyncReport r = b.sync();
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.uploaded, 1);
    QVERIFY(test::readFile(folder + u"/dup-a.ics"_s).contains("SUMMARY:edited"));
    QCOMPARE(test::readFile(folder + u"/dup-b.ics"_s), other);
    QCOMPARE(b.names(), QStringList { u"edited"_s });
}

void TestSyncEngine::otherResourceOfAUidTakesOverWhenTheKeptOneGoes_data()
{
    QTest::addColumn<bool>("syncTokens");
    QTest::newRow("listing every ETag") << false;
    QTest::newRow("listing changes since a token") << true;
}

void TestSyncEngine::otherResourceOfAUidTakesOverWhenTheKeptOneGoes()
{
    QFETCH(bool, syncTokens);
    test::Radicale server;
    QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
    test::LyingCalDav liar(server, lyingScript());
    QVERIFY2(liar.ok(), qPrintable(liar.errorOutput()));
    if (!syncTokens)
        QVERIFY(liar.behave({ u"no-sync-collection"_s }));
    Home b(liar.calendarUrl());
    QVERIFY(b.sync().ok);
    const QString folder = server.calendarFolder();
    test::writeFile(folder + u"/dup-a.ics"_s, foreignEvent(u"one-uid"_s, u"version a"_s));
    test::writeFile(folder + u"/dup-b.ics"_s, foreignEvent(u"one-uid"_s, u"version b"_s));
    SyncReport r = b.sync();
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(b.names(), QStringList { u"version a"_s });
    QCOMPARE(r.leftOut.size(), 1);

    // Deleted by another program: the task stays, as the other resource has it.
    QVERIFY(QFile::remove(folder + u"/dup-a.ics"_s));
    r = b.sync();
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.received, 1);
    QCOMPARE(b.names(), QStringList { u"version b"_s });
    QVERIFY(r.leftOut.isEmpty());
    QVERIFY(b.store.journal().pendingChanges()->empty());

    // And it is the one synced from now on.
    QVERIFY(b.rename(u"version b"_s, u"edited"_s));
    r = b.sync();
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.uploaded, 1);
    QVERIFY(test::readFile(folder + u"/dup-b.ics"_s).contains("SUMMARY:edited"));
    QCOMPARE(serverEtags(server).size(), 1);
}

void TestSyncEngine::itemOverALimitIsLeftOut_data()
{
    QTest::addColumn<qint64>("maxItemBytes");
    QTest::addColumn<SyncLeftOutReason>("reason");
    QTest::addColumn<QString>("line");

    // The same resource, with a note of 100 000 characters.
    QTest::newRow("larger than one item may be")
        << qint64(64 * 1024) << SyncLeftOutReason::TooLarge << u"big.ics：大于 0.0625 MB，未同步"_s;
    QTest::newRow("texts longer than a task keeps")
        << SyncLimits().maxItemBytes << SyncLeftOutReason::TooLong << u"big：文字超过 65536 个字符，未同步"_s;
}

void TestSyncEngine::itemOverALimitIsLeftOut()
{
    QFETCH(qint64, maxItemBytes);
    QFETCH(SyncLeftOutReason, reason);
    QFETCH(QString, line);
    test::Radicale server;
    QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
    // Every sync lists every resource: the one left alone comes up each time.
    test::LyingCalDav liar(server, lyingScript());
    QVERIFY2(liar.ok(), qPrintable(liar.errorOutput()));
    QVERIFY(liar.behave({ u"no-sync-collection"_s }));
    Home a(server);
    QVERIFY(a.add(u"small"_s));
    QVERIFY(a.sync().ok);
    QVERIFY(putResource(server, u"big.ics"_s, foreignEvent(u"big"_s, u"big"_s, QString(100000, u'x'))));

    Home b(liar.calendarUrl());
    SyncLimits limits;
    limits.maxItemBytes = maxItemBytes;
    b.engine.setLimits(limits);
    for (int run = 0; run < 2; ++run) {
        const qsizetype fetched = liar.fetchedHrefs().size();
        const SyncReport r = b.sync();
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.received, run == 0 ? 1 : 0);
        QCOMPARE(b.names(), QStringList { u"small"_s });
        // Told at every sync while it is there, downloaded again only when it changes.
        QCOMPARE(r.leftOut.size(), 1);
        QCOMPARE(r.leftOut[0].reason, reason);
        QVERIFY(r.leftOut[0].href.endsWith(u"/big.ics"));
        QVERIFY2(r.summaryText().split(u'\n').contains(line), qPrintable(r.summaryText()));
        if (run > 0)
            QCOMPARE(liar.fetchedHrefs().size(), fetched);
    }
    QVERIFY(b.store.journal().pendingChanges()->empty());
    QCOMPARE(serverEtags(server).size(), 2);
}

void TestSyncEngine::hugeItemIsCutOffAndLeftOut()
{
    test::Radicale server;
    QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
    // 256 MB, sent as a stream for as long as the client reads.
    test::LyingCalDav liar(server, lyingScript());
    QVERIFY2(liar.ok(), qPrintable(liar.errorOutput()));
    QVERIFY(liar.behave({ u"huge 256"_s }));
    Home a(server);
    QVERIFY(a.add(u"small"_s));
    QVERIFY(a.sync().ok);

    Home b(liar.calendarUrl());
    SyncReport r = b.sync();
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.received, 1);
    QCOMPARE(b.names(), QStringList { u"small"_s });
    QCOMPARE(r.leftOut.size(), 1);
    QCOMPARE(r.leftOut[0].reason, SyncLeftOutReason::TooLarge);
    QVERIFY2(r.summaryText().split(u'\n').contains(u"huge.ics：大于 4 MB，未同步"), qPrintable(r.summaryText()));
    // Each download stopped well before its end. What went out past the cap also filled the
    // sockets' buffers (here up to 32 MB to receive and 4 MB to send), and Qt's network thread
    // reads on until the abort lands, which on a loaded machine takes tens of MB more: the bound
    // is half the whole, not a figure that holds only on an idle machine.
    const auto sent = [&liar] {
        QList<qint64> out;
        for (const QByteArray &line : liar.requests()) {
            if (line.startsWith("huge-sent "))
                out.append(line.mid(10).toLongLong());
        }
        return out;
    };
    QTRY_VERIFY(!sent().isEmpty());
#ifndef __SANITIZE_ADDRESS__
    // How much went out depends on the client's main thread keeping up: an instrumented build is
    // slow enough for the network thread to read on past its buffer before the abort lands.
    for (const qint64 bytes : sent())
        QVERIFY2(bytes < 128 * 1024 * 1024, qPrintable(QString::number(bytes)));
#endif

    // Not downloaded again while its ETag stays, and still told.
    const qsizetype fetched = liar.fetchedHrefs().size();
    r = b.sync();
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.received, 0);
    QCOMPARE(r.leftOut.size(), 1);
    QCOMPARE(liar.fetchedHrefs().size(), fetched);
}

void TestSyncEngine::stoppedSyncResumes_data()
{
    QTest::addColumn<Stop>("stop");
    QTest::addColumn<SyncRest>("rest");
    QTest::addColumn<int>("receivedFirst");
    QTest::addColumn<bool>("sentFirst");

    // Three of five: the edits to send have a cap of their own.
    QTest::newRow("more than one sync takes") << Stop::ItemCap << SyncRest::ItemCap << 3 << true;
    // Batches of two, three minutes each, five minutes in all: two batches.
    QTest::newRow("its time spent between batches") << Stop::ClockSpent << SyncRest::TimeBudget << 4 << false;
    // Batches of two; the second answer comes a few bytes at a time, past the time left.
    QTest::newRow("an answer too slow for its time") << Stop::SlowAnswers << SyncRest::TimeBudget << 2 << false;
}

void TestSyncEngine::stoppedSyncResumes()
{
    QFETCH(Stop, stop);
    QFETCH(SyncRest, rest);
    QFETCH(int, receivedFirst);
    QFETCH(bool, sentFirst);
    test::Radicale server;
    QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
    test::LyingCalDav liar(server, lyingScript());
    QVERIFY2(liar.ok(), qPrintable(liar.errorOutput()));
    Home a(server);
    QStringList all { u"B's"_s };
    for (int i = 1; i <= 5; ++i) {
        all.append(u"A%1"_s.arg(i));
        QVERIFY(a.add(all.last()));
    }
    all.sort();
    QVERIFY(a.sync().ok);

    Home b(liar.calendarUrl());
    QVERIFY(b.add(u"B's"_s));
    SyncLimits limits;
    limits.fetchBatch = 2;
    QMetaObject::Connection clockMoves;
    switch (stop) {
    case Stop::ItemCap:
        limits.maxItemsPerSync = 3;
        break;
    case Stop::ClockSpent:
        limits.timeBudget = std::chrono::minutes(5);
        clockMoves = QObject::connect(&b.engine, &SyncEngine::progress, [&](const SyncProgress &p) {
            if (p.phase == SyncProgress::Phase::Receiving && p.done > 0)
                b.clock.advanceMinutes(3);
        });
        break;
    case Stop::SlowAnswers:
        limits.timeBudget = std::chrono::seconds(3);
        QVERIFY(liar.behave({ u"slow-after 1"_s }));
        break;
    }
    b.engine.setLimits(limits);
    std::optional<SyncProgress> received;
    const auto watch = QObject::connect(&b.engine, &SyncEngine::progress, [&](const SyncProgress &p) {
        if (p.phase == SyncProgress::Phase::Receiving)
            received = p;
    });
    SyncReport r = b.sync();
    QObject::disconnect(watch);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.rest, rest);
    QCOMPARE(r.received, receivedFirst);
    // Told as it went, out of what this sync takes.
    QVERIFY(received);
    QCOMPARE(
        syncProgressText(*received), u"正在同步：接收 %1/%2"_s.arg(receivedFirst).arg(stop == Stop::ItemCap ? 3 : 5));
    QCOMPARE(r.uploaded, sentFirst ? 1 : 0);
    QCOMPARE(b.names().size(), receivedFirst + 1);
    // Started again from where it was: the token stays the one it started from (none).
    QVERIFY(!b.store.journal().syncState()->contains(u"token"_s));
    QCOMPARE(b.store.journal().pendingChanges()->size(), size_t(sentFirst ? 0 : 1));

    QObject::disconnect(clockMoves);
    QVERIFY(liar.behave({}));
    r = b.sync();
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.rest, SyncRest::None);
    QCOMPARE(r.received, 5 - receivedFirst);
    QCOMPARE(r.uploaded, sentFirst ? 0 : 1);
    QCOMPARE(b.names(), all);
    QVERIFY(b.store.journal().pendingChanges()->empty());
    QVERIFY(a.sync().ok);
    QCOMPARE(a.names(), all);
    QCOMPARE(serverEtags(server).size(), all.size());
}

QTEST_GUILESS_MAIN(TestSyncEngine)
#include "tst_syncengine.moc"
