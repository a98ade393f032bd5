// The conflict and deletion rules of a sync, case by case, without a server: what was last
// synced, what this machine changed, and what the server has now.

#include "sync/syncpolicy.h"

#include <QTest>

using namespace velmora;
using namespace Qt::StringLiterals;

// Registered so the data columns below can hold these enum values and QFETCH can read them back.
Q_DECLARE_METATYPE(LocalChange)
Q_DECLARE_METATYPE(ChangedThere)
Q_DECLARE_METATYPE(GoneThere)

class TestSyncPolicy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each _data slot fills a table of named rows, and QtTest runs the slot of the same name once
    // per row, reading the columns by name.
    void changedThere_data();
    void changedThere();
    void goneThere_data();
    void goneThere();
};

void TestSyncPolicy::changedThere_data()
{
    QTest::addColumn<QString>("synced");
    QTest::addColumn<LocalChange>("change");
    QTest::addColumn<QString>("localHash");
    QTest::addColumn<QString>("remote");
    QTest::addColumn<ChangedThere>("expected");

    // Passed where a side has no hash, as for a file never synced before or with no local edit.
    const QString none;
    // The labels only matter by whether they match: a remote hash unlike the synced one means the
    // server's content changed.
    QTest::newRow("changed there, nothing here")
        << u"s"_s << LocalChange::None << none << u"r"_s << ChangedThere::TakeRemote;
    QTest::newRow("new there, never synced") << none << LocalChange::None << none << u"r"_s << ChangedThere::TakeRemote;
    QTest::newRow("deleted here, changed there")
        << u"s"_s << LocalChange::Deleted << none << u"r"_s << ChangedThere::TakeRemote;
    // A new ETag on the content last synced is no change there, whatever waits here.
    QTest::newRow("retagged, nothing here")
        << u"s"_s << LocalChange::None << none << u"s"_s << ChangedThere::NoteNewEtag;
    // The server's hash equals the synced one here, so the local edit is left waiting, not treated
    // as a conflict.
    QTest::newRow("retagged, edited here")
        << u"s"_s << LocalChange::Edited << u"l"_s << u"s"_s << ChangedThere::NoteNewEtag;
    QTest::newRow("retagged, deleted here")
        << u"s"_s << LocalChange::Deleted << none << u"s"_s << ChangedThere::NoteNewEtag;
    QTest::newRow("edited on both sides")
        << u"s"_s << LocalChange::Edited << u"l"_s << u"r"_s << ChangedThere::TakeRemoteKeepLocalCopy;
    QTest::newRow("edited on both, nothing synced before")
        << none << LocalChange::Edited << u"l"_s << u"r"_s << ChangedThere::TakeRemoteKeepLocalCopy;
    // An edit made here and undone is still an edit waiting: the server's version wins, the copy stays.
    QTest::newRow("edit undone here, changed there")
        << u"s"_s << LocalChange::Edited << u"s"_s << u"r"_s << ChangedThere::TakeRemoteKeepLocalCopy;
    // A local hash equal to the server's needs no transfer, so the file is just marked as synced.
    QTest::newRow("same edit on both sides")
        << u"s"_s << LocalChange::Edited << u"r"_s << u"r"_s << ChangedThere::MarkSynced;
    QTest::newRow("first sync, server has it already")
        << none << LocalChange::Edited << u"r"_s << u"r"_s << ChangedThere::MarkSynced;
}

void TestSyncPolicy::changedThere()
{
    QFETCH(QString, synced);
    QFETCH(LocalChange, change);
    QFETCH(QString, localHash);
    QFETCH(QString, remote);
    QFETCH(ChangedThere, expected);

    // The braces build decideChanged's second argument from the local change kind and its hash.
    QCOMPARE(decideChanged(synced, { change, localHash }, remote), expected);
}

void TestSyncPolicy::goneThere_data()
{
    QTest::addColumn<LocalChange>("change");
    QTest::addColumn<GoneThere>("expected");

    // With no server version left to compare, only the local change kind picks the outcome.
    QTest::newRow("deleted there, nothing here") << LocalChange::None << GoneThere::DeleteLocal;
    QTest::newRow("deleted on both sides") << LocalChange::Deleted << GoneThere::ForgetDeletion;
    QTest::newRow("deleted there, edited here") << LocalChange::Edited << GoneThere::SendLocalAsNew;
}

void TestSyncPolicy::goneThere()
{
    QFETCH(LocalChange, change);
    QFETCH(GoneThere, expected);

    QCOMPARE(decideGone(change), expected);
}

// Generates main without a GUI application; the moc include below supplies the Q_OBJECT code for a
// class declared in this file.
QTEST_GUILESS_MAIN(TestSyncPolicy)

#include "tst_syncpolicy.moc"
