#include "browse/ui/formlist.h"

#include "browse/listmemory.h"
#include "browse/nextring.h"
#include "browse/ui/tasklistmodel.h"
#include "platform/clock.h"
#include "platform/uitext.h"
#include "schedule/statustext.h"
#include "store/taskstore.h"
#include "store/tempreminderstore.h"
#include "ui/skin/skinbehaviours.h"
#include "ui/skin/skinpictures.h"

#include <QBrush>
#include <QFrame>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>
#include <array>
#include <utility>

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

// Store changes come in bursts (an import writes row by row, a scan marks and reschedules): the
// list is read once they have settled.
constexpr int ReloadDelayMs = 200;

// Dark red on the white panel: a contrast of 7 : 1.
const QColor LockNoteColour(176, 0, 0);

// Every text the type and status columns can show, as stored; they are shown translated.
constexpr std::array<QStringView, 5> TypeTexts { TypeReminder, TypeRunFile, TypeRestart, TypeShutdown, TypeTemporary };

constexpr std::array<QStringView, TaskStatuses.size()> statusTexts()
{
    std::array<QStringView, TaskStatuses.size()> texts;
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = statusText(TaskStatuses[i]);
    return texts;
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

    m_caption = new QLabel(tr("下面是任务列表，双击任务可以查看具体信息详情"), this);
    m_caption->setObjectName(QStringLiteral("Label1"));
    m_caption->move(twipsToPixels(420), twipsToPixels(210));
    setCaptionColour(m_caption, SkinGreen);

    // In the caption's place while the list is locked.
    m_lockNote = new QLabel(tr("有提醒正在响铃，请先签收或稍后提醒后再操作任务列表"), this);
    m_lockNote->setObjectName(QStringLiteral("LockNote"));
    m_lockNote->setGeometry(twipsToPixels(420), 0, width() - twipsToPixels(420 + 105), twipsToPixels(480));
    m_lockNote->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_lockNote->setWordWrap(true);
    QFont bold = m_lockNote->font();
    bold.setBold(true);
    m_lockNote->setFont(bold);
    setCaptionColour(m_lockNote, LockNoteColour);
    m_lockNote->hide();

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_frame->setFrameShape(QFrame::NoFrame);
    m_frame->setGeometry(twipsRect(0, 480, 8535, 5175));

    m_list = new QTreeView(m_frame);
    m_list->setObjectName(QStringLiteral("TListView"));
    m_list->setAccessibleName(windowTitle());
    setFocusProxy(m_list);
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
    for (int c = 0; c < TaskListColumnCount; ++c)
        m_list->setColumnWidth(c, twipsToPixels(TaskListColumns[size_t(c)].widthTwips));
    connect(header, &QHeaderView::sectionClicked, this, &FormList::sortByHeader);
    // A row chosen by the arrow keys is remembered as a clicked one is.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (const auto id = selectedTaskId())
            m_memory.lastSelected = id;
    });

    m_list->viewport()->setMouseTracking(true);
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);

    m_reloadTimer.setParent(this);
    m_reloadTimer.setSingleShot(true);
    m_reloadTimer.setInterval(ReloadDelayMs);
    connect(&m_reloadTimer, &QTimer::timeout, this, [this] {
        if (isVisible())
            reload();
        else
            m_reloadWhenShown = true;
    });

    // The rows take the text colour of the list as made, however late they are filled or
    // coloured: by then the list may be locked, or its window inactive.
    m_model->setWindowText(m_list->palette().color(QPalette::WindowText));
    if (fill == Fill::Now)
        this->fill();
}

void FormList::fill()
{
    if (m_filled)
        return;
    m_filled = true;
    m_model->load(m_temporary.reminders(), m_store, m_clock.now());
    fitColumns();

    if (m_memory.lastSelected && rowCount() > 0) {
        const QModelIndex index = rowIndex(rowOf(*m_memory.lastSelected));
        if (index.isValid()) {
            m_list->setCurrentIndex(index);
            m_list->scrollTo(index);
            m_list->setFocus();
        }
    }
    applyBands();
    Q_EMIT filled();
}

void FormList::fitColumns()
{
    // The numbers get a digit more at each tenfold; cut to "…" they would say nothing. Rows
    // are numbered to one width, so the rows in view tell what all of them need. The schedule,
    // the longest text, gives up the room, so that the list stays as wide as its window.
    const QAbstractItemView *view = m_list;
    const QFontMetrics metrics = m_list->fontMetrics();
    // The item's text margins, as the view's delegate lays the text out, and a little air.
    const int margin = 2 * (m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1) + 4;
    const auto fitting = [&](int column, auto texts) {
        int widest = m_list->header()->sectionSizeHint(column);
        for (const QStringView text : texts)
            widest = std::max(widest, metrics.horizontalAdvance(uiText(text)) + margin);
        return widest;
    };
    const auto given = [](int column) { return twipsToPixels(TaskListColumns[size_t(column)].widthTwips); };
    const std::array<int, TaskListColumnCount> wanted {
        std::max(given(NumberColumn), view->sizeHintForColumn(NumberColumn)),
        given(NameColumn),
        std::max(given(TypeColumn), fitting(TypeColumn, TypeTexts)),
        given(ScheduleColumn),
        std::max(given(TimeColumn), fitting(TimeColumn, std::array<QStringView, 2> { NoTimeOfDay, u"00:00" })),
        std::max(given(StatusColumn), fitting(StatusColumn, statusTexts())),
    };
    int grown = 0;
    for (int c = 0; c < TaskListColumnCount; ++c) {
        grown += wanted[size_t(c)] - given(c);
        if (c != ScheduleColumn)
            m_list->setColumnWidth(c, wanted[size_t(c)]);
    }
    m_list->setColumnWidth(ScheduleColumn, given(ScheduleColumn) - grown);
}

void FormList::applyBands()
{
    for (const TaskId id : std::as_const(m_bands)) {
        const qsizetype row = m_model->rows().indexOf(id);
        if (row >= 0)
            m_model->setHighlight(int(row), RowHighlight::Ringing);
    }
}

void FormList::scheduleReload()
{
    // A list not yet filled reads the stores as they are when it is.
    if (m_filled && !m_reloadTimer.isActive())
        m_reloadTimer.start();
}

void FormList::reload()
{
    if (!m_filled) {
        fill();
        return;
    }
    m_reloadTimer.stop();
    m_reloadWhenShown = false;
    // The next ring may have moved even where every text stayed the same.
    m_tipTask.reset();
    const auto selected = selectedTaskId();
    const QModelIndex current = m_list->currentIndex();
    const std::optional<TaskId> currentId
        = current.isValid() ? std::optional<TaskId>(m_model->rows().taskId(current.row())) : std::nullopt;
    const int scrolled = m_list->verticalScrollBar()->value();

    if (!m_model->reload(m_temporary.reminders(), m_store, m_clock.now(), m_sort))
        return;
    fitColumns();
    applyBands();
    const QModelIndex again = selected ? rowIndex(rowOf(*selected))
        : currentId                    ? rowIndex(rowOf(*currentId))
                                       : QModelIndex();
    if (again.isValid()) {
        m_list->selectionModel()->setCurrentIndex(again,
            selected ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate);
    }
    // Where the user was looking, not where the selection is.
    m_list->verticalScrollBar()->setValue(scrolled);
    Q_EMIT reloaded();
}

void FormList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_reloadWhenShown)
        reload();
}

void FormList::setLocked(bool locked)
{
    if (locked == m_locked)
        return;
    m_locked = locked;
    if (locked)
        m_listHadFocus = m_list->hasFocus();
    m_frame->setEnabled(!locked);
    m_caption->setVisible(!locked);
    m_lockNote->setVisible(locked);
    m_list->setAccessibleDescription(locked ? m_lockNote->text() : QString());
    // The keyboard goes back where it was before the reminder took the list away.
    if (!locked && std::exchange(m_listHadFocus, false))
        m_list->setFocus(Qt::OtherFocusReason);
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

void FormList::setRowStatus(TaskId id, TaskStatus status)
{
    const int row = rowOf(id);
    if (row > 0)
        m_model->setStatus(row - 1, status);
}

void FormList::PaintRowBand(int row, RowHighlight highlight)
{
    ensureFilled();
    if (row < 1 || row > rowCount())
        return;
    const TaskId id = m_model->rows().taskId(row - 1);
    switch (highlight) {
    case RowHighlight::Ringing:
        m_bands.insert(id);
        break;
    case RowHighlight::None:
        m_bands.remove(id);
        break;
    }
    m_model->setHighlight(row - 1, highlight);
}

void FormList::highlightRow(TaskId id)
{
    if (!m_filled) {
        m_bands.insert(id);
        return;
    }
    PaintRowBand(rowOf(id), RowHighlight::Ringing);
}

void FormList::clearHighlight(TaskId id)
{
    m_bands.remove(id);
    if (m_filled)
        PaintRowBand(rowOf(id), RowHighlight::None);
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
    m_bands.remove(id);
    m_model->removeTaskRow(row - 1);
    RenumberRows();
    return true;
}

void FormList::sortByHeader(int section)
{
    ensureFilled();
    const HeaderSort sort = headerClickSort(section + 1, m_sortOrder);
    m_sortOrder = sort.order;
    m_sort = sort;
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

std::optional<TaskStatus> FormList::selectedStatus() const
{
    const int row = selectedRow();
    return row > 0 ? std::optional<TaskStatus>(m_model->rows().status(row - 1)) : std::nullopt;
}

QString FormList::statCaptionForSelection() const
{
    const auto status = selectedStatus();
    return uiText(status ? statCaptionFor(*status) : StatCaptionStop);
}

bool FormList::statEnabledForSelection() const
{
    const auto id = selectedTaskId();
    return id && statAvailableFor(*id);
}

QString FormList::rowText(int row, int column) const
{
    ensureFilled();
    if (column >= TaskListColumnCount)
        return row >= 1 && row <= rowCount() ? m_model->rows().text(row - 1, column) : QString();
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
    if (described == 0) {
        m_tipTask.reset();
        m_list->viewport()->setToolTip(QString());
        return;
    }
    const TaskId id = m_model->rows().taskId(described - 1);
    if (m_tipTask != id) {
        m_tipTask = id;
        //: The tooltip's second line: when the task rings next
        m_tipText = rowTooltip(m_model->rows().texts(described - 1)) + u'\n'
            + tr("下次提醒：%1").arg(nextRingText(loadNextRing(m_store, m_temporary, id, m_clock.now())));
    }
    m_list->viewport()->setToolTip(m_tipText);
}

QPoint FormList::menuPosition() const
{
    const QModelIndex current = m_list->currentIndex();
    const QRect row = current.isValid() && selectedRow() > 0 ? rowRect(current.row() + 1) : QRect();
    const QPoint at = row.isValid() ? QPoint(row.left() + row.height(), row.bottom()) : QPoint(0, 0);
    return m_list->viewport()->mapToGlobal(at);
}

bool FormList::listKey(QKeyEvent *event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!plain)
            return false;
        if (selectedRow() > 0)
            Q_EMIT detailsRequested();
        return true;
    case Qt::Key_Delete:
        if (!plain)
            return false;
        if (selectedRow() > 0)
            Q_EMIT deleteRequested();
        return true;
    case Qt::Key_Menu:
    case Qt::Key_F10:
        if (event->key() == Qt::Key_F10 ? event->modifiers() != Qt::ShiftModifier : !plain)
            return false;
        // As a right-button release: nothing on an empty list.
        if (rowCount() > 0) {
            m_memory.lastSelected = selectedTaskId();
            Q_EMIT contextMenuRequested(menuPosition());
        }
        return true;
    default:
        return false;
    }
}

bool FormList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress)
        return listKey(static_cast<QKeyEvent *>(event)) || QWidget::eventFilter(watched, event);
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
    case QEvent::Leave:
        m_tipTask.reset();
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
