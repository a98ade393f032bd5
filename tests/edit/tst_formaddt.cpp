// The temporary-reminder window with real widgets: its defaults, its two checks, adding and
// modifying in the store, reset, cancel, Esc and the close picture, dragging, the keyboard and
// the names screen readers hear; and, in the running program, the commands that open it and a
// reminder saved for the current minute ringing at the next scan.

#include "app/velmoraapp.h"
#include "browse/listmemory.h"
#include "browse/ui/formlist.h"
#include "browse/ui/taskcommands.h"
#include "edit/ui/editorcontrols.h"
#include "edit/ui/formadd.h"
#include "edit/ui/formaddt.h"
#include "remind/ui/formring.h"
#include "schedule/statustext.h"
#include "shell/ui/timemain.h"
#include "store/tempreminderstore.h"
#include "support/apprun.h"
#include "support/testsupport.h"
#include "ui/skin/skinpictures.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace velmora;
using velmora::test::at;

namespace {

// Sound output that makes no sound; end() emits finished so a test can act out a preview reaching
// its end, as previewButton does to see the play button go back to ▶.
class FakePlayer final : public SoundOutput {
public:
    void play(const QString &, Repeat) override { }
    void stop() override { }
    void end() { Q_EMIT finished(); }
};

// Finds a descendant by object name and type; on a miss it logs the name and still returns null,
// so the warning shows which control a failing or crashing check was looking for.
template<typename T = QWidget> T *child(const QWidget *parent, const char *name)
{
    T *widget = parent->findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qWarning("no control %s", name);
    return widget;
}

// Clicks the command label named CmdLab_<index>; in these tests index 0 saves, 1 resets and 2
// cancels.
void clickButton(const QWidget *window, int index)
{
    QTest::mouseClick(child(window, qPrintable(u"CmdLab_" + QString::number(index))), Qt::LeftButton);
}

// Delivers pending DeferredDelete events so that objects given deleteLater are destroyed now, not
// after the fixture whose stores and clock they use has gone.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The window over a main window that shows the list, with the dialog and the player replaced.
struct Window {
    // Supplies the directory path that the task store opens at startup and that open() passes to
    // the editor.
    test::AppDirFixture dir;
    // Initialised before store and main, which are built from it; members initialise in
    // declaration order, so moving clock below them would hand them an unconstructed clock.
    ManualClock clock;
    TaskStore store { clock };
    TempReminderStore temporary;
    ListMemory memory;
    test::RecordingPrompter prompter;
    test::AnsweringFileChooser chooser;
    // Set by the player factory each time the editor asks for a sound output; QPointer nulls
    // itself when the editor destroys that player, so it always names the newest live one.
    QPointer<FakePlayer> player;
    TimeMain main { clock };

    // Defaults to 14:05:30 on 5 March 2024; most rows below work out their expected times from
    // this.
    explicit Window(const WallTime &now = at(2024, 3, 5, 14, 5, 30))
        : clock(now)
    {
        // QCOMPARE returns from the function it sits in on failure; inside the lambda that return
        // leaves only the lambda, and the failure is still recorded.
        [&] { QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened); }();
        // Only the list panel is built; any other panel request yields null.
        main.setPanelFactory([this](PanelRequest request, QWidget *parent) -> QWidget * {
            return request.panel == Panel::List ? new FormList(store, temporary, clock, memory, parent) : nullptr;
        });
        // Showing the list first makes main.currentPanel() a FormList, which open() passes as the
        // editor's parent.
        main.ShowPanel(Panel::List);
        main.show();
    }
    // The destructor body runs before any member is destroyed, so windows pending deletion go
    // while the stores, clock and main window they use still exist.
    ~Window() { flushDeletes(); }

    // With no id the editor opens in Add mode; with an id it opens in Modify mode on that
    // temporary reminder. The context is built anew for each call.
    FormAddt *open(std::optional<TaskId> modify = std::nullopt)
    {
        const TempReminderContext context { temporary, clock, prompter, main, dir.path(),
            [this] {
                auto made = std::make_unique<FakePlayer>();
                player = made.get();
                return std::unique_ptr<SoundOutput>(std::move(made));
            },
            chooser };
        return FormAddt::open(context, modify, main.currentPanel());
    }

    // Appends straight to the temporary store, bypassing the editor, with a fixed note and sound
    // path, stamped with the clock's now; ids come out as -1 for the first reminder, then
    // downward.
    TaskId add(const QString &name, QDate date, QTime time)
    {
        return temporary.append(
            { name, date, time, QStringLiteral("备注"), QStringLiteral("/sounds/a.wav") }, clock.now());
    }
};

// Returns what the user sees: a picker's displayed text, a combo's current text (a file name, not
// a path) or a note's plain text; anything else is read as a QLabel.
QString text(const QWidget *window, const char *name)
{
    if (auto *line = window->findChild<QLineEdit *>(QString::fromLatin1(name)))
        return line->text();
    if (auto *picker = window->findChild<QDateTimeEdit *>(QString::fromLatin1(name)))
        return picker->text();
    if (auto *combo = window->findChild<QComboBox *>(QString::fromLatin1(name)))
        return combo->currentText();
    if (auto *note = window->findChild<QPlainTextEdit *>(QString::fromLatin1(name)))
        return note->toPlainText();
    return child<QLabel>(window, name)->text();
}

} // namespace

class TestFormAddt : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void addDefaults_data();
    void addDefaults();
    void saveChecks_data();
    void saveChecks();
    void addStoresAndShowsList();
    void modifyMakesAcknowledgedReminderPending();
    void resetInBothModes();
    void closingWithoutSaving_data();
    void closingWithoutSaving();
    void closePictureAndDrag();
    void keysAlone();
    void returnSaves_data();
    void returnSaves();
    void everyControlHasAName();
    void previewButton();
    void commandsOpenTheWindow();
    void dueThisMinuteRingsAtNextTick();
};

// Closes every top-level window and flushes deletes so the next test starts with no editor left as
// FormAddt::current().
void TestFormAddt::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    flushDeletes();
}

void TestFormAddt::addDefaults_data()
{
    QTest::addColumn<WallTime>("now");
    // Rows for the proposed values; the name's number follows how many reminders were ever added,
    // not how many remain.
    QTest::addColumn<int>("added"); // reminders added before, the first of them deleted
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::newRow("first of the run") << at(2024, 3, 5, 14, 5, 30) << 0 << "临时提醒任务 1"
                                      << "2024-03-05"
                                      << "14:15";
    // Two added and the first removed leaves one reminder, yet the proposal is number 3.
    QTest::newRow("numbers are not reused") << at(2024, 3, 5, 14, 5) << 2 << "临时提醒任务 3"
                                            << "2024-03-05"
                                            << "14:15";
    // Ten minutes after 23:55 falls on the next day, so both the date and the time roll over:
    // 2025-01-01 at 00:05.
    QTest::newRow("past midnight") << at(2024, 12, 31, 23, 55) << 0 << "临时提醒任务 1"
                                   << "2025-01-01"
                                   << "00:05";
}

void TestFormAddt::addDefaults()
{
    QFETCH(WallTime, now);
    QFETCH(int, added);
    QFETCH(QString, name);
    QFETCH(QString, date);
    QFETCH(QString, time);
    Window w(now);
    for (int i = 0; i < added; ++i)
        (void)w.add(QStringLiteral("旧"), now.date(), QTime(23, 59));
    // Id -1 is the first reminder added, so this deletes the oldest one.
    if (added > 0)
        QVERIFY(w.temporary.remove(-1));

    FormAddt *window = w.open();
    QCOMPARE(window->mode(), EditorMode::Add);
    QCOMPARE(text(window, "Text1"), name);
    QCOMPARE(text(window, "DTPicker2"), date);
    QCOMPARE(text(window, "DTPicker1"), time);
    QCOMPARE(text(window, "Label1"), QStringLiteral("临时任务仅在本次程序运行期间有效，程序退出后任务不会被保存"));
    QCOMPARE(text(window, "CTxtLab_0"), QStringLiteral("确定添加"));
    QCOMPARE(text(window, "ComboBox1_0"), QStringLiteral("音铃声"));
    // The window has a fixed size and is a frameless tool window kept on top, centred on its
    // screen's available area.
    QCOMPARE(window->size(), QSize(465, 281));
    QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(window->windowType(), Qt::Tool);
    QCOMPARE(window->geometry().center(), window->screen()->availableGeometry().center());
}

void TestFormAddt::saveChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("minutesFromNow");
    // An empty message means the save must go through with no prompt.
    QTest::addColumn<QString>("message"); // empty: saved
    const QString expired = QStringLiteral("您设定的任务执行时间相对于系统时间已经过期，请重新设定!");
    QTest::newRow("blank name") << "   " << 10 << "输入您的任务名称。";
    QTest::newRow("a minute ago") << "x" << -1 << expired;
    QTest::newRow("yesterday") << "x" << -24 * 60 << expired;
    // At 14:05:30 a due time of 14:05 is already 30 seconds past, but the check works in whole
    // minutes, so it is accepted.
    QTest::newRow("this minute") << "x" << 0 << "";
}

void TestFormAddt::saveChecks()
{
    QFETCH(QString, name);
    QFETCH(int, minutesFromNow);
    QFETCH(QString, message);
    Window w;
    QPointer<FormAddt> window = w.open();
    window->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(name);
    // 14:05:30 in the clock; a due time of 14:05 is this minute.
    const WallTime due = w.clock.now().addSecs(60 * minutesFromNow);
    child<QDateTimeEdit>(window, "DTPicker1")->setTime(due.time());
    child<QDateTimeEdit>(window, "DTPicker2")->setDate(due.date());
    clickButton(window, 0);

    // Success path: nothing prompted, one reminder stored with the minute-precision due time, and
    // the window no longer current.
    if (message.isEmpty()) {
        QVERIFY(w.prompter.boxes.isEmpty());
        QCOMPARE(w.temporary.count(), 1);
        QCOMPARE(w.temporary.reminders()[0].due, test::at(2024, 3, 5, 14, 5));
        QVERIFY(!FormAddt::current());
        return;
    }
    // Failure path: exactly one exclamation box with the expected text, nothing stored and the
    // same window still open.
    QCOMPARE(w.prompter.boxes.size(), 1);
    QCOMPARE(w.prompter.boxes[0].text, message);
    QCOMPARE(w.prompter.boxes[0].icon, PromptIcon::Exclamation);
    QCOMPARE(w.temporary.count(), 0);
    QCOMPARE(FormAddt::current(), window.data());
    // A blank name also puts focus back into the name box.
    if (name.trimmed().isEmpty())
        QCOMPARE(window->focusWidget(), child(window, "Text1"));
}

void TestFormAddt::addStoresAndShowsList()
{
    Window w;
    QPointer<FormAddt> window = w.open();
    QPointer<QWidget> oldList = w.main.currentPanel();
    // The editor is parented to the list panel that was showing when it opened.
    QCOMPARE(window->parentWidget(), oldList.data());
    child<QLineEdit>(window, "Text1")->setText(QStringLiteral("取快递"));
    child<QDateTimeEdit>(window, "DTPicker1")->setTime(QTime(17, 30));
    child<QComboBox>(window, "ComboBox1_0")->setEditText(QStringLiteral("/nowhere/ring.wav"));
    child<QPlainTextEdit>(window, "Textbody")->setPlainText(QStringLiteral("门口\n柜子"));
    // Time 17:30 with the default date makes the due time 17:30 on 5 March.
    clickButton(window, 0);

    QVERIFY(w.prompter.boxes.isEmpty());
    QCOMPARE(w.temporary.count(), 1);
    const TempReminder &r = w.temporary.reminders()[0];
    QCOMPARE(r.id(), TaskId(-1));
    QCOMPARE(r.name, QStringLiteral("取快递"));
    QCOMPARE(r.date, QDate(2024, 3, 5));
    QCOMPARE(r.time, QTime(17, 30));
    QCOMPARE(r.due, test::at(2024, 3, 5, 17, 30));
    // The line break typed into the note is dropped on save, leaving one line.
    QCOMPARE(r.note, QStringLiteral("门口柜子"));
    // The sound is checked by the preview only.
    QCOMPARE(r.sound, QStringLiteral("/nowhere/ring.wav"));
    QCOMPARE(r.status, TempStatus::Pending);
    QVERIFY(!r.ringing);

    // After saving, the main window shows a new FormList instance, not the old one, and rowOf
    // reports 1 for the new reminder, id -1.
    auto *list = qobject_cast<FormList *>(w.main.currentPanel());
    QVERIFY(list && list != oldList);
    QCOMPARE(list->rowOf(-1), 1);
    // QTRY_VERIFY polls because the window is destroyed through deferred deletion, not at once.
    QTRY_VERIFY(!window);
}

void TestFormAddt::modifyMakesAcknowledgedReminderPending()
{
    Window w;
    (void)w.add(QStringLiteral("第一个"), QDate(2024, 3, 5), QTime(15, 0));
    const TaskId id = w.add(QStringLiteral("开会"), QDate(2024, 3, 5), QTime(14, 30));
    // Marking the reminder Done first shows that saving a modification sets it back to Pending.
    QVERIFY(w.temporary.setStatus(id, TempStatus::Done));
    const WallTime added = w.temporary.find(id)->added;

    FormAddt *window = w.open(id);
    QCOMPARE(window->mode(), EditorMode::Modify);
    QCOMPARE(text(window, "Label1"), QStringLiteral("请在此修改您已安排的临时提醒任务"));
    QCOMPARE(text(window, "CTxtLab_0"), QStringLiteral("确定修改"));
    QCOMPARE(text(window, "Text1"), QStringLiteral("开会"));
    QCOMPARE(text(window, "DTPicker2"), QStringLiteral("2024-03-05"));
    QCOMPARE(text(window, "DTPicker1"), QStringLiteral("14:30"));
    QCOMPARE(text(window, "Textbody"), QStringLiteral("备注"));
    // The combo shows only the file name of the stored path.
    QCOMPARE(text(window, "ComboBox1_0"), QStringLiteral("a.wav"));

    child<QDateTimeEdit>(window, "DTPicker2")->setDate(QDate(2024, 3, 6));
    clickButton(window, 0);
    QVERIFY(w.prompter.boxes.isEmpty());
    // Modifying replaces in place: the count stays at 2, added is kept and due is recomputed from
    // the new date and the old time.
    QCOMPARE(w.temporary.count(), 2);
    const TempReminder *r = w.temporary.find(id);
    QCOMPARE(r->status, TempStatus::Pending);
    QCOMPARE(r->due, test::at(2024, 3, 6, 14, 30));
    QCOMPARE(r->date, QDate(2024, 3, 6));
    QCOMPARE(r->added, added);
    // Shown by its name, kept by its path.
    QCOMPARE(r->sound, QStringLiteral("/sounds/a.wav"));
    // The other reminder, id -1, is left untouched.
    QCOMPARE(w.temporary.find(-1)->name, QStringLiteral("第一个"));
}

void TestFormAddt::resetInBothModes()
{
    Window w;
    const TaskId id = w.add(QStringLiteral("开会"), QDate(2024, 3, 5), QTime(14, 30));
    FormAddt *window = w.open(id);
    child<QLineEdit>(window, "Text1")->setText(QStringLiteral("改名"));
    child<QDateTimeEdit>(window, "DTPicker1")->setTime(QTime(20, 0));
    // In Modify mode, reset puts the stored values back into the same window.
    clickButton(window, 1);
    QCOMPARE(FormAddt::current(), window);
    QCOMPARE(text(window, "Text1"), QStringLiteral("开会"));
    QCOMPARE(text(window, "DTPicker1"), QStringLiteral("14:30"));

    // Opening an Add window while the Modify one is open makes the open window give way, as the
    // reopen row also checks.
    QPointer<FormAddt> first = w.open();
    child<QLineEdit>(first, "Text1")->setText(QStringLiteral("草稿"));
    w.clock.advanceMinutes(30);
    // In Add mode, reset replaces the window with a fresh one whose proposals are recomputed: the
    // clock is now 14:35:30, so the time becomes 14:45, and the name is number 2 because one
    // reminder was added before.
    clickButton(first, 1);
    FormAddt *fresh = FormAddt::current();
    QVERIFY(fresh && fresh != first);
    QCOMPARE(fresh->mode(), EditorMode::Add);
    QCOMPARE(text(fresh, "Text1"), QStringLiteral("临时提醒任务 2"));
    QCOMPARE(text(fresh, "DTPicker1"), QStringLiteral("14:45"));
    QTRY_VERIFY(!first);
    // Neither reset saved anything, so the stored name is unchanged.
    QCOMPARE(w.temporary.find(id)->name, QStringLiteral("开会"));
}

void TestFormAddt::closingWithoutSaving_data()
{
    // Five ways to leave; each must destroy the window, store nothing and show no prompt.
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel") << "cancel";
    QTest::newRow("Esc in the name box") << "esc";
    QTest::newRow("Esc in the note") << "esc in note";
    QTest::newRow("close picture") << "picture";
    QTest::newRow("opened again") << "reopen";
}

void TestFormAddt::closingWithoutSaving()
{
    QFETCH(QString, how);
    Window w;
    QPointer<FormAddt> window = w.open();
    child<QLineEdit>(window, "Text1")->setText(QStringLiteral("不存"));
    if (how == u"cancel")
        clickButton(window, 2);
    else if (how == u"esc")
        QTest::keyClick(child(window, "Text1"), Qt::Key_Escape);
    else if (how == u"esc in note")
        QTest::keyClick(child(window, "Textbody"), Qt::Key_Escape);
    else if (how == u"picture")
        QTest::mouseClick(child(window, "imgcmd"), Qt::LeftButton);
    else
        QVERIFY(w.open() != window);
    QTRY_VERIFY(!window);
    QCOMPARE(w.temporary.count(), 0);
    QVERIFY(w.prompter.boxes.isEmpty());
}

void TestFormAddt::closePictureAndDrag()
{
    Window w;
    FormAddt *window = w.open();
    auto *close = child<PictureButton>(window, "imgcmd");
    QWidget *strip = child(window, "Image1");
    // Builds the move event by hand so it can carry the buttons held down, and sends it straight
    // to the target.
    const auto move = [](QWidget *target, QPointF pos, Qt::MouseButtons held) {
        QMouseEvent event(QEvent::MouseMove, pos, target->mapToGlobal(pos), Qt::NoButton, held, {});
        QApplication::sendEvent(target, &event);
    };
    // Hovering the close picture switches it to its hover picture; moving onto the strip switches
    // it back.
    move(close, QPointF(3, 3), Qt::NoButton);
    QCOMPARE(close->picture(), SkinPicture::HideHover);
    move(strip, QPointF(100, 10), Qt::NoButton);
    QCOMPARE(close->picture(), SkinPicture::Hide);

    const QPoint start = window->pos();
    // Dragging the strip: a 2-pixel move leaves the window in place, while a move of (10, 4)
    // shifts it by that same offset.
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(100, 10));
    move(strip, QPointF(102, 10), Qt::LeftButton);
    QCOMPARE(window->pos(), start);
    move(strip, QPointF(110, 14), Qt::LeftButton);
    QCOMPARE(window->pos(), start + QPoint(10, 4));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(110, 14));
}

void TestFormAddt::keysAlone()
{
    Window w;
    FormAddt *window = w.open();
    // Waits until the window is active so that key clicks reach its focused control.
    QVERIFY(QTest::qWaitForWindowActive(window));
    // At the proposed name, selected: typing replaces it.
    QCOMPARE(QApplication::focusWidget(), child(window, "Text1"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Parcel"));
    QCOMPARE(text(window, "Text1"), QStringLiteral("Parcel"));
    // Reading order, round to the name; the close picture is no stop (Esc closes). Tab goes
    // through the pickers' parts (hours, minutes) before it leaves them.
    QStringList chain;
    // Tabs until focus comes back to the name box, capped at 30 presses; repeats of the same name
    // are collapsed because Tab steps through a picker's sections before leaving it.
    for (int i = 0; i < 30 && (chain.isEmpty() || chain.last() != u"Text1"); ++i) {
        // A null widget sends the key to whichever control has focus, as a real keyboard would.
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Tab);
        const QString now = QApplication::focusWidget()->objectName();
        if (chain.isEmpty() || chain.last() != now)
            chain.append(now);
    }
    QCOMPARE(chain,
        (QStringList { u"DTPicker1"_qs, u"DTPicker2"_qs, u"ComboBox1_0"_qs, u"Cmdplay"_qs, u"Command1_0"_qs,
            u"Textbody"_qs, u"CmdLab_0"_qs, u"CmdLab_1"_qs, u"CmdLab_2"_qs, u"Text1"_qs }));
    // Return pressed in the name box saves the reminder typed over the proposed name.
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Return);
    QTRY_VERIFY(!FormAddt::current());
    QCOMPARE(w.temporary.count(), 1);
    QCOMPARE(w.temporary.reminders().first().name, QStringLiteral("Parcel"));
}

void TestFormAddt::returnSaves_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("saves");
    // In these four fields Return saves.
    for (const char *field : { "Text1", "DTPicker1", "DTPicker2", "ComboBox1_0" })
        QTest::newRow(field) << field << true;
    // Where Return has a meaning of its own, that is what it does.
    QTest::newRow("note") << "Textbody" << false;
    QTest::newRow("browse button") << "Command1_0" << false;
    QTest::newRow("reset") << "CmdLab_1" << false;
}

// Focus is set with a tab reason, as if reached by keyboard, and Return goes to the focused
// control; the count is checked at once, while the window's destruction is polled.
void TestFormAddt::returnSaves()
{
    QFETCH(QString, control);
    QFETCH(bool, saves);
    Window w;
    QPointer<FormAddt> window = w.open();
    QVERIFY(QTest::qWaitForWindowActive(window));
    child(window, qPrintable(control))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Return);
    QCOMPARE(w.temporary.count(), saves ? 1 : 0);
    if (saves)
        QTRY_VERIFY(!window);
}

void TestFormAddt::everyControlHasAName()
{
    Window w;
    FormAddt *window = w.open();
    for (QWidget *control : window->findChildren<QWidget *>()) {
        // Skips hidden controls and the inner parts of combos and spin boxes, which carry no name
        // of their own.
        if (!control->isVisible() || qobject_cast<QComboBox *>(control->parentWidget())
            || qobject_cast<QAbstractSpinBox *>(control->parentWidget()))
            continue;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
        const QByteArray name = control->objectName().toUtf8();
        // Combos pass through a label relation whose name is not empty; line edits, pickers, the
        // note and buttons need a non-blank accessible name.
        if (qobject_cast<QComboBox *>(control)) {
            // On Linux a list's name is its value; its label comes by relation.
            const auto labels = face->relations(QAccessible::Label);
            QVERIFY2(!labels.isEmpty() && !labels.first().first->text(QAccessible::Name).isEmpty(), name);
        } else if (qobject_cast<QLineEdit *>(control) || qobject_cast<QAbstractSpinBox *>(control)
            || qobject_cast<QPlainTextEdit *>(control) || qobject_cast<QAbstractButton *>(control)) {
            QVERIFY2(!face->text(QAccessible::Name).trimmed().isEmpty(), name);
        }
    }
    // The icon carries an accessible name, and the save label's tooltip mentions the Enter key.
    QCOMPARE(QAccessible::queryAccessibleInterface(child(window, "Image2"))->text(QAccessible::Name),
        QStringLiteral("临时提醒"));
    QCOMPARE(child(window, "CmdLab_0")->toolTip(), QStringLiteral("确定添加（Enter）"));
}

void TestFormAddt::previewButton()
{
    Window w;
    // Creates an empty file at the first built-in sound path under Sound so that the preview has a
    // file to play.
    QDir().mkpath(w.dir.filePath(QStringLiteral("Sound")));
    QFile sound(builtInSounds(w.dir.path()).first());
    QVERIFY(sound.open(QIODevice::WriteOnly));
    sound.close();

    FormAddt *window = w.open();
    auto *play = child<QPushButton>(window, "Cmdplay");
    play->click();
    QVERIFY(window->previewPlaying());
    QCOMPARE(play->text(), QStringLiteral("■"));
    // Ending the fake player returns the button to ▶ without a click.
    w.player->end();
    QCOMPARE(play->text(), QStringLiteral("▶"));

    // Starts a second preview, then picks a file through the browse button: the preview stops, the
    // combo shows the chosen file's name and the list then holds five entries.
    play->click();
    w.chooser.answer = QStringLiteral("/music/b.mp3");
    child<QPushButton>(window, "Command1_0")->click();
    QCOMPARE(play->text(), QStringLiteral("▶"));
    QCOMPARE(text(window, "ComboBox1_0"), QStringLiteral("b.mp3"));
    QCOMPARE(child<QComboBox>(window, "ComboBox1_0")->count(), 5);
}

namespace {

// The full program started at 21:59:20 on 5 March 2024, which must report Running.
struct Run : test::AppRun {
    Run()
        : AppRun(at(2024, 3, 5, 21, 59, 20))
    {
        [&] { QCOMPARE(start(), VelmoraApp::Start::Running); }();
    }
    // Reminder windows report to the program; they close before it goes.
    ~Run()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        flushDeletes();
    }
};

} // namespace

void TestFormAddt::commandsOpenTheWindow()
{
    Run run;
    // Ladd1 opens the Add window directly, parented to the program's list panel.
    run.app->commands()->Ladd1();
    QPointer<FormAddt> first = FormAddt::current();
    QVERIFY(first);
    QCOMPARE(first->parentWidget(), run.app->listPanel());

    // The link of the editor runs the same command; the open window gives way.
    run.app->commands()->Ladd();
    // Ladd shows the editor panel, whose Label4 link opens a new Add window; the first one gives
    // way and is deleted.
    QTest::mouseClick(child(run.app->mainWindow()->currentPanel(), "Label4"), Qt::LeftButton);
    QVERIFY(FormAddt::current() && FormAddt::current() != first);
    QCOMPARE(FormAddt::current()->mode(), EditorMode::Add);
    QTRY_VERIFY(!first);

    // Modify from the list's menu opens it on the selected temporary row.
    const TaskId id = run.app->temporaryReminders().append(
        { QStringLiteral("喝茶"), QDate(2024, 3, 5), QTime(22, 30), QString(), QString() }, run.clock.now());
    run.app->mainWindow()->ShowPanel(Panel::List);
    FormList *list = run.app->listPanel();
    // Ledit opens the editor in Modify mode on the temporary reminder in the selected row.
    list->selectRow(list->rowOf(id));
    run.app->commands()->Ledit();
    QVERIFY(FormAddt::current());
    QCOMPARE(FormAddt::current()->mode(), EditorMode::Modify);
    QCOMPARE(text(FormAddt::current(), "Text1"), QStringLiteral("喝茶"));
}

void TestFormAddt::dueThisMinuteRingsAtNextTick()
{
    Run run;
    run.app->commands()->Ladd1();
    FormAddt *window = FormAddt::current();
    QVERIFY(window);
    // At 21:59:20 the proposed time is 22:09 on the same date; setting 21:59 makes the due time
    // this minute, which the whole-minute check accepts.
    child<QDateTimeEdit>(window, "DTPicker1")->setTime(QTime(21, 59));
    clickButton(window, 0);
    QVERIFY(run.prompter.boxes.isEmpty());
    QCOMPARE(run.app->listPanel()->rowOf(-1), 1);
    // Saving alone rings nothing; ringing waits for the scan.
    QVERIFY(run.rings().isEmpty());

    // After one second and a scan tick, exactly one ring window opens for reminder -1, and the
    // reminder is flagged as ringing.
    run.clock.advanceSeconds(1);
    run.app->scan().tick();
    QCOMPARE(run.rings().size(), 1);
    QCOMPARE(run.rings()[0]->taskId(), TaskId(-1));
    QVERIFY(run.app->temporaryReminders().find(-1)->ringing);
}

// Builds the application object and runs each private slot as a test; the moc include is needed
// because a Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestFormAddt)
#include "tst_formaddt.moc"
