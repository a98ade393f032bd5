#pragma once

#include <QString>
#include <QStringView>

namespace velmora {

// time.ini in the application directory: UTF-8, section and key names written as they are
// ([安全设置], NuMmu=1). Section and key names match without regard to ASCII letter case.
inline constexpr QStringView SettingsFileName = u"time.ini";

// Reads one key; a missing file, section or key reads as empty.
[[nodiscard]] QString readIniValue(const QString &file, QStringView section, QStringView key);
// Sets one key, keeping every other line of the file; creates file and section when missing.
[[nodiscard]] bool writeIniValue(const QString &file, QStringView section, QStringView key, const QString &value);

// The settings file's reader as the program calls it: only the mode "GET" (any letter case)
// reads; a value beginning with "Failed" reads as empty.
// The file is time.ini in appDir.
[[nodiscard]] QString ReadSetting(QStringView mode, QStringView section, QStringView key, const QString &appDir);
[[nodiscard]] bool WriteSetting(QStringView section, QStringView key, const QString &value, const QString &appDir);

// The first-run marker: empty until the program has been ended once through Exit.
inline constexpr QStringView FirstRunSection = u"安全设置";
inline constexpr QStringView FirstRunKey = u"NuMmu";

} // namespace velmora
