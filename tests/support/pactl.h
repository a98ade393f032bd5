#pragma once

// The test's PulseAudio server (./dev.sh test starts a private one with a null sink), asked
// through pactl.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora::test {

// Runs pactl; none when it fails (no server, no pactl).
inline std::optional<QString> pactl(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral("pactl"), arguments);
    if (!p.waitForFinished(5000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace velmora::test
