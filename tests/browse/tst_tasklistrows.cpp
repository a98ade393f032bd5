// The task list's compact rows against the list's own rules (loadListRows, sortRows): the
// same texts and order after loading and after any run of header clicks, the id index kept
// up to date, and an unreadable store.

#include "browse/tasklistrows.h"
#include "store/taskstore.h"
#include "support/testsupport.h"

#include <QTest>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

constexpr int SubItems = 8;

// A store whose rows sort differently by every column: names that differ only in case, equal
// names (stable order), categories 3 and 12 (text order), ids of one and two digits.
class RowsFixture {
public:
    RowsFixture()
        : m_clock(test::at(2024, 3, 5, 12))
        , store(m_clock)
    {
        QCOMPARE(store.openAtStartup(m_dir.path(), test::testPassword()), StoreOpening::Opened);
        const QList<QString> names { u"beta"_s, u"Alpha"_s, u"alpha"_s, u"Beta"_s, u"gamma"_s, u"beta"_s, u"Delta"_s,
            u"epsilon"_s, u"alpha"_s, u"Zeta"_s, u"eta"_s };
        const QList<int> icons { 3, 12, 1, 6, 3, 2, 12, 5, 1, 4, 6 };
        for (int i = 0; i < names.size(); ++i) {
            TaskRecord t = test::dailyTask(names[i], QStringLiteral("2024-03-06 08:00:00"));
            t.Ticon = icons[i];
            t.Tway = i % 6;
            t.Ttype = i % 3 == 0 ? u"运行文件"_s : u"定时提醒"_s;
            t.Ttime = QStringLiteral("0%1:30").arg(9 - i % 4);
            t.Tstartdate = i % 2 == 0 ? u"2024-01-01"_s : u"2025-01-01"_s;
            t.Tspace2 = QStringLiteral("1010100");
            t.TuseYN = i % 5 == 0 ? 0 : 1;
            t.Taddtime = dateTimeText(test::at(2024, 1, 1, 7).addSecs(i * 7 % 11));
            QVERIFY(store.insertTask(t));
        }
        for (const QString &name : { u"temp"_s, u"Temp"_s, u"later"_s })
            temporary.append({ name, QDate(2024, 3, 6), QTime(9, 0), {}, {} }, m_clock.now());
        QVERIFY(temporary.remove(-2));
    }

    [[nodiscard]] QList<ListRowTexts> reference()
    {
        return loadListRows(temporary.reminders(), store.allTasksNewestFirst().value(), m_clock.now());
    }
    void load(TaskListRows &rows) { rows.load(temporary.reminders(), store, m_clock.now()); }

private:
    test::AppDirFixture m_dir;
    ManualClock m_clock;

public:
    TaskStore store;
    TempReminderStore temporary;
};

// Every text of every row, and the index of every task.
void compareRows(const TaskListRows &rows, const QList<ListRowTexts> &expected)
{
    QCOMPARE(rows.size(), expected.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (int s = 0; s < SubItems; ++s)
            QCOMPARE(rows.text(r, s), expected[r].subItem(s));
        QCOMPARE(rows.taskId(r), expected[r].taskId);
        QCOMPARE(rows.indexOf(expected[r].taskId), r);
    }
}

} // namespace

class TestTaskListRows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameTextsAndOrderAsTheListRules();
    void indexFollowsRemoval();
    void unreadableStoreListsTemporaryRemindersOnly();
};

void TestTaskListRows::sameTextsAndOrderAsTheListRules()
{
    RowsFixture f;
    TaskListRows rows;
    f.load(rows);
    QList<ListRowTexts> expected = f.reference();
    compareRows(rows, expected);
    QCOMPARE(rows.text(0, 0), u"01"_s);

    // Two rounds over the seven headers: each column is sorted both ways, from different
    // starting orders.
    Qt::SortOrder order = Qt::DescendingOrder;
    for (int round = 0; round < 2; ++round) {
        for (int column = 1; column <= 7; ++column) {
            const HeaderSort sort = headerClickSort(column, order);
            order = sort.order;
            sortRows(expected, sort);
            const std::vector<qsizetype> from = rows.sort(sort);
            compareRows(rows, expected);
            QCOMPARE(qsizetype(from.size()), rows.size());
        }
    }
    QCOMPARE(rows.text(0, 0), u"1"_s);
}

void TestTaskListRows::indexFollowsRemoval()
{
    RowsFixture f;
    TaskListRows rows;
    f.load(rows);
    const TaskId removed = rows.taskId(4);
    const TaskId below = rows.taskId(5);
    const TaskId above = rows.taskId(3);

    rows.remove(4);
    QCOMPARE(rows.indexOf(removed), -1);
    QCOMPARE(rows.indexOf(below), 4);
    QCOMPARE(rows.indexOf(above), 3);
    // The numbers stay as loaded until the list renumbers.
    QCOMPARE(rows.text(4, 0), u"05"_s);
    rows.renumber();
    QCOMPARE(rows.text(4, 0), u"5"_s);
}

void TestTaskListRows::unreadableStoreListsTemporaryRemindersOnly()
{
    RowsFixture f;
    f.store.close();
    TaskListRows rows;
    f.load(rows);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.text(0, 1), u"later"_s);
    QCOMPARE(rows.text(1, 1), u"temp"_s);
    QCOMPARE(rows.indexOf(1), -1);
}

QTEST_GUILESS_MAIN(TestTaskListRows)
#include "tst_tasklistrows.moc"
