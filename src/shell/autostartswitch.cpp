#include "shell/autostartswitch.h"

#include "store/inifile.h"

#include <utility>

namespace velmora {

AutostartSwitch::AutostartSwitch(AutostartSettings &settings, AutostartCommand value, Prompter &prompter)
    : m_settings(settings)
    , m_value(std::move(value))
    , m_prompter(prompter)
{
}

bool AutostartSwitch::isOn() const
{
    return m_settings.read() == m_value;
}

bool AutostartSwitch::Mauto(bool ticked)
{
    if (ticked) {
        if (m_prompter.ask(PromptIcon::Question, uiText(AutostartOffQuestion)) == PromptAnswer::Yes)
            (void)m_settings.remove();
    } else {
        (void)m_settings.write(m_value);
    }
    return isOn();
}

std::optional<bool> AutostartSwitch::firstRun(const QString &appDir)
{
    if (!ReadSetting(u"GET", FirstRunSection, FirstRunKey, appDir).isEmpty())
        return std::nullopt;
    if (isOn())
        return true;
    // The desktop starts the program at every login from now on: the user says so first.
    if (m_prompter.ask(PromptIcon::Question, uiText(AutostartFirstRunQuestion)) != PromptAnswer::Yes)
        return isOn();
    return Mauto(false);
}

bool AutostartSwitch::rememberFirstRun(const QString &appDir)
{
    return WriteSetting(FirstRunSection, FirstRunKey, QStringLiteral("1"), appDir);
}

} // namespace velmora
