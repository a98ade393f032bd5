/*
 * Shows many ringing reminders in one list window, one line per item, with per-line acknowledge
 * and snooze buttons and two buttons that answer every line. setItems brings the tree in step with
 * the given items: it drops lines whose id is gone, inserts new ones at their position, then
 * restores the current line and enlarges the window. Answers leave only as signals, carrying the
 * task id stored on each line's name column. One shared snooze menu serves both a single line and
 * all lines; m_snoozeTarget records which it was opened for. The window registers itself as a
 * reminder window when built and unregisters exactly once, on a non-spontaneous close or else in
 * the destructor.
 */
#include "remind/ui/formringlist.h"

#include "remind/ui/reminderwindows.h"
#include "remind/ui/snoozemenu.h"
#include "ui/skin/skinbehaviours.h"
#include "ui/skin/skinstyle.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The answer column holds each line's button widget. The id and the snooze flag live as data on
// the name column.
enum Column : int { NameColumn, TimeColumn, NoteColumn, AnswerColumn };
constexpr int IdRole = Qt::UserRole;
// False for a task that rings at start-up only: there is nothing to put off.
constexpr int SnoozeRole = Qt::UserRole + 1;
// As many lines as the window shows before it scrolls.
constexpr int LinesShown = 10;

// A button's caption as a screen reader says it: "全部签收(&A)" is read 全部签收, the key apart.
QString spokenCaption(QString caption)
{
    // Removes a bracketed accelerator such as "(&A)", or an "&" before another character, so
    // "全部签收(&A)" is read as "全部签收". It is static so it is compiled once.
    static const QRegularExpression accelerator(QStringLiteral("\\(&[^)]\\)|&(?=[^&])"));
    return caption.remove(accelerator).trimmed();
}

QString keyText(const QKeySequence &key)
{
    return key.toString(QKeySequence::NativeText);
}

} // namespace

FormRingList::FormRingList(QWidget *parent)
    // Framed, so that it can be moved and read like any window, and on top like the reminders;
    // without a close button, since closing would answer nothing.
    : QDialog(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint
            | Qt::WindowMinimizeButtonHint)
{
    // closeEvent or the destructor removes it again; m_closed keeps that to one call.
    addReminderWindow(this);
    setObjectName(QStringLiteral("FormRingList"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon(QStringLiteral(":/skin/app_icon.svg")));
    // 9 points on a 96 dpi screen, as in the program's other windows.
    QFont base = font();
    base.setPixelSize(12);
    setFont(base);

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("ListCaption"));
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    QPalette blue = m_caption->palette();
    blue.setColor(QPalette::WindowText, SkinBlue);
    m_caption->setPalette(blue);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("ListCount"));
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *heading = new QHBoxLayout;
    heading->addWidget(m_caption);
    heading->addStretch();
    heading->addWidget(m_count);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ringList"));
    m_list->setColumnCount(4);
    // The last header is blank because that column shows buttons, not text.
    m_list->setHeaderLabels({ tr("任务名称"), tr("执行时间"), tr("任务备注"), QString() });
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Only the note column stretches; the answer column keeps the width of its buttons.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(NoteColumn, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(AnswerColumn, QHeaderView::ResizeToContents);
    m_list->setColumnWidth(NameColumn, 150);
    m_list->setColumnWidth(TimeColumn, 140);
    m_list->setAccessibleName(tr("提醒列表"));
    //: The keys of the reminder list's lines
    m_list->setToolTip(tr("Enter：签收选中的提醒；%1、%2 或 %3：稍后提醒")
                           .arg(keyText(QKeySequence(Qt::ALT | Qt::Key_S)), keyText(QKeySequence(Qt::Key_Menu)),
                               keyText(QKeySequence(Qt::SHIFT | Qt::Key_F10))));
    // Lets eventFilter take Enter on the list and acknowledge the current line.
    m_list->installEventFilter(this);
    // A right-click on a line makes it current and opens the menu at the pointer for that item; a
    // click on empty space does nothing.
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        if (QTreeWidgetItem *line = m_list->itemAt(at)) {
            m_list->setCurrentItem(line);
            popUpSnoozeMenu(line->data(NameColumn, IdRole).toLongLong(), m_list->viewport()->mapToGlobal(at));
        }
    });

    m_acknowledgeAll = new QPushButton(tr("全部签收(&A)"), this);
    m_acknowledgeAll->setObjectName(QStringLiteral("AcknowledgeAll"));
    m_snoozeAll = new QPushButton(tr("全部稍后提醒(&L)"), this);
    m_snoozeAll->setObjectName(QStringLiteral("SnoozeAll"));
    // The spoken name drops the accelerator marking, so the screen reader hears only the caption.
    for (QPushButton *button : { m_acknowledgeAll, m_snoozeAll })
        button->setAccessibleName(spokenCaption(button->text()));
    connect(m_acknowledgeAll, &QPushButton::clicked, this, &FormRingList::acknowledgeAllRequested);
    // No id means the menu's choice applies to every line.
    connect(m_snoozeAll, &QPushButton::clicked, this, [this] { openSnoozeMenu(std::nullopt); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_acknowledgeAll);
    buttons->addWidget(m_snoozeAll);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    m_snoozeMenu = buildSnoozeMenu(this);
    connect(m_snoozeMenu, &QMenu::triggered, this, [this](QAction *action) {
        const int step = action->data().toInt();
        // Reads and clears the target in one step. With an id it answers that line; without one it
        // answers all lines.
        if (const auto target = std::exchange(m_snoozeTarget, std::nullopt))
            Q_EMIT snoozeRequested(*target, step);
        else
            Q_EMIT snoozeAllRequested(step);
    });

    // These keys act on the current line only. openSnoozeMenu ignores a line whose task offers no
    // snooze.
    for (const QKeySequence &key :
        { QKeySequence(Qt::ALT | Qt::Key_S), QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10) }) {
        auto *shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (const auto id = currentId())
                openSnoozeMenu(id);
        });
    }
    // Focus starts on the list so Enter and the snooze keys reach the lines at once.
    m_list->setFocus();
}

FormRingList::~FormRingList()
{
    // Only when closeEvent has not already unregistered the window.
    if (!m_closed)
        removeReminderWindow(this);
}

void FormRingList::setItems(const QList<RingItem> &items, QStringView caption)
{
    const std::optional<TaskId> current = currentId();
    // Remembered before lines change, so focus can move to the line that takes the removed one's
    // row; the row is 0 when nothing is current.
    const int currentIndex = m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : 0;

    QList<TaskId> ids;
    for (const RingItem &item : items)
        ids.append(item.id);
    // Walks backwards so removing a line does not shift rows not yet visited.
    for (int i = m_list->topLevelItemCount() - 1; i >= 0; --i) {
        if (!ids.contains(m_list->topLevelItem(i)->data(NameColumn, IdRole).toLongLong()))
            delete m_list->takeTopLevelItem(i);
    }
    // The lines that stay keep their order; new ones go in where they belong.
    for (int i = 0; i < items.size(); ++i) {
        const QTreeWidgetItem *line = m_list->topLevelItem(i);
        // Each position is compared with the item due there, and a new line goes in where they
        // differ. For example, lines [A,C] and items [A,B,C]: A matches, B is inserted before C,
        // then C matches.
        if (!line || line->data(NameColumn, IdRole).toLongLong() != items[i].id)
            (void)addLine(items[i], i);
    }

    // The current line stays if its item is still listed. Otherwise the old row is clamped to the
    // last line: row 2 of three, with that line removed, becomes row 1.
    if (QTreeWidgetItem *line = current ? lineOf(*current) : nullptr)
        m_list->setCurrentItem(line);
    else if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(std::min(currentIndex, m_list->topLevelItemCount() - 1)));

    const QString title = uiText(caption);
    setWindowTitle(title);
    m_caption->setText(title);
    // %n picks the plural form for the item count.
    m_count->setText(tr("共 %n 个提醒", nullptr, int(items.size())));
    setAccessibleDescription(m_count->text());
    growToFit();
}

// Builds one line and its button widget and inserts them at the given row. It returns the new
// line.
QTreeWidgetItem *FormRingList::addLine(const RingItem &item, int index)
{
    const ReminderDisplay &display = item.display;
    auto *line = new QTreeWidgetItem;
    line->setText(NameColumn, display.name);
    line->setText(TimeColumn, display.timeText);
    line->setText(NoteColumn, display.note);
    line->setToolTip(NameColumn, display.name);
    line->setToolTip(NoteColumn, display.note);
    line->setData(NameColumn, IdRole, item.id);
    line->setData(NameColumn, SnoozeRole, display.snoozeOffered);
    // Read out in place of the buttons, which a screen reader does not reach in the list.
    line->setData(AnswerColumn, Qt::AccessibleTextRole, tr("Enter 签收，Alt+S 稍后提醒"));
    m_list->insertTopLevelItem(index, line);

    // Created without a parent; setItemWidget hands it to the tree.
    auto *answers = new QWidget;
    auto *row = new QHBoxLayout(answers);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(4);
    // Copied out, because the lambdas outlive the item reference.
    const TaskId id = item.id;
    const auto addButton = [&](const QString &name, const QString &caption, const QString &key) {
        auto *button = new QPushButton(caption, answers);
        button->setObjectName(name);
        // The line answers to the keys; Tab goes from the list to the buttons below it.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        // The task name tells apart the same buttons on different lines.
        button->setAccessibleName(caption + u' ' + display.name);
        button->setToolTip(tr("%1（%2）").arg(caption, key));
        row->addWidget(button);
        return button;
    };
    QPushButton *acknowledge
        = addButton(QStringLiteral("LineAcknowledge"), tr("签收"), keyText(QKeySequence(Qt::Key_Enter)));
    QPushButton *snooze
        = addButton(QStringLiteral("LineSnooze"), uiText(SnoozeCaption), keyText(QKeySequence(Qt::ALT | Qt::Key_S)));
    // Disabled for a task that rings at start-up only.
    snooze->setEnabled(display.snoozeOffered);
    connect(acknowledge, &QPushButton::clicked, this, [this, id] { Q_EMIT acknowledgeRequested(id); });
    // Looks the line up by id at click time, makes it current, and opens the menu under the
    // button.
    connect(snooze, &QPushButton::clicked, this, [this, id, snooze] {
        if (QTreeWidgetItem *clicked = lineOf(id))
            m_list->setCurrentItem(clicked);
        popUpSnoozeMenu(id, snooze->mapToGlobal(QPoint(0, snooze->height())));
    });
    m_list->setItemWidget(line, AnswerColumn, answers);
    return line;
}

// Linear scan over the lines; nullptr when the id is not listed.
QTreeWidgetItem *FormRingList::lineOf(TaskId id) const
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *line = m_list->topLevelItem(i);
        if (line->data(NameColumn, IdRole).toLongLong() == id)
            return line;
    }
    return nullptr;
}

// In display order, oldest first.
QList<TaskId> FormRingList::listedIds() const
{
    QList<TaskId> ids;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        ids.append(m_list->topLevelItem(i)->data(NameColumn, IdRole).toLongLong());
    return ids;
}

std::optional<TaskId> FormRingList::currentId() const
{
    if (const QTreeWidgetItem *line = m_list->currentItem())
        return line->data(NameColumn, IdRole).toLongLong();
    return std::nullopt;
}

void FormRingList::growToFit()
{
    // Room for up to LinesShown lines without scrolling; the window never shrinks under the user.
    const int lines = std::clamp(m_list->topLevelItemCount(), 3, LinesShown);
    const int lineHeight
        = std::max(m_list->topLevelItemCount() > 0 ? m_list->sizeHintForRow(0) : 0, fontMetrics().height() + 8);
    const int listHeight = m_list->header()->sizeHint().height() + lines * lineHeight + 2 * m_list->frameWidth();
    // The height of everything in the layout besides the list: heading, buttons and margins.
    const int others = layout()->sizeHint().height() - m_list->sizeHint().height();
    // While hidden, an invalid size, so the hint and the list height alone decide.
    const QSize now = isVisible() ? size() : QSize();
    // At least 640 wide; when shown, never narrower or lower than now.
    const QSize wanted(std::max({ now.width(), sizeHint().width(), 640 }), std::max(now.height(), others + listHeight));
    if (wanted != now)
        resize(wanted);
}

void FormRingList::openSnoozeMenu(std::optional<TaskId> id)
{
    // For all lines, opened under the 全部稍后提醒 button.
    if (!id) {
        popUpSnoozeMenu(std::nullopt, m_snoozeAll->mapToGlobal(QPoint(0, m_snoozeAll->height())));
        return;
    }
    QTreeWidgetItem *line = lineOf(*id);
    // Nothing happens for an unlisted id or a task without snooze.
    if (!line || !line->data(NameColumn, SnoozeRole).toBool())
        return;
    m_list->setCurrentItem(line);
    // Scrolled into view first, so the menu opens under a visible line.
    m_list->scrollToItem(line);
    const QRect place = m_list->visualItemRect(line);
    popUpSnoozeMenu(id, m_list->viewport()->mapToGlobal(place.bottomLeft()));
}

void FormRingList::popUpSnoozeMenu(std::optional<TaskId> id, QPoint at)
{
    // Set before the popup, so the triggered handler answers for the right target.
    m_snoozeTarget = id;
    m_snoozeMenu->popup(at);
    // Ready for the arrow keys and Return, however it was opened.
    m_snoozeMenu->setActiveAction(m_snoozeMenu->actions().constFirst());
}

void FormRingList::bringToFront()
{
    raise();
    activateWindow();
}

// Esc makes QDialog call reject(); left empty, it neither closes the dialog nor emits anything.
void FormRingList::reject() { }

bool FormRingList::eventFilter(QObject *watched, QEvent *event)
{
    // Consumed even when no line is current, so the tree never handles Enter itself.
    if (watched == m_list && event->type() == QEvent::KeyPress && isEnterKey(static_cast<QKeyEvent *>(event))) {
        if (const auto id = currentId())
            Q_EMIT acknowledgeRequested(*id);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FormRingList::closeEvent(QCloseEvent *event)
{
    // The window manager's close would leave every line unanswered and out of sight.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    // closed() is emitted once, even if close is called again.
    if (!m_closed) {
        m_closed = true;
        removeReminderWindow(this);
        Q_EMIT closed();
    }
    // Not QDialog's, which would reject() and stay open.
    QWidget::closeEvent(event);
}

} // namespace velmora
