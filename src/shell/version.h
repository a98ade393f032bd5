#pragma once

#include <QStringView>

namespace velmora {

// Build number and version text of this release.
inline constexpr QStringView CurrentBuild = u"1002";
inline constexpr QStringView VersionText = u"1.02";
// The name of the installed desktop entry, icon and AppStream file.
inline constexpr QStringView ApplicationId = u"net.velmora.Velmora";

} // namespace velmora
