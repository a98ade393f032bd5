#pragma once

#include "platform/autostart.h"
#include "platform/prompter.h"
#include "platform/uitext.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace velmora {

inline constexpr QStringView AutostartOffQuestion = u"" QT_TRANSLATE_NOOP(
    "velmora", "取消智能运行功能后，您以后需要每天手动运行软件，Velmora才能为您进行任务安排，确定吗？");

// Asked once, at the first start, before anything is written to the desktop's autostart folder.
inline constexpr QStringView AutostartFirstRunQuestion = u"" QT_TRANSLATE_NOOP("velmora",
    "要开启智能运行吗？开启后，每次登录时Velmora都会在托盘中自动启动，按时为您进行任务安排。以后可以随时在托盘菜单"
    "的“智能运行”中更改。");

// The tray item "智能运行(&K)": its tick mirrors the stored entry as read back.
class AutostartSwitch {
public:
    AutostartSwitch(AutostartSettings &settings, AutostartCommand value, Prompter &prompter);

    // On exactly when the stored command equals the value. The tick at start-up.
    [[nodiscard]] bool isOn() const;
    // The Mauto command: a ticked item asks before removing the entry, an unticked one writes
    // it. Returns the new tick, read back, so a refused change shows the truth.
    [[nodiscard]] bool Mauto(bool ticked);
    // First run (marker NuMmu empty in time.ini of appDir): asks whether autostart is to be
    // switched on, and switches it on for Yes; an entry that is already on is left without a
    // question. Returns the new tick, or none when the program has run before. The answer is
    // remembered by rememberFirstRun(), once it is known to be the user's.
    [[nodiscard]] std::optional<bool> firstRun(const QString &appDir);
    // Writes the first-run marker at once, so that the choice holds however the run ends.
    [[nodiscard]] static bool rememberFirstRun(const QString &appDir);

private:
    AutostartSettings &m_settings;
    AutostartCommand m_value;
    Prompter &m_prompter;
};

} // namespace velmora
