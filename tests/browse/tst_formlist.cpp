// The task list panel driven through its widgets: load order and numbers, header sorting,
// status colours and highlight bands, in-place row updates, the context menu and details
// requests, tooltips, and the selection remembered across rebuilds.

#include "browse/listmemory.h"
#include "browse/ui/formlist.h"
#include "platform/clock.h"
#include "store/taskstore.h"
#include "store/tempreminderstore.h"
#include "support/testsupport.h"

#include <QFrame>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

enum Column { Number = 0, Name = 1, Type = 2, Schedule = 3, Time = 4, Status = 5, Id = 6, Category = 7 };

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

    FormList &build()
    {
        panel = std::make_unique<FormList>(store, temporary, m_clock, memory, &host);
        host.show();
        if (!QTest::qWaitForWindowExposed(&host))
            qWarning("panel not exposed");
        return *panel;
    }

    [[nodiscard]] QTreeWidget *list() const { return panel->list(); }
    [[nodiscard]] QStringList column(int c) const
    {
        QStringList texts;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            texts.append(list()->topLevelItem(i)->text(c));
        return texts;
    }
    [[nodiscard]] QPoint rowPoint(int row) const
    {
        return list()->visualItemRect(list()->topLevelItem(row - 1)).center();
    }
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

QColor textColour(const QTreeWidgetItem *item, int column = Name)
{
    return item->foreground(column).color();
}

bool hasBand(const QTreeWidgetItem *item, const QColor &colour)
{
    for (int c = 0; c < 8; ++c) {
        if (item->background(c).style() == Qt::NoBrush || item->background(c).color() != colour)
            return false;
    }
    return true;
}

bool hasNoBand(const QTreeWidgetItem *item)
{
    for (int c = 0; c < 8; ++c) {
        if (item->background(c).style() != Qt::NoBrush)
            return false;
    }
    return true;
}

const QColor Azure(0, 173, 255);

} // namespace

class TestFormList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadOrderAndTemporaryRow();
    void loadNumbers_data();
    void loadNumbers();
    void headerClickRenumbers();
    void rowNumberHeaderSortsByCategory();
    void coloursByStatus();
    void bandsStayUntilPaintedOver();
    void setRowStatusRecolours();
    void removeRowRenumbers();
    void rightReleaseRequestsMenu_data();
    void rightReleaseRequestsMenu();
    void emptyListIgnoresClicks();
    void doubleClick();
    void tooltipDescribesRowOrSelection();
    void selectionSurvivesRebuild();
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
    QVERIFY(!f.list()->topLevelItem(0)->icon(Number).isNull());
    QCOMPARE(f.panel->rowOf(temp2), 1);
    QCOMPARE(f.panel->rowOf(older), 4);
    QCOMPARE(f.panel->rowOf(older + 100), 0);

    // The data columns are there but not shown.
    QVERIFY(f.list()->isColumnHidden(Id));
    QVERIFY(f.list()->isColumnHidden(Category));
    QCOMPARE(f.list()->columnWidth(Name), 117);
}

void TestFormList::loadNumbers_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("temporary");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("12 rows: two digits") << 10 << 2 << numbers(12, 2);
    QTest::newRow("9 rows: one digit") << 8 << 1 << numbers(9);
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
        const QTreeWidgetItem *item = f.list()->topLevelItem(r);
        for (int c = Number; c <= Id; ++c)
            QCOMPARE(textColour(item, c), expected[r]);
    }
}

void TestFormList::bandsStayUntilPaintedOver()
{
    ListFixture f;
    for (int i = 0; i < 3; ++i)
        f.add(QString::number(i));
    FormList &panel = f.build();
    const auto item = [&f](int row) { return f.list()->topLevelItem(row - 1); };

    panel.PaintRowBand(2, u"&HFFAD00");
    QVERIFY(hasBand(item(2), Azure));
    QVERIFY(hasNoBand(item(1)));
    QVERIFY(hasNoBand(item(3)));

    panel.PaintRowBand(1, u"&HFFAD00");
    panel.PaintRowBand(2, u"&HFFFFFF");
    QVERIFY(hasBand(item(1), Azure));
    QVERIFY(hasNoBand(item(2)));

    // Rows outside the list and colours that are not colours change nothing.
    panel.PaintRowBand(4, u"&HFFAD00");
    panel.PaintRowBand(0, u"&HFFAD00");
    panel.PaintRowBand(3, u"blue");
    QVERIFY(hasNoBand(item(3)));

    // The conveniences find the row by id.
    const TaskId third = item(3)->text(Id).toLongLong();
    panel.highlightRow(third);
    QVERIFY(hasBand(item(3), Azure));
    panel.clearHighlight(third);
    QVERIFY(hasNoBand(item(3)));
}

void TestFormList::setRowStatusRecolours()
{
    ListFixture f;
    const TaskId id = f.add(QStringLiteral("t"));
    const TaskId tempId = f.addTemporary(QStringLiteral("temp"));
    FormList &panel = f.build();
    const QTreeWidgetItem *stored = f.list()->topLevelItem(1);
    QCOMPARE(textColour(stored), QColor(0, 0, 255));

    panel.setRowStatus(id, QStringLiteral("已完成"));
    QCOMPARE(stored->text(Status), QStringLiteral("已完成"));
    QCOMPARE(textColour(stored), QColor(125, 125, 255));
    // The ringing state is not a list status and shows blue.
    panel.setRowStatus(tempId, QStringLiteral("正在提醒"));
    QCOMPARE(textColour(f.list()->topLevelItem(0)), QColor(0, 0, 255));
    panel.setRowStatus(tempId, QStringLiteral("已执行"));
    QCOMPARE(textColour(f.list()->topLevelItem(0)), QColor(125, 125, 255));

    panel.setRowStatus(id + 1, QStringLiteral("未启用"));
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

    QTest::mouseMove(viewport, f.rowPoint(2));
    QCOMPARE(viewport->toolTip(), QStringLiteral("工作安排：周会。从2010年03月08日起,每周的星期一09:30定时提醒"));
    // A start-up task has no time: no placeholder in its tooltip.
    QTest::mouseMove(viewport, f.rowPoint(1));
    QCOMPARE(viewport->toolTip(), QStringLiteral("情感安排：开机。软件启动时定时提醒"));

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

QTEST_MAIN(TestFormList)
#include "tst_formlist.moc"
