#include "platform/autostart.h"

#include <QFileInfo>

namespace velmora {

namespace {

constexpr QStringView HiddenStartArgument = u"/a";

} // namespace

AutostartCommand AutostartValue(const QString &executablePath)
{
    return { QFileInfo(executablePath).absoluteFilePath(), { HiddenStartArgument.toString() } };
}

QString autostartText(const AutostartCommand &command)
{
    QStringList parts { command.program };
    parts += command.arguments;
    return parts.join(u' ');
}

} // namespace velmora
