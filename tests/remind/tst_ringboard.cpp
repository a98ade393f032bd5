// Which of several ringing reminders goes where: windows for a few, one list beyond, restart and
// shutdown tasks always apart; their order, the one sound, and the list's caption.

#include "remind/ringboard.h"
#include "support/testsupport.h"

#include <QTest>

using namespace velmora;
using namespace Qt::StringLiterals;
using velmora::test::at;

namespace {

// "+a 08:00" rings a at 08:00 today, "+a 08:00 late", "+a 08:00 power", "+a 08:00 sound=x";
// "+a ?" has an unreadable due time; "-a" answers a. Names are one letter, ids their code.
void apply(RingBoard &board, const QString &step)
{
    // `mid(1)` drops the leading sign; `words[0]` is the name and `words[1]` the time or `?`.
    const QStringList words = step.mid(1).split(u' ');
    // The id is the letter's UTF-16 code, so "a" becomes 97; `names()` maps ids back through the
    // board.
    const TaskId id = words[0].at(0).unicode();
    if (step.startsWith(u'-')) {
        QVERIFY2(board.remove(id), qPrintable(step));
        return;
    }
    // The display starts default-built, so a `?` time leaves `due` unset.
    RingItem item { id, {} };
    item.display.name = words[0];
    if (words[1] != u"?")
        item.display.due = at(2024, 3, 5, words[1].left(2).toInt(), words[1].mid(3).toInt());
    for (const QString &word : words.mid(2)) {
        if (word == u"late")
            item.display.late = true;
        else if (word == u"power")
            item.display.power = PowerKind::Shutdown;
        else if (word.startsWith(u"sound="))
            item.display.soundPath = word.mid(6);
    }
    // A failing `QVERIFY2` returns only from `apply`; the test slot goes on and fails its own
    // compares.
    QVERIFY2(board.add(item), qPrintable(step));
}

QString names(const RingBoard &board, const QList<TaskId> &ids)
{
    QString out;
    // `find` is dereferenced unchecked, so every listed id must be on the board.
    for (const TaskId id : ids)
        out += board.find(id)->display.name;
    return out;
}

// "windows abc | list de", each oldest first.
QString places(const RingBoard &board)
{
    return u"windows "_s + names(board, board.inWindows()) + u" | list "_s + names(board, board.inList());
}

} // namespace

class TestRingBoard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void placesThem_data();
    void placesThem();
    void oldestFirst_data();
    void oldestFirst();
    void oneSound_data();
    void oneSound();
    void listCaption_data();
    void listCaption();
    void ringingTwiceKeepsThePlace();
};

void TestRingBoard::placesThem_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("places");
    QTest::addColumn<bool>("listOpen");

    // Three ordinary reminders each get a window; the fourth row moves all four into the list
    // together.
    QTest::newRow("a few: a window each")
        << QStringList { u"+a 08:00"_s, u"+b 08:00"_s, u"+c 08:01"_s } << u"windows abc | list "_s << false;
    QTest::newRow("one more: all in the list")
        << QStringList { u"+a 08:00"_s, u"+b 08:00"_s, u"+c 08:01"_s, u"+d 08:02"_s } << u"windows  | list abcd"_s
        << true;
    // Power tasks stay in windows whatever the count, so five windows here and no list.
    QTest::newRow("restart and shutdown do not count, and keep their windows")
        << QStringList { u"+p 07:00 power"_s, u"+a 08:00"_s, u"+q 08:00 power"_s, u"+b 08:00"_s, u"+c 08:01"_s }
        << u"windows paqbc | list "_s << false;
    QTest::newRow("beside the list too") << QStringList { u"+a 08:00"_s, u"+b 08:00"_s, u"+c 08:01"_s, u"+d 08:02"_s,
        u"+p 08:03 power"_s } << u"windows p | list abcd"_s
                                         << true;
    // While the list still holds d, the new e joins it instead of getting a window.
    QTest::newRow("the open list takes the next ones") << QStringList { u"+a 08:00"_s, u"+b 08:00"_s, u"+c 08:01"_s,
        u"+d 08:02"_s, u"-a"_s, u"-b"_s, u"-c"_s, u"+e 09:00"_s }
                                                       << u"windows  | list de"_s << true;
    // Removing all four empties and closes the list, so the next reminder gets a window again.
    QTest::newRow("emptied, it closes: windows again") << QStringList { u"+a 08:00"_s, u"+b 08:00"_s, u"+c 08:01"_s,
        u"+d 08:02"_s, u"-a"_s, u"-b"_s, u"-c"_s, u"-d"_s, u"+e 09:00"_s }
                                                       << u"windows e | list "_s << false;
    // With no list open, an answer in a window frees a place, so d gets a window.
    QTest::newRow("answers in windows do not open it")
        << QStringList { u"+a 08:00"_s, u"+b 08:00"_s, u"+c 08:01"_s, u"-b"_s, u"+d 08:02"_s }
        << u"windows acd | list "_s << false;
}

void TestRingBoard::placesThem()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, places);
    QFETCH(bool, listOpen);

    RingBoard board;
    for (const QString &step : std::as_const(steps))
        apply(board, step);
    // `::places` names the helper, because the fetched local variable `places` hides it.
    QCOMPARE(::places(board), places);
    QCOMPARE(board.listOpen(), listOpen);
}

void TestRingBoard::oldestFirst_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("order");

    QTest::newRow("by due time") << QStringList { u"+b 09:00"_s, u"+a 08:00"_s, u"+c 10:00"_s } << u"abc"_s;
    // With equal due times the board keeps the order of adding, so b stays before a.
    QTest::newRow("due together: as they began")
        << QStringList { u"+b 08:00"_s, u"+a 08:00"_s, u"+c 08:00"_s } << u"bac"_s;
    QTest::newRow("unreadable due time last") << QStringList { u"+x ?"_s, u"+b 09:00"_s, u"+a 08:00"_s } << u"abx"_s;
}

void TestRingBoard::oldestFirst()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, order);

    RingBoard board;
    for (const QString &step : std::as_const(steps))
        apply(board, step);
    QString shown;
    for (const RingItem &item : board.items())
        shown += item.display.name;
    QCOMPARE(shown, order);
    // `front()` must be the first of the oldest-first order, e.g. 'a' (97) in the first row.
    QCOMPARE(board.front(), TaskId(order.at(0).unicode()));
}

void TestRingBoard::oneSound_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("sound");

    // The sound comes from the oldest ringing item, a at 08:00, not from the one added last.
    QTest::newRow("the oldest's") << QStringList { u"+b 09:00 sound=bell"_s, u"+a 08:00 sound=bird"_s } << u"bird"_s;
    QTest::newRow("the next's once it is answered")
        << QStringList { u"+b 09:00 sound=bell"_s, u"+a 08:00 sound=bird"_s, u"-a"_s } << u"bell"_s;
    // A reminder without a sound does not silence the others.
    QTest::newRow("the oldest with one") << QStringList { u"+b 09:00 sound=bell"_s, u"+a 08:00"_s } << u"bell"_s;
    QTest::newRow("none") << QStringList { u"+a 08:00"_s } << QString();
    QTest::newRow("all answered") << QStringList { u"+a 08:00 sound=bird"_s, u"-a"_s } << QString();
}

void TestRingBoard::oneSound()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, sound);

    RingBoard board;
    for (const QString &step : std::as_const(steps))
        apply(board, step);
    // An empty path means nothing should sound.
    QCOMPARE(board.soundPath(), sound);
}

void TestRingBoard::listCaption_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("caption");

    // Four late items fill the list, so each row's caption belongs to the list.
    const QStringList missed { u"+a 08:00 late"_s, u"+b 08:00 late"_s, u"+c 08:01 late"_s, u"+d 08:02 late"_s };
    QTest::newRow("all missed") << missed << u"错过的提醒"_s;
    QTest::newRow("one due now") << missed + QStringList { u"+e 10:00"_s } << u"到期的提醒"_s;
    // A power task beside the list is not in it.
    QTest::newRow("power due now") << missed + QStringList { u"+p 10:00 power"_s } << u"错过的提醒"_s;
}

void TestRingBoard::listCaption()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, caption);

    RingBoard board;
    for (const QString &step : std::as_const(steps))
        apply(board, step);
    QCOMPARE(board.listCaption().toString(), caption);
}

void TestRingBoard::ringingTwiceKeepsThePlace()
{
    RingBoard board;
    apply(board, u"+a 08:00"_s);
    apply(board, u"+b 09:00"_s);
    // Same id 'a' with a later due time: `add` must refuse it, so a keeps its 08:00 place at the
    // front.
    RingItem again { TaskId(u'a'), {} };
    again.display.due = at(2024, 3, 5, 10, 0);
    QVERIFY(!board.add(again));
    QCOMPARE(board.front(), TaskId(u'a'));
    QCOMPARE(board.count(), 2);
    // Removing an id that is not on the board returns false and changes nothing.
    QVERIFY(!board.remove(TaskId(u'z')));
}

QTEST_GUILESS_MAIN(TestRingBoard)
#include "tst_ringboard.moc"
