#pragma once

// What the reminder window's tests share: a run's store around the window, a host that records what
// the window asks of the list, and the ways a test answers and watches the window.

#include "remind/reminderhost.h"
#include "remind/ui/formring.h"
#include "remind/ui/ringwindows.h"
#include "store/tempreminderstore.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QMessageLogContext>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace velmora::test {

// Each of the window's calls on the list, in one line each.
class RecordingHost final : public ReminderHost {
public:
    void setRowStatus(TaskId id, TaskStatus status) override
    {
        events.append(QStringLiteral("status %1 ").arg(id) + statusText(status));
    }
    void clearHighlight(TaskId id) override { events.append(QStringLiteral("clear %1").arg(id)); }
    void setListLocked(bool locked) override
    {
        events.append(locked ? QStringLiteral("lock") : QStringLiteral("unlock"));
    }
    void storeWriteFailed(StoreWrite what) override { events.append(QStringLiteral("unsaved %1").arg(int(what))); }

    QStringList events;
};

// Every player writes to one log, numbered in the order they were made.
class RecordingSound final : public SoundOutput {
public:
    RecordingSound(QStringList &log, int number)
        : m_log(log)
        , m_number(number)
    {
    }
    void play(const QString &path, Repeat repeat) override
    {
        m_log.append(QStringLiteral("%1 %2 ").arg(m_number).arg(
                         repeat == Repeat::Loop ? QStringLiteral("play") : QStringLiteral("once"))
            + path);
    }
    void stop() override { m_log.append(QStringLiteral("%1 stop").arg(m_number)); }

private:
    QStringList &m_log;
    int m_number;
};

inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One run's store and temporary reminders, with the reminders ringing on them. What they play and
// whom they notify are each test's own: its fixture says so in context().
struct RingProgram {
    AppDirFixture dir;
    ManualClock clock;
    TaskStore store { clock };
    TempReminderStore temporary;
    RecordingHost host;
    RecordingPower power;

    explicit RingProgram(const WallTime &start)
        : clock(start)
    {
        [&] { QCOMPARE(store.openAtStartup(dir.path(), testPassword()), StoreOpening::Opened); }();
    }
    RingProgram(const RingProgram &) = delete;
    RingProgram &operator=(const RingProgram &) = delete;
    // Closed windows go before what they were made with. A fixture whose context() hands out
    // members of its own (a sound log, a notifier) calls stopRinging() in its own destructor.
    virtual ~RingProgram() { stopRinging(); }

    virtual ReminderContext context() = 0;

    // Made at first use, with the fixture's context.
    RingWindows &rings()
    {
        if (!m_rings)
            m_rings = std::make_unique<RingWindows>(context());
        return *m_rings;
    }
    // Before anything of the context goes (a fixture's notifier).
    void stopRinging()
    {
        m_rings.reset();
        flushDeletes();
    }

    // A ringing task: stored and marked as shown, as the scan leaves it.
    TaskId addRinging(const TaskRecord &task)
    {
        const TaskId id = *store.insertTask(task);
        [&] { QVERIFY(store.markTask(id)); }();
        return id;
    }

    // Rings the item; its window, if it has one of its own.
    FormRing *open(TaskId id)
    {
        if (!rings().ring(id))
            return nullptr;
        FormRing *window = rings().window(id);
        // The tests tick by hand.
        if (auto *timer = window ? window->findChild<QTimer *>(QStringLiteral("Timer1")) : nullptr)
            timer->stop();
        return window;
    }

private:
    std::unique_ptr<RingWindows> m_rings;
};

// A reminder task due at `next`, with a two-line note and a countdown of `countdown` seconds.
inline TaskRecord ringingTask(QStringView type, int way, const QString &next, int countdown = 0)
{
    TaskRecord t = dailyTask(QStringLiteral("交周报"), next);
    t.Ttype = type.toString();
    t.Tway = way;
    t.Ttime = QStringLiteral("08:30");
    t.Tstartdate = QStringLiteral("2024-03-01");
    t.TreDoYN = countdown;
    t.Tbody = QStringLiteral("第一行\r\n第二行");
    return t;
}

// Closed, and perhaps deleted already if events were processed since.
template<typename Window> bool isClosed(const QPointer<Window> &window)
{
    return !window || !window->isVisible();
}

// A click in the middle of a skinned button, found the way the pointer's would be.
inline void click(QWidget *window, const QString &area)
{
    const QWidget *target = window->findChild<QWidget *>(area);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, target->mapTo(window, target->rect().center()));
}

// The offscreen platform cannot raise windows and says so at every raise; that is not news.
inline QtMessageHandler s_testHandler = nullptr;

inline void dropRaiseNotes(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(u"This plugin does not support"))
        return;
    s_testHandler(type, context, message);
}

inline void ignoreRaiseNotes()
{
    s_testHandler = qInstallMessageHandler(dropRaiseNotes);
}

} // namespace velmora::test
