#pragma once

// Keys pressed on the test's X display through XTest (xdotool), as a keyboard would press them:
// they go to whichever window the window manager has given the keyboard, and nothing reaches a
// widget the user could not reach. For tests on a desktop of their own (support/testdesktop.h).

#include "support/dbusmock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStringList>
#include <QWidget>

namespace velmora::test {

// Why keys cannot be pressed here, or an empty string.
inline QString xdotoolMissing()
{
    return QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()
        ? QStringLiteral("xdotool is not installed")
        : QString();
}

// Runs xdotool with the event loop going on, so that the program takes the keys as they come.
// The error, or an empty string once the X server has all the keys.
inline QString runXdotool(const QStringList &arguments)
{
    QProcess xdotool;
    xdotool.setProcessChannelMode(QProcess::MergedChannels);
    QSignalSpy finished(&xdotool, &QProcess::finished);
    startBoundToTest(xdotool, QStandardPaths::findExecutable(QStringLiteral("xdotool")), arguments);
    if (!xdotool.waitForStarted() || (xdotool.state() != QProcess::NotRunning && !finished.wait(60000))) {
        stopProcess(xdotool);
        return QStringLiteral("xdotool did not finish: ") + xdotool.errorString();
    }
    if (xdotool.exitStatus() != QProcess::NormalExit || xdotool.exitCode() != 0)
        return QStringLiteral("xdotool failed: ") + QString::fromLocal8Bit(xdotool.readAll());
    return {};
}

// Presses each key in turn ("ctrl+n", "Return", "shift+F10": xdotool's names).
inline QString pressKeys(const QStringList &keys)
{
    return runXdotool(QStringList { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40") } + keys);
}

// Types ASCII text key by key (other characters depend on the keyboard map).
inline QString typeText(const QString &text)
{
    return runXdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text });
}

// Counts the key releases the program receives, each once however far it travels up the widgets:
// the proof that a key was taken and handled, where a key that must do nothing leaves nothing
// else to wait for.
class KeyReleases final : public QObject {
public:
    KeyReleases() { QCoreApplication::instance()->installEventFilter(this); }

    [[nodiscard]] int count() const { return int(m_seen.size()); }
    // The window each release was delivered in, in order.
    [[nodiscard]] QList<QPointer<QWidget>> windows() const { return m_windows; }
    [[nodiscard]] QList<int> keys() const
    {
        QList<int> out;
        for (const auto &seen : m_seen)
            out.append(seen.second);
        return out;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease && watched->isWidgetType()) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const std::pair<quint64, int> seen { key->timestamp(), key->key() };
            if (!key->isAutoRepeat() && !m_seen.contains(seen)) {
                m_seen.append(seen);
                m_windows.append(static_cast<QWidget *>(watched)->window());
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QList<std::pair<quint64, int>> m_seen;
    QList<QPointer<QWidget>> m_windows;
};

} // namespace velmora::test
