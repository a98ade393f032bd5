#include "browse/ui/taskcommands.h"

#include "browse/listmemory.h"
#include "browse/tasklistlogic.h"
#include "browse/taskstate.h"
#include "browse/ui/formlist.h"
#include "browse/ui/formshow.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "store/taskstore.h"
#include "store/tempreminderstore.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace velmora {

TaskCommands::TaskCommands(PanelHost &main, TaskStore &store, TempReminderStore &temporary, const Clock &clock,
    Prompter &prompter, ListMemory &memory, QObject *parent)
    : QObject(parent)
    , m_main(main)
    , m_store(store)
    , m_temporary(temporary)
    , m_clock(clock)
    , m_prompter(prompter)
    , m_memory(memory)
    , m_menu(new QMenu)
{
    m_menu->setObjectName(QStringLiteral("LMenu"));
    m_menu->setTitle(tr("任务菜单"));
    // The keys that run an item outside the menu are shown beside it; the menu does not take
    // them as shortcuts, or Return would run them instead of the highlighted item.
    const auto add
        = [this](const char *name, const QString &caption, void (TaskCommands::*command)(), QKeySequence key = {}) {
              QAction *action = m_menu->addAction(
                  key.isEmpty() ? caption : caption + u'\t' + key.toString(QKeySequence::NativeText));
              action->setObjectName(QString::fromLatin1(name));
              connect(action, &QAction::triggered, this, command);
          };
    add("Linfo", tr("任务详情(&I)"), &TaskCommands::Linfo, QKeySequence(Qt::Key_Enter));
    m_menu->addSeparator();
    add("Ladd", tr("添加任务(&A)"), &TaskCommands::Ladd, QKeySequence(AddTaskKey));
    add("Ledit", tr("修改任务(&E)"), &TaskCommands::Ledit);
    add("Lstat", uiText(StatCaptionStop), &TaskCommands::Lstat);
    add("Ldel", tr("删除任务(&D)"), &TaskCommands::Ldel, QKeySequence(Qt::Key_Delete));
    m_menu->addSeparator();
    add("Ladd1", tr("临时提醒(&B)"), &TaskCommands::Ladd1);
}

TaskCommands::~TaskCommands()
{
    delete m_menu;
    delete m_details;
}

QAction *TaskCommands::action(QStringView name) const
{
    for (QAction *a : m_menu->actions()) {
        if (a->objectName() == name)
            return a;
    }
    return nullptr;
}

FormList *TaskCommands::list() const
{
    return qobject_cast<FormList *>(m_main.currentPanel());
}

bool TaskCommands::takeSelection()
{
    const FormList *panel = list();
    const auto id = panel ? panel->selectedTaskId() : std::nullopt;
    if (!id)
        return false;
    m_selectedTaskId = id;
    return true;
}

void TaskCommands::updateRowActions()
{
    const FormList *panel = list();
    const bool selected = panel && panel->selectedTaskId().has_value();
    for (const char *name : { "Linfo", "Ledit", "Ldel" })
        action(QString::fromLatin1(name))->setEnabled(selected);
    QAction *stat = action(u"Lstat");
    stat->setText(selected ? panel->statCaptionForSelection() : uiText(StatCaptionStop));
    stat->setEnabled(selected && panel->statEnabledForSelection());
}

void TaskCommands::popUp(const QPoint &globalPos)
{
    updateRowActions();
    m_menu->popup(globalPos);
}

void TaskCommands::closeDetails()
{
    if (m_details)
        m_details->close();
}

void TaskCommands::Linfo()
{
    if (!takeSelection())
        return;
    closeDetails();
    auto *details = new FormShow(m_store, m_temporary, *m_selectedTaskId, m_clock.now(), list());
    details->setAttribute(Qt::WA_DeleteOnClose);
    connect(details, &FormShow::enableRequested, this, [this] { setSelectedTaskEnabled(true); });
    connect(details, &FormShow::stopRequested, this, [this] { setSelectedTaskEnabled(false); });
    connect(details, &FormShow::editRequested, this, &TaskCommands::Ledit);
    connect(details, &FormShow::deleteRequested, this, &TaskCommands::Ldel);
    m_details = details;
    details->show();
}

void TaskCommands::Ladd()
{
    m_main.ShowPanel(Panel::Editor);
}

void TaskCommands::Ledit()
{
    if (!takeSelection())
        return;
    if (isStoredTask(*m_selectedTaskId)) {
        m_main.ShowPanel({ Panel::Editor, true });
    } else {
        Q_EMIT temporaryReminderRequested(m_selectedTaskId);
    }
}

void TaskCommands::Lstat()
{
    setSelectedTaskEnabled(std::nullopt);
}

void TaskCommands::setSelectedTaskEnabled(std::optional<bool> enable)
{
    if (!takeSelection() || !isStoredTask(*m_selectedTaskId))
        return;
    const TaskId id = *m_selectedTaskId;
    if (!enable) {
        // Only 1 counts as enabled, as in the list's status.
        const auto task = m_store.task(id);
        enable = !task || task->TuseYN != 1;
    }
    if (!setTaskEnabled(m_store, id, *enable, m_clock.now()))
        m_prompter.inform(PromptIcon::Error, uiText(StateChangeFailedMessage));
    // Shown again from the store, so the list says what the task really is.
    m_main.ShowPanel(Panel::List);
}

void TaskCommands::Ldel()
{
    if (!takeSelection())
        return;
    const TaskId id = *m_selectedTaskId;
    const bool stored = isStoredTask(id);
    const PromptAnswer answer = stored
        ? m_prompter.ask(PromptIcon::Question, uiText(DeleteTaskQuestion), uiText(DeleteTaskTitle))
        : m_prompter.ask(PromptIcon::Question, uiText(DeleteTemporaryQuestion), uiText(DeleteTemporaryTitle));
    if (answer != PromptAnswer::Yes)
        return;
    if (stored) {
        if (!m_store.deleteTask(id)) {
            // The row stays, as the task does.
            m_prompter.inform(PromptIcon::Error, uiText(DeleteFailedMessage));
            return;
        }
        m_memory.lastSelected.reset();
    } else {
        (void)m_temporary.remove(id);
    }
    if (FormList *panel = list())
        (void)panel->removeRow(id);
}

void TaskCommands::Ladd1()
{
    Q_EMIT temporaryReminderRequested(std::nullopt);
}

} // namespace velmora
