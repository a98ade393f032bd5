// The task editor panel with real widgets inside a main window: the rules that keep its rows
// consistent, the number boxes, the load of a stored task, the save through the real store
// with its messages and the list that follows, the run-file browse and test run, the sound
// preview; the keyboard (Tab in reading order past nothing hidden or covered, Return, Esc), the
// names screen readers hear, and the layout in Chinese and in English.

#include "app/language.h"
#include "browse/listmemory.h"
#include "browse/ui/formlist.h"
#include "edit/taskinputs.h"
#include "edit/tasksave.h"
#include "edit/ui/editorcontrols.h"
#include "edit/ui/formadd.h"
#include "shell/ui/timemain.h"
#include "store/tempreminderstore.h"
#include "support/testsupport.h"
#include "ui/skin/skinbehaviours.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <functional>
#include <optional>

using namespace velmora;
using velmora::test::at;

// Registered so that modifyShowsTheTaskInputs_data can carry whole records in a data column.
Q_DECLARE_METATYPE(velmora::TaskRecord)

namespace {

// Every player writes to one log; the test ends the sound itself.
class FakePlayer final : public SoundOutput {
public:
    // Keeps a reference to a log owned by the Editor; every player the editor makes writes there,
    // so the log has to outlive them.
    explicit FakePlayer(QStringList &log)
        : m_log(log)
    {
    }
    // Records each request as "play <path>", so a test sees which file the editor chose.
    void play(const QString &path, Repeat) override { m_log.append(u"play " + path); }
    void stop() override { m_log.append(QStringLiteral("stop")); }
    // Emits finished as a real output does when its sound ends; previewPlaysAndStops uses it to
    // end playback from outside.
    void end() { Q_EMIT finished(); }

private:
    QStringList &m_log;
};

template<typename T = QWidget> T *child(const QWidget *parent, const QString &name)
{
    // Searches all descendants by object name. A miss returns nullptr after a warning naming the
    // control that was looked for.
    T *widget = parent->findChild<T *>(name);
    if (!widget)
        qWarning("no control %s", qPrintable(name));
    return widget;
}

// Lets callers pass a plain string literal for the name.
template<typename T = QWidget> T *child(const QWidget *parent, const char *name)
{
    return child<T>(parent, QString::fromLatin1(name));
}

// What a choice from a drop-down list does: the item becomes current and the control hears it.
void choose(QComboBox *combo, int index)
{
    combo->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, the signal Qt sends for a user's choice, so
    // it is sent by hand.
    Q_EMIT combo->activated(index);
}

// A key as the keyboard sends it: to an open list, else to the focus.
void press(Qt::Key key)
{
    // With no target widget, QTest sends the key to an open popup first, else to the focus;
    // escapeClosesAnOpenListFirst relies on this.
    QTest::keyClick(static_cast<QWidget *>(nullptr), key);
}

// The focus moves only in the active window.
bool activate(QWidget *window)
{
    window->activateWindow();
    // False when the window does not become active in time; the callers wrap it in QVERIFY.
    return QTest::qWaitForWindowActive(window);
}

void clickButton(const QWidget *panel, int index)
{
    // Clicks the skinned button's caption label CmdLab_<index>: 0 confirms, 1 resets and 2
    // cancels, as the tests use them.
    QTest::mouseClick(child(panel, u"CmdLab_" + QString::number(index)), Qt::LeftButton);
}

// A Wednesday, ten past ten.
const WallTime Now = at(2024, 5, 15, 10, 10, 0);

// Members are destroyed in reverse order, so main, declared last, goes first and takes its panels
// with it before the stores, the log and the fakes they reference.
struct Editor {
    test::AppDirFixture dir;
    ManualClock clock { Now };
    TaskStore store { clock };
    TempReminderStore temporary;
    ListMemory memory;
    test::RecordingPrompter prompter;
    test::RecordingOpener files;
    test::AnsweringFileChooser chooser;
    QStringList playerLog;
    // QPointer turns null when the player is destroyed, so a test only reaches a player that still
    // exists.
    QPointer<FakePlayer> player;
    // Counts the editor's requests to open a temporary reminder.
    int temporaryRequests = 0;
    // The id the factory hands to the next editor it makes; open sets it before asking for the
    // panel.
    std::optional<TaskId> selected;
    TimeMain main { clock };

    Editor()
    {
        // QCOMPARE and QVERIFY leave the enclosing function with a plain return; inside a lambda a
        // failure is recorded and construction goes on.
        [&] { QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened); }();
        // Creates the Sound folder with an empty file for each built-in sound, so the editor finds
        // them on disk and the preview test can tell them from a missing file.
        QDir().mkpath(dir.filePath(QStringLiteral("Sound")));
        for (const QString &sound : builtInSounds(dir.path())) {
            QFile file(sound);
            [&] { QVERIFY(file.open(QIODevice::WriteOnly)); }();
        }
        // The main window builds panels through this factory: a list, an editor, or none for any
        // other panel.
        main.setPanelFactory([this](PanelRequest request, QWidget *parent) -> QWidget * {
            if (request.panel == Panel::List)
                return new FormList(store, temporary, clock, memory, parent);
            if (request.panel != Panel::Editor)
                return nullptr;
            // The editor gets the shared store, clock, fakes and directory, plus a factory for
            // sound outputs that is called for each player it wants.
            const EditorContext context { store, clock, prompter, main, files, memory, dir.path(),
                [this] {
                    auto made = std::make_unique<FakePlayer>(playerLog);
                    // Records the newest player before ownership moves to the editor.
                    player = made.get();
                    return std::unique_ptr<SoundOutput>(std::move(made));
                },
                chooser };
            // request.modify picks the mode, and selected gives the task to load in modify mode.
            auto *editor
                = new FormAdd(context, request.modify ? EditorMode::Modify : EditorMode::Add, selected, parent);
            QObject::connect(editor, &FormAdd::temporaryReminderRequested, [this] { ++temporaryRequests; });
            return editor;
        });
        main.show();
    }

    // Sets the id first because the factory reads it while ShowPanel builds the editor.
    FormAdd *open(std::optional<TaskId> modify = std::nullopt)
    {
        selected = modify;
        main.ShowPanel({ Panel::Editor, modify.has_value() });
        return editor();
    }

    TaskId add(const TaskRecord &task)
    {
        const auto id = store.insertTask(task);
        // add returns a value, so a bare return from a failing QVERIFY would not compile here; the
        // lambda takes it.
        [&] { QVERIFY(id); }();
        // 0 stands for a failed insert.
        return id.value_or(0);
    }

    [[nodiscard]] std::vector<TaskRecord> tasks()
    {
        // An empty list when the store read fails.
        return store.allTasksNewestFirst().value_or(std::vector<TaskRecord> {});
    }

    // qobject_cast gives nullptr when the other panel is showing, which is how the tests tell the
    // editor and the list apart.
    [[nodiscard]] FormAdd *editor() const { return qobject_cast<FormAdd *>(main.currentPanel()); }
    [[nodiscard]] FormList *list() const { return qobject_cast<FormList *>(main.currentPanel()); }

    // The texts of all prompts in the order they were shown.
    [[nodiscard]] QStringList messages() const
    {
        QStringList out;
        for (const auto &box : prompter.boxes)
            out.append(box.text);
        return out;
    }
};

// A weekly reminder with every optional part in use: an end date, repetition every 3 hours
// until 23:00, three weekdays, a note over two lines, and the two switches off.
TaskRecord weeklyTask()
{
    TaskRecord t;
    t.Tname = QStringLiteral("周报");
    t.Ticon = 3;
    t.Ttype = TypeReminder.toString();
    t.Tway = WayWeekly;
    t.Ttime = QStringLiteral("21:45");
    t.Tstartdate = QStringLiteral("2024-05-13");
    t.TendYN = 1;
    t.Tenddate = QStringLiteral("2024-12-31");
    t.Tspace = 2;
    t.Tspace2 = QStringLiteral("1010001");
    t.TreDoYN = 1;
    t.TreDotime = 3;
    t.TreDotimetag = UnitHours.toString();
    t.TreDoStopYN = 1;
    t.TreDoStoptime = QStringLiteral("23:00");
    // The "App.Path" prefix marks a file under the application directory; the preview test
    // resolves the same form to the directory's Sound folder.
    t.Tsound = QStringLiteral("App.Path/Sound/小鸟声.WAV");
    // Two lines joined by CR LF; the editor shows and saves them as one line.
    t.Tbody = QStringLiteral("第一行\r\n第二行");
    // Both switches here are the use flag and the missed-run flag, stored as 0.
    t.TuseYN = 0;
    t.TloseDo = 0;
    t.Taddtime = QStringLiteral("2024-05-01 08:00:00");
    t.TNextDotime = QStringLiteral("2024-05-27 21:45:00");
    return t;
}

// Every field as text in one list, so a failing QCOMPARE shows which field differs.
QStringList columns(const TaskRecord &t)
{
    const auto n = [](qint64 v) { return QString::number(v); };
    return { n(t.ID), t.Tname, n(t.Ticon), t.Ttype, n(t.Tway), t.Ttime, t.Tstartdate, n(t.TendYN), t.Tenddate,
        n(t.Tspace), t.Tspace2, n(t.TreDoYN), n(t.TreDotime), t.TreDotimetag, n(t.TreDoStopYN), t.TreDoStoptime,
        t.Tsound, t.Tfile, t.Tbody, n(t.TuseYN), n(t.TloseDo), t.Taddtime, t.TNextDotime, n(t.TShowstate) };
}

// The words of the detail row (Label2_4 and the labels after it), as they stand around its boxes.
QStringList detailWords(const QWidget *panel)
{
    QStringList words;
    // Collects the visible labels in findChildren order, which the word lists in wayRule_data
    // expect.
    for (const QLabel *label : panel->findChildren<QLabel *>()) {
        if (label->objectName().startsWith(u"Label2_4") && !label->isHidden())
            words.append(label->text());
    }
    return words;
}

bool blank(const QWidget *panel, const char *picker)
{
    return child<DateTimePicker>(panel, picker)->isBlank();
}

bool enabled(const QWidget *panel, const char *name)
{
    return child(panel, name)->isEnabled();
}

bool shown(const QWidget *panel, const char *name)
{
    // isVisibleTo(panel) reports what is hidden inside the panel itself, apart from whether the
    // main window is shown.
    return child(panel, name)->isVisibleTo(panel);
}

// Every state the type and the way give, with every switch on so that every companion control
// is in play.
void addEditorStates()
{
    // Index 0 is the reminder type; 1, 2 and 3 give run file, restart and shutdown.
    QTest::addColumn<int>("type"); // index in CombMod
    QTest::addColumn<int>("way");
    // The names are indexed by the way's value, so WayDaily to WayWorkdays run 0 to 7 in this
    // order.
    const char *ways[] { "daily", "weekly", "monthly", "yearly", "once", "at start-up", "lunar yearly",
        "working days" };
    for (int way = WayDaily; way <= WayWorkdays; ++way)
        QTest::newRow(ways[way]) << 0 << way;
    // Each other type is paired with one way only; a power type paired with at start-up is not
    // among the states, as that way is not offered to them.
    QTest::newRow("run file, weekly") << 1 << int(WayWeekly);
    QTest::newRow("restart, yearly") << 2 << int(WayYearly);
    QTest::newRow("shutdown, once") << 3 << int(WayOnce);
}

FormAdd *openInState(Editor &e, int type, int way)
{
    // The type is chosen before the way because the type decides which ways are offered.
    FormAdd *editor = e.open();
    choose(child<QComboBox>(editor, "CombMod"), type);
    child<QRadioButton>(editor, u"Option1_" + QString::number(way))->click();
    // Check1 to Check3 are ticked in order: the stop box Check3 only becomes usable once the
    // repeat box Check2 is ticked.
    for (const char *box : { "Check1", "Check2", "Check3" }) {
        auto *check = child<QCheckBox>(editor, box);
        // A box that is hidden or disabled in this state is left as it is.
        if (check->isVisible() && check->isEnabled() && !check->isChecked())
            check->click();
    }
    return editor;
}

// The controls Tab reaches in `panel`, in order, from `start` until the focus is back there; the
// main window's own controls on the way are passed over. Empty when it never comes back.
QList<QWidget *> tabChain(const QWidget *panel, QWidget *start)
{
    // TabFocusReason makes the start behave as if Tab had reached it.
    start->setFocus(Qt::TabFocusReason);
    QList<QWidget *> reached { start };
    // The 200-key cap ends a chain that never returns to the start; that case yields an empty
    // list.
    for (int i = 0; i < 200; ++i) {
        press(Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        if (now == start)
            return reached;
        // Controls outside the panel are passed over, and a control reached twice is listed once.
        if (now && panel->isAncestorOf(now) && !reached.contains(now))
            reached.append(now);
    }
    return {};
}

QRect onPanel(const QWidget *panel, const QWidget *w)
{
    // A rectangle in panel coordinates, so controls in different frames can be compared for
    // position and overlap.
    return { w->mapTo(panel, QPoint(0, 0)), w->size() };
}

// A part of another control (the line of a list or a picker, a spin button, a skinned button's
// caption, the name's counter), not a control of its own.
bool partOfAnother(const QWidget *w, const QWidget *panel)
{
    // Walks up the ancestors as far as the panel; any line edit, list, spin box, scroll area or
    // label above the widget makes it an inner part.
    for (const QWidget *p = w->parentWidget(); p && p != panel; p = p->parentWidget()) {
        if (qobject_cast<const QLineEdit *>(p) || qobject_cast<const QComboBox *>(p)
            || qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QAbstractScrollArea *>(p)
            || qobject_cast<const QLabel *>(p))
            return true;
    }
    return false;
}

bool isInput(const QWidget *w)
{
    // QAbstractButton covers check boxes, radio buttons, push buttons and tool buttons.
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QPlainTextEdit *>(w)
        || qobject_cast<const QAbstractButton *>(w);
}

// The words of the labels named `name`, `name`_1, … as shown around their boxes.
QStringList sentence(const QWidget *panel, QStringView name)
{
    QStringList words;
    for (const QLabel *label : panel->findChildren<QLabel *>()) {
        // Takes the label with the exact name and any named with the name and an underscore,
        // visible ones only.
        if ((label->objectName() == name || label->objectName().startsWith(name + u'_')) && !label->isHidden())
            words.append(label->text());
    }
    return words;
}

// What a reader sees wrong: a control out of its place's bounds, a text cut short, two controls
// on top of one another (beyond the few empty pixels a check box ends in).
QStringList layoutProblems(const QWidget *panel)
{
    QList<const QWidget *> controls;
    for (const QWidget *w : panel->findChildren<QWidget *>()) {
        // Only visible controls of their own, inputs and labels, are checked.
        if (w->isVisible() && !partOfAnother(w, panel) && (isInput(w) || qobject_cast<const QLabel *>(w)))
            controls.append(w);
    }
    QStringList problems;
    for (const QWidget *w : controls) {
        const QString name = w->objectName();
        // Fails if the control sticks out of its parent or, once mapped, out of the panel.
        if (!w->parentWidget()->rect().contains(w->geometry()) || !panel->rect().contains(onPanel(panel, w)))
            problems.append(name + u" outside");
        const auto *button = qobject_cast<const QPushButton *>(w);
        const auto *label = qobject_cast<const QLabel *>(w);
        if (button) {
            // Mnemonic ampersands take no width, so they are removed before measuring; 6 pixels
            // allow for the button's margins.
            const QString text = QString(button->text()).remove(u'&');
            if (button->fontMetrics().horizontalAdvance(text) + 6 > button->width())
                problems.append(name + u" cut: " + text);
        } else if ((label && label->pixmap().isNull()) || qobject_cast<const QCheckBox *>(w)
            || qobject_cast<const QRadioButton *>(w) || qobject_cast<const LinkButton *>(w)) {
            // Labels without a picture, check boxes, radio buttons and link buttons count as cut
            // when narrower than their size hint.
            if (w->width() < w->sizeHint().width())
                problems.append(name + u" cut");
        }
    }
    // Each pair is checked once, over all controls in the state.
    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const QRect both = onPanel(panel, controls[i]) & onPanel(panel, controls[j]);
            if (both.width() > 3 && both.height() > 3)
                problems.append(controls[i]->objectName() + u" over " + controls[j]->objectName());
        }
    }
    return problems;
}

} // namespace

class TestFormAdd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addModeStartsWithDefaults();
    void typeRule_data();
    void typeRule();
    void reminderTypeTicksMissedAgain();
    void wayRule_data();
    void wayRule();
    void leavingOnceOrStartupRestoresRows();
    void repeatStopAndUnitRules();
    void endDateIsStartPlusOneMonth();
    void numberBoxesTakeDigitsOnly_data();
    void numberBoxesTakeDigitsOnly();
    void spinButtonStaysInRange_data();
    void spinButtonStaysInRange();
    void modifyLoadsWeeklyTaskExactly();
    void modifyLoadOfSpecialRows();
    void modifyShowsTheTaskInputs_data();
    void modifyShowsTheTaskInputs();
    void lunarPickers();
    void clicksReachTheWayBoxes_data();
    void clicksReachTheWayBoxes();
    void saveAddsTaskAndShowsList();
    void saveModifyRewritesOnlyThatRow();
    void refusalFocusesControl_data();
    void refusalFocusesControl();
    void runFileRefusalOpensBrowse();
    void testRun_data();
    void testRun();
    void resetAndCancel();
    void links();
    void previewPlaysAndStops();
    void soundBrowseAddsToList();
    void soundShownByName_data();
    void soundShownByName();
    void addByKeysAlone();
    void returnAndEscape_data();
    void returnAndEscape();
    void escapeClosesAnOpenListFirst();
    void tabFollowsReadingOrder_data();
    void tabFollowsReadingOrder();
    void everyControlHasAName_data();
    void everyControlHasAName();
    void namesSayWhatEachControlIs();
    void englishFollowsTheNumbers();
    void nothingOverlapsOrIsCut_data();
    void nothingOverlapsOrIsCut();
    void longNameShowsItsCounter();
};

// In add mode the editor opens with a default for every input: today's date, 08:00, daily every 1
// day, the first sound, and the switches that say so.
void TestFormAdd::addModeStartsWithDefaults()
{
    Editor e;
    FormAdd *editor = e.open();
    QCOMPARE(editor->mode(), EditorMode::Add);
    QCOMPARE(child<QLabel>(editor, "Label1")->text(), QStringLiteral("请添加需要Velmora为您安排的任务，"));
    QVERIFY(!shown(editor, "LabelAdd"));
    QVERIFY(shown(editor, "Label4"));
    QCOMPARE(child<QLabel>(editor, "CTxtLab_0")->text(), QStringLiteral("确定添加"));
    QCOMPARE(child<QComboBox>(editor, "ComboIcon")->currentText(), QStringLiteral("选择图标分类"));
    QCOMPARE(editor->categoryPicture(), SkinPicture::CategoryChoose);

    // Shown by name, kept by path.
    auto *sounds = child<QComboBox>(editor, "ComboBox1_0");
    // Items show the sound's name; item data keep the full path that inputs().sound returns.
    QStringList items;
    QStringList paths;
    for (int i = 0; i < sounds->count(); ++i) {
        items.append(sounds->itemText(i));
        paths.append(sounds->itemData(i).toString());
    }
    QCOMPARE(items, (QStringList { u"音铃声"_qs, u"小鸟声"_qs, u"报警声"_qs, u"无声音"_qs }));
    const QString soundDir = e.dir.path() + u"/Sound/";
    QCOMPARE(paths,
        (QStringList {
            soundDir + u"音铃声.WAV", soundDir + u"小鸟声.WAV", soundDir + u"报警声.WAV", soundDir + u"无声音.WAV" }));
    QCOMPARE(sounds->currentText(), items.first());
    QCOMPARE(editor->inputs().sound, paths.first());

    const EditorInputs in = editor->inputs();
    QCOMPARE(in.type, QStringLiteral("定时提醒"));
    QCOMPARE(in.way, int(WayDaily));
    QCOMPARE(in.timeOfDay, QTime(8, 0));
    QCOMPARE(in.startDate, Now.date());
    QCOMPARE(in.wayNumber, QStringLiteral("1"));
    QCOMPARE(in.repeatEvery, QStringLiteral("10"));
    QCOMPARE(in.yearlyDay, QStringLiteral("1"));
    QCOMPARE(in.countdown, QStringLiteral("30"));
    QCOMPARE(in.repeatUnit, QStringLiteral("分钟"));
    QCOMPARE(in.weekdays, (std::array<bool, 7> { true, false, false, false, false, false, false }));
    QCOMPARE(in.enabled, true);
    QCOMPARE(in.remindMissed, true);
    QCOMPARE(in.hasEndDate, false);
    QCOMPARE(in.repeats, false);
    QCOMPARE(in.stopsRepeating, false);
    QCOMPARE(child<DateTimePicker>(editor, "DTPicker1")->text(), QStringLiteral("08:00"));
    // The switched-off companions show nothing and take no input.
    for (const char *picker : { "DTPicker3", "DTPicker4" }) {
        QVERIFY2(blank(editor, picker), picker);
        QVERIFY2(!enabled(editor, picker), picker);
    }
    for (const char *name : { "Label2_7", "Text3", "Combo1", "Check3" })
        QVERIFY2(!enabled(editor, name), name);
    for (const char *frame : { "Frame1", "FrameWeek", "FrameYear", "FrameReboot", "FrameRun" })
        QVERIFY2(!shown(editor, frame), frame);
}

// Restart and shutdown replace a countdown that is empty or below 30 with 30 but keep 75; a
// reminder or run file keeps 12.
void TestFormAdd::typeRule_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("countdownBefore");
    QTest::addColumn<QString>("countdownAfter");
    QTest::addColumn<bool>("rebootFrame");
    QTest::addColumn<bool>("runFrame");
    QTest::addColumn<bool>("startupOffered");
    QTest::addColumn<bool>("missed");
    QTest::addColumn<bool>("repeat");

    // Only the reminder type keeps the missed-run box ticked and usable and keeps repeating; the
    // power types also lose the at-start-up way.
    QTest::newRow("reminder") << 0 << "12"
                              << "12" << false << false << true << true << true;
    QTest::newRow("run file") << 1 << "12"
                              << "12" << false << true << true << false << false;
    QTest::newRow("restart, 12 seconds") << 2 << "12"
                                         << "30" << true << false << false << false << false;
    QTest::newRow("shutdown, empty") << 3 << ""
                                     << "30" << true << false << false << false << false;
    // Too many is left for the save to refuse.
    QTest::newRow("restart, 75 seconds") << 2 << "75"
                                         << "75" << true << false << false << false << false;
}

void TestFormAdd::typeRule()
{
    QFETCH(int, type);
    QFETCH(QString, countdownBefore);
    QFETCH(QString, countdownAfter);
    QFETCH(bool, rebootFrame);
    QFETCH(bool, runFrame);
    QFETCH(bool, startupOffered);
    QFETCH(bool, missed);
    QFETCH(bool, repeat);

    Editor e;
    FormAdd *editor = e.open();
    // Repeat is ticked and the countdown set before the type changes, so each row shows what the
    // type change itself does to them.
    child<QCheckBox>(editor, "Check2")->click();
    child<QLineEdit>(editor, "Text5")->setText(countdownBefore);
    choose(child<QComboBox>(editor, "CombMod"), type);

    QCOMPARE(child<QLineEdit>(editor, "Text5")->text(), countdownAfter);
    QCOMPARE(shown(editor, "FrameReboot"), rebootFrame);
    QCOMPARE(shown(editor, "FrameRun"), runFrame);
    QCOMPARE(shown(editor, "Option1_5"), startupOffered);
    QCOMPARE(child<QCheckBox>(editor, "Check6")->isChecked(), missed);
    QCOMPARE(enabled(editor, "Check6"), missed);
    QCOMPARE(child<QCheckBox>(editor, "Check2")->isChecked(), repeat);
    QCOMPARE(enabled(editor, "Text3"), repeat);
}

void TestFormAdd::reminderTypeTicksMissedAgain()
{
    Editor e;
    FormAdd *editor = e.open();
    auto *missed = child<QCheckBox>(editor, "Check6");
    // Unticked by hand, then brought back by switching to run file and back to reminder.
    missed->click();
    QVERIFY(!missed->isChecked());
    choose(child<QComboBox>(editor, "CombMod"), 1);
    choose(child<QComboBox>(editor, "CombMod"), 0);
    QVERIFY(missed->isChecked());
    QVERIFY(missed->isEnabled());

    // A power task whose way was already "at start-up" keeps it; the save refuses it.
    child<QRadioButton>(editor, "Option1_5")->click();
    // Choosing restart hides the at-start-up option but leaves the chosen way in place.
    choose(child<QComboBox>(editor, "CombMod"), 2);
    QCOMPARE(editor->inputs().way, int(WayAtStartup));
    QVERIFY(!shown(editor, "Option1_5"));
}

void TestFormAdd::wayRule_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<QStringList>("words"); // of the detail row, around its boxes
    QTest::addColumn<int>("highest");
    QTest::addColumn<bool>("week");
    QTest::addColumn<bool>("year");
    // Frame1 covers rows in some ways: 33 pixels hide the detail row, 65 also hide the repeat row.
    QTest::addColumn<int>("coverHeight"); // 0: Frame1 hidden
    QTest::addColumn<QString>("coverText");
    QTest::addColumn<bool>("endDate"); // Check1 enabled and still ticked
    QTest::addColumn<bool>("detail"); // the detail row enabled
    QTest::addColumn<bool>("time"); // the time picker shown

    // Daily, once, at start-up and working days share the daily words, as the detail row is left
    // as it was.
    const QStringList daily { u"每隔"_qs, u"天"_qs };
    QTest::newRow("daily") << 0 << daily << 365 << false << false << 0 << "" << true << true << true;
    QTest::newRow("weekly") << 1 << QStringList { u"每隔"_qs, u"周 星期"_qs } << 52 << true << false << 0 << "" << true
                            << true << true;
    QTest::newRow("monthly") << 2 << QStringList { u"每月"_qs, u"日"_qs } << 31 << false << false << 0 << "" << true
                             << true << true;
    QTest::newRow("yearly") << 3 << QStringList { u"每年"_qs, u"月"_qs, u"日"_qs } << 12 << false << true << 0 << ""
                            << true << true << true;
    // Once gives no end date and no usable detail row; at start-up gives no time of day.
    QTest::newRow("once") << 4 << daily << 365 << false << false << 33 << "一次性执行方式还可安排在当天内重复执行"
                          << false << false << true;
    QTest::newRow("at start-up") << 5 << daily << 365 << false << false << 65 << "该任务执行方式没有具体分配" << true
                                 << false << false;
    QTest::newRow("lunar yearly") << 6 << QStringList { u"农历"_qs } << 365 << false << false << 0 << "" << true << true
                                  << true;
    QTest::newRow("working days") << 7 << daily << 365 << false << false << 33 << "法定节假日不执行，调休上班日照常执行"
                                  << true << true << true;
}

void TestFormAdd::wayRule()
{
    QFETCH(int, way);
    QFETCH(QStringList, words);
    QFETCH(int, highest);
    QFETCH(bool, week);
    QFETCH(bool, year);
    QFETCH(int, coverHeight);
    QFETCH(QString, coverText);
    QFETCH(bool, endDate);
    QFETCH(bool, detail);
    QFETCH(bool, time);

    Editor e;
    FormAdd *editor = e.open();
    // The end date is ticked and the number set to 7 before the way changes, so each row shows
    // what the way resets: the number always comes back as 1.
    child<QCheckBox>(editor, "Check1")->click();
    child<QLineEdit>(editor, "Text2")->setText(QStringLiteral("7"));
    child<QRadioButton>(editor, u"Option1_" + QString::number(way))->click();

    QCOMPARE(editor->inputs().way, way);
    QCOMPARE(child<QLineEdit>(editor, "Text2")->text(), QStringLiteral("1"));
    QCOMPARE(detailWords(editor), words);
    // What Frame1 covers is hidden with it, for Tab and screen readers as for the eye.
    QCOMPARE(shown(editor, "Text2"), coverHeight == 0 && way != WayLunarYearly);
    QCOMPARE(shown(editor, "Check2"), coverHeight < 65);
    QCOMPARE(child<NumberBox>(editor, "Text2")->maximum(), highest);
    QCOMPARE(shown(editor, "FrameWeek"), week);
    QCOMPARE(shown(editor, "FrameYear"), year);
    QCOMPARE(shown(editor, "Frame1"), coverHeight > 0);
    if (coverHeight > 0) {
        QCOMPARE(child(editor, "Frame1")->height(), coverHeight);
        QCOMPARE(child<QLabel>(editor, "Label3")->text(), coverText);
    }
    QCOMPARE(enabled(editor, "Check1"), endDate);
    QCOMPARE(child<QCheckBox>(editor, "Check1")->isChecked(), endDate);
    QCOMPARE(blank(editor, "DTPicker3"), !endDate);
    for (const char *name : { "Label2_4", "Text2", "Text4", "Check4_1", "Check4_7" })
        QVERIFY2(enabled(editor, name) == detail, name);
    QCOMPARE(blank(editor, "DTPicker1"), !time);
    QCOMPARE(enabled(editor, "DTPicker1"), time);
    QCOMPARE(enabled(editor, "Check2"), time);
}

void TestFormAdd::leavingOnceOrStartupRestoresRows()
{
    Editor e;
    FormAdd *editor = e.open();
    auto *timePicker = child<DateTimePicker>(editor, "DTPicker1");
    // A time set before the start-up way blanks the picker, so the test can see it come back.
    timePicker->setTime(QTime(7, 20));
    child<QCheckBox>(editor, "Check2")->click();

    child<QRadioButton>(editor, "Option1_5")->click();
    // The start-up way blanks the time and disables the repeat row.
    QCOMPARE(timePicker->text(), QString());
    // The repeat box keeps its tick but neither it nor its row can be used.
    QVERIFY(child<QCheckBox>(editor, "Check2")->isChecked());
    for (const char *name : { "Check2", "Text3", "Combo1", "Check3", "DTPicker4" })
        QVERIFY2(!enabled(editor, name), name);

    child<QRadioButton>(editor, "Option1_0")->click();
    // Another way brings back the time that was set before.
    QCOMPARE(timePicker->text(), QStringLiteral("07:20"));
    QVERIFY(timePicker->isEnabled());
    for (const char *name : { "Check2", "Text3", "Combo1", "Check3" })
        QVERIFY2(enabled(editor, name), name);

    child<QCheckBox>(editor, "Check1")->click();
    child<QRadioButton>(editor, "Option1_4")->click();
    // Once disables the end-date box; going back to weekly enables it again, but unticked with its
    // picker disabled.
    QVERIFY(!enabled(editor, "Check1"));
    child<QRadioButton>(editor, "Option1_1")->click();
    QVERIFY(enabled(editor, "Check1"));
    QVERIFY(!child<QCheckBox>(editor, "Check1")->isChecked());
    QVERIFY(!enabled(editor, "DTPicker3"));
}

void TestFormAdd::repeatStopAndUnitRules()
{
    Editor e;
    FormAdd *editor = e.open();
    auto *repeat = child<QCheckBox>(editor, "Check2");
    auto *stop = child<QCheckBox>(editor, "Check3");
    auto *stopPicker = child<DateTimePicker>(editor, "DTPicker4");

    // Ticking repeat enables its row, but the stop picker waits for the stop box.
    repeat->click();
    for (const char *name : { "Label2_7", "Text3", "Combo1", "Check3" })
        QVERIFY2(enabled(editor, name), name);
    QVERIFY(!stopPicker->isEnabled());

    stop->click();
    QVERIFY(stopPicker->isEnabled());
    // Ticking the stop box fills the picker with 18:00.
    QCOMPARE(stopPicker->text(), QStringLiteral("18:00"));

    auto *unit = child<QComboBox>(editor, "Combo1");
    auto *every = child<QLineEdit>(editor, "Text3");
    // Unit 1 resets the number to 1 and unit 0 resets it to 10, even when the same unit is chosen
    // again.
    choose(unit, 1);
    QCOMPARE(every->text(), QStringLiteral("1"));
    every->setText(QStringLiteral("45"));
    // Choosing the same unit again still resets the number.
    choose(unit, 1);
    QCOMPARE(every->text(), QStringLiteral("1"));
    choose(unit, 0);
    QCOMPARE(every->text(), QStringLiteral("10"));

    // Unticking repeat also unticks, blanks and disables the stop part, so inputs report no stop.
    repeat->click();
    QVERIFY(!stop->isChecked());
    QVERIFY(!stop->isEnabled());
    QVERIFY(stopPicker->isBlank());
    QVERIFY(!stopPicker->isEnabled());
    QCOMPARE(editor->inputs().stopsRepeating, 0);
}

void TestFormAdd::endDateIsStartPlusOneMonth()
{
    Editor e;
    FormAdd *editor = e.open();
    // 31 January plus one month is clamped to 29 February, as 2024 is a leap year.
    child<DateTimePicker>(editor, "DTPicker2")->setDate(QDate(2024, 1, 31));
    auto *hasEnd = child<QCheckBox>(editor, "Check1");
    auto *endPicker = child<DateTimePicker>(editor, "DTPicker3");
    hasEnd->click();
    QVERIFY(endPicker->isEnabled());
    QCOMPARE(endPicker->text(), QStringLiteral("2024-02-29"));
    QCOMPARE(editor->inputs().endDate, QDate(2024, 2, 29));
    // Unticking blanks the end picker again and disables it.
    hasEnd->click();
    QVERIFY(endPicker->isBlank());
    QVERIFY(!endPicker->isEnabled());
}

void TestFormAdd::numberBoxesTakeDigitsOnly_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    // Letters, spaces, signs and points are dropped, and Text3 and Text5 also stop at their
    // lengths: "9x87" leaves "98" and "45.60" leaves "456".
    QTest::newRow("Text2") << "Text2"
                           << "1a2"
                           << "12";
    QTest::newRow("Text3, two digits") << "Text3"
                                       << "9x87"
                                       << "98";
    QTest::newRow("Text4") << "Text4"
                           << "3 -1"
                           << "31";
    QTest::newRow("Text5, three digits") << "Text5"
                                         << "45.60"
                                         << "456";
}

void TestFormAdd::numberBoxesTakeDigitsOnly()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    Editor e;
    FormAdd *editor = e.open();
    // Text3 only takes input with repeat ticked.
    child<QCheckBox>(editor, "Check2")->click();
    auto *line = child<QLineEdit>(editor, box);

    // A click selects the whole text, so typing replaces it.
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(4, 10));
    QCOMPARE(line->selectedText(), line->text());
    QTest::keyClicks(line, typed);
    QCOMPARE(line->text(), result);
    // The test expects a Backspace and a Ctrl+V paste to leave the digits as they were.
    QTest::keyClick(line, Qt::Key_Backspace);
    QCOMPARE(line->text(), result);
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(line->text(), result);
}

void TestFormAdd::spinButtonStaysInRange_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("after");
    // The up and down buttons stay within the way's range: 365 days, 52 weeks, month 1 for yearly;
    // an empty box goes up to 1.
    QTest::newRow("daily up at the top") << 0 << "365"
                                         << "up"
                                         << "365";
    QTest::newRow("daily down") << 0 << "365"
                                << "down"
                                << "364";
    QTest::newRow("weekly up at the top") << 1 << "52"
                                          << "up"
                                          << "52";
    QTest::newRow("yearly down at the bottom") << 3 << "1"
                                               << "down"
                                               << "1";
    QTest::newRow("empty box") << 0 << ""
                               << "up"
                               << "1";
}

void TestFormAdd::spinButtonStaysInRange()
{
    QFETCH(int, way);
    QFETCH(QString, before);
    QFETCH(QString, button);
    QFETCH(QString, after);
    Editor e;
    FormAdd *editor = e.open();
    child<QRadioButton>(editor, u"Option1_" + QString::number(way))->click();
    child<QLineEdit>(editor, "Text2")->setText(before);
    // The buttons are tool buttons named "up" and "down" inside UpDown1.
    child<QToolButton>(child(editor, "UpDown1"), button)->click();
    QCOMPARE(child<QLineEdit>(editor, "Text2")->text(), after);
}

void TestFormAdd::modifyLoadsWeeklyTaskExactly()
{
    Editor e;
    const TaskRecord stored = [&] {
        TaskRecord t = weeklyTask();
        t.ID = e.add(t);
        return t;
    }();
    // The header, links and button caption switch to their modify-mode texts.
    FormAdd *editor = e.open(stored.ID);
    QCOMPARE(editor->mode(), EditorMode::Modify);
    QCOMPARE(child<QLabel>(editor, "Label1")->text(), QStringLiteral("请在此修改您已经安排的任务，"));
    QVERIFY(shown(editor, "LabelAdd"));
    QVERIFY(!shown(editor, "Label4"));
    QCOMPARE(child<QLabel>(editor, "CTxtLab_0")->text(), QStringLiteral("确定修改"));

    // Each value survived the rule that runs before it.
    QCOMPARE(child<QLineEdit>(editor, "Text2")->text(), QStringLiteral("2"));
    QCOMPARE(child<DateTimePicker>(editor, "DTPicker3")->text(), QStringLiteral("2024-12-31"));
    QCOMPARE(child<QLineEdit>(editor, "Text3")->text(), QStringLiteral("3"));
    QCOMPARE(child<DateTimePicker>(editor, "DTPicker4")->text(), QStringLiteral("23:00"));
    QCOMPARE(child<DateTimePicker>(editor, "DTPicker1")->text(), QStringLiteral("21:45"));
    QVERIFY(shown(editor, "FrameWeek"));
    // Icon 3 shows the category picture CategoryLife.
    QCOMPARE(editor->categoryPicture(), SkinPicture::CategoryLife);
    for (const char *name : { "Text3", "Combo1", "Check3", "DTPicker4", "DTPicker3" })
        QVERIFY2(enabled(editor, name), name);
    // The CR LF of the stored note is dropped when it is shown.
    QCOMPARE(child<QPlainTextEdit>(editor, "Textbody")->toPlainText(), QStringLiteral("第一行第二行"));

    // Saving untouched writes the same row back, the note now on one line.
    TaskRecord expected = stored;
    expected.Tbody = QStringLiteral("第一行第二行");
    // Applying the unchanged inputs to the stored record gives back every column, except the note
    // now without its line break.
    QCOMPARE(columns(applyEditorInputs(stored, editor->inputs())), columns(expected));
}

void TestFormAdd::modifyLoadOfSpecialRows()
{
    Editor e;
    TaskRecord power = test::dailyTask(QStringLiteral("关机"), QStringLiteral("2024-05-15 23:00:00"));
    power.Ttype = TypeShutdown.toString();
    // A shutdown task keeps its countdown in TreDoYN, so 45 shows in Text5 and the repeat box
    // stays unticked.
    power.TreDoYN = 45;
    power.TloseDo = 0;
    const TaskId powerId = e.add(power);
    FormAdd *editor = e.open(powerId);
    QCOMPARE(child<QLineEdit>(editor, "Text5")->text(), QStringLiteral("45"));
    QVERIFY(shown(editor, "FrameReboot"));
    QVERIFY(!child<QCheckBox>(editor, "Check2")->isChecked());

    // A finished once-only task is pending again once saved.
    TaskRecord once = test::dailyTask(QStringLiteral("一次"), QStringLiteral("2024-05-15 08:00:00"));
    once.Tway = WayOnce;
    // A stored interval of 0 shows as 1, and the once-only cover frame is shown.
    once.Tspace = 0;
    editor = e.open(e.add(once));
    QCOMPARE(child<QLineEdit>(editor, "Text2")->text(), QStringLiteral("1"));
    QVERIFY(shown(editor, "Frame1"));

    // The start-up way hides the stored time until another way is chosen.
    TaskRecord startup = test::dailyTask(QStringLiteral("开机"), QStringLiteral("2024-05-15 06:30:00"));
    startup.Tway = WayAtStartup;
    startup.Ttime = QStringLiteral("06:30");
    editor = e.open(e.add(startup));
    // The start-up way blanks the stored 06:30 until another way is chosen.
    QVERIFY(blank(editor, "DTPicker1"));
    child<QRadioButton>(editor, "Option1_0")->click();
    QCOMPARE(child<DateTimePicker>(editor, "DTPicker1")->text(), QStringLiteral("06:30"));

    // A task deleted meanwhile: the controls keep their first content, still in modify mode.
    editor = e.open(9999);
    QCOMPARE(editor->mode(), EditorMode::Modify);
    QCOMPARE(child<QLineEdit>(editor, "Text1")->text(), QString());
}

void TestFormAdd::modifyShowsTheTaskInputs_data()
{
    QTest::addColumn<TaskRecord>("task");
    // Each row starts from one daily task and changes only what the case needs.
    const auto task = [](int way, const std::function<void(TaskRecord &)> &change) {
        TaskRecord t = test::dailyTask(QStringLiteral("载入"), QStringLiteral("2024-05-16 08:00:00"));
        t.Tway = way;
        change(t);
        return t;
    };
    QTest::newRow("weekly, every optional part") << weeklyTask();
    QTest::newRow("yearly 29 February, repeats until 22:00") << task(WayYearly, [](TaskRecord &t) {
        t.Tspace = 2;
        t.Tspace2 = QStringLiteral("29");
        t.TreDoYN = 1;
        t.TreDotime = 2;
        t.TreDotimetag = UnitHours.toString();
        t.TreDoStopYN = 1;
        t.TreDoStoptime = QStringLiteral("22:00");
    });
    QTest::newRow("lunar 腊月三十") << task(WayLunarYearly, [](TaskRecord &t) {
        t.Tspace = 12;
        t.Tspace2 = QStringLiteral("30");
    });
    QTest::newRow("shutdown, once, 45 s") << task(WayOnce, [](TaskRecord &t) {
        t.Ttype = TypeShutdown.toString();
        t.TreDoYN = 45;
        t.TloseDo = 0;
    });
    // At start-up with the repeat flag set, although the way disables repeating.
    QTest::newRow("at start-up, repeat ticked") << task(WayAtStartup, [](TaskRecord &t) { t.TreDoYN = 1; });
}

// The controls end up holding exactly what inputsFromTask reads, each past the rules that run
// before it.
void TestFormAdd::modifyShowsTheTaskInputs()
{
    QFETCH(TaskRecord, task);
    Editor e;
    task.ID = e.add(task);
    FormAdd *editor = e.open(task.ID);
    // QVERIFY with == is used because EditorInputs is compared as a whole with its own operator.
    QVERIFY(editor->inputs() == inputsFromTask(task));
}

void TestFormAdd::lunarPickers()
{
    Editor e;
    FormAdd *editor = e.open();
    child<QRadioButton>(editor, "Option1_6")->click();
    QVERIFY(shown(editor, "FrameLunar"));
    auto *month = child<QComboBox>(editor, "ComboLunarMonth");
    auto *day = child<QComboBox>(editor, "ComboLunarDay");
    QCOMPARE(month->count(), 12);
    QCOMPARE(month->itemText(0), QStringLiteral("正月"));
    QCOMPARE(month->itemText(11), QStringLiteral("腊月"));
    QCOMPARE(day->count(), 30);
    QCOMPARE(day->itemText(0), QStringLiteral("初一"));
    QCOMPARE(day->itemText(29), QStringLiteral("三十"));
    // Combo indexes are zero-based while the inputs are one-based: index 7 gives month 8, index 14
    // gives day 15.
    choose(month, 7);
    choose(day, 14);
    QCOMPARE(editor->inputs().lunarMonth, 8);
    QCOMPARE(editor->inputs().lunarDay, 15);
    // Another way hides the lunar pickers.
    child<QRadioButton>(editor, "Option1_3")->click();
    QVERIFY(!shown(editor, "FrameLunar"));

    // Modify mode loads them back.
    TaskRecord eve = test::dailyTask(QStringLiteral("除夕"), QStringLiteral("2025-01-28 20:00:00"));
    eve.Tway = WayLunarYearly;
    eve.Tspace = 12;
    eve.Tspace2 = QStringLiteral("30");
    editor = e.open(e.add(eve));
    QVERIFY(child<QRadioButton>(editor, "Option1_6")->isChecked());
    QCOMPARE(child<QComboBox>(editor, "ComboLunarMonth")->currentText(), QStringLiteral("腊月"));
    QCOMPARE(child<QComboBox>(editor, "ComboLunarDay")->currentText(), QStringLiteral("三十"));
    QCOMPARE(editor->inputs().way, int(WayLunarYearly));
}

void TestFormAdd::clicksReachTheWayBoxes_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("daily") << int(WayDaily) << QStringList { u"Text2"_qs };
    QTest::newRow("weekly") << int(WayWeekly) << QStringList { u"Text2"_qs, u"Check4_1"_qs, u"Check4_7"_qs };
    QTest::newRow("yearly") << int(WayYearly) << QStringList { u"Text2"_qs, u"Text4"_qs };
    QTest::newRow("lunar yearly") << int(WayLunarYearly) << QStringList { u"ComboLunarMonth"_qs, u"ComboLunarDay"_qs };
}

// Nothing of another way, nor the pages themselves, lies over the chosen way's boxes.
void TestFormAdd::clicksReachTheWayBoxes()
{
    QFETCH(int, way);
    QFETCH(QStringList, boxes);
    Editor e;
    FormAdd *editor = e.open();
    child<QRadioButton>(editor, u"Option1_" + QString::number(way))->click();
    for (const QString &name : boxes) {
        QWidget *box = child(editor, name);
        // The widget under the centre of the box must be the box or one of its parts, or something
        // else is covering it.
        QWidget *hit = editor->childAt(box->mapTo(editor, box->rect().center()));
        QVERIFY2(hit && (hit == box || box->isAncestorOf(hit)), qPrintable(name));
    }
}

void TestFormAdd::saveAddsTaskAndShowsList()
{
    Editor e;
    // A remembered selection that the save is expected to clear.
    e.memory.lastSelected = 42;
    FormAdd *editor = e.open();
    child<QLineEdit>(editor, "Text1")->setText(QStringLiteral("晨会"));
    choose(child<QComboBox>(editor, "ComboIcon"), 1);
    child<QRadioButton>(editor, "Option1_1")->click();
    // Wednesday is added to the Monday ticked by default, giving the mask "1010000".
    child<QCheckBox>(editor, "Check4_3")->click();
    child<DateTimePicker>(editor, "DTPicker1")->setTime(QTime(9, 30));
    clickButton(editor, 0);

    QCOMPARE(e.prompter.boxes.size(), 1);
    QCOMPARE(e.prompter.boxes[0].text, QStringLiteral("任务添加成功!"));
    QCOMPARE(e.prompter.boxes[0].icon, PromptIcon::Information);
    QVERIFY(!e.memory.lastSelected);
    FormList *list = e.list();
    QVERIFY(list);
    QCOMPARE(list->rowCount(), 1);
    const auto tasks = e.tasks();
    QCOMPARE(tasks.size(), size_t(1));
    const TaskRecord &saved = tasks.front();
    QCOMPARE(saved.Tspace2, QStringLiteral("1010000"));
    // Wednesday 09:30 has passed; Monday comes next.
    QCOMPARE(saved.TNextDotime, QStringLiteral("2024-05-20 09:30:00"));
    // The list finds the saved row by id, and its texts follow the list's own rules.
    const int row = list->rowOf(saved.ID);
    QCOMPARE(list->rowText(row, 1), QStringLiteral("晨会"));
    QCOMPARE(list->rowText(row, 3), QStringLiteral("从2024年05月15日起,每周的星期一,三"));
    QCOMPARE(list->rowText(row, 4), QStringLiteral("09:30"));
}

void TestFormAdd::saveModifyRewritesOnlyThatRow()
{
    Editor e;
    const TaskId other = e.add(test::dailyTask(QStringLiteral("别动"), QStringLiteral("2024-05-16 08:00:00")));
    TaskRecord task = weeklyTask();
    const TaskId id = e.add(task);
    // A copy of the other row taken before the save, so any change to it shows.
    const auto untouched = e.store.task(other);

    FormAdd *editor = e.open(id);
    auto *name = child<QLineEdit>(editor, "Text1");
    name->setText(QStringLiteral("周报改"));
    clickButton(editor, 0);

    QCOMPARE(e.messages(), QStringList { QStringLiteral("任务修改成功!") });
    QVERIFY(e.list());
    QCOMPARE(e.list()->rowCount(), 2);
    const auto saved = e.store.task(id);
    QCOMPARE(saved->Tname, QStringLiteral("周报改"));
    // A modify save keeps the task's original add time.
    QCOMPARE(saved->Taddtime, task.Taddtime);
    QCOMPARE(columns(*e.store.task(other)), columns(*untouched));
}

void TestFormAdd::refusalFocusesControl_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("box"); // a box to fill before saving, and its text
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("selected");

    // Each row gives one refused save: the message, the control that gets the focus, and whether
    // its text is selected for retyping.
    QTest::newRow("blank name") << "  " << 1 << 0 << 0 << ""
                                << ""
                                << "输入您的任务名称。"
                                << "Text1" << false;
    QTest::newRow("no category") << "x" << 0 << 0 << 0 << ""
                                 << ""
                                 << "请选择图标分类。"
                                 << "ComboIcon" << false;
    // The countdown box only takes part with type 2, restart.
    QTest::newRow("countdown 75") << "x" << 1 << 2 << 0 << "Text5"
                                  << "75"
                                  << "在\"倒数__秒后执行任务\"中的数字必须为30-60。"
                                  << "Text5" << true;
    QTest::newRow("every 366 days") << "x" << 1 << 0 << 0 << "Text2"
                                    << "366"
                                    << "在\"每隔__天\"中的数字必须为1-365。"
                                    << "Text2" << true;
    QTest::newRow("yearly day 32") << "x" << 1 << 0 << 3 << "Text4"
                                   << "32"
                                   << "在\"每年1月__日\"中的数字必须为1-31。"
                                   << "Text4" << true;
    QTest::newRow("repeat every 0") << "x" << 1 << 0 << 0 << "Text3"
                                    << "0"
                                    << "在重复任务 \"每隔__分钟\"中的数字必须大于0。"
                                    << "Text3" << true;
    // The press on the confirm button has put the focus on the note.
    QTest::newRow("weekly, no day") << "x" << 1 << 0 << 1 << "Check4_1"
                                    << ""
                                    << "每周执行具体分配无效，请确定您至少选择了一天。"
                                    << "Textbody" << false;
}

void TestFormAdd::refusalFocusesControl()
{
    QFETCH(QString, name);
    QFETCH(int, category);
    QFETCH(int, type);
    QFETCH(int, way);
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(bool, selected);

    Editor e;
    FormAdd *editor = e.open();
    child<QLineEdit>(editor, "Text1")->setText(name);
    choose(child<QComboBox>(editor, "ComboIcon"), category);
    choose(child<QComboBox>(editor, "CombMod"), type);
    child<QRadioButton>(editor, u"Option1_" + QString::number(way))->click();
    // Text3 only takes input with repeat ticked.
    if (box == u"Text3")
        child<QCheckBox>(editor, "Check2")->click();
    // The box is either a line filled with the text or a check box clicked once.
    if (auto *line = editor->findChild<QLineEdit *>(box))
        line->setText(text);
    else if (auto *check = editor->findChild<QCheckBox *>(box))
        check->click();
    clickButton(editor, 0);

    QCOMPARE(e.messages(), QStringList { message });
    QCOMPARE(e.prompter.boxes[0].icon, PromptIcon::Exclamation);
    // After a refusal the same editor stays open and nothing is stored.
    QCOMPARE(e.editor(), editor);
    QVERIFY(e.tasks().empty());
    QCOMPARE(e.main.focusWidget(), child(editor, focus));
    if (auto *line = qobject_cast<QLineEdit *>(child(editor, focus)))
        QCOMPARE(line->selectedText(), selected ? line->text() : QString());
}

void TestFormAdd::runFileRefusalOpensBrowse()
{
    Editor e;
    const QString program = e.dir.filePath(QStringLiteral("start.sh"));
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    FormAdd *editor = e.open();
    child<QLineEdit>(editor, "Text1")->setText(QStringLiteral("开工"));
    choose(child<QComboBox>(editor, "ComboIcon"), 1);
    choose(child<QComboBox>(editor, "CombMod"), 1);
    // A relative name is refused as not existing; the browse dialog then opens, and its answer is
    // put into the box.
    child<QLineEdit>(editor, "TextFile")->setText(QStringLiteral("start.sh"));
    e.chooser.answer = program;
    clickButton(editor, 0);

    QCOMPARE(e.messages(), QStringList { QStringLiteral("运行文件不存在,请选择正确的文件路径!") });
    QCOMPARE(e.chooser.filters, QStringList { QStringLiteral("所有文件 (*)") });
    QCOMPARE(child<QLineEdit>(editor, "TextFile")->text(), program);
    QVERIFY(e.tasks().empty());

    // The user confirms again to save.
    clickButton(editor, 0);
    QCOMPARE(e.messages().last(), QStringLiteral("任务添加成功!"));
    QCOMPARE(e.tasks().front().Tfile, program);

    // A cancelled dialog changes nothing.
    editor = e.open();
    child<QLineEdit>(editor, "TextFile")->setText(QStringLiteral("keep"));
    e.chooser.answer.clear();
    // Command1_1 opens the browse dialog; an empty answer counts as cancelled.
    child<QPushButton>(editor, "Command1_1")->click();
    QCOMPARE(child<QLineEdit>(editor, "TextFile")->text(), QStringLiteral("keep"));
}

void TestFormAdd::testRun_data()
{
    QTest::addColumn<QString>("path"); // "<file>" stands for an existing file
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("message");
    // Blank paths are ignored silently, an existing file is opened, and any other path (relative,
    // network, folder, missing) gets a "not found" message.
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("spaces") << "   " << false << false;
    QTest::newRow("existing file") << "<file>" << true << false;
    QTest::newRow("missing file") << "/nowhere/x.sh" << false << true;
    QTest::newRow("relative") << "x.sh" << false << true;
    QTest::newRow("network") << "//host/x.sh" << false << true;
    QTest::newRow("folder") << "/tmp/" << false << true;
}

void TestFormAdd::testRun()
{
    QFETCH(QString, path);
    QFETCH(bool, opened);
    QFETCH(bool, message);
    Editor e;
    const QString file = e.dir.filePath(QStringLiteral("run.sh"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    if (path == u"<file>")
        path = file;

    FormAdd *editor = e.open();
    choose(child<QComboBox>(editor, "CombMod"), 1);
    child<QLineEdit>(editor, "TextFile")->setText(path);
    child<QPushButton>(editor, "Command4")->click();
    QCOMPARE(e.files.opened, opened ? QStringList { path } : QStringList {});
    QCOMPARE(e.messages(), message ? QStringList { path + QStringLiteral(" 文件不存在!") } : QStringList {});
}

void TestFormAdd::resetAndCancel()
{
    Editor e;
    FormAdd *editor = e.open();
    child<QLineEdit>(editor, "Text1")->setText(QStringLiteral("草稿"));
    // Reset replaces the editor with a fresh one in the same mode.
    clickButton(editor, 1);
    FormAdd *fresh = e.editor();
    QVERIFY(fresh && fresh != editor);
    QCOMPARE(fresh->mode(), EditorMode::Add);
    QCOMPARE(child<QLineEdit>(fresh, "Text1")->text(), QString());
    clickButton(fresh, 2);
    QVERIFY(e.list());
    QVERIFY(e.tasks().empty());

    const TaskId id = e.add(weeklyTask());
    editor = e.open(id);
    child<QLineEdit>(editor, "Text1")->setText(QStringLiteral("改了"));
    // In modify mode, reset reloads the stored values and drops both the new name and the new way.
    child<QRadioButton>(editor, "Option1_0")->click();
    clickButton(editor, 1);
    fresh = e.editor();
    QCOMPARE(fresh->mode(), EditorMode::Modify);
    QCOMPARE(child<QLineEdit>(fresh, "Text1")->text(), QStringLiteral("周报"));
    QCOMPARE(fresh->inputs().way, int(WayWeekly));
    child<QLineEdit>(fresh, "Text1")->setText(QStringLiteral("改了"));
    // Cancel returns to the list without saving and without any message.
    clickButton(fresh, 2);
    QVERIFY(e.list());
    QCOMPARE(e.store.task(id)->Tname, QStringLiteral("周报"));
    QVERIFY(e.prompter.boxes.isEmpty());
}

void TestFormAdd::links()
{
    Editor e;
    FormAdd *editor = e.open(e.add(weeklyTask()));
    // The link to add mode shows a pointing hand.
    QCOMPARE(child(editor, "LabelAdd")->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(child(editor, "LabelAdd"), Qt::LeftButton);
    FormAdd *added = e.editor();
    QVERIFY(added != editor);
    // The link leaves modify mode for an empty add editor.
    QVERIFY(!e.main.modifying());
    QCOMPARE(added->mode(), EditorMode::Add);
    QCOMPARE(child<QLabel>(added, "CTxtLab_0")->text(), QStringLiteral("确定添加"));
    QCOMPARE(child<QLineEdit>(added, "Text1")->text(), QString());

    // Label4 does not open a panel; it asks for a temporary reminder through the editor's signal.
    QTest::mouseClick(child(added, "Label4"), Qt::LeftButton);
    QCOMPARE(e.temporaryRequests, 1);
}

void TestFormAdd::previewPlaysAndStops()
{
    Editor e;
    FormAdd *editor = e.open();
    auto *play = child<QPushButton>(editor, "Cmdplay");
    auto *sounds = child<QComboBox>(editor, "ComboBox1_0");
    const QStringList builtIn = builtInSounds(e.dir.path());
    QCOMPARE(play->text(), QStringLiteral("▶"));
    QCOMPARE(play->toolTip(), QStringLiteral("播放提醒铃音"));

    play->click();
    QCOMPARE(play->text(), QStringLiteral("■"));
    QCOMPARE(play->toolTip(), QStringLiteral("停止铃音播放"));
    // Each play first sends a stop, then plays the chosen file.
    QCOMPARE(e.playerLog, (QStringList { QStringLiteral("stop"), u"play " + builtIn[0] }));
    play->click();
    QCOMPARE(play->text(), QStringLiteral("▶"));
    QCOMPARE(e.playerLog.last(), QStringLiteral("stop"));

    // The sound ends by itself.
    play->click();
    // The fake's finished signal resets the button without a click.
    e.player->end();
    QCOMPARE(play->text(), QStringLiteral("▶"));
    QCOMPARE(play->toolTip(), QStringLiteral("播放提醒铃音"));

    // Another sound picked from the list.
    play->click();
    // Choosing another sound during playback stops it.
    choose(sounds, 2);
    QCOMPARE(play->text(), QStringLiteral("▶"));
    QCOMPARE(e.playerLog.last(), QStringLiteral("stop"));

    // A stored path under the application directory.
    sounds->setEditText(QStringLiteral("App.Path/Sound/报警声.WAV"));
    play->click();
    QCOMPARE(e.playerLog.last(), u"play " + builtIn[2]);
    play->click();

    // Nothing to play: blank, or missing.
    e.playerLog.clear();
    // A blank box plays nothing silently; a missing file plays nothing and gets one warning.
    sounds->setEditText(QStringLiteral("  "));
    play->click();
    sounds->setEditText(QStringLiteral("/nowhere/ring.wav"));
    play->click();
    QCOMPARE(play->text(), QStringLiteral("▶"));
    QVERIFY(e.playerLog.isEmpty());
    QCOMPARE(e.messages(), QStringList { QStringLiteral("/nowhere/ring.wav 文件不存在!") });
    QCOMPARE(e.prompter.boxes[0].icon, PromptIcon::Exclamation);
}

void TestFormAdd::soundBrowseAddsToList()
{
    Editor e;
    FormAdd *editor = e.open();
    auto *sounds = child<QComboBox>(editor, "ComboBox1_0");
    auto *play = child<QPushButton>(editor, "Cmdplay");
    play->click();
    e.chooser.answer = QStringLiteral("/music/alarm.mp3");
    // The chosen file is added to the list by its name and becomes current, and a running preview
    // stops.
    child<QPushButton>(editor, "Command1_0")->click();
    QCOMPARE(e.chooser.filters, QStringList { QStringLiteral("音频文件 (*.wav *.mp3 *.mid *.wma *.wmv)") });
    QCOMPARE(sounds->currentText(), QStringLiteral("alarm.mp3"));
    QCOMPARE(sounds->count(), 5);
    QCOMPARE(play->text(), QStringLiteral("▶"));
    // Chosen again: not listed twice.
    child<QPushButton>(editor, "Command1_0")->click();
    QCOMPARE(sounds->count(), 5);
    // Cancelled: unchanged.
    e.chooser.answer.clear();
    child<QPushButton>(editor, "Command1_0")->click();
    QCOMPARE(sounds->currentText(), QStringLiteral("alarm.mp3"));
    // The box shows the name, while the inputs keep the full path.
    QCOMPARE(editor->inputs().sound, QStringLiteral("/music/alarm.mp3"));
}

void TestFormAdd::soundShownByName_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");

    // A built-in sound is recognised by its folder under the given directory or by the App.Path
    // form, with either separator, and shown without its extension.
    QTest::newRow("built-in") << u"/usr/share/velmora/Sound/小鸟声.WAV"_qs << u"小鸟声"_qs;
    QTest::newRow("built-in, older store, Windows separators") << u"App.Path\\Sound\\报警声.WAV"_qs << u"报警声"_qs;
    // A file of the user's that happens to share a built-in's name is the user's own.
    QTest::newRow("same name elsewhere") << u"/music/小鸟声.WAV"_qs << u"小鸟声.WAV"_qs;
    QTest::newRow("absolute") << u"/music/alarm.mp3"_qs << u"alarm.mp3"_qs;
    QTest::newRow("older store, Windows separators") << u"C:\\Music\\ring.wav"_qs << u"ring.wav"_qs;
    QTest::newRow("name alone") << u"ring.wav"_qs << u"ring.wav"_qs;
    // With nothing after the last separator, the whole text is shown.
    QTest::newRow("ends in a separator") << u"/music/"_qs << u"/music/"_qs;
}

void TestFormAdd::soundShownByName()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(soundName(stored, QStringLiteral("/usr/share/velmora")), shown);
}

void TestFormAdd::addByKeysAlone()
{
    Editor e;
    FormAdd *editor = e.open();
    QVERIFY(activate(&e.main));
    // The panel opens at the name.
    QCOMPARE(QApplication::focusWidget(), child(editor, "Text1"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Pay rent"));
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child(editor, "ComboIcon"));
    // Down in the category list picks the first real category, shown by the CategoryWork picture
    // and saved as icon 1.
    press(Qt::Key_Down);
    QCOMPARE(editor->categoryPicture(), SkinPicture::CategoryWork);
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Tab);
    // The ways: Tab stops at the chosen one, the arrow keys choose another and its rows follow.
    QCOMPARE(QApplication::focusWidget(), child(editor, "Option1_0"));
    press(Qt::Key_Right);
    QCOMPARE(editor->inputs().way, int(WayWeekly));
    QVERIFY(shown(editor, "FrameWeek"));
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child(editor, "DTPicker1"));
    // Up in the time picker raises 08:00 to 09:00, as the saved Ttime shows.
    press(Qt::Key_Up);
    // Return in the time picker saves.
    press(Qt::Key_Return);

    QVERIFY(e.list());
    const auto tasks = e.tasks();
    QCOMPARE(tasks.size(), size_t(1));
    QCOMPARE(tasks[0].Tname, QStringLiteral("Pay rent"));
    QCOMPARE(tasks[0].Ticon, 1);
    QCOMPARE(tasks[0].Tway, int(WayWeekly));
    QCOMPARE(tasks[0].Ttime, QStringLiteral("09:00"));
}

void TestFormAdd::returnAndEscape_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("outcome"); // saved, list (cancelled), editor (still open)

    // A name and category are filled in, so Return from these controls saves.
    for (const char *field : { "Text1", "ComboIcon", "CombMod", "DTPicker2", "Text2", "ComboBox1_0", "Check5" })
        QTest::addRow("Return in %s", field) << field << int(Qt::Key_Return) << "saved";
    QTest::newRow("Enter of the keypad") << "Text2" << int(Qt::Key_Enter) << "saved";
    // Where Return has a meaning of its own, that is what it does.
    QTest::newRow("Return in the note") << "Textbody" << int(Qt::Key_Return) << "editor";
    QTest::newRow("Return on the play button") << "Cmdplay" << int(Qt::Key_Return) << "editor";
    QTest::newRow("Return on reset") << "CmdLab_1" << int(Qt::Key_Return) << "editor";
    // Escape cancels from any control, the confirm button included.
    for (const char *control :
        { "Text1", "CombMod", "DTPicker2", "Text2", "Textbody", "Check5", "Cmdplay", "CmdLab_0" })
        QTest::addRow("Esc in %s", control) << control << int(Qt::Key_Escape) << "list";
}

void TestFormAdd::returnAndEscape()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(QString, outcome);
    Editor e;
    FormAdd *editor = e.open();
    QVERIFY(activate(&e.main));
    child<QLineEdit>(editor, "Text1")->setText(QStringLiteral("Pay rent"));
    choose(child<QComboBox>(editor, "ComboIcon"), 1);
    child(editor, control)->setFocus(Qt::TabFocusReason);
    press(Qt::Key(key));

    // The bool converts to 1 or 0 tasks.
    QCOMPARE(e.tasks().size(), size_t(outcome == u"saved"));
    QCOMPARE(e.list() != nullptr, outcome != u"editor");
    if (outcome == u"editor")
        QVERIFY(e.editor());
}

void TestFormAdd::escapeClosesAnOpenListFirst()
{
    Editor e;
    FormAdd *editor = e.open();
    QVERIFY(activate(&e.main));
    auto *category = child<QComboBox>(editor, "ComboIcon");
    category->setFocus(Qt::TabFocusReason);
    // QTRY_VERIFY waits for the popup to open and to close, which can take event-loop turns.
    category->showPopup();
    QTRY_VERIFY(QApplication::activePopupWidget());
    press(Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // The first Escape only closes the popup; the second leaves the editor.
    QCOMPARE(e.editor(), editor);
    press(Qt::Key_Escape);
    QVERIFY(e.list());
}

void TestFormAdd::tabFollowsReadingOrder_data()
{
    addEditorStates();
}

void TestFormAdd::tabFollowsReadingOrder()
{
    QFETCH(int, type);
    QFETCH(int, way);
    Editor e;
    FormAdd *editor = openInState(e, type, way);
    QVERIFY(activate(&e.main));
    // From the header's link, the last stop before the chain starts over at the name.
    const QList<QWidget *> chain = tabChain(editor, child(editor, "Label4"));
    QVERIFY2(!chain.isEmpty(), "Tab never comes back");

    // The frames that cover parts of the panel in this state; a stop must lie inside one or clear
    // of all.
    QList<const QWidget *> covers;
    for (const char *frame : { "Frame1", "FrameReboot", "FrameRun" }) {
        if (child(editor, frame)->isVisible())
            covers.append(child(editor, frame));
    }
    for (const QWidget *w : chain) {
        const QByteArray name = w->objectName().toUtf8();
        QVERIFY2(w->isVisible() && w->isEnabled(), name);
        for (const QWidget *cover : covers)
            QVERIFY2(cover->isAncestorOf(w) || !onPanel(editor, cover).intersects(onPanel(editor, w)), name);
    }
    // Every control shown and enabled is a stop; of the ways, the chosen one.
    for (QWidget *w : editor->findChildren<QWidget *>()) {
        // Controls that are hidden, disabled, not tabbable or an inner part of another control are
        // not expected in the chain.
        if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || partOfAnother(w, editor))
            continue;
        // Only the chosen way of the radio group is a stop.
        if (auto *option = qobject_cast<QRadioButton *>(w); option && !option->isChecked())
            continue;
        QVERIFY2(chain.contains(w), w->objectName().toUtf8());
    }
    // Rows from the top, each from the left.
    for (qsizetype i = 1; i < chain.size(); ++i) {
        const QPoint before = onPanel(editor, chain[i - 1]).center();
        const QPoint after = onPanel(editor, chain[i]).center();
        // Centres within 8 pixels in height count as one row, which must run left to right;
        // otherwise the next stop must lie lower.
        const bool sameRow = std::abs(after.y() - before.y()) <= 8;
        QVERIFY2(sameRow ? after.x() > before.x() : after.y() > before.y(),
            qPrintable(chain[i - 1]->objectName() + u" before " + chain[i]->objectName()));
    }
}

void TestFormAdd::everyControlHasAName_data()
{
    addEditorStates();
}

void TestFormAdd::everyControlHasAName()
{
    QFETCH(int, type);
    QFETCH(int, way);
    Editor e;
    FormAdd *editor = openInState(e, type, way);
    for (QWidget *w : editor->findChildren<QWidget *>()) {
        if (!w->isVisible() || partOfAnother(w, editor))
            continue;
        QAccessibleInterface *control = QAccessible::queryAccessibleInterface(w);
        const QByteArray name = w->objectName().toUtf8();
        // A list's accessible name is its value, so the label is looked for through the Label
        // relation.
        if (qobject_cast<QComboBox *>(w)) {
            // On Linux a list's name is its value; its label comes by relation.
            const auto labels = control->relations(QAccessible::Label);
            QVERIFY2(!labels.isEmpty() && !labels.first().first->text(QAccessible::Name).isEmpty(), name);
        } else if (isInput(w)) {
            QVERIFY2(!control->text(QAccessible::Name).trimmed().isEmpty(), name);
        }
        // Each enabled button has to offer an action to assistive tools.
        if (qobject_cast<QAbstractButton *>(w) && w->isEnabled())
            QVERIFY2(control->actionInterface() && !control->actionInterface()->actionNames().isEmpty(), name);
        // A picture that means something says it in words; the skinned buttons' faces are the kit's.
        if (auto *label = qobject_cast<QLabel *>(w); label && !label->pixmap().isNull() && !name.startsWith("CmdPic"))
            QVERIFY2(!control->text(QAccessible::Name).isEmpty(), name);
    }
}

void TestFormAdd::namesSayWhatEachControlIs()
{
    Editor e;
    FormAdd *editor = e.open();
    const auto nameOf = [editor](const char *control) {
        return QAccessible::queryAccessibleInterface(child(editor, control))->text(QAccessible::Name);
    };
    QCOMPARE(nameOf("Text1"), QStringLiteral("任务名称："));
    QCOMPARE(nameOf("DTPicker2"), QStringLiteral("开始日期"));
    QCOMPARE(nameOf("Text2"), QStringLiteral("间隔天数"));
    QCOMPARE(nameOf("Cmdplay"), QStringLiteral("播放提醒铃音"));
    QCOMPARE(nameOf("Check4_3"), QStringLiteral("星期三"));
    // The category picture's name follows the chosen category.
    QCOMPARE(nameOf("Image1"), QStringLiteral("未选择图标分类"));
    choose(child<QComboBox>(editor, "ComboIcon"), 1);
    QCOMPARE(nameOf("Image1"), QStringLiteral("工作"));
    child<QRadioButton>(editor, "Option1_3")->click();
    // In the yearly way the same box is named as the month.
    QCOMPARE(nameOf("Text2"), QStringLiteral("月份"));
    // The skinned buttons by their whole captions, the key in their tooltips.
    QCOMPARE(nameOf("CmdLab_0"), QStringLiteral("确定添加"));
    QCOMPARE(child(editor, "CmdLab_0")->toolTip(), QStringLiteral("确定添加（Enter）"));
    QCOMPARE(nameOf("CmdLab_2"), QStringLiteral("取消"));
    QCOMPARE(child(editor, "CmdLab_2")->toolTip(), QStringLiteral("取消（Esc）"));
    child<QPushButton>(editor, "Cmdplay")->click();
    // The play button's name follows its state.
    QCOMPARE(nameOf("Cmdplay"), QStringLiteral("停止铃音播放"));
    // The title picture is drawn, not a nameless image.
    QVERIFY(!editor->findChild<QWidget *>(QStringLiteral("TextImage")));
}

void TestFormAdd::englishFollowsTheNumbers()
{
    // Installed while the object lives; declared before the Editor, it outlives every panel built
    // here.
    const UiTranslators english(UiLanguage::English);
    QVERIFY(english.programEnglishInstalled());
    Editor e;
    FormAdd *editor = e.open();
    auto *number = child<QLineEdit>(editor, "Text2");
    QCOMPARE(sentence(editor, u"Label2_4"), (QStringList { u"Every"_qs, u"day"_qs }));
    number->setText(QStringLiteral("3"));
    // The unit word follows the number: 1 gives "day", 3 gives "days".
    QCOMPARE(sentence(editor, u"Label2_4"), (QStringList { u"Every"_qs, u"days"_qs }));
    child<QRadioButton>(editor, "Option1_1")->click();
    QCOMPARE(sentence(editor, u"Label2_4"), (QStringList { u"Every"_qs, u"week on"_qs }));
    number->setText(QStringLiteral("2"));
    QCOMPARE(sentence(editor, u"Label2_4"), (QStringList { u"Every"_qs, u"weeks on"_qs }));

    child<QCheckBox>(editor, "Check2")->click();
    auto *repeat = child<QLineEdit>(editor, "Text3");
    auto *unit = child<QComboBox>(editor, "Combo1");
    repeat->setText(QStringLiteral("1"));
    QCOMPARE(unit->currentText(), QStringLiteral("minute"));
    choose(unit, 1);
    QCOMPARE(unit->currentText(), QStringLiteral("hour"));
    // The unit list turns plural with the number, while the stored unit keeps its own text.
    repeat->setText(QStringLiteral("5"));
    QCOMPARE(unit->currentText(), QStringLiteral("hours"));
    // Shown in English, kept as stored.
    QCOMPARE(editor->inputs().repeatUnit, UnitHours.toString());

    choose(child<QComboBox>(editor, "CombMod"), 2);
    QCOMPARE(sentence(editor, u"Label2_9"), (QStringList { u"In"_qs, u"seconds, run the task"_qs }));

    // The built-in sounds by their English names; the path keeps the file's own name.
    auto *sounds = child<QComboBox>(editor, "ComboBox1_0");
    QCOMPARE(sounds->currentText(), QStringLiteral("Bell"));
    QCOMPARE(sounds->itemText(3), QStringLiteral("No sound"));
    QCOMPARE(editor->inputs().sound, builtInSounds(e.dir.path()).first());
    // The shown name is translated, but the path keeps the file's own name.
    QVERIFY(editor->inputs().sound.endsWith(u"/Sound/音铃声.WAV"));
}

void TestFormAdd::nothingOverlapsOrIsCut_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("Chinese") << false;
    QTest::newRow("English") << true;
}

void TestFormAdd::nothingOverlapsOrIsCut()
{
    QFETCH(bool, english);
    std::optional<UiTranslators> translators;
    // Emplaced before the Editor, so every panel is built in English and the translators outlive
    // them.
    if (english)
        translators.emplace(UiLanguage::English);
    Editor e;
    // One Editor serves all states; each openInState builds a new panel.
    for (int type = 0; type < 4; ++type) {
        for (int way = WayDaily; way <= WayWorkdays; ++way) {
            // The power types offer no at-start-up way.
            if (type >= 2 && way == WayAtStartup)
                continue;
            FormAdd *editor = openInState(e, type, way);
            const QStringList problems = layoutProblems(editor);
            QVERIFY2(problems.isEmpty(),
                qPrintable(u"type " + QString::number(type) + u", way " + QString::number(way) + u": "
                    + problems.join(u", ")));
        }
    }
    const TaskId id = e.add(weeklyTask());
    // The modify-mode layout of the weekly task is checked last.
    QVERIFY2(layoutProblems(e.open(id)).isEmpty(), qPrintable(layoutProblems(e.editor()).join(u", ")));
}

void TestFormAdd::longNameShowsItsCounter()
{
    Editor e;
    FormAdd *editor = e.open();
    auto *name = child<QLineEdit>(editor, "Text1");
    // The counter is a label inside the name box.
    auto *counter = child<QLabel>(name, "NameCounter");
    choose(child<QComboBox>(editor, "ComboIcon"), 1);
    QTest::keyClicks(name, QStringLiteral("Call the landlord about"));
    // 23 characters stay below the limit, so the counter is hidden.
    QVERIFY(!counter->isVisible());
    QTest::keyClicks(name, QStringLiteral(" the boiler repair on Monday"));
    // An ordinary English name fits; what goes beyond the limit is refused where it is seen.
    QCOMPARE(name->text(), QStringLiteral("Call the landlord about the boiler repai"));
    QVERIFY(counter->isVisible());
    QCOMPARE(counter->text(), QStringLiteral("40/40"));
    // Beside the text, never over it.
    QVERIFY(name->textMargins().right() >= counter->width());
    name->backspace();
    // The counter stays visible and follows the length.
    QCOMPARE(counter->text(), QStringLiteral("39/40"));
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(e.list());
    // Return saves the 39-character name.
    QCOMPARE(e.tasks().at(0).Tname, QStringLiteral("Call the landlord about the boiler repa"));
}

QTEST_MAIN(TestFormAdd)
#include "tst_formadd.moc"
