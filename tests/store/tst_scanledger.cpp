// What the scan keeps in memory for the rest of the run: taken rows freed only by a committed
// batch, due times the file does not hold, finished tasks that never come due again.

#include "platform/clock.h"
#include "store/scanledger.h"
#include "support/testsupport.h"

#include <QTest>

using namespace velmora;
using velmora::test::at;
using velmora::test::dailyTask;
using namespace Qt::StringLiterals;

enum class BatchEnd { Committed, Failed, RolledBack };
Q_DECLARE_METATYPE(BatchEnd)

class TestScanLedger : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void releaseInABatchHoldsOnlyOnceCommitted_data();
    void releaseInABatchHoldsOnlyOnceCommitted();
    void dueInMemoryComesDueAtItsMinute();
    void finishedTaskNeverComesDueAgain();
    void usersEditReplacesTheKeptRow();
};

void TestScanLedger::releaseInABatchHoldsOnlyOnceCommitted_data()
{
    QTest::addColumn<BatchEnd>("end");
    QTest::addColumn<bool>("takenAfter");
    QTest::addColumn<bool>("rescheduledReturned");

    QTest::newRow("committed") << BatchEnd::Committed << false << false;
    // The file still has the mark: the row stays taken, and the due time it was given is kept.
    QTest::newRow("failed to commit") << BatchEnd::Failed << true << true;
    QTest::newRow("rolled back") << BatchEnd::RolledBack << true << false;
}

void TestScanLedger::releaseInABatchHoldsOnlyOnceCommitted()
{
    QFETCH(BatchEnd, end);
    QFETCH(bool, takenAfter);
    QFETCH(bool, rescheduledReturned);

    ScanLedger ledger;
    TaskRecord row = dailyTask(u"t"_s, u"2026-12-16 08:00:00"_s);
    row.ID = 7;
    ledger.keepRow(row);
    ledger.take(row.ID);
    ledger.rescheduledInBatch(row.ID, at(2026, 12, 17, 8, 0));
    ledger.release(row.ID, true);
    QVERIFY(ledger.isTaken(row.ID));

    QHash<TaskId, WallTime> rescheduled;
    switch (end) {
    case BatchEnd::Committed:
        ledger.batchCommitted();
        break;
    case BatchEnd::Failed:
        rescheduled = ledger.batchFailed();
        break;
    case BatchEnd::RolledBack:
        ledger.batchRolledBack();
        break;
    }
    QCOMPARE(ledger.isTaken(row.ID), takenAfter);
    QCOMPARE(ledger.keepsRow(row.ID), takenAfter);
    QCOMPARE(rescheduled.value(row.ID), rescheduledReturned ? at(2026, 12, 17, 8, 0) : WallTime());
    // The batch's record is spent either way: a later commit frees nothing more.
    ledger.batchCommitted();
    QCOMPARE(ledger.isTaken(row.ID), takenAfter);
}

void TestScanLedger::dueInMemoryComesDueAtItsMinute()
{
    ScanLedger ledger;
    ledger.take(1);
    ledger.keepDue(1, at(2026, 12, 16, 9, 10));
    ledger.keepDue(2, at(2026, 12, 16, 9, 5));
    QVERIFY(!ledger.isTaken(1)); // a due time kept in memory releases the row
    QVERIFY(ledger.overridesFile(1));
    QCOMPARE(ledger.earliestDue(), std::optional(at(2026, 12, 16, 9, 5)));
    QCOMPARE(ledger.dueBy(at(2026, 12, 16, 9, 4, 59)), QList<TaskId> {});
    QCOMPARE(ledger.dueBy(at(2026, 12, 16, 9, 5)), QList<TaskId> { 2 });

    // Taken again by the scan: neither due nor the earliest any more.
    ledger.take(2);
    QCOMPARE(ledger.dueBy(at(2026, 12, 16, 9, 30)), QList<TaskId> { 1 });
    QCOMPARE(ledger.earliestDue(), std::optional(at(2026, 12, 16, 9, 10)));

    TaskRecord shown = dailyTask(u"t"_s, u"2026-12-16 08:00:00"_s);
    shown.ID = 1;
    ledger.show(shown);
    QCOMPARE(shown.TNextDotime, u"2026-12-16 09:10:00"_s);
}

void TestScanLedger::finishedTaskNeverComesDueAgain()
{
    ScanLedger ledger;
    ledger.keepDue(3, at(2026, 12, 16, 9, 0));
    ledger.finish(3);
    ledger.keepDue(3, at(2026, 12, 16, 9, 5)); // a failed write of its next time after all
    QVERIFY(ledger.dueBy(at(2026, 12, 17, 0, 0)).isEmpty());
    QVERIFY(!ledger.earliestDue());
    QVERIFY(ledger.overridesFile(3));
    // The user enables it again: the file's word holds once more.
    ledger.forget(3);
    QVERIFY(!ledger.overridesFile(3));
}

void TestScanLedger::usersEditReplacesTheKeptRow()
{
    ScanLedger ledger;
    TaskRecord row = dailyTask(u"before"_s, u"2026-12-16 08:00:00"_s);
    row.ID = 4;
    ledger.keepRow(row);
    ledger.take(row.ID);
    ledger.keepDue(row.ID, at(2026, 12, 16, 9, 0));

    TaskRecord edited = row;
    edited.Tname = u"after"_s;
    edited.Taddtime = u"2030-01-01 00:00:00"_s;
    ledger.storedByUser(edited);
    // The edit's own due time holds, and the added time stays the row's.
    QVERIFY(ledger.dueBy(at(2026, 12, 16, 9, 0)).isEmpty());
    const auto kept = ledger.keptRow(row.ID);
    QVERIFY(!kept); // no longer taken nor due: nothing to keep
    ledger.keepRow(row);
    ledger.take(row.ID);
    ledger.storedByUser(edited);
    QCOMPARE(ledger.keptRow(row.ID)->Tname, u"after"_s);
    QCOMPARE(ledger.keptRow(row.ID)->Taddtime, row.Taddtime);
}

QTEST_GUILESS_MAIN(TestScanLedger)

#include "tst_scanledger.moc"
