#pragma once

#include <QString>
#include <QStringView>

namespace velmora {

// time.ini in the application directory: UTF-8, section and key names written as they are
// ([安全设置], NuMmu=1). Section and key names match without regard to ASCII letter case.
inline constexpr QStringView SettingsFileName = u"time.ini";
// A settings file is a few lines. Only a regular file (links followed) up to this size is read;
// anything else in its place (a FIFO, a device, a directory, a huge file) counts as missing and
// is named on standard error.
inline constexpr qint64 SettingsFileMaxBytes = 1024 * 1024;

// One key as read from a settings file.
struct IniRead {
    enum class Outcome {
        Found,
        // No file, section or key.
        Missing,
        // The file cannot be used, or the key holds the mark of a value that could not be read.
        Unreadable,
    };
    Outcome outcome = Outcome::Missing;
    // The value when found.
    QString value;
};

[[nodiscard]] IniRead readIniEntry(const QString &file, QStringView section, QStringView key);
// The value of one key; empty unless it was found.
[[nodiscard]] QString readIniValue(const QString &file, QStringView section, QStringView key);
// Sets one key, keeping every other line of the file; creates file and section when missing.
// An unusable file is left exactly as it is, and the write fails.
[[nodiscard]] bool writeIniValue(const QString &file, QStringView section, QStringView key, const QString &value);

// The settings file's reader as the program calls it: only the mode "GET" (any letter case)
// reads, and only a value found reads as anything but empty. The file is time.ini in appDir.
[[nodiscard]] QString ReadSetting(QStringView mode, QStringView section, QStringView key, const QString &appDir);
[[nodiscard]] bool WriteSetting(QStringView section, QStringView key, const QString &value, const QString &appDir);

// The first-run marker: empty until the first start has asked about autostart and had its answer.
inline constexpr QStringView FirstRunSection = u"安全设置";
inline constexpr QStringView FirstRunKey = u"NuMmu";

} // namespace velmora
