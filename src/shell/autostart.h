#pragma once

#include "shell/prompter.h"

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

// A desktop entry in the user's autostart folder (XDG autostart):
// $XDG_CONFIG_HOME/autostart/velmora.desktop, ~/.config/autostart/ when unset.
class XdgAutostart final : public AutostartSettings {
public:
    explicit XdgAutostart(QString filePath = defaultFilePath());

    [[nodiscard]] static QString defaultFilePath();
    [[nodiscard]] QString filePath() const { return m_filePath; }

    [[nodiscard]] std::optional<AutostartCommand> read() const override;
    [[nodiscard]] bool write(const AutostartCommand &command) override;
    [[nodiscard]] bool remove() override;

private:
    QString m_filePath;
};

// The Exec key of a desktop entry (freedesktop.org desktop-entry rules): quoting of the arguments,
// "%%" for a percent sign, then the escapes of a string value (the text as stored in the file).
[[nodiscard]] QString desktopExecValue(const AutostartCommand &command);
// The reverse, from the text stored in the file; none when the quoting is broken.
[[nodiscard]] std::optional<QStringList> splitDesktopExecValue(QStringView stored);

inline constexpr QStringView AutostartOffQuestion
    = u"取消智能运行功能后，您以后需要每天手动运行软件，Velmora才能为您进行任务安排，确定吗？";

// The tray item "智能运行(&K)": its tick mirrors the stored entry as read back.
class AutostartSwitch {
public:
    AutostartSwitch(AutostartSettings &settings, AutostartCommand value, Prompter &prompter);

    // On exactly when the stored command equals the value. The tick at start-up.
    [[nodiscard]] bool isOn() const;
    // The Mauto command: a ticked item asks before removing the entry, an unticked one writes
    // it. Returns the new tick, read back, so a refused change shows the truth.
    [[nodiscard]] bool Mauto(bool ticked);
    // First run (marker NuMmu empty in time.ini of appDir): the Mauto command with the item
    // still unticked, as it is while the program loads, so autostart is switched on without a
    // question. Returns the new tick, or none when the program has run before.
    [[nodiscard]] std::optional<bool> firstRun(const QString &appDir);

private:
    AutostartSettings &m_settings;
    AutostartCommand m_value;
    Prompter &m_prompter;
};

} // namespace velmora
