#include "browse/ui/formlist.h"

#include "browse/listmemory.h"
#include "browse/ui/tasklistmodel.h"
#include "platform/clock.h"
#include "platform/uitext.h"
#include "schedule/statustext.h"
#include "shell/ui/skin/skinbehaviours.h"
#include "shell/ui/skin/skinpictures.h"
#include "store/taskstore.h"
#include "store/tempreminderstore.h"

#include <QBrush>
#include <QFrame>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>

namespace velmora {

namespace {

QIcon categoryIcon(int category, qreal devicePixelRatio)
{
    if (category < 1 || category > TemporaryCategory)
        return {};
    const QString file = category == TemporaryCategory ? QStringLiteral("list_icon_temp.svg")
                                                       : u"list_icon_" + QString::number(category) + u".svg";
    return QIcon(skinPixmap(u":/skin/" + file, QSize(16, 16), devicePixelRatio));
}

} // namespace

FormList::FormList(TaskStore &store, const TempReminderStore &temporary, const Clock &clock, ListMemory &memory,
    QWidget *parent, Fill fill)
    : QWidget(parent)
    , m_store(store)
    , m_temporary(temporary)
    , m_clock(clock)
    , m_memory(memory)
{
    setObjectName(QStringLiteral("FormList"));
    setWindowTitle(tr("任务列表"));
    setFixedSize(twipsToPixels(8550), twipsToPixels(5655));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("TextImage"));
    icon->setGeometry(twipsRect(105, 180, 255, 255));
    icon->setPixmap(skinPixmap(QStringLiteral(":/skin/title_icon.svg"), icon->size(), devicePixelRatioF()));

    auto *caption = new QLabel(tr("下面是任务列表，双击任务可以查看具体信息详情"), this);
    caption->setObjectName(QStringLiteral("Label1"));
    caption->move(twipsToPixels(420), twipsToPixels(210));
    setCaptionColour(caption, SkinGreen);

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_frame->setFrameShape(QFrame::NoFrame);
    m_frame->setGeometry(twipsRect(0, 480, 8535, 5175));

    m_list = new QTreeView(m_frame);
    m_list->setObjectName(QStringLiteral("TListView"));
    m_list->setGeometry(twipsRect(120, 120, 8310, 4965));
    QList<QIcon> icons;
    for (int category = 1; category <= TemporaryCategory; ++category)
        icons.append(categoryIcon(category, devicePixelRatioF()));
    m_model = new TaskListModel(std::move(icons), m_list);
    m_list->setModel(m_model);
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

    QHeaderView *header = m_list->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    for (int c = 0; c < TaskListColumnCount; ++c) {
        if (TaskListColumns[size_t(c)].widthTwips == 0)
            m_list->setColumnHidden(c, true);
        else
            m_list->setColumnWidth(c, twipsToPixels(TaskListColumns[size_t(c)].widthTwips));
    }
    connect(header, &QHeaderView::sectionClicked, this, &FormList::sortByHeader);

    m_list->viewport()->setMouseTracking(true);
    m_list->viewport()->installEventFilter(this);

    // The rows take the text colour of the list as made, however late they are filled: by then
    // the list may be locked, or its window inactive.
    m_fillTextColour = m_list->palette().color(QPalette::WindowText);
    if (fill == Fill::Now)
        this->fill();
}

void FormList::fill()
{
    if (m_filled)
        return;
    m_filled = true;
    m_model->load(m_temporary.reminders(), m_store, m_clock.now());
    // The numbers get a digit more at each tenfold; cut to "…" they would say nothing. Rows
    // are numbered to one width, so the rows in view tell what all of them need. The schedule,
    // the longest text, gives up the room, so that the list stays as wide as its window.
    const QAbstractItemView *view = m_list;
    const int numberWidth = twipsToPixels(TaskListColumns[NumberColumn].widthTwips);
    const int grown = std::max(0, view->sizeHintForColumn(NumberColumn) - numberWidth);
    m_list->setColumnWidth(NumberColumn, numberWidth + grown);
    m_list->setColumnWidth(ScheduleColumn, twipsToPixels(TaskListColumns[ScheduleColumn].widthTwips) - grown);

    if (m_memory.lastSelected && rowCount() > 0) {
        const QModelIndex index = rowIndex(rowOf(*m_memory.lastSelected));
        if (index.isValid()) {
            m_list->setCurrentIndex(index);
            m_list->scrollTo(index);
            m_list->setFocus();
        }
    }
    m_model->colourByStatus(0, m_model->rowCount() - 1, m_fillTextColour);
    Q_EMIT filled();
}

void FormList::ensureFilled() const
{
    // A panel is never made const, only handed out as such.
    if (!m_filled)
        const_cast<FormList *>(this)->fill();
}

QModelIndex FormList::rowIndex(int row, int column) const
{
    if (row < 1 || row > m_model->rowCount())
        return {};
    return m_model->index(row - 1, column);
}

int FormList::rowCount() const
{
    ensureFilled();
    return m_model->rowCount();
}

int FormList::rowOf(TaskId id) const
{
    ensureFilled();
    return int(m_model->rows().indexOf(id) + 1);
}

void FormList::setRowStatus(TaskId id, const QString &status)
{
    const int row = rowOf(id);
    if (row > 0) {
        m_model->setStatus(row - 1, status);
        ColourRowsByStatus(row, row);
    }
}

void FormList::ColourRowsByStatus(int first, int last)
{
    ensureFilled();
    // The colour of the moment: a row recoloured while the list is locked takes the disabled
    // text colour, and keeps it.
    m_model->colourByStatus(
        std::max(first, 1) - 1, std::min(last, rowCount()) - 1, m_list->palette().color(QPalette::WindowText));
}

void FormList::PaintRowBand(int row, QStringView colourText)
{
    ensureFilled();
    const auto rgb = parseBgrColourText(colourText);
    if (row < 1 || row > rowCount() || !rgb)
        return;
    // White is no band at all, so that the list's own background shows again.
    m_model->setBand(row - 1, *rgb == Rgb { 255, 255, 255 } ? std::nullopt : rgb);
}

void FormList::highlightRow(TaskId id)
{
    PaintRowBand(rowOf(id), BandRinging);
}

void FormList::clearHighlight(TaskId id)
{
    PaintRowBand(rowOf(id), BandClear);
}

void FormList::RenumberRows()
{
    ensureFilled();
    m_model->renumber();
}

bool FormList::removeRow(TaskId id)
{
    const int row = rowOf(id);
    if (row == 0)
        return false;
    m_model->removeTaskRow(row - 1);
    RenumberRows();
    return true;
}

void FormList::sortByHeader(int section)
{
    ensureFilled();
    const HeaderSort sort = headerClickSort(section + 1, m_sortOrder);
    m_sortOrder = sort.order;
    // The selection moves with its task. As when every row was taken out and put back in its
    // new place, the list then shows its top, or the selected row nearest to it.
    const bool selected = selectedRow() > 0;
    m_model->sortRows(sort);
    if (!selected)
        m_list->selectionModel()->clearCurrentIndex();
    m_list->scrollToTop();
    if (selected)
        m_list->scrollTo(m_list->currentIndex());
}

int FormList::selectedRow() const
{
    ensureFilled();
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? 0 : selected.first().row() + 1;
}

std::optional<TaskId> FormList::selectedTaskId() const
{
    const int row = selectedRow();
    return row > 0 ? std::optional<TaskId>(m_model->rows().taskId(row - 1)) : std::nullopt;
}

QString FormList::selectedStatus() const
{
    const int row = selectedRow();
    return row > 0 ? m_model->rows().status(row - 1) : QString();
}

QString FormList::statCaptionForSelection() const
{
    return uiText(statCaptionFor(selectedStatus()));
}

bool FormList::statEnabledForSelection() const
{
    const auto id = selectedTaskId();
    return id && statAvailableFor(*id);
}

QString FormList::rowText(int row, int column) const
{
    ensureFilled();
    return rowIndex(row, column).data().toString();
}

QBrush FormList::rowBackground(int row) const
{
    ensureFilled();
    return rowIndex(row).data(Qt::BackgroundRole).value<QBrush>();
}

QRect FormList::rowRect(int row) const
{
    ensureFilled();
    const QModelIndex index = rowIndex(row);
    if (!index.isValid())
        return {};
    // From the first shown column to the last, as the view lays them out.
    const QHeaderView *header = m_list->header();
    const int first = header->logicalIndexAt(-header->offset());
    const int last = header->logicalIndexAt(header->length() - header->offset() - 1);
    return m_list->visualRect(index.siblingAtColumn(first)) | m_list->visualRect(index.siblingAtColumn(last));
}

void FormList::selectRow(int row)
{
    ensureFilled();
    m_list->setCurrentIndex(rowIndex(row));
}

void FormList::updateToolTip(QPoint viewportPos)
{
    const QModelIndex under = m_list->indexAt(viewportPos);
    const int described = under.isValid() ? under.row() + 1 : selectedRow();
    m_list->viewport()->setToolTip(described > 0 ? rowTooltip(m_model->rows().texts(described - 1)) : QString());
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
            m_pressedOnRow = m_list->indexAt(mouse->position().toPoint()).isValid();
        else if (mouse->button() == Qt::LeftButton && m_pressedOnRow && rowCount() > 0)
            Q_EMIT detailsRequested();
        // A press beside the rows keeps the selection: the tooltip and the task menu go on
        // describing the selected row.
        if (!m_list->indexAt(mouse->position().toPoint()).isValid())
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
    case QEvent::Paint:
        // The empty list is on screen: now the rows may take their time.
        if (!m_filled && !m_fillQueued) {
            m_fillQueued = true;
            QMetaObject::invokeMethod(this, &FormList::fill, Qt::QueuedConnection);
        }
        break;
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
