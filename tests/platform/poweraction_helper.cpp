// Requests a power action through the program's factory and prints nothing else. It refuses to
// run unless the dry run is selected, so that running it by hand can never switch anything off.

#include "platform/linux/logindpoweraction.h"

#include <QString>
#include <QtGlobal>

#include <cstring>

int main(int argc, char **argv)
{
    if (qEnvironmentVariable("VELMORA_POWER_ACTION") != u"dry-run" || argc != 2)
        return 2;
    const bool shutdown = std::strcmp(argv[1], "shutdown") == 0;
    velmora::makePowerAction()->request(shutdown ? velmora::PowerKind::Shutdown : velmora::PowerKind::Restart);
    return 0;
}
