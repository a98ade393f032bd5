#include "platform/poweraction.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace velmora {

QStringView powerKindName(PowerKind kind)
{
    return kind == PowerKind::Shutdown ? u"shutdown" : u"restart";
}

void DryRunPowerAction::request(PowerKind kind)
{
    // Straight to the stream: a message handler could reformat or swallow the line that tests
    // and trial runs look for.
    const QByteArray line = "power action: " + powerKindName(kind).toUtf8() + '\n';
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
}

bool powerActionIsDryRun()
{
    return !qEnvironmentVariableIsEmpty("VELMORA_POWER_ACTION");
}

} // namespace velmora
