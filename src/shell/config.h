#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace velmora {

// Build number and version text of this release.
inline constexpr QStringView CurrentBuild = u"1002";
inline constexpr QStringView VersionText = u"1.02";

// The password the store is keyed with unless VELMORA_DB_PASSWORD says otherwise. It is a
// setting: never log or show it.
inline constexpr QStringView DefaultDatabasePassword = u"KW_BrassLanternOP";

// The application directory: VELMORA_HOME when set, else the executable's directory.
[[nodiscard]] QString applicationDirectory();
[[nodiscard]] QByteArray databasePassword();

} // namespace velmora
