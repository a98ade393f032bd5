#pragma once

#include "shell/ui/skin/skintoolwindow.h"
#include "store/taskcodes.h"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace velmora {

class SkinButtonPress;
class TaskStore;
class TempReminderStore;
struct TaskDetails;

// The task details window (FormShow): every field of one task, read-only, as it was when the
// window opened, with buttons for the commands that apply to it. Each button asks for its
// command and then the window closes.
class FormShow : public SkinToolWindow {
    Q_OBJECT

public:
    // Button indexes, as the controls are numbered.
    enum Button : int { EnableButton = 0, StopButton = 1, EditButton = 2, DeleteButton = 3, CloseButton = 4 };

    FormShow(TaskStore &store, const TempReminderStore &temporary, TaskId id, QWidget *parent = nullptr);

Q_SIGNALS:
    void enableRequested();
    void stopRequested();
    void editRequested();
    void deleteRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildFields();
    void buildButtons();
    void fill(const TaskDetails &details);
    void runButton(int index);

    // A window runs at most one command, however quickly its buttons are clicked.
    bool m_buttonRun = false;
    std::array<QLabel *, 7> m_captions {}; // Label1(i)
    std::array<QLineEdit *, 6> m_lines {}; // Text1(0..5)
    QPlainTextEdit *m_note = nullptr; // Text1(6)
    std::array<QLabel *, 5> m_faces {}; // CmdPic(i)
    std::array<QWidget *, 5> m_clickAreas {}; // CmdLab(i)
    std::array<QLabel *, 5> m_buttonCaptions {}; // CTxtLab(i)
    std::array<SkinButtonPress *, 5> m_presses {};
};

} // namespace velmora
