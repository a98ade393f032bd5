#pragma once

#include "platform/wallclock.h"
#include "store/taskcodes.h"
#include "ui/skin/skintoolwindow.h"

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
// window opened, with when it rings next, and buttons for the commands that apply to it. Each
// button asks for its command and then the window closes. Tab goes through the fields (each
// named by its caption) and then the buttons, left to right; the window opens with the keyboard
// on 确 定.
class FormShow : public SkinToolWindow {
    Q_OBJECT

public:
    // Button indexes, as the controls are numbered.
    enum Button : int { EnableButton = 0, StopButton = 1, EditButton = 2, DeleteButton = 3, CloseButton = 4 };

    // `now` decides when a disabled task would ring once enabled.
    FormShow(TaskStore &store, const TempReminderStore &temporary, TaskId id, const WallTime &now,
        QWidget *parent = nullptr);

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
    void orderTabs();

    std::array<QLabel *, 8> m_captions {}; // Label1(i)
    std::array<QLineEdit *, 8> m_lines {}; // Text1(0..5) and Text1(7); none for the note
    QPlainTextEdit *m_note = nullptr; // Text1(6)
    std::array<QLabel *, 5> m_faces {}; // CmdPic(i)
    std::array<QWidget *, 5> m_clickAreas {}; // CmdLab(i)
    std::array<QLabel *, 5> m_buttonCaptions {}; // CTxtLab(i)
    std::array<SkinButtonPress *, 5> m_presses {};
};

} // namespace velmora
