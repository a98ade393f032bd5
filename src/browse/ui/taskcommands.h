#pragma once

#include "browse/ui/formshow.h"
#include "platform/uitext.h"
#include "store/taskcodes.h"
#include "ui/panelhost.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QAction;
class QMenu;

namespace velmora {

class Clock;
class FormList;

class Prompter;
class TaskStore;
class TempReminderStore;
struct ListMemory;

inline constexpr QStringView DeleteTaskQuestion
    = u"" QT_TRANSLATE_NOOP("velmora", "确实要删除该任务吗？单击“是”将立即删除，否则请单击“否”！");
inline constexpr QStringView DeleteTaskTitle = u"" QT_TRANSLATE_NOOP("velmora", "重要提示");
inline constexpr QStringView DeleteTemporaryQuestion
    = u"" QT_TRANSLATE_NOOP("velmora", "确实要删除该临时任务吗？单击“是”将立即删除，否则请单击“否”！");
inline constexpr QStringView DeleteTemporaryTitle = u"" QT_TRANSLATE_NOOP("velmora", "温馨提示");
inline constexpr QStringView DeleteFailedMessage
    = u"" QT_TRANSLATE_NOOP("velmora", "任务删除失败，任务仍然保留，请稍后再试!");
inline constexpr QStringView StateChangeFailedMessage
    = u"" QT_TRANSLATE_NOOP("velmora", "任务状态修改失败，任务没有改变，请稍后再试!");

// The task menu LMenu and its commands on the selected list row. Commands that act on a row do
// nothing without a selection: acting on a task the user no longer sees selected could delete
// the wrong one.
class TaskCommands : public QObject {
    Q_OBJECT

public:
    TaskCommands(PanelHost &main, TaskStore &store, TempReminderStore &temporary, const Clock &clock,
        Prompter &prompter, ListMemory &memory, QObject *parent = nullptr);
    ~TaskCommands() override;

    [[nodiscard]] QMenu *menu() const { return m_menu; }
    [[nodiscard]] QAction *action(QStringView name) const;
    // The id the last command acted on (the details window and the editors read it).
    [[nodiscard]] std::optional<TaskId> selectedTaskId() const { return m_selectedTaskId; }
    [[nodiscard]] FormShow *detailsWindow() const { return m_details; }

    // Sets Lstat's caption and enabling from the selected row and pops LMenu up.
    void popUp(const QPoint &globalPos);

    void Linfo();
    void Ladd();
    void Ledit();
    // Stops the selected task when it is enabled, enables it when it is not.
    void Lstat();
    void Ldel();
    void Ladd1();

    void closeDetails();

Q_SIGNALS:
    // The temporary-reminder window should open; `modify` names the reminder to edit.
    void temporaryReminderRequested(std::optional<TaskId> modify);

private:
    [[nodiscard]] FormList *list() const;
    [[nodiscard]] bool takeSelection();
    // Stops or enables the selected stored task and shows the list again; none: the opposite
    // of what the task does now.
    void setSelectedTaskEnabled(std::optional<bool> enable);
    void updateRowActions();

    PanelHost &m_main;
    TaskStore &m_store;
    TempReminderStore &m_temporary;
    const Clock &m_clock;
    Prompter &m_prompter;
    ListMemory &m_memory;
    QMenu *m_menu = nullptr;
    std::optional<TaskId> m_selectedTaskId;
    QPointer<FormShow> m_details;
};

} // namespace velmora
