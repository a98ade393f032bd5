#pragma once

#include "remind/reminderresponse.h"
#include "store/taskcodes.h"
#include "ui/skin/skinbehaviours.h"

#include <QSvgRenderer>
#include <QWidget>

#include <optional>

class QLabel;
class QMenu;
class QTimer;

namespace velmora {

// FormRing: the pop-up of one ringing reminder. It stays on top and shows the item; what it rings
// with (the one sound, the notifications) and what its answers do belong to RingWindows, which
// makes it. Restart and shutdown tasks count down on it, once a second, and report when the count
// runs out. It is answered from the keyboard too: Return is the acknowledgement, Alt+S, the menu
// key and Shift+F10 open the snooze menu, and Esc answers nothing. Screen readers meet it as an
// alert that names the task, its time and its note.
class FormRing final : public QWidget {
    Q_OBJECT

public:
    // The skinned buttons, as they are numbered.
    enum Button : int { SnoozeButton = 2, AcknowledgeButton = 3 };

    // Not shown yet: RingWindows places and shows it. It deletes itself once closed.
    FormRing(TaskId id, const ReminderDisplay &display, QWidget *parent = nullptr);
    ~FormRing() override;

    [[nodiscard]] TaskId taskId() const { return m_id; }
    // "还有 N 个提醒" beside the title, while N others ring too; nothing at 0.
    void setOthersRinging(int others);
    // Brings it in front of the other windows and gives it the keyboard.
    void bringToFront();

public Q_SLOTS:
    // Timer1 of a restart or shutdown task: one second of the countdown.
    void tick();
    // "稍后提醒" opens the snooze menu, "签收关闭" / "放弃执行" acknowledges. Other indices do
    // nothing.
    void buttonClicked(int index);
    // A command of the snooze menu (step 0..7).
    void snooze(int step);

Q_SIGNALS:
    void acknowledgeRequested(TaskId id);
    void snoozeRequested(TaskId id, int step);
    // The countdown ran out: the task is to be acknowledged, then the power action requested.
    void countdownFinished(TaskId id);
    // Closed without an answer (the program ends); the item stays taken until the next start.
    void closed(TaskId id);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout(const ReminderDisplay &display);
    SkinButton addButton(Button index, int leftTwips, const QString &caption, const QString &key);
    void addKeys();
    void openSnoozeMenu();
    void makeTopmost();
    void describe();

    TaskId m_id;
    std::optional<PowerCountdown> m_countdown;
    QSvgRenderer m_background;
    QTimer *m_timer = nullptr;
    QLabel *m_typeField = nullptr;
    QLabel *m_othersLabel = nullptr;
    SkinButton m_snoozeButton;
    SkinButton m_acknowledgeButton;
    QMenu *m_snoozeMenu = nullptr;
    bool m_snoozeOffered = true;
    // What a screen reader is told besides the count: the fields with their captions.
    QString m_description;
    int m_others = 0;
    bool m_answered = false;
    bool m_closed = false;
};

} // namespace velmora
