// The task list panel driven through its widgets: load order and numbers, header sorting,
// status colours and highlight bands, in-place row updates, the context menu and details
// requests, tooltips, and the selection remembered across rebuilds.

#include "browse/listmemory.h"
#include "browse/ui/formlist.h"
#include "platform/clock.h"
#include "store/taskstore.h"
#include "store/tempreminderstore.h"
#include "support/testsupport.h"

#include <QAccessible>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace velmora;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(velmora::TaskStatus)

namespace {

// The six shown columns, then the id and the category, which rowText gives as sub-items 6 and 7.
enum Column { Number = 0, Name = 1, Type = 2, Schedule = 3, Time = 4, Status = 5, Id = 6, Category = 7 };
constexpr int ShownColumns = 6;

// Stores, clock and memory of one panel, with a parent of the main window's panel area.
class ListFixture {
public:
    ListFixture()
        : m_clock(test::at(2024, 3, 5, 12))
        , store(m_clock)
    {
        QCOMPARE(store.openAtStartup(m_dir.path(), test::testPassword()), StoreOpening::Opened);
        host.resize(570, 377);
    }

    // Added one second after the previous one, so the newest added is listed first.
    TaskId add(const QString &name, int icon = 1, const std::function<void(TaskRecord &)> &change = {})
    {
        TaskRecord t = test::dailyTask(name, QStringLiteral("2024-03-06 08:00:00"));
        t.Ticon = icon;
        t.Taddtime = dateTimeText(test::at(2024, 1, 1, 7).addSecs(++m_added));
        if (change)
            change(t);
        const auto id = store.insertTask(t);
        return id.value_or(0);
    }

    TaskId addTemporary(const QString &name)
    {
        return temporary.append({ name, QDate(2024, 3, 6), QTime(9, 0), {}, {} }, m_clock.now());
    }

    FormList &build(FormList::Fill fill = FormList::Fill::Now)
    {
        panel = std::make_unique<FormList>(store, temporary, m_clock, memory, &host, fill);
        panel->show();
        host.show();
        if (!QTest::qWaitForWindowExposed(&host))
            qWarning("panel not exposed");
        return *panel;
    }

    [[nodiscard]] QTreeView *list() const { return panel->list(); }
    [[nodiscard]] QStringList column(int c) const
    {
        QStringList texts;
        for (int r = 1; r <= panel->rowCount(); ++r)
            texts.append(panel->rowText(r, c));
        return texts;
    }
    // What the view is given to draw a cell with.
    [[nodiscard]] QVariant cell(int row, int c, int role) const
    {
        return list()->model()->index(row - 1, c).data(role);
    }
    [[nodiscard]] QPoint rowPoint(int row) const { return panel->rowRect(row).center(); }
    void clickRow(int row, Qt::MouseButton button = Qt::LeftButton) const
    {
        QTest::mouseClick(list()->viewport(), button, {}, rowPoint(row));
    }
    // As the system delivers it: press, release, then the second press as a double click.
    void doubleClickAt(QPoint pos) const
    {
        QWidget *viewport = list()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, pos);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, pos);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, pos);
    }
    void clickHeader(int section) const
    {
        QHeaderView *header = list()->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    }
    [[nodiscard]] QPoint belowRows() const { return { 60, list()->viewport()->height() - 4 }; }
    [[nodiscard]] const Clock &clock() const { return m_clock; }

private:
    test::AppDirFixture m_dir;
    ManualClock m_clock;
    int m_added = 0;

public:
    TaskStore store;
    TempReminderStore temporary;
    ListMemory memory;
    QWidget host;
    std::unique_ptr<FormList> panel;
};

QStringList numbers(int count, int width = 0)
{
    QStringList n;
    for (int i = 1; i <= count; ++i)
        n.append(QString::number(i).rightJustified(width, u'0'));
    return n;
}

QColor textColour(const ListFixture &f, int row, int column = Name)
{
    return f.cell(row, column, Qt::ForegroundRole).value<QBrush>().color();
}

bool hasBand(const ListFixture &f, int row, const QColor &colour)
{
    for (int c = 0; c < ShownColumns; ++c) {
        const auto band = f.cell(row, c, Qt::BackgroundRole).value<QBrush>();
        if (band.style() == Qt::NoBrush || band.color() != colour)
            return false;
    }
    return true;
}

bool hasNoBand(const ListFixture &f, int row)
{
    for (int c = 0; c < ShownColumns; ++c) {
        if (f.cell(row, c, Qt::BackgroundRole).value<QBrush>().style() != Qt::NoBrush)
            return false;
    }
    return true;
}

const QColor Azure(0, 173, 255);

// WCAG 2: relative luminance and contrast ratio, worked out here from the definition.
double luminance(const QColor &c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Notes whether the list's viewport was painted while the list was still empty.
class PaintWatcher : public QObject {
public:
    explicit PaintWatcher(FormList &panel)
        : m_panel(panel)
    {
        panel.list()->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_panel.isFilled())
            paintedEmpty = true;
        return false;
    }

    bool paintedEmpty = false;

private:
    FormList &m_panel;
};

} // namespace

class TestFormList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadOrderAndTemporaryRow();
    void loadNumbers_data();
    void loadNumbers();
    void headerClickRenumbers();
    void rowNumberHeaderSortsByCategory();
    void sortKeepsRowStateWithTasks();
    void sortShowsTopOrSelectedRow_data();
    void sortShowsTopOrSelectedRow();
    void coloursByStatus();
    void colourDoesNotDependOnTheLock();
    void ringingRowReads_data();
    void ringingRowReads();
    void lockedListSaysWhy();
    void bandsStayUntilPaintedOver();
    void setRowStatusRecolours();
    void removeRowRenumbers();
    void rightReleaseRequestsMenu_data();
    void rightReleaseRequestsMenu();
    void emptyListIgnoresClicks();
    void doubleClick();
    void tooltipDescribesRowOrSelection();
    void selectionSurvivesRebuild();
    void laterFillWaitsForFirstPaint();
    void laterFillHappensWhenAsked();
    void keysOnARow();
    void reloadKeepsSelectionSortAndBands();
    void reloadCoalescesAndWaitsToBeSeen();
    void reloadWithNothingNewLeavesTheRows();
    void englishTextsFit();
};

void TestFormList::loadOrderAndTemporaryRow()
{
    ListFixture f;
    const TaskId older = f.add(QStringLiteral("older"));
    const TaskId newer = f.add(QStringLiteral("newer"));
    f.addTemporary(QStringLiteral("temp1"));
    const TaskId temp2 = f.addTemporary(QStringLiteral("temp2"));
    f.build();

    // Temporary reminders newest first, then stored tasks newest added first.
    QCOMPARE(f.column(Name), (QStringList { u"temp2"_s, u"temp1"_s, u"newer"_s, u"older"_s }));
    QCOMPARE(f.column(Id), (QStringList { u"-2"_s, u"-1"_s, QString::number(newer), QString::number(older) }));
    QCOMPARE(f.column(Category), (QStringList { u"7"_s, u"7"_s, u"1"_s, u"1"_s }));
    QCOMPARE(f.column(Status).first(), QStringLiteral("待执行"));
    QVERIFY(!f.cell(1, Number, Qt::DecorationRole).value<QIcon>().isNull());
    QCOMPARE(f.panel->rowOf(temp2), 1);
    QCOMPARE(f.panel->rowOf(older), 4);
    QCOMPARE(f.panel->rowOf(older + 100), 0);

    // The id and the category are no columns, which a screen reader would read out: the id
    // travels as item data, the category is heard with the name, as the icon shows it.
    QCOMPARE(f.list()->model()->columnCount(), ShownColumns);
    QCOMPARE(f.cell(1, Name, Qt::UserRole).toLongLong(), temp2);
    QCOMPARE(f.cell(4, Status, Qt::UserRole).toLongLong(), older);
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(f.list());
    QVERIFY(table && table->tableInterface());
    QCOMPARE(table->tableInterface()->columnCount(), ShownColumns);
    QCOMPARE(table->tableInterface()->cellAt(0, Name)->text(QAccessible::Name), u"临时安排：temp2"_s);
    QCOMPARE(table->tableInterface()->cellAt(3, Name)->text(QAccessible::Name), u"工作安排：older"_s);
    QCOMPARE(f.list()->columnWidth(Name), 117);
}

void TestFormList::loadNumbers_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("temporary");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("12 rows: two digits") << 10 << 2 << numbers(12, 2);
    QTest::newRow("9 rows: one digit") << 8 << 1 << numbers(9);
    QTest::newRow("120 rows: three digits") << 120 << 0 << numbers(120, 3);
}

void TestFormList::loadNumbers()
{
    QFETCH(int, stored);
    QFETCH(int, temporary);
    QFETCH(QStringList, expected);
    ListFixture f;
    for (int i = 0; i < stored; ++i)
        f.add(QString::number(i));
    for (int i = 0; i < temporary; ++i)
        f.addTemporary(QString::number(i));
    f.build();
    QCOMPARE(f.column(Number), expected);
    // Readable at any count: the column holds what the widest number's cell asks for.
    QStyleOptionViewItem option;
    option.initFrom(f.list());
    option.features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    option.decorationSize = f.list()->iconSize();
    const QModelIndex last = f.list()->model()->index(stored + temporary - 1, Number);
    QVERIFY(f.list()->columnWidth(Number) >= f.list()->itemDelegateForIndex(last)->sizeHint(option, last).width());
}

void TestFormList::headerClickRenumbers()
{
    ListFixture f;
    for (int i = 0; i < 12; ++i)
        f.add(QChar(u'a' + (i * 5) % 12));
    f.build();
    QCOMPARE(f.column(Number), numbers(12, 2));

    f.clickHeader(Name);
    QCOMPARE(f.column(Number), numbers(12));
    QStringList sorted = f.column(Name);
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(f.column(Name), sorted);
    // Numbers stay with positions: the tooltip lookup relies on it.
    QCOMPARE(f.panel->rowOf(f.column(Id).at(4).toLongLong()), 5);
}

void TestFormList::rowNumberHeaderSortsByCategory()
{
    ListFixture f;
    f.add(QStringLiteral("b-work"), 1);
    f.add(QStringLiteral("a-other"), 6);
    f.add(QStringLiteral("c-life"), 3);
    f.addTemporary(QStringLiteral("temp"));
    f.build();
    f.clickRow(2); // c-life
    const auto selected = f.panel->selectedTaskId();

    f.clickHeader(Number);
    QCOMPARE(f.column(Category), (QStringList { u"1"_s, u"3"_s, u"6"_s, u"7"_s }));
    QCOMPARE(f.column(Number), numbers(4));
    // The selection follows its task.
    QCOMPARE(f.panel->selectedTaskId(), selected);

    // The next click flips the order, whichever column it is on.
    f.clickHeader(Number);
    QCOMPARE(f.column(Category), (QStringList { u"7"_s, u"6"_s, u"3"_s, u"1"_s }));
    f.clickHeader(Name);
    QCOMPARE(f.column(Name), (QStringList { u"a-other"_s, u"b-work"_s, u"c-life"_s, u"temp"_s }));
    f.clickHeader(Name);
    QCOMPARE(f.column(Name), (QStringList { u"temp"_s, u"c-life"_s, u"b-work"_s, u"a-other"_s }));
    QCOMPARE(f.column(Number), numbers(4));
}

void TestFormList::sortKeepsRowStateWithTasks()
{
    ListFixture f;
    const TaskId off = f.add(QStringLiteral("b-off"), 1, [](TaskRecord &t) { t.TuseYN = 0; });
    const TaskId ringing = f.add(QStringLiteral("c-ringing"));
    const TaskId selected = f.add(QStringLiteral("a-selected"));
    const TaskId temp = f.addTemporary(QStringLiteral("d-temp"));
    FormList &panel = f.build();
    panel.highlightRow(ringing);
    panel.setRowStatus(temp, TaskStatus::Running);
    f.clickRow(panel.rowOf(selected));

    f.clickHeader(Name);
    QCOMPARE(f.column(Name), (QStringList { u"a-selected"_s, u"b-off"_s, u"c-ringing"_s, u"d-temp"_s }));
    QCOMPARE(panel.selectedTaskId(), selected);
    QVERIFY(hasBand(f, panel.rowOf(ringing), Azure));
    for (const TaskId plain : { off, selected, temp })
        QVERIFY(hasNoBand(f, panel.rowOf(plain)));
    QCOMPARE(textColour(f, panel.rowOf(off)), QColor(125, 125, 125));
    QCOMPARE(textColour(f, panel.rowOf(temp)), QColor(0, 0, 255));
    QCOMPARE(panel.rowText(panel.rowOf(temp), Status), QStringLiteral("执行中"));
}

void TestFormList::sortShowsTopOrSelectedRow_data()
{
    QTest::addColumn<bool>("select");
    QTest::newRow("nothing selected: the top") << false;
    QTest::newRow("a row selected: that row") << true;
}

// As when every row was taken out and put back: the view starts again from the top and
// brings the selected row into sight.
void TestFormList::sortShowsTopOrSelectedRow()
{
    QFETCH(bool, select);
    ListFixture f;
    for (int i = 0; i < 60; ++i)
        f.add(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    FormList &panel = f.build();
    // Newest first, row 30 shows task "30"; sorted by name it moves to row 31, which is out
    // of sight from the bottom of the list.
    const TaskId middle = panel.rowText(30, Id).toLongLong();
    if (select)
        panel.selectRow(30);
    f.list()->scrollToBottom();

    f.clickHeader(Name);
    QCOMPARE(panel.rowOf(middle), 31);
    const QRect viewport = f.list()->viewport()->rect();
    QCOMPARE(viewport.contains(panel.rowRect(1)), !select);
    QCOMPARE(viewport.contains(panel.rowRect(31)), select);
    QCOMPARE(panel.selectedTaskId().has_value(), select);
}

void TestFormList::coloursByStatus()
{
    ListFixture f;
    f.add(QStringLiteral("running"));
    f.add(QStringLiteral("scheduled"), 1, [](TaskRecord &t) { t.Tstartdate = QStringLiteral("2025-01-01"); });
    f.add(QStringLiteral("finished"), 1, [](TaskRecord &t) {
        t.Tway = WayOnce;
        t.TNextDotime = QStringLiteral("2024-01-01 08:00:00");
    });
    f.add(QStringLiteral("disabled"), 1, [](TaskRecord &t) { t.TuseYN = 0; });
    f.addTemporary(QStringLiteral("pending"));
    f.build();

    QCOMPARE(f.column(Status), (QStringList { u"待执行"_s, u"未启用"_s, u"已完成"_s, u"已安排"_s, u"执行中"_s }));
    const QColor windowText = f.list()->palette().color(QPalette::WindowText);
    const QList<QColor> expected { windowText, QColor(125, 125, 125), QColor(125, 125, 255), windowText,
        QColor(0, 0, 255) };
    for (int r = 0; r < expected.size(); ++r) {
        for (int c = Number; c < ShownColumns; ++c)
            QCOMPARE(textColour(f, r + 1, c), expected[r]);
    }
}

// A row coloured while the list is locked takes the list's own text colour, not the disabled
// grey, which would stay unreadable on it after the lock.
void TestFormList::colourDoesNotDependOnTheLock()
{
    ListFixture f;
    const TaskId first = f.add(QStringLiteral("first"), 1, [](TaskRecord &t) { t.Tstartdate = u"2025-01-01"_s; });
    const TaskId second = f.add(QStringLiteral("second"), 1, [](TaskRecord &t) { t.Tstartdate = u"2025-01-01"_s; });
    FormList &panel = f.build();
    const QColor enabled = f.list()->palette().color(QPalette::Active, QPalette::WindowText);
    QVERIFY(enabled != f.list()->palette().color(QPalette::Disabled, QPalette::WindowText));

    panel.setLocked(true);
    panel.setRowStatus(first, TaskStatus::Scheduled);
    QCOMPARE(textColour(f, panel.rowOf(first)), enabled);
    QCOMPARE(textColour(f, panel.rowOf(second)), enabled);
    panel.setLocked(false);
    QCOMPARE(textColour(f, panel.rowOf(first)), enabled);
}

void TestFormList::ringingRowReads_data()
{
    QTest::addColumn<TaskStatus>("status");
    QTest::addColumn<QColor>("windowText"); // the desktop's text colour

    const QColor black(Qt::black);
    for (const TaskStatus status : TaskStatuses)
        QTest::newRow(statusText(status).toUtf8().constData()) << status << black;
    // A dark desktop theme writes light text; on the band it must still read.
    QTest::newRow("已安排, light theme text") << TaskStatus::Scheduled << QColor(Qt::white);
}

// Whatever the status colour, the ringing row's text reads on its band: at least 4.5 : 1 in
// every column, and still in its status's hue.
void TestFormList::ringingRowReads()
{
    QFETCH(TaskStatus, status);
    QFETCH(QColor, windowText);
    ListFixture f;
    QPalette palette = f.host.palette();
    palette.setColor(QPalette::WindowText, windowText);
    f.host.setPalette(palette);
    const TaskId id = f.add(QStringLiteral("ringing"));
    FormList &panel = f.build();
    panel.setRowStatus(id, status);
    const QColor plain = textColour(f, 1);
    panel.highlightRow(id);
    panel.setLocked(true);

    for (int c = 0; c < ShownColumns; ++c) {
        const QColor text = textColour(f, 1, c);
        const QColor band = f.cell(1, c, Qt::BackgroundRole).value<QBrush>().color();
        QCOMPARE(band, Azure);
        QVERIFY2(contrast(text, band) >= 4.5,
            qPrintable(u"%1 on %2: %3"_s.arg(text.name(), band.name()).arg(contrast(text, band))));
        if (plain.hsvSaturation() > 0)
            QVERIFY(qAbs(text.hsvHue() - plain.hsvHue()) <= 6);
    }
    // The band gone, the status colour is back as it was.
    panel.clearHighlight(id);
    QCOMPARE(textColour(f, 1), plain);
}

// While a reminder rings the list takes nothing, and says so where the caption was, and to a
// screen reader.
void TestFormList::lockedListSaysWhy()
{
    ListFixture f;
    f.add(QStringLiteral("a"));
    FormList &panel = f.build();
    panel.list()->setFocus();
    auto *note = panel.findChild<QLabel *>(u"LockNote"_s);
    auto *caption = panel.findChild<QLabel *>(u"Label1"_s);
    QVERIFY(note && caption);
    QVERIFY(!note->isVisible());

    panel.setLocked(true);
    panel.setLocked(true);
    QVERIFY(panel.isLocked());
    QVERIFY(!panel.frame()->isEnabled());
    QVERIFY(note->isVisible());
    QVERIFY(!caption->isVisible());
    QCOMPARE(note->text(), u"有提醒正在响铃，请先签收或稍后提醒后再操作任务列表"_s);
    QCOMPARE(panel.list()->accessibleDescription(), note->text());
    QVERIFY(note->heightForWidth(note->width()) <= note->height());
    QVERIFY(!note->geometry().intersects(panel.frame()->geometry()));

    panel.setLocked(false);
    QVERIFY(panel.frame()->isEnabled());
    QVERIFY(!note->isVisible());
    QVERIFY(caption->isVisible());
    QVERIFY(panel.list()->accessibleDescription().isEmpty());
    // The keyboard is back on the list.
    QVERIFY(panel.list()->hasFocus() || !f.host.isActiveWindow());
}

void TestFormList::bandsStayUntilPaintedOver()
{
    ListFixture f;
    for (int i = 0; i < 3; ++i)
        f.add(QString::number(i));
    FormList &panel = f.build();

    panel.PaintRowBand(2, RowHighlight::Ringing);
    QVERIFY(hasBand(f, 2, Azure));
    QVERIFY(hasNoBand(f, 1));
    QVERIFY(hasNoBand(f, 3));

    panel.PaintRowBand(1, RowHighlight::Ringing);
    panel.PaintRowBand(2, RowHighlight::None);
    QVERIFY(hasBand(f, 1, Azure));
    QVERIFY(hasNoBand(f, 2));

    // Rows outside the list change nothing.
    panel.PaintRowBand(4, RowHighlight::Ringing);
    panel.PaintRowBand(0, RowHighlight::Ringing);
    QVERIFY(hasNoBand(f, 3));

    // The conveniences find the row by id.
    const TaskId third = panel.rowText(3, Id).toLongLong();
    panel.highlightRow(third);
    QVERIFY(hasBand(f, 3, Azure));
    panel.clearHighlight(third);
    QVERIFY(hasNoBand(f, 3));
}

void TestFormList::setRowStatusRecolours()
{
    ListFixture f;
    const TaskId id = f.add(QStringLiteral("t"));
    const TaskId tempId = f.addTemporary(QStringLiteral("temp"));
    FormList &panel = f.build();
    QCOMPARE(textColour(f, 2), QColor(0, 0, 255));

    panel.setRowStatus(id, TaskStatus::Finished);
    QCOMPARE(panel.rowText(2, Status), QStringLiteral("已完成"));
    QCOMPARE(textColour(f, 2), QColor(125, 125, 255));
    panel.setRowStatus(tempId, TaskStatus::Running);
    QCOMPARE(textColour(f, 1), QColor(0, 0, 255));
    panel.setRowStatus(tempId, TaskStatus::Done);
    QCOMPARE(textColour(f, 1), QColor(125, 125, 255));
    QCOMPARE(textColour(f, 1, Status), QColor(125, 125, 255));

    panel.setRowStatus(id + 1, TaskStatus::Disabled);
    QCOMPARE(f.column(Status), (QStringList { u"已执行"_s, u"已完成"_s }));
}

void TestFormList::removeRowRenumbers()
{
    ListFixture f;
    QList<TaskId> ids;
    for (int i = 0; i < 4; ++i)
        ids.append(f.add(QString::number(i)));
    f.addTemporary(QStringLiteral("temp"));
    FormList &panel = f.build();
    const TaskId middle = f.column(Id).at(2).toLongLong();

    QVERIFY(panel.removeRow(middle));
    QCOMPARE(f.column(Number), numbers(4));
    QCOMPARE(panel.rowOf(middle), 0);
    QVERIFY(!panel.removeRow(middle));

    // A temporary reminder's row goes the same way.
    QVERIFY(panel.removeRow(-1));
    QCOMPARE(f.column(Number), numbers(3));
}

void TestFormList::rightReleaseRequestsMenu_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");

    // Rows: 1 the temporary reminder, 2 the disabled task, 3 the enabled task.
    QTest::newRow("temporary reminder: stop offered but not available") << 1 << u"停止任务(&C)"_s << false;
    QTest::newRow("disabled task: enable") << 2 << u"启用任务(&O)"_s << true;
    QTest::newRow("enabled task: stop") << 3 << u"停止任务(&C)"_s << true;
}

void TestFormList::rightReleaseRequestsMenu()
{
    QFETCH(int, row);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);
    ListFixture f;
    f.add(QStringLiteral("on"));
    f.add(QStringLiteral("off"), 2, [](TaskRecord &t) { t.TuseYN = 0; });
    f.addTemporary(QStringLiteral("temp"));
    FormList &panel = f.build();
    QSignalSpy menu(&panel, &FormList::contextMenuRequested);

    f.clickRow(row, Qt::RightButton);
    QCOMPARE(menu.count(), 1);
    QCOMPARE(menu.first().first().toPoint(), f.list()->viewport()->mapToGlobal(f.rowPoint(row)));
    const TaskId id = f.column(Id).at(row - 1).toLongLong();
    QCOMPARE(panel.selectedTaskId(), id);
    QCOMPARE(f.memory.lastSelected, id);
    QCOMPARE(panel.statCaptionForSelection(), caption);
    QCOMPARE(panel.statEnabledForSelection(), enabled);

    // A left release remembers too, without a menu.
    f.clickRow(row == 1 ? 2 : 1);
    QCOMPARE(menu.count(), 1);
    QCOMPARE(f.memory.lastSelected, panel.selectedTaskId());
}

void TestFormList::emptyListIgnoresClicks()
{
    ListFixture f;
    f.memory.lastSelected = 5;
    FormList &panel = f.build();
    QSignalSpy menu(&panel, &FormList::contextMenuRequested);
    QSignalSpy details(&panel, &FormList::detailsRequested);

    QTest::mouseClick(f.list()->viewport(), Qt::RightButton, {}, QPoint(40, 40));
    f.doubleClickAt(QPoint(40, 40));
    QCOMPARE(menu.count(), 0);
    QCOMPARE(details.count(), 0);
    QCOMPARE(f.memory.lastSelected, TaskId(5));
    QVERIFY(!panel.selectedTaskId());
    QCOMPARE(panel.statEnabledForSelection(), false);
}

void TestFormList::doubleClick()
{
    ListFixture f;
    f.add(QStringLiteral("a"));
    f.add(QStringLiteral("b"));
    FormList &panel = f.build();
    QSignalSpy details(&panel, &FormList::detailsRequested);

    // Below the rows: nothing, even with a row selected.
    f.clickRow(1);
    f.doubleClickAt(f.belowRows());
    QCOMPARE(details.count(), 0);
    QCOMPARE(panel.selectedTaskId(), f.column(Id).at(0).toLongLong());

    f.doubleClickAt(f.rowPoint(2));
    QCOMPARE(details.count(), 1);
    QCOMPARE(panel.selectedTaskId(), f.column(Id).at(1).toLongLong());
}

void TestFormList::tooltipDescribesRowOrSelection()
{
    ListFixture f;
    f.add(QStringLiteral("周会"), 1, [](TaskRecord &t) {
        t.Tway = WayWeekly;
        t.Tspace2 = QStringLiteral("1000000");
        t.Tstartdate = QStringLiteral("2010-03-08");
        t.Ttime = QStringLiteral("09:30");
    });
    f.add(QStringLiteral("开机"), 4, [](TaskRecord &t) { t.Tway = WayAtStartup; });
    f.build();
    QWidget *viewport = f.list()->viewport();

    QTest::mouseMove(viewport, f.belowRows());
    QCOMPARE(viewport->toolTip(), QString());

    // The description, then when the task rings next.
    QTest::mouseMove(viewport, f.rowPoint(2));
    QCOMPARE(viewport->toolTip(),
        QStringLiteral(
            "工作安排：周会。从2010年03月08日起,每周的星期一09:30定时提醒\n下次提醒：2024年03月06日 星期三 08:00"));
    // A start-up task has no time: no placeholder in its tooltip.
    QTest::mouseMove(viewport, f.rowPoint(1));
    QCOMPARE(viewport->toolTip(), QStringLiteral("情感安排：开机。软件启动时定时提醒\n下次提醒：软件启动时"));

    // Off the rows the selected row is described.
    f.clickRow(2);
    QTest::mouseMove(viewport, f.belowRows());
    QVERIFY(viewport->toolTip().startsWith(u"工作安排：周会。"));
}

void TestFormList::selectionSurvivesRebuild()
{
    ListFixture f;
    f.add(QStringLiteral("a"));
    const TaskId b = f.add(QStringLiteral("b"));
    f.add(QStringLiteral("c"));
    f.build();
    f.clickRow(2);
    QCOMPARE(f.memory.lastSelected, b);

    // A newer task pushes b down a row: the rebuilt list still selects b.
    f.add(QStringLiteral("d"));
    FormList &rebuilt = f.build();
    QCOMPARE(rebuilt.rowOf(b), 3);
    QCOMPARE(rebuilt.selectedTaskId(), b);
    QVERIFY(rebuilt.list()->hasFocus() || !f.host.isActiveWindow());

    // Once the task is gone (and the memory cleared by the delete), nothing is selected.
    f.memory.clear();
    QCOMPARE(f.build().selectedTaskId(), std::nullopt);
    f.memory.lastSelected = b + 100;
    QCOMPARE(f.build().selectedTaskId(), std::nullopt);
}

void TestFormList::laterFillWaitsForFirstPaint()
{
    ListFixture f;
    const TaskId a = f.add(QStringLiteral("a"));
    f.add(QStringLiteral("b"));
    f.memory.lastSelected = a;
    f.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.host));

    // Built into a shown window: empty until its empty rows have been painted.
    f.panel = std::make_unique<FormList>(f.store, f.temporary, f.clock(), f.memory, &f.host, FormList::Fill::Later);
    QSignalSpy filled(f.panel.get(), &FormList::filled);
    PaintWatcher watcher(*f.panel);
    QVERIFY(!f.panel->isFilled());
    QCOMPARE(f.list()->model()->rowCount(), 0);
    f.panel->show();
    QVERIFY(filled.wait());
    QVERIFY(watcher.paintedEmpty);
    QCOMPARE(filled.count(), 1);
    QCOMPARE(f.panel->rowCount(), 2);
    QCOMPARE(f.panel->selectedTaskId(), a);
}

void TestFormList::laterFillHappensWhenAsked()
{
    ListFixture f;
    f.add(QStringLiteral("scheduled"), 1, [](TaskRecord &t) { t.Tstartdate = u"2025-01-01"_s; });
    const TaskId a = f.add(QStringLiteral("a"));
    // Never shown, never painted: the first question fills it, once.
    f.panel = std::make_unique<FormList>(f.store, f.temporary, f.clock(), f.memory, nullptr, FormList::Fill::Later);
    QSignalSpy filled(f.panel.get(), &FormList::filled);
    const QColor madeWith = f.list()->palette().color(QPalette::WindowText);
    QCoreApplication::processEvents();
    QVERIFY(!f.panel->isFilled());
    // Locked in the meantime: the rows still take the colours the list was made with.
    f.panel->frame()->setEnabled(false);
    QCOMPARE(f.panel->rowOf(a), 1);
    QCOMPARE(filled.count(), 1);
    QCOMPARE(textColour(f, 2), madeWith);
    f.panel->highlightRow(a);
    QCOMPARE(filled.count(), 1);
    QVERIFY(hasBand(f, 1, Azure));
}

// Return, Delete, the menu key and Shift+F10 on a row do what a double click, the menu's item
// and a right click do; a row reached by the arrow keys is remembered as a clicked one.
void TestFormList::keysOnARow()
{
    ListFixture f;
    f.add(QStringLiteral("a"));
    f.add(QStringLiteral("b"));
    FormList &panel = f.build();
    QSignalSpy details(&panel, &FormList::detailsRequested);
    QSignalSpy deletion(&panel, &FormList::deleteRequested);
    QSignalSpy menu(&panel, &FormList::contextMenuRequested);
    QTreeView *list = f.list();
    list->setFocus();

    // Nothing selected: nothing to show or delete.
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(details.count() + deletion.count(), 0);

    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(panel.selectedTaskId(), f.column(Id).at(1).toLongLong());
    QCOMPARE(f.memory.lastSelected, panel.selectedTaskId());

    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(details.count(), 2);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(deletion.count(), 1);

    // The menu opens below the selected row, as its keys ask.
    const QRect row = panel.rowRect(2);
    QTest::keyClick(list, Qt::Key_Menu);
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(menu.count(), 2);
    for (const auto &call : menu) {
        const QPoint at = list->viewport()->mapFromGlobal(call.first().toPoint());
        QVERIFY2(at.y() >= row.center().y() && at.y() <= row.bottom() + 1 && row.contains(at.x(), row.center().y()),
            qPrintable(u"%1,%2"_s.arg(at.x()).arg(at.y())));
    }
    // F10 alone is no menu key.
    QTest::keyClick(list, Qt::Key_F10);
    QCOMPARE(menu.count(), 2);
}

// Read again after a change to the store, the list keeps its sort, the selected task, and the
// band of a ringing reminder, and colours the new rows.
void TestFormList::reloadKeepsSelectionSortAndBands()
{
    ListFixture f;
    const TaskId b = f.add(QStringLiteral("b"));
    const TaskId d = f.add(QStringLiteral("d"), 1, [](TaskRecord &t) { t.TuseYN = 0; });
    const TaskId ringing = f.add(QStringLiteral("f"));
    FormList &panel = f.build();
    f.clickHeader(Name);
    f.clickRow(panel.rowOf(b));
    panel.highlightRow(ringing);
    QSignalSpy reloaded(&panel, &FormList::reloaded);

    const TaskId c = f.add(QStringLiteral("c"));
    const TaskId a = f.add(QStringLiteral("a"));
    QVERIFY(f.store.deleteTask(d));
    panel.scheduleReload();
    QVERIFY(reloaded.wait());

    QCOMPARE(f.column(Name), (QStringList { u"a"_s, u"b"_s, u"c"_s, u"f"_s }));
    QCOMPARE(f.column(Number), numbers(4));
    QCOMPARE(panel.rowOf(d), 0);
    QCOMPARE(panel.selectedTaskId(), b);
    QVERIFY(hasBand(f, panel.rowOf(ringing), Azure));
    for (const TaskId plain : { a, b, c })
        QVERIFY(hasNoBand(f, panel.rowOf(plain)));
    QCOMPARE(textColour(f, panel.rowOf(c)), QColor(0, 0, 255));

    // The next header click goes on from the kept order.
    f.clickHeader(Name);
    QCOMPARE(f.column(Name), (QStringList { u"f"_s, u"c"_s, u"b"_s, u"a"_s }));
}

// Many changes in a row cost one reading, and a list out of sight waits until it is seen.
void TestFormList::reloadCoalescesAndWaitsToBeSeen()
{
    ListFixture f;
    f.add(QStringLiteral("first"));
    FormList &panel = f.build();
    QSignalSpy reloaded(&panel, &FormList::reloaded);
    for (int i = 0; i < 5; ++i) {
        f.add(QString::number(i));
        panel.scheduleReload();
    }
    QVERIFY(reloaded.wait());
    QTest::qWait(300);
    QCOMPARE(reloaded.count(), 1);
    QCOMPARE(panel.rowCount(), 6);

    f.host.hide();
    f.add(QStringLiteral("while hidden"));
    panel.scheduleReload();
    QTest::qWait(400);
    QCOMPARE(reloaded.count(), 1);
    f.host.show();
    QTRY_COMPARE(reloaded.count(), 2);
    QCOMPARE(panel.rowCount(), 7);
}

// A change that shows nothing new (the scan's marks, a sync's bookkeeping) leaves the rows as
// they are: no flicker, the scroll position and the keyboard's row kept.
void TestFormList::reloadWithNothingNewLeavesTheRows()
{
    ListFixture f;
    for (int i = 0; i < 40; ++i)
        f.add(QString::number(i));
    FormList &panel = f.build();
    panel.selectRow(20);
    const auto selected = panel.selectedTaskId();
    QVERIFY(selected);
    f.list()->verticalScrollBar()->setValue(7);
    QSignalSpy reset(f.list()->model(), &QAbstractItemModel::modelReset);
    QSignalSpy reloaded(&panel, &FormList::reloaded);

    (void)f.store.markTask(f.column(Id).at(3).toLongLong());
    panel.reload();
    QCOMPARE(reset.count(), 0);
    QCOMPARE(reloaded.count(), 0);

    // A change that shows: the view keeps its place all the same.
    f.add(QStringLiteral("new"));
    panel.reload();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(f.list()->verticalScrollBar()->value(), 7);
    QCOMPARE(panel.selectedTaskId(), selected);
    QCOMPARE(panel.rowOf(*selected), 21);
}

// In English every type, time and status is shown whole, and the columns still fit the list.
void TestFormList::englishTextsFit()
{
    QTranslator english;
    QVERIFY(english.load(u":/translations/velmora_en.qm"_s));
    QCoreApplication::installTranslator(&english);
    const auto uninstall = qScopeGuard([&english] { QCoreApplication::removeTranslator(&english); });

    ListFixture f;
    for (const QStringView type : { TypeReminder, TypeRunFile, TypeRestart, TypeShutdown })
        f.add(type.toString(), 1, [type](TaskRecord &t) { t.Ttype = type.toString(); });
    f.add(QStringLiteral("off"), 1, [](TaskRecord &t) { t.TuseYN = 0; });
    f.add(QStringLiteral("later"), 1, [](TaskRecord &t) { t.Tstartdate = u"2025-01-01"_s; });
    f.add(QStringLiteral("ended"), 1, [](TaskRecord &t) {
        t.Tway = WayOnce;
        t.TNextDotime = u"2024-01-01 08:00:00"_s;
    });
    f.add(QStringLiteral("start-up"), 1, [](TaskRecord &t) { t.Tway = WayAtStartup; });
    f.addTemporary(QStringLiteral("temp"));
    (void)f.temporary.setStatus(f.addTemporary(QStringLiteral("done")), TempStatus::Done);
    FormList &panel = f.build();
    QCOMPARE(f.column(Status).size(), 10);

    QTreeView *list = f.list();
    const QFontMetrics metrics = list->fontMetrics();
    for (const int c : { Type, Time, Status }) {
        const int room = list->columnWidth(c) - 6;
        QVERIFY2(list->header()->sectionSizeHint(c) <= list->columnWidth(c), qPrintable(QString::number(c)));
        for (int r = 1; r <= panel.rowCount(); ++r) {
            const QString shown = f.cell(r, c, Qt::DisplayRole).toString();
            QVERIFY2(metrics.horizontalAdvance(shown) <= room, qPrintable(shown));
        }
    }
    int total = 0;
    for (int c = 0; c < ShownColumns; ++c)
        total += list->columnWidth(c);
    QVERIFY(total <= list->viewport()->width());
    QVERIFY(list->columnWidth(Schedule) > list->columnWidth(Name));
}

QTEST_MAIN(TestFormList)
#include "tst_formlist.moc"
