#pragma once

#include "platform/urlopener.h"

namespace velmora {

// The desktop's web browser, through Qt's desktop services.
class DesktopUrlOpener final : public UrlOpener {
public:
    void open(const QUrl &url) override;
};

} // namespace velmora
