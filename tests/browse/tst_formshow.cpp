// The details window: fields and captions land in their controls, each button asks for its
// command once and closes the window, a temporary reminder cannot be stopped, Esc and the
// close button close without a command.

#include "browse/taskdetails.h"
#include "browse/ui/formshow.h"
#include "platform/clock.h"
#include "store/taskstore.h"
#include "store/tempreminderstore.h"
#include "support/testsupport.h"
#include "ui/skin/skinpictures.h"
#include "ui/skin/skinstyle.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>
#include <functional>
#include <memory>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

// Holds an opened task store, a temporary-reminder store and the window under test, all driven by
// a manual clock set to 2024-03-05 12:00. Members are built in declaration order, so m_dir and
// m_clock exist before store takes the clock, and window, declared last, is destroyed first,
// before the stores it reads.
class ShowFixture {
public:
    ShowFixture()
        : m_clock(test::at(2024, 3, 5, 12))
        , store(m_clock)
    {
        // The store must be open with the test password before any task is added or shown.
        QCOMPARE(store.openAtStartup(m_dir.path(), test::testPassword()), StoreOpening::Opened);
    }

    // Starts from a daily task named 周会 that first rings at 2024-03-06 08:00, lets the caller
    // change any field, and inserts it; a failed insert yields id 0.
    TaskId add(const std::function<void(TaskRecord &)> &change = {})
    {
        TaskRecord t = test::dailyTask(u"周会"_s, u"2024-03-06 08:00:00"_s);
        if (change)
            change(t);
        return store.insertTask(t).value_or(0);
    }

    // Assigning to window destroys any window opened earlier, so only one exists at a time. A
    // window that is never exposed only logs a warning and the test goes on.
    FormShow &open(TaskId id)
    {
        window = std::make_unique<FormShow>(store, temporary, id, m_clock.now());
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("details window not exposed");
        return *window;
    }

    // Looks the control up by object name anywhere under the window; the result is null when the
    // name is missing or the type differs, and callers dereference it directly.
    template<typename T = QWidget> [[nodiscard]] T *control(const QString &name) const
    {
        return window->findChild<T *>(name);
    }
    // Field i lives in Text1_i; the note field is read from the plain-text control Text1_6, all
    // other fields from line edits.
    [[nodiscard]] QString text(int i) const
    {
        if (i == TaskDetails::NoteField)
            return control<QPlainTextEdit>(u"Text1_6"_s)->toPlainText();
        return control<QLineEdit>(u"Text1_"_s + QString::number(i))->text();
    }
    [[nodiscard]] QString caption(int i) const { return control<QLabel>(u"Label1_"_s + QString::number(i))->text(); }
    [[nodiscard]] const Clock &clock() const { return m_clock; }
    // Visibility is read from a button's picture CmdPic_n, while clicks go to its label CmdLab_n.
    [[nodiscard]] bool shown(int button) const { return control(u"CmdPic_"_s + QString::number(button))->isVisible(); }
    void click(int button) const { QTest::mouseClick(control(u"CmdLab_"_s + QString::number(button)), Qt::LeftButton); }

private:
    test::AppDirFixture m_dir;
    ManualClock m_clock;

public:
    TaskStore store;
    TempReminderStore temporary;
    std::unique_ptr<FormShow> window;
};

// Enable, stop, edit, delete: how often each was asked for.
class CommandSpies {
public:
    // The spies are kept in the fixed order enable, stop, edit, delete, so counts() lines up with
    // the expected lists in the tests.
    explicit CommandSpies(FormShow &w)
        : m_spies { std::make_unique<QSignalSpy>(&w, &FormShow::enableRequested),
            std::make_unique<QSignalSpy>(&w, &FormShow::stopRequested),
            std::make_unique<QSignalSpy>(&w, &FormShow::editRequested),
            std::make_unique<QSignalSpy>(&w, &FormShow::deleteRequested) }
    {
    }
    [[nodiscard]] QList<int> counts() const
    {
        QList<int> c;
        for (const auto &spy : m_spies)
            c.append(int(spy->count()));
        return c;
    }

private:
    // Each spy sits behind a unique_ptr because a QSignalSpy is a QObject and can be neither
    // copied nor moved into the array.
    std::array<std::unique_ptr<QSignalSpy>, 4> m_spies;
};

} // namespace

// Each slot builds its own ShowFixture, so no test shares a store or a window with another.
class TestFormShow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storedTaskFields();
    void fieldsAreNamedByTheirCaptions();
    void keyboardReachesEveryFieldAndButton();
    void buttonRunsItsCommandAndCloses_data();
    void buttonRunsItsCommandAndCloses();
    void temporaryReminderCannotBeStopped();
    void commandMayTearDownTheOwner();
    void missingTaskLeavesDashes();
    void escAndCloseButtonCloseWithoutCommand();
    void freshWindowTakesTheKeyboard();
    void longNoteShowsWholeLinesAndScrolls();
};

void TestFormShow::storedTaskFields()
{
    ShowFixture f;
    // A shutdown task with a 45-second countdown and an end date: the countdown shows in field 4
    // as "45 秒后执行", and the end date both closes the range in field 2 and fills field 5.
    const TaskId id = f.add([](TaskRecord &t) {
        t.Ttype = TypeShutdown.toString();
        t.TreDoYN = 45;
        t.TendYN = 1;
        t.Tenddate = u"2024-12-31"_s;
        t.Tbody = u"关机前\r\n保存文件"_s;
    });
    f.open(id);

    // The CRLF in the body does not show in the note; the next ring in field 7 is 2024-03-06
    // 08:00, a Wednesday, as added by the fixture.
    const QStringList expected { u"周会"_s, u"关闭计算机 (安排时间:2024-01-01 07:00:00)"_s,
        u"2024年01月01日-2024年12月31日,每天"_s, u"08:00分"_s, u"45 秒后执行"_s, u"2024年12月31日"_s,
        u"关机前保存文件"_s, u"2024年03月06日 星期三 08:00"_s };
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(f.text(i), expected[i]);
    // The captions sit on their rows; the repetition row is the countdown for a power task.
    const QStringList captions { u"任务名称:"_s, u"任务类型:"_s, u"执行方式:"_s, u"倒 计 时:"_s, u"任务时间:"_s,
        u"结束日期:"_s, u"任务备注:"_s, u"下次提醒:"_s };
    for (int i = 0; i < captions.size(); ++i)
        QCOMPARE(f.caption(i), captions[i]);
    // The captions of rows 3 and 4 cross over: the countdown caption Label1_3 sits beside Text1_4,
    // and the time caption Label1_4 beside Text1_3.
    QCOMPARE(f.control(u"Label1_3"_s)->y(), f.control(u"Text1_4"_s)->y());
    QCOMPARE(f.control(u"Label1_4"_s)->y(), f.control(u"Text1_3"_s)->y());
    // The next ring right under the schedule it comes from, the note last, above the buttons.
    QCOMPARE(f.control(u"Label1_7"_s)->y(), f.control(u"Text1_7"_s)->y());
    QVERIFY(f.control(u"Text1_2"_s)->y() < f.control(u"Text1_7"_s)->y());
    QVERIFY(f.control(u"Text1_7"_s)->y() < f.control(u"Text1_3"_s)->y());
    QVERIFY(f.control(u"Text1_5"_s)->geometry().bottom() < f.control(u"Text1_6"_s)->y());
    QVERIFY(f.control(u"Text1_6"_s)->geometry().bottom() < f.control(u"CmdPic_4"_s)->y());
    // A note of two lines needs no scrolling.
    auto *note = f.control<QPlainTextEdit>(u"Text1_6"_s);
    note->setPlainText(u"一\n二"_s);
    // A scroll range of zero means both lines fit without scrolling.
    QCOMPARE(note->verticalScrollBar()->maximum(), 0);
}

// A screen reader names each field by the caption beside it, the power task's countdown too.
void TestFormShow::fieldsAreNamedByTheirCaptions()
{
    ShowFixture f;
    // A restart task is a power task, so its field 4 carries the countdown caption checked below.
    f.open(f.add([](TaskRecord &t) { t.Ttype = TypeRestart.toString(); }));
    for (int i = 0; i < TaskDetails::FieldCount; ++i) {
        QWidget *field = f.control(u"Text1_"_s + QString::number(i));
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(field);
        QVERIFY(face);
        // The caption on the field's row.
        const auto *caption = qobject_cast<QLabel *>(f.window->childAt(twipsToPixels(300), field->y() + 4));
        QVERIFY2(caption, qPrintable(field->objectName()));
        QCOMPARE(face->text(QAccessible::Name), caption->text());
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(f.control(u"Text1_4"_s))->text(QAccessible::Name), u"倒 计 时:"_s);
}

// Without a mouse: the window opens on 确 定, Tab reads the fields top to bottom and then the
// buttons left to right, never a hidden one, and Return presses the button in focus.
void TestFormShow::keyboardReachesEveryFieldAndButton()
{
    ShowFixture f;
    FormShow &w = f.open(f.add());
    // QTRY waits for focus, which arrives only once the show events have been handled.
    QTRY_COMPARE(QApplication::focusWidget(), f.control(u"CmdLab_4"_s));
    QStringList visited;
    // Twelve Tabs make exactly one cycle from 确 定: three other buttons, eight fields, then back to
    // CmdLab_4; CmdLab_0 never appears in it.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(visited,
        (QStringList { u"CmdLab_2"_s, u"CmdLab_1"_s, u"CmdLab_3"_s, u"Text1_0"_s, u"Text1_1"_s, u"Text1_2"_s,
            u"Text1_7"_s, u"Text1_3"_s, u"Text1_4"_s, u"Text1_5"_s, u"Text1_6"_s, u"CmdLab_4"_s }));

    CommandSpies spies(w);
    // Backtab from CmdLab_4 lands on the note; four Tabs then pass CmdLab_4, CmdLab_2 and CmdLab_1
    // to reach CmdLab_3, and Return there asks once for delete.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"Text1_6"_s);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"CmdLab_3"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(spies.counts(), (QList<int> { 0, 0, 0, 1 }));
    QTRY_VERIFY(!w.isVisible());
}

void TestFormShow::buttonRunsItsCommandAndCloses_data()
{
    QTest::addColumn<int>("enabled"); // TuseYN
    QTest::addColumn<int>("button");
    QTest::addColumn<QList<int>>("expected"); // enable, stop, edit, delete

    // Enable (button 0) is only there for a disabled task and stop (button 1) only for an enabled
    // one; modify and delete work in either state, and OK asks for nothing.
    QTest::newRow("disabled task: enable") << 0 << 0 << QList<int> { 1, 0, 0, 0 };
    QTest::newRow("enabled task: stop") << 1 << 1 << QList<int> { 0, 1, 0, 0 };
    QTest::newRow("modify") << 1 << 2 << QList<int> { 0, 0, 1, 0 };
    QTest::newRow("delete") << 0 << 3 << QList<int> { 0, 0, 0, 1 };
    QTest::newRow("OK only closes") << 1 << 4 << QList<int> { 0, 0, 0, 0 };
}

void TestFormShow::buttonRunsItsCommandAndCloses()
{
    QFETCH(int, enabled);
    QFETCH(int, button);
    QFETCH(QList<int>, expected);
    ShowFixture f;
    FormShow &w = f.open(f.add([enabled](TaskRecord &t) { t.TuseYN = enabled; }));
    // Enable and stop share a place: only the one that applies is there.
    QCOMPARE(f.shown(0), enabled == 0);
    QCOMPARE(f.shown(1), enabled == 1);
    CommandSpies spies(w);

    f.click(button);
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(spies.counts(), expected);

    // A second click that slipped in before the close asks for nothing more.
    f.click(button);
    // The short wait lets any late signal from the second click arrive before the counts are
    // compared again.
    QTest::qWait(20);
    QCOMPARE(spies.counts(), expected);
}

void TestFormShow::temporaryReminderCannotBeStopped()
{
    ShowFixture f;
    // The second argument to append is the time the reminder was arranged, which appears in the
    // type field as 14:30:00.
    const TaskId id = f.temporary.append(
        { u"取快递"_s, QDate(2024, 3, 5), QTime(15, 0), u"带上身份证"_s, {} }, test::at(2024, 3, 5, 14, 30));
    FormShow &w = f.open(id);
    QCOMPARE(f.text(0), u"取快递"_s);
    QCOMPARE(f.text(1), u"临时提醒(安排时间:2024-03-05 14:30:00)"_s);
    QCOMPARE(f.text(4), u"无"_s);
    QCOMPARE(f.text(5), u"无"_s);

    // For a temporary reminder the stop button is shown but disabled, and its caption is grey
    // 125,125,125.
    QVERIFY(f.shown(1));
    QVERIFY(!f.shown(0));
    QVERIFY(!f.control(u"CmdLab_1"_s)->isEnabled());
    auto *stopCaption = f.control<QLabel>(u"CTxtLab_1"_s);
    QCOMPARE(stopCaption->text(), u"停止任务"_s);
    QCOMPARE(stopCaption->palette().color(QPalette::WindowText), QColor(125, 125, 125));

    CommandSpies spies(w);
    f.click(1);
    // Clicking the disabled stop button neither closes the window nor asks for a command.
    QTest::qWait(20);
    QVERIFY(w.isVisible());
    QCOMPARE(spies.counts(), (QList<int> { 0, 0, 0, 0 }));

    // Modify and delete still work.
    f.click(2);
    // QTRY allows the edit request to arrive after pending events are handled.
    QTRY_COMPARE(spies.counts(), (QList<int> { 0, 0, 1, 0 }));
}

void TestFormShow::commandMayTearDownTheOwner()
{
    // Stopping or editing rebuilds the list panel, which owns the window and goes at once.
    ShowFixture f;
    // The owner has no parent; deleting it from the stop handler destroys the window while its
    // click is still being handled.
    auto *owner = new QWidget;
    QPointer<FormShow> w = new FormShow(f.store, f.temporary, f.add(), f.clock().now(), owner);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    connect(w, &FormShow::stopRequested, owner, [owner] { delete owner; });

    QTest::mouseClick(w->findChild<QWidget *>(u"CmdLab_1"_s), Qt::LeftButton);
    // The QPointer goes null once the window has gone with its owner, and the test only passes if
    // the click handling survives that.
    QTRY_VERIFY(w.isNull());
}

void TestFormShow::missingTaskLeavesDashes()
{
    ShowFixture f;
    // One past the id just inserted, used as an id with no task behind it.
    const TaskId gone = f.add() + 1;
    f.open(gone);
    for (int i = 0; i < TaskDetails::FieldCount; ++i)
        QCOMPARE(f.text(i), i == TaskDetails::NoteField ? u"-\n"_s : u"-"_s);
}

void TestFormShow::escAndCloseButtonCloseWithoutCommand()
{
    ShowFixture f;
    const TaskId id = f.add();
    {
        FormShow &w = f.open(id);
        CommandSpies spies(w);
        QTest::keyClick(&w, Qt::Key_Escape);
        // Esc hides the window at once, without waiting for the event loop.
        QVERIFY(!w.isVisible());
        QTest::qWait(20);
        QCOMPARE(spies.counts(), (QList<int> { 0, 0, 0, 0 }));
    }
    {
        // Also while a field has the keyboard.
        FormShow &w = f.open(id);
        // A line edit holding the keyboard does not swallow Esc.
        QTest::keyClick(f.control(u"Text1_0"_s), Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }
    {
        FormShow &w = f.open(id);
        CommandSpies spies(w);
        auto *close = f.control<PictureButton>(u"imgcmd"_s);
        QCOMPARE(close->toolTip(), u"关闭（Esc）"_s);
        QCOMPARE(close->text(), u"关闭"_s);
        QTest::mouseMove(close);
        // Hovering swaps in the hover picture, and moving the mouse elsewhere on the window
        // restores the plain one.
        QTRY_COMPARE(close->picture(), SkinPicture::HideHover);
        QTest::mouseMove(&w, QPoint(5, 195));
        QTRY_COMPARE(close->picture(), SkinPicture::Hide);
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QCOMPARE(spies.counts(), (QList<int> { 0, 0, 0, 0 }));
    }
}

// Opened from the list, where the keyboard is, the window takes it: Esc closes it at once.
void TestFormShow::freshWindowTakesTheKeyboard()
{
    ShowFixture f;
    QWidget owner;
    auto *list = new QLineEdit(&owner);
    owner.show();
    owner.activateWindow();
    list->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), list);

    QPointer<FormShow> details = new FormShow(f.store, f.temporary, f.add(), f.clock().now(), list);
    // With WA_DeleteOnClose, closing on Esc also deletes the window, which the QPointer then shows
    // as null.
    details->setAttribute(Qt::WA_DeleteOnClose);
    details->show();
    QTRY_VERIFY(QApplication::focusWidget() != list);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!details);
}

void TestFormShow::longNoteShowsWholeLinesAndScrolls()
{
    ShowFixture f;
    // Sixty characters in one block, which wraps into more than two lines.
    const QString note = u"会议纪要"_s.repeated(15);
    f.open(f.add([&note](TaskRecord &t) { t.Tbody = note; }));
    auto *view = f.control<QPlainTextEdit>(u"Text1_6"_s);
    QCOMPARE(view->toPlainText(), note);
    const QTextBlock block = view->document()->firstBlock();
    QVERIFY(block.layout()->lineCount() > 2);
    const qreal line = block.layout()->lineAt(0).height();
    // The space in view is the viewport height less the document margin at the top and at the
    // bottom.
    const qreal shown = view->viewport()->height() - 2 * view->document()->documentMargin();
    // Whole lines only: the last one in view is not cut through.
    QVERIFY2(shown - std::floor(shown / line) * line < 1.0, qPrintable(u"%1 / %2"_s.arg(shown).arg(line)));
    // The rest is reached by scrolling.
    QVERIFY(view->verticalScrollBar()->isVisible());
    QVERIFY(view->verticalScrollBar()->maximum() > 0);
}

// QTEST_MAIN builds the QApplication and runs each private slot; the moc include is needed because
// TestFormShow is declared with Q_OBJECT in this file.
QTEST_MAIN(TestFormShow)
#include "tst_formshow.moc"
