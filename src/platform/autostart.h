#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace velmora {

// The command the autostart entry runs: the program's absolute path and its arguments.
// Kept apart rather than as one command line, so that a path with spaces can never be
// mistaken for a program plus arguments.
struct AutostartCommand {
    QString program;
    QStringList arguments;

    friend bool operator==(const AutostartCommand &, const AutostartCommand &) = default;
};

// The entry the program writes: the executable's absolute path and "/a", the hidden start.
[[nodiscard]] AutostartCommand AutostartValue(const QString &executablePath);
// The same as one line, the path followed by " /a" (for display and a registry backend).
[[nodiscard]] QString autostartText(const AutostartCommand &command);

// Where the autostart entry lives. Failures are reported to the caller, which reads the
// entry back rather than trusting a write.
class AutostartSettings {
public:
    virtual ~AutostartSettings() = default;
    // The stored command; none when there is no entry or it cannot be read.
    [[nodiscard]] virtual std::optional<AutostartCommand> read() const = 0;
    [[nodiscard]] virtual bool write(const AutostartCommand &command) = 0;
    [[nodiscard]] virtual bool remove() = 0;
};

} // namespace velmora
