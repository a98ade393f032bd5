#pragma once

#include "platform/autostart.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace velmora {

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

} // namespace velmora
