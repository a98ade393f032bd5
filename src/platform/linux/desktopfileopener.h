#pragma once

#include "platform/fileopener.h"

namespace velmora {

// Opens files through the desktop's associations (xdg-open and friends, via Qt).
class DesktopFileOpener final : public FileOpener {
public:
    void open(const QString &path) override;
};

} // namespace velmora
