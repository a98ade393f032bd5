// What a screen reader finds of the program: the whole program runs here on a desktop of its own
// with the AT-SPI bus, and tests/support/atspitree.py reads its tree the way a screen reader
// does. Every window a user meets is opened from a fixed store at a fixed time: the main window
// with the task list, the details, the editor (adding and modifying), the temporary-reminder
// window and a reminder.

#include "browse/ui/formlist.h"
#include "browse/ui/taskcommands.h"
#include "edit/ui/formaddt.h"
#include "remind/ui/formring.h"
#include "shell/ui/timemain.h"
#include "support/apprun.h"
#include "support/atspitree.h"
#include "support/testdesktop.h"
#include "ui/skin/skinbehaviours.h"
#include "ui/skin/skinpictures.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

using namespace velmora;
using velmora::test::AccessibleNode;
using velmora::test::AccessibleTree;
using velmora::test::at;

namespace {

enum class Scene { TaskList, Details, EditorAdding, EditorModifying, TemporaryReminder, Reminder };

// The reminder's task, and its note as the user wrote it, in two lines.
const QString MeetingName = QStringLiteral("晨会");
const QStringList MeetingNote { QStringLiteral("带上周报"), QStringLiteral("三楼会议室") };

// Window roles a screen reader announces as windows; a bare "filler" or "panel" is no window.
const QStringList WindowRoles { QStringLiteral("frame"), QStringLiteral("dialog"), QStringLiteral("alert"),
    QStringLiteral("window") };
// Roles that must be labelled: what the user types, picks or switches.
const QStringList FieldRoles { QStringLiteral("text"), QStringLiteral("password text"), QStringLiteral("entry"),
    QStringLiteral("spin button"), QStringLiteral("combo box"), QStringLiteral("check box"),
    QStringLiteral("radio button"), QStringLiteral("slider"), QStringLiteral("date editor") };
// Roles of things that only show something; unnamed, they must not act.
const QStringList PictureRoles { QStringLiteral("image"), QStringLiteral("icon"), QStringLiteral("filler"),
    QStringLiteral("panel"), QStringLiteral("label"), QStringLiteral("canvas"), QStringLiteral("unknown") };
const QStringList PressActions { QStringLiteral("press"), QStringLiteral("click") };

QString reader()
{
    return QStringLiteral(VELMORA_ATSPI_READER);
}

bool hasLetterOrDigit(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

QString withoutSpaces(QString text)
{
    text.remove(u' ');
    text.remove(QChar(0x3000));
    return text;
}

struct Desk : test::AppRun {
    Desk()
        : AppRun(at(2024, 3, 5, 9, 29, 59))
    {
    }

    // Fills the store, starts the program and opens the scene, everything on screen.
    void open(Scene scene)
    {
        TaskRecord meeting = test::dailyTask(MeetingName, QStringLiteral("2024-03-05 09:30:00"));
        meeting.Ttime = QStringLiteral("09:30");
        meeting.Tbody = MeetingNote.join(QStringLiteral("\r\n"));
        meetingId = add(meeting);
        TaskRecord gym = test::dailyTask(QStringLiteral("健身"), QStringLiteral("2024-03-06 08:00:00"));
        gym.Tway = WayWeekly;
        gym.Tspace2 = QStringLiteral("0101010");
        (void)add(gym);
        QCOMPARE(start(), VelmoraApp::Start::Running);
        FormList *list = app->listPanel();
        DESKTOP_TRY_VERIFY(list && list->isFilled());

        switch (scene) {
        case Scene::TaskList:
            break;
        case Scene::Details:
            list->selectRow(list->rowOf(meetingId));
            app->commands()->Linfo();
            QVERIFY(app->commands()->detailsWindow());
            break;
        case Scene::EditorAdding:
            app->commands()->Ladd();
            break;
        case Scene::EditorModifying:
            list->selectRow(list->rowOf(meetingId));
            app->commands()->Ledit();
            break;
        case Scene::TemporaryReminder:
            app->commands()->Ladd1();
            QVERIFY(FormAddt::current());
            break;
        case Scene::Reminder:
            clock.advanceSeconds(1);
            app->scan().tick();
            QCOMPARE(rings().size(), 1);
            break;
        }
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                QVERIFY(QTest::qWaitForWindowExposed(window, test::DesktopPatienceMs));
        }
    }

    TaskId meetingId = 0;
};

// The tree as a screen reader finds it now, or none with the reason in `error`.
std::optional<AccessibleTree> readTree(QString &error)
{
    const test::AtspiReaderRun run = test::runAtspiReader(reader(), QStringLiteral("dump"));
    error = run.error;
    if (!error.isEmpty())
        return std::nullopt;
    auto tree = AccessibleTree::fromJson(run.output);
    if (!tree)
        error = QStringLiteral("the reader's output is no tree: ") + QString::fromUtf8(run.output.left(200));
    return tree;
}

// Opens the scene and reads the tree a screen reader then finds; none when either fails (the
// test has failed then).
std::optional<AccessibleTree> showAndRead(Desk &desk, Scene scene)
{
    desk.open(scene);
    if (QTest::currentTestFailed())
        return std::nullopt;
    QString error;
    auto tree = readTree(error);
    if (!tree)
        QTest::qFail(qPrintable(error), __FILE__, __LINE__);
    return tree;
}

// Lists each problem on its own line (a failure message would cut them short) and fails when
// there is any.
void expectNone(const QStringList &problems)
{
    for (const QString &problem : problems)
        qWarning("%s", qPrintable(problem));
    QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 problems, listed above").arg(problems.size())));
}

// Every visible, enabled picture button and skinned button of the open windows, by its name.
QStringList pictureButtonNames()
{
    QStringList names;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        const QList<QAbstractButton *> buttons = window->findChildren<QAbstractButton *>();
        for (QAbstractButton *button : buttons) {
            if (button->isVisibleTo(window) && button->isEnabled()
                && (qobject_cast<PictureButton *>(button) || qobject_cast<SkinClickArea *>(button)))
                names.append(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name));
        }
    }
    return names;
}

} // namespace

Q_DECLARE_METATYPE(Scene)

class TestAccessibility : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void everyWindowIsANamedWindow_data() { scenes(); }
    void everyWindowIsANamedWindow();
    void everyButtonIsNamedAndPresses_data() { scenes(); }
    void everyButtonIsNamedAndPresses();
    void noUnnamedPictureActs_data() { scenes(); }
    void noUnnamedPictureActs();
    void everyFieldIsLabelled_data() { scenes(); }
    void everyFieldIsLabelled();
    void reminderIsAnAlertTellingItsTask();
    void taskListReadsOnlyTheShownColumns();
    void pressAcknowledgesTheReminder();
    void pressOpensTheEditorTab();

private:
    static void scenes();
};

void TestAccessibility::initTestCase()
{
    const test::DesktopState desktop = test::testDesktopState();
    if (!desktop.missing.isEmpty())
        QSKIP(qPrintable(desktop.missing));
    QVERIFY2(desktop.error.isEmpty(), qPrintable(desktop.error));
    if (const QString missing = test::atspiReaderMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    // Qt switches its bridge on once the session bus has told it where the accessibility bus is.
    DESKTOP_TRY_VERIFY(QAccessible::isActive());
}

void TestAccessibility::cleanup()
{
    // The next program starts from nothing: no window of this one may be left for the reader.
    for (QWidget *window : QApplication::topLevelWidgets())
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestAccessibility::scenes()
{
    QTest::addColumn<Scene>("scene");

    QTest::newRow("main window, task list") << Scene::TaskList;
    QTest::newRow("task details") << Scene::Details;
    QTest::newRow("editor, adding") << Scene::EditorAdding;
    QTest::newRow("editor, modifying") << Scene::EditorModifying;
    QTest::newRow("temporary reminder") << Scene::TemporaryReminder;
    QTest::newRow("reminder") << Scene::Reminder;
}

void TestAccessibility::everyWindowIsANamedWindow()
{
    QFETCH(Scene, scene);
    Desk desk;
    const auto tree = showAndRead(desk, scene);
    if (!tree)
        return;

    QStringList problems;
    for (const int window : tree->node(0).children) {
        const AccessibleNode &n = tree->node(window);
        if (!n.has(u"showing"))
            continue;
        if (!WindowRoles.contains(n.role))
            problems.append(tree->describe(window) + QStringLiteral(": a window must be a frame, dialog or alert"));
        if (!hasLetterOrDigit(n.name))
            problems.append(tree->describe(window) + QStringLiteral(": a window needs a name (its title)"));
    }
    expectNone(problems);
}

void TestAccessibility::everyButtonIsNamedAndPresses()
{
    QFETCH(Scene, scene);
    Desk desk;
    const auto tree = showAndRead(desk, scene);
    if (!tree)
        return;
    const QStringList pictures = pictureButtonNames();

    QStringList problems;
    QStringList buttonNames;
    for (const int i : tree->showing()) {
        const AccessibleNode &n = tree->node(i);
        if (n.role != u"push button")
            continue;
        if (n.hasAction(PressActions))
            buttonNames.append(n.name);
        else if (n.has(u"enabled"))
            problems.append(tree->describe(i) + QStringLiteral(": no press action"));
        // A name a screen reader can say: a symbol such as ▶ is read as a shape, not as what it does.
        if (!hasLetterOrDigit(n.name))
            problems.append(tree->describe(i) + QStringLiteral(": no name that says what it does"));
        // A skinned button is a picture holding its caption and the button: the name is the caption.
        const AccessibleNode &parent = tree->node(n.parent);
        for (const int sibling : parent.children) {
            const AccessibleNode &caption = tree->node(sibling);
            if (parent.role == u"image" && caption.role == u"label"
                && withoutSpaces(caption.name) != withoutSpaces(n.name))
                problems.append(
                    tree->describe(i) + QStringLiteral(": named otherwise than its caption '%1'").arg(caption.name));
        }
    }
    // The pictures that act as buttons are found as buttons, not as images.
    for (const QString &name : pictures) {
        if (!buttonNames.contains(name))
            problems.append(QStringLiteral("picture button '%1': no push button with a press action").arg(name));
    }
    QVERIFY(!pictures.isEmpty());
    expectNone(problems);
}

void TestAccessibility::noUnnamedPictureActs()
{
    QFETCH(Scene, scene);
    Desk desk;
    const auto tree = showAndRead(desk, scene);
    if (!tree)
        return;

    QStringList problems;
    for (const int i : tree->showing()) {
        const AccessibleNode &n = tree->node(i);
        if (!PictureRoles.contains(n.role) || hasLetterOrDigit(n.name) || n.parent == 0)
            continue;
        if (n.hasAction({ QStringLiteral("press"), QStringLiteral("click"), QStringLiteral("activate") }))
            problems.append(tree->describe(i) + QStringLiteral(": unnamed, yet acts as a button"));
        else if (n.has(u"focusable"))
            problems.append(tree->describe(i) + QStringLiteral(": unnamed, yet takes the keyboard"));
    }
    expectNone(problems);
}

void TestAccessibility::everyFieldIsLabelled()
{
    QFETCH(Scene, scene);
    Desk desk;
    const auto tree = showAndRead(desk, scene);
    if (!tree)
        return;

    QStringList problems;
    int fields = 0;
    for (const int i : tree->showing()) {
        const AccessibleNode &n = tree->node(i);
        if (!FieldRoles.contains(n.role))
            continue;
        ++fields;
        // The text part of an editable combo box is told by the combo box's label.
        if (tree->node(n.parent).role == u"combo box")
            continue;
        if (n.role == u"combo box") {
            // Qt names a combo box on Linux by its current item: only a label says what it is for.
            if (!hasLetterOrDigit(tree->labels(i)))
                problems.append(tree->describe(i) + QStringLiteral(": no label (labelled-by relation)"));
            continue;
        }
        if (!hasLetterOrDigit(tree->spokenName(i)))
            problems.append(tree->describe(i) + QStringLiteral(": no name and no label"));
    }
    QVERIFY(fields > 0 || scene == Scene::TaskList);
    expectNone(problems);
}

void TestAccessibility::reminderIsAnAlertTellingItsTask()
{
    Desk desk;
    const auto tree = showAndRead(desk, Scene::Reminder);
    if (!tree)
        return;
    const QString title = desk.rings().constFirst()->windowTitle();

    QList<int> reminders;
    for (const int window : tree->node(0).children) {
        if (tree->node(window).name == title && tree->node(window).has(u"showing"))
            reminders.append(window);
    }
    QCOMPARE(reminders.size(), 1);
    const AccessibleNode &reminder = tree->node(reminders[0]);
    QCOMPARE(reminder.role, QStringLiteral("alert"));
    // Read out when it appears: the task and its note, without the user looking for them.
    QVERIFY2(reminder.description.contains(MeetingName), qPrintable(reminder.description));
    for (const QString &line : MeetingNote)
        QVERIFY2(reminder.description.contains(line), qPrintable(reminder.description));
}

void TestAccessibility::taskListReadsOnlyTheShownColumns()
{
    Desk desk;
    desk.open(Scene::TaskList);
    if (QTest::currentTestFailed())
        return;
    // The headers the user sees, in the order they are shown.
    const QHeaderView *header = desk.app->listPanel()->list()->header();
    QStringList shown;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            shown.append(header->model()->headerData(logical, Qt::Horizontal).toString());
    }
    QString error;
    const auto tree = readTree(error);
    QVERIFY2(tree, qPrintable(error));

    QList<int> tables;
    for (const int i : tree->showing()) {
        if (tree->node(i).columnHeaders)
            tables.append(i);
    }
    QCOMPARE(tables.size(), 1);
    const AccessibleNode &table = tree->node(tables[0]);
    QCOMPARE(*table.columnHeaders, shown);
    QStringList headerCells;
    for (const int child : table.children) {
        if (tree->node(child).role == u"table column header")
            headerCells.append(tree->node(child).name);
    }
    QCOMPARE(headerCells, shown);
}

void TestAccessibility::pressAcknowledgesTheReminder()
{
    Desk desk;
    desk.open(Scene::Reminder);
    if (QTest::currentTestFailed())
        return;
    const QString caption = uiText(AcknowledgeCaption);
    const test::AtspiReaderRun run = test::runAtspiReader(reader(), QStringLiteral("press"), { caption });
    QVERIFY2(run.error.isEmpty(), qPrintable(run.error));

    // Exactly what a click on 签收关闭 writes: the next day's time, the mark taken off.
    DESKTOP_TRY_VERIFY(desk.rings().isEmpty());
    const auto task = desk.app->store().task(desk.meetingId);
    QVERIFY(task);
    QCOMPARE(task->TNextDotime, QStringLiteral("2024-03-06 09:30:00"));
    QCOMPARE(task->TShowstate, 0);
}

void TestAccessibility::pressOpensTheEditorTab()
{
    Desk desk;
    desk.open(Scene::TaskList);
    if (QTest::currentTestFailed())
        return;
    const QString tab = desk.app->mainWindow()->button(MainButton::Add)->text();
    const test::AtspiReaderRun run = test::runAtspiReader(reader(), QStringLiteral("press"), { tab });
    QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
    DESKTOP_TRY_COMPARE(desk.app->mainWindow()->currentPanelKind(), Panel::Editor);
}

int main(int argc, char **argv)
{
    return velmora::test::runOnTestDesktop<TestAccessibility>(argc, argv, { .accessibility = true });
}

#include "tst_accessibility.moc"
