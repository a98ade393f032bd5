#pragma once

#include <QString>

namespace velmora {

// Opens a file with the program the desktop associates with it (platform seam). Whether the
// desktop managed is not looked at: a file that cannot be opened is not reported.
class FileOpener {
public:
    virtual ~FileOpener() = default;
    virtual void open(const QString &path) = 0;
};

} // namespace velmora
