#pragma once

// A whole run of the program in a test: a fresh application directory, a set clock, and the
// platform seams replaced by recorders.

#include "app/velmoraapp.h"
#include "platform/instancechannel.h"
#include "platform/linux/lockfileinstancelock.h"
#include "platform/linux/xdgautostart.h"
#include "platform/sleepmonitor.h"
#include "platform/trayavailability.h"
#include "remind/ui/formring.h"
#include "shell/updatecheck.h"
#include "store/inifile.h"
#include "support/testsupport.h"

#include <QApplication>

#include <memory>

namespace velmora::test {

class RecordingUrlOpener final : public UrlOpener {
public:
    void open(const QUrl &url) override { opened.append(url); }
    QList<QUrl> opened;
};

// The running instance a second launch finds, answering as the test says.
class FakeInstanceChannel final : public InstanceChannel {
public:
    [[nodiscard]] bool listen() override { return listening = true; }
    void stopListening() override { listening = false; }
    [[nodiscard]] bool askToShow() override
    {
        ++asked;
        return answers;
    }
    bool answers = false;
    bool listening = false;
    int asked = 0;
};

// A desktop whose tray comes and goes when the test says so.
class FakeTray final : public TrayAvailability {
public:
    [[nodiscard]] bool available() const override { return present; }
    void set(bool there)
    {
        present = there;
        Q_EMIT changed();
    }
    bool present = true;
};

struct AppRun {
    explicit AppRun(const WallTime &start)
        : clock(start)
    {
        // A program that has run before: the first start's autostart question is a test of its own
        // (firstStart() takes the marker away).
        [&] { QVERIFY(WriteSetting(FirstRunSection, FirstRunKey, QStringLiteral("1"), dir.path())); }();
    }

    // Makes the next start the program's first one.
    void firstStart()
    {
        [&] { QVERIFY(WriteSetting(FirstRunSection, FirstRunKey, QString(), dir.path())); }();
    }

    // Writes a task before the program starts, as an earlier run would have.
    TaskId add(const TaskRecord &task)
    {
        TaskStore store(clock);
        if (store.openAtStartup(dir.path(), password) != StoreOpening::Opened)
            return 0;
        return store.insertTask(task).value_or(0);
    }

    [[nodiscard]] std::unique_ptr<VelmoraApp> makeApp()
    {
        AppServices services { clock, boxes ? *boxes : prompter, lock, files, power, autostart, urls, chooser,
            &sleepMonitor, sounds, dir.path(), dir.path(), password };
        services.instanceChannel = &channel;
        services.trayAvailability = &tray;
        services.secretStore = secrets;
        return std::make_unique<VelmoraApp>(std::move(services));
    }

    // Creates the program (kept in `app`) and runs its start-up.
    VelmoraApp::Start start(const QStringList &arguments = {})
    {
        app = makeApp();
        return app->start(arguments);
    }

    // The reminder windows on screen.
    [[nodiscard]] static QList<FormRing *> rings()
    {
        QList<FormRing *> out;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *ring = qobject_cast<FormRing *>(w); ring && ring->isVisible())
                out.append(ring);
        }
        return out;
    }

    AppDirFixture dir;
    ManualClock clock;
    RecordingPrompter prompter;
    // When set before the start, the message boxes go here instead of the recorder.
    Prompter *boxes = nullptr;
    LockFileInstanceLock lock { dir.path() };
    RecordingOpener files;
    RecordingPower power;
    // The desktop's autostart folder stays untouched.
    XdgAutostart autostart { dir.filePath(QStringLiteral("autostart/velmora.desktop")) };
    RecordingUrlOpener urls;
    AnsweringFileChooser chooser;
    // Emits what logind would, when a test says so.
    SleepMonitor sleepMonitor;
    FakeInstanceChannel channel;
    FakeTray tray;
    QByteArray password = testPassword();
    // When set before the start: the desktop's keyring (the sync password, the store's own key).
    SecretStore *secrets = nullptr;
    // Empty: the reminders ring silently.
    SoundOutputFactory sounds;
    std::unique_ptr<VelmoraApp> app;
};

} // namespace velmora::test
