#include "browse/ui/formlist.h"

#include "browse/listmemory.h"
#include "platform/clock.h"
#include "schedule/statustext.h"
#include "shell/ui/skin/skinbehaviours.h"
#include "shell/ui/skin/skinpictures.h"
#include "store/taskstore.h"
#include "store/tempreminderstore.h"

#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QToolTip>
#include <QTreeWidget>

#include <algorithm>
#include <array>

namespace velmora {

namespace {

// Columns of the list; each holds the sub-item of the same number.
enum Column : int {
    NumberColumn = 0,
    NameColumn = 1,
    TypeColumn = 2,
    ScheduleColumn = 3,
    TimeColumn = 4,
    StatusColumn = 5,
    IdColumn = 6,
    CategoryColumn = 7,
    ColumnCount = 8,
};

struct ColumnLayout {
    QStringView header;
    int widthTwips;
    Qt::Alignment alignment;
};

// The last two columns only carry data.
constexpr std::array<ColumnLayout, ColumnCount> Columns { {
    { u"图序", 620, Qt::AlignLeft },
    { u"任务名称", 1755, Qt::AlignLeft },
    { u"任务类型", 1180, Qt::AlignLeft },
    { u"执行方式", 2950, Qt::AlignLeft },
    { u"时间", 750, Qt::AlignHCenter },
    { u"状态", 800, Qt::AlignHCenter },
    { u"ID", 0, Qt::AlignLeft },
    { u"任务图标", 0, Qt::AlignLeft },
} };

QIcon categoryIcon(int category, qreal devicePixelRatio)
{
    if (category < 1 || category > TemporaryCategory)
        return {};
    const QString file = category == TemporaryCategory ? QStringLiteral("list_icon_temp.svg")
                                                       : u"list_icon_" + QString::number(category) + u".svg";
    return QIcon(skinPixmap(u":/skin/" + file, QSize(16, 16), devicePixelRatio));
}

// Each row carries its task's id as data; the hidden id column is only text.
constexpr int TaskIdRole = Qt::UserRole;

TaskId itemTaskId(const QTreeWidgetItem *item)
{
    return item->data(NumberColumn, TaskIdRole).toLongLong();
}

ListRowTexts itemTexts(const QTreeWidgetItem *item)
{
    ListRowTexts row;
    row.number = item->text(NumberColumn);
    row.name = item->text(NameColumn);
    row.type = item->text(TypeColumn);
    row.schedule = item->text(ScheduleColumn);
    row.time = item->text(TimeColumn);
    row.status = item->text(StatusColumn);
    row.id = item->text(IdColumn);
    row.category = item->text(CategoryColumn);
    row.icon = row.category.toInt();
    row.taskId = itemTaskId(item);
    return row;
}

} // namespace

FormList::FormList(
    TaskStore &store, const TempReminderStore &temporary, const Clock &clock, ListMemory &memory, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_temporary(temporary)
    , m_clock(clock)
    , m_memory(memory)
{
    setObjectName(QStringLiteral("FormList"));
    setWindowTitle(QStringLiteral("任务列表"));
    setFixedSize(twipsToPixels(8550), twipsToPixels(5655));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("TextImage"));
    icon->setGeometry(twipsRect(105, 180, 255, 255));
    icon->setPixmap(skinPixmap(QStringLiteral(":/skin/title_icon.svg"), icon->size(), devicePixelRatioF()));

    auto *caption = new QLabel(QStringLiteral("下面是任务列表，双击任务可以查看具体信息详情"), this);
    caption->setObjectName(QStringLiteral("Label1"));
    caption->move(twipsToPixels(420), twipsToPixels(210));
    setCaptionColour(caption, SkinGreen);

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_frame->setFrameShape(QFrame::NoFrame);
    m_frame->setGeometry(twipsRect(0, 480, 8535, 5175));

    m_list = new QTreeWidget(m_frame);
    m_list->setObjectName(QStringLiteral("TListView"));
    m_list->setGeometry(twipsRect(120, 120, 8310, 4965));
    m_list->setColumnCount(ColumnCount);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAllColumnsShowFocus(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setIconSize(QSize(16, 16));
    // The list sorts its rows itself, so that the row numbers can follow.
    m_list->setSortingEnabled(false);
    // The menu comes from the right-button release instead.
    m_list->setContextMenuPolicy(Qt::PreventContextMenu);

    auto *headerItem = new QTreeWidgetItem;
    QHeaderView *header = m_list->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    for (int c = 0; c < ColumnCount; ++c) {
        headerItem->setText(c, Columns[size_t(c)].header.toString());
        headerItem->setTextAlignment(c, Columns[size_t(c)].alignment | Qt::AlignVCenter);
    }
    m_list->setHeaderItem(headerItem);
    for (int c = 0; c < ColumnCount; ++c) {
        if (Columns[size_t(c)].widthTwips == 0)
            m_list->setColumnHidden(c, true);
        else
            m_list->setColumnWidth(c, twipsToPixels(Columns[size_t(c)].widthTwips));
    }
    connect(header, &QHeaderView::sectionClicked, this, &FormList::sortByHeader);

    m_list->viewport()->setMouseTracking(true);
    m_list->viewport()->installEventFilter(this);

    load();
}

void FormList::load()
{
    const auto stored = m_store.allTasksNewestFirst();
    // Without the store the temporary reminders are still listed.
    const QList<ListRowTexts> rows
        = loadListRows(m_temporary.reminders(), stored.value_or(std::vector<TaskRecord>()), m_clock.now());
    for (const ListRowTexts &row : rows)
        addRow(row);

    if (m_memory.lastSelected && !rows.isEmpty()) {
        if (QTreeWidgetItem *item = rowItem(rowOf(*m_memory.lastSelected))) {
            m_list->setCurrentItem(item);
            m_list->scrollToItem(item);
            m_list->setFocus();
        }
    }
    ColourRowsByStatus(1, rowCount());
}

void FormList::addRow(const ListRowTexts &row)
{
    auto *item = new QTreeWidgetItem;
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    for (int c = 0; c < ColumnCount; ++c) {
        item->setText(c, row.subItem(c));
        item->setTextAlignment(c, Columns[size_t(c)].alignment | Qt::AlignVCenter);
    }
    if (m_icons.isEmpty()) {
        for (int category = 1; category <= TemporaryCategory; ++category)
            m_icons.append(categoryIcon(category, devicePixelRatioF()));
    }
    item->setData(NumberColumn, TaskIdRole, row.taskId);
    if (row.icon >= 1 && row.icon <= m_icons.size())
        item->setIcon(NumberColumn, m_icons[row.icon - 1]);
    m_list->addTopLevelItem(item);
}

int FormList::rowCount() const
{
    return m_list->topLevelItemCount();
}

QTreeWidgetItem *FormList::rowItem(int row) const
{
    if (row < 1 || row > rowCount())
        return nullptr;
    return m_list->topLevelItem(row - 1);
}

int FormList::rowOf(TaskId id) const
{
    for (int r = 1; r <= rowCount(); ++r) {
        if (itemTaskId(rowItem(r)) == id)
            return r;
    }
    return 0;
}

void FormList::setRowStatus(TaskId id, const QString &status)
{
    const int row = rowOf(id);
    if (QTreeWidgetItem *item = rowItem(row)) {
        item->setText(StatusColumn, status);
        ColourRowsByStatus(row, row);
    }
}

void FormList::ColourRowsByStatus(int first, int last)
{
    for (int r = std::max(first, 1); r <= std::min(last, rowCount()); ++r) {
        QTreeWidgetItem *item = rowItem(r);
        const auto fixed = fixedRgb(statusColour(item->text(StatusColumn)));
        const QColor colour
            = fixed ? QColor(fixed->red, fixed->green, fixed->blue) : m_list->palette().color(QPalette::WindowText);
        for (int c = NumberColumn; c < CategoryColumn; ++c)
            item->setForeground(c, colour);
    }
}

void FormList::PaintRowBand(int row, QStringView colourText)
{
    QTreeWidgetItem *item = rowItem(row);
    const auto rgb = parseBgrColourText(colourText);
    if (!item || !rgb)
        return;
    // White is no band at all, so that the list's own background shows again.
    const QBrush band = *rgb == Rgb { 255, 255, 255 } ? QBrush() : QBrush(QColor(rgb->red, rgb->green, rgb->blue));
    for (int c = 0; c < ColumnCount; ++c)
        item->setBackground(c, band);
}

void FormList::highlightRow(TaskId id)
{
    PaintRowBand(rowOf(id), BandRinging);
}

void FormList::clearHighlight(TaskId id)
{
    PaintRowBand(rowOf(id), BandClear);
}

QList<ListRowTexts> FormList::rowTexts() const
{
    QList<ListRowTexts> rows;
    rows.reserve(rowCount());
    for (int r = 1; r <= rowCount(); ++r)
        rows.append(itemTexts(rowItem(r)));
    return rows;
}

void FormList::RenumberRows()
{
    QList<ListRowTexts> rows = rowTexts();
    velmora::RenumberRows(rows);
    for (int r = 1; r <= rowCount(); ++r)
        rowItem(r)->setText(NumberColumn, rows[r - 1].number);
}

bool FormList::removeRow(TaskId id)
{
    const int row = rowOf(id);
    if (row == 0)
        return false;
    delete m_list->takeTopLevelItem(row - 1);
    RenumberRows();
    return true;
}

void FormList::sortByHeader(int section)
{
    const HeaderSort sort = headerClickSort(section + 1, m_sortOrder);
    m_sortOrder = sort.order;
    QList<ListRowTexts> rows = rowTexts();
    sortRows(rows, sort);

    // The items move with their rows, so that colours and bands stay with their tasks.
    QTreeWidgetItem *selected = selectedItem();
    QHash<TaskId, QTreeWidgetItem *> pool;
    pool.reserve(rowCount());
    while (m_list->topLevelItemCount() > 0) {
        QTreeWidgetItem *item = m_list->takeTopLevelItem(0);
        pool.insert(itemTaskId(item), item);
    }
    QList<QTreeWidgetItem *> ordered;
    ordered.reserve(pool.size());
    for (const ListRowTexts &row : std::as_const(rows))
        ordered.append(pool.take(row.taskId));
    m_list->addTopLevelItems(ordered);
    if (selected)
        m_list->setCurrentItem(selected);
    RenumberRows();
}

QTreeWidgetItem *FormList::selectedItem() const
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

std::optional<TaskId> FormList::selectedTaskId() const
{
    const QTreeWidgetItem *item = selectedItem();
    return item ? std::optional<TaskId>(itemTaskId(item)) : std::nullopt;
}

QString FormList::selectedStatus() const
{
    const QTreeWidgetItem *item = selectedItem();
    return item ? item->text(StatusColumn) : QString();
}

QString FormList::statCaptionForSelection() const
{
    return statCaptionFor(selectedStatus()).toString();
}

bool FormList::statEnabledForSelection() const
{
    const auto id = selectedTaskId();
    return id && statAvailableFor(*id);
}

void FormList::updateToolTip(QPoint viewportPos)
{
    const QTreeWidgetItem *described = m_list->itemAt(viewportPos);
    if (!described)
        described = selectedItem();
    m_list->viewport()->setToolTip(described ? rowTooltip(itemTexts(described)) : QString());
}

bool FormList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_list->viewport())
        return QWidget::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (event->type() == QEvent::MouseButtonPress)
            m_pressedOnRow = m_list->itemAt(mouse->position().toPoint()) != nullptr;
        else if (mouse->button() == Qt::LeftButton && m_pressedOnRow && rowCount() > 0)
            Q_EMIT detailsRequested();
        // A press beside the rows keeps the selection: the tooltip and the task menu go on
        // describing the selected row.
        if (!m_list->itemAt(mouse->position().toPoint()))
            return true;
        break;
    }
    case QEvent::MouseMove:
        updateToolTip(static_cast<QMouseEvent *>(event)->position().toPoint());
        break;
    case QEvent::MouseButtonRelease: {
        if (rowCount() == 0)
            break;
        m_memory.lastSelected = selectedTaskId();
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton)
            Q_EMIT contextMenuRequested(mouse->globalPosition().toPoint());
        break;
    }
    case QEvent::ToolTip: {
        // The text set by the last move describes the row under the pointer or the selected
        // row; the view itself would only know about the row under the pointer.
        const QString text = m_list->viewport()->toolTip();
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text, m_list->viewport());
        }
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora
