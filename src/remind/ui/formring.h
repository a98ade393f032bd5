#pragma once

#include "platform/poweraction.h"
#include "platform/soundoutput.h"
#include "remind/reminderresponse.h"
#include "shell/ui/skin/skinbehaviours.h"
#include "store/taskcodes.h"

#include <QSvgRenderer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QMenu;

namespace velmora {

class Clock;
class DesktopNotifier;
class ReminderHost;
class TaskStore;
class TempReminderStore;

// What every reminder window works with. The referenced objects outlive the windows.
struct ReminderContext {
    TaskStore &store;
    TempReminderStore &temporary;
    const Clock &clock;
    PowerAction &power;
    ReminderHost &host;
    SoundOutputFactory sounds; // may be empty: no sound
    // The shipped files' folder: what "App.Path" in a stored sound stands for.
    QString resourceDir;
    // May be null: reminders ring in their windows only.
    DesktopNotifier *notifier = nullptr;
};

// FormRing: the pop-up of a ringing reminder. It stays on top, plays the reminder's sound until
// it closes and ticks once a second; restart and shutdown tasks count down on it and are carried
// out when nobody answers. Several can be open at once, each with its own timer and sound. A
// desktop notification rings beside it where there is a notifier: its buttons answer as the
// window's do, and it goes when the window closes.
class FormRing final : public QWidget {
    Q_OBJECT

public:
    // The skinned buttons, as they are numbered.
    enum Button : int { SnoozeButton = 2, AcknowledgeButton = 3 };

    // Loads the item and shows the window at the centre of the screen. None when a stored task
    // cannot be read. The window deletes itself when closed.
    static FormRing *open(const ReminderContext &context, TaskId id);
    ~FormRing() override;

    [[nodiscard]] TaskId taskId() const { return m_id; }
    // Reminder windows open now (closed ones no longer count, even before they are deleted).
    [[nodiscard]] static int openCount();

public Q_SLOTS:
    // Timer1: lock the list; run a restart or shutdown countdown.
    void tick();
    // "稍后提醒" opens the snooze menu, "签收关闭" / "放弃执行" acknowledges. Other indices do
    // nothing.
    void buttonClicked(int index);
    // A command of the snooze menu (step 0..7).
    void snooze(int step);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    FormRing(const ReminderContext &context, TaskId id, const ReminderDisplay &display);
    void buildLayout(const ReminderDisplay &display);
    SkinButton addButton(Button index, int leftTwips, const QString &caption);
    void start(const QString &soundPath);
    void makeTopmost();
    void acknowledge();
    void acknowledgeAndClose();
    void notify(const ReminderDisplay &display);
    void notificationAnswered(quint32 id, const QString &key);

    ReminderContext m_context;
    TaskId m_id;
    std::optional<PowerKind> m_power;
    std::optional<PowerCountdown> m_countdown;
    std::unique_ptr<SoundOutput> m_sound;
    QTimer *m_timer = nullptr;
    QSvgRenderer m_background;
    QLabel *m_typeField = nullptr;
    QMenu *m_snoozeMenu = nullptr;
    std::optional<quint32> m_notification;
    bool m_closed = false;
};

} // namespace velmora
