// The in-memory store of temporary reminders: numbers, fields and the writes of the
// scan, the reminder window and the editor.

#include "store/tempreminderstore.h"
#include "support/testsupport.h"

#include <QTest>

using namespace velmora;

namespace {

TempReminderInput input(const QString &name, QDate date = QDate(2024, 3, 5), QTime time = QTime(9, 7))
{
    return TempReminderInput { name, date, time, QString(), QStringLiteral("/sounds/bell.wav") };
}

} // namespace

class TestTempReminderStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void numbersAreNeverReused_data();
    void numbersAreNeverReused();
    void appendFillsEveryField();
    void noteIsOneLine_data();
    void noteIsOneLine();
    void modifyMakesReminderPendingAgain();
    void findByTemporaryIdOnly();
    void writesOfScanAndSnooze();
};

void TestTempReminderStore::numbersAreNeverReused_data()
{
    QTest::addColumn<TaskId>("removed");
    QTest::addColumn<QList<TaskId>>("remaining");

    QTest::newRow("none removed") << TaskId(0) << QList<TaskId> { -1, -2, -3 };
    QTest::newRow("first removed") << TaskId(-1) << QList<TaskId> { -2, -3 };
    QTest::newRow("last removed") << TaskId(-2) << QList<TaskId> { -1, -3 };
}

void TestTempReminderStore::numbersAreNeverReused()
{
    QFETCH(TaskId, removed);
    QFETCH(QList<TaskId>, remaining);

    TempReminderStore store;
    QCOMPARE(store.counter(), 0);
    QCOMPARE(store.append(input(QStringLiteral("a")), test::at(2024, 3, 1)), TaskId(-1));
    QCOMPARE(store.append(input(QStringLiteral("b")), test::at(2024, 3, 1)), TaskId(-2));
    if (removed != 0)
        QVERIFY(store.remove(removed));

    QCOMPARE(store.append(input(QStringLiteral("c")), test::at(2024, 3, 1)), TaskId(-3));
    QCOMPARE(store.counter(), 3);
    QCOMPARE(store.reminders().last().number, 3);
    QCOMPARE(store.reminders().last().name, QStringLiteral("c"));

    QList<TaskId> ids;
    for (const TempReminder &r : store.reminders())
        ids.append(r.id());
    QCOMPARE(ids, remaining);
    QCOMPARE(store.count(), remaining.size());
    if (removed != 0) {
        QVERIFY(!store.find(removed));
        QVERIFY(!store.remove(removed));
    }
}

void TestTempReminderStore::appendFillsEveryField()
{
    TempReminderStore store;
    const WallTime now = test::at(2024, 3, 1, 14, 5, 33);
    TempReminderInput in = input(QStringLiteral("取快递"), QDate(2024, 3, 5), QTime(9, 7));
    in.note = QStringLiteral("门口");
    const TaskId id = store.append(in, now);

    const TempReminder *r = store.find(id);
    QVERIFY(r);
    QCOMPARE(r->name, QStringLiteral("取快递"));
    QCOMPARE(r->date, QDate(2024, 3, 5));
    QCOMPARE(r->time, QTime(9, 7));
    QCOMPARE(r->status, TempStatus::Pending);
    QCOMPARE(r->note, QStringLiteral("门口"));
    QCOMPARE(r->sound, QStringLiteral("/sounds/bell.wav"));
    QCOMPARE(r->added, now);
    QCOMPARE(r->due, test::at(2024, 3, 5, 9, 7));
    QVERIFY(!r->dueHasSeconds);
    QVERIFY(!r->ringing);
}

void TestTempReminderStore::noteIsOneLine_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("stored");

    QTest::newRow("CR LF removed") << QStringLiteral("第一行\r\n第二行") << QStringLiteral("第一行第二行");
    QTest::newRow("bare LF removed") << QStringLiteral("a\nb\n") << QStringLiteral("ab");
    QTest::newRow("empty") << QString() << QStringLiteral("无");
    QTest::newRow("line breaks only") << QStringLiteral("\r\n\r\n") << QStringLiteral("无");
    QTest::newRow("spaces kept") << QStringLiteral(" x ") << QStringLiteral(" x ");
}

void TestTempReminderStore::noteIsOneLine()
{
    QFETCH(QString, note);
    QFETCH(QString, stored);

    TempReminderStore store;
    TempReminderInput in = input(QStringLiteral("a"));
    in.note = note;
    const TaskId id = store.append(in, test::at(2024, 3, 1));
    QCOMPARE(store.find(id)->note, stored);

    // The editor's rewrite goes through the same rule.
    QVERIFY(store.modify(id, in));
    QCOMPARE(store.find(id)->note, stored);
}

void TestTempReminderStore::modifyMakesReminderPendingAgain()
{
    TempReminderStore store;
    const WallTime added = test::at(2024, 3, 1, 8);
    store.append(input(QStringLiteral("other")), added);
    const TaskId id = store.append(input(QStringLiteral("old")), added);
    QVERIFY(store.setStatus(id, TempStatus::Done));
    QVERIFY(store.setRinging(id, false));

    TempReminderInput in = input(QStringLiteral("new"), QDate(2024, 12, 31), QTime(23, 59));
    in.note = QStringLiteral("n");
    in.sound = QStringLiteral("/other.mp3");
    QVERIFY(store.modify(id, in));

    const TempReminder *r = store.find(id);
    QVERIFY(r);
    QCOMPARE(r->number, 2);
    QCOMPARE(r->status, TempStatus::Pending);
    QCOMPARE(r->name, QStringLiteral("new"));
    QCOMPARE(r->date, QDate(2024, 12, 31));
    QCOMPARE(r->time, QTime(23, 59));
    QCOMPARE(r->due, test::at(2024, 12, 31, 23, 59));
    QCOMPARE(r->note, QStringLiteral("n"));
    QCOMPARE(r->sound, QStringLiteral("/other.mp3"));
    QCOMPARE(r->added, added);

    // The other reminder is untouched, and a missing one is not invented.
    QCOMPARE(store.find(-1)->name, QStringLiteral("other"));
    QVERIFY(!store.modify(-5, in));
    QCOMPARE(store.count(), 2);
}

void TestTempReminderStore::findByTemporaryIdOnly()
{
    TempReminderStore store;
    for (const char16_t *name : { u"one", u"two", u"three" })
        store.append(input(QString::fromUtf16(name)), test::at(2024, 3, 1));
    QVERIFY(store.remove(-2));

    QCOMPARE(store.find(-1)->name, QStringLiteral("one"));
    QCOMPARE(store.find(-3)->name, QStringLiteral("three"));
    QVERIFY(!store.find(-2));
    QVERIFY(!store.find(0));
    QVERIFY(!store.find(-4));
    // A positive id is a stored task, even when a temporary reminder has that number.
    QVERIFY(!store.find(1));
    QVERIFY(!store.remove(3));
    QCOMPARE(store.count(), 2);
}

void TestTempReminderStore::writesOfScanAndSnooze()
{
    TempReminderStore store;
    const TaskId id = store.append(input(QStringLiteral("a")), test::at(2024, 3, 1));

    QVERIFY(store.setRinging(id, true));
    QVERIFY(store.find(id)->ringing);
    QCOMPARE(store.find(id)->status, TempStatus::Pending);

    // A snooze writes the new due time with seconds; it must read back for the scan.
    QVERIFY(store.setDue(id, test::at(2024, 3, 5, 10, 20, 15)));
    QCOMPARE(store.find(id)->due, test::at(2024, 3, 5, 10, 20, 15));
    QVERIFY(store.find(id)->dueHasSeconds);

    QVERIFY(!store.setStatus(-2, TempStatus::Done));
    QVERIFY(!store.setDue(-2, test::at(2024, 3, 5)));
    QVERIFY(!store.setRinging(-2, false));
    QCOMPARE(store.find(id)->status, TempStatus::Pending);
}

QTEST_GUILESS_MAIN(TestTempReminderStore)
#include "tst_tempreminderstore.moc"
