#pragma once

#include <QUrl>

namespace velmora {

// Opens a web address in the user's browser (platform seam). Only http and https addresses
// are ever opened.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const QUrl &url) = 0;
};

// An absolute http or https address with a host.
[[nodiscard]] bool isWebAddress(const QUrl &url);

} // namespace velmora
