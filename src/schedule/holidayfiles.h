#pragma once

#include "schedule/holidaycalendar.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace velmora {

// The official arrangements come as one file per year, holidays/YYYY.json, in the layout
// {"year": 2026, "papers": [...], "days": [{"name": "春节", "date": "2026-02-15", "isOffDay": true}, …]}
// (isOffDay false: a make-up workday). The program ships some under its shipped files; the
// update keeps newer copies under the data folder, and a good copy there wins.
inline constexpr QStringView HolidayFolderName = u"holidays";
// A year's file lists a few dozen days, a few KiB; anything much larger is not one.
inline constexpr qint64 HolidayFileMaxBytes = 256 * 1024;

// "2026.json".
[[nodiscard]] QString holidayFileName(int year);
// <folder>/holidays/2026.json.
[[nodiscard]] QString holidayFilePath(const QString &folder, int year);

// A year's days, or why the file was refused as a whole.
struct HolidayFileResult {
    QList<HolidayDay> days;
    QString error;

    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};

// Checks one file's bytes for the year it is meant to hold: a JSON object whose "year" is that
// year and whose "days" is a non-empty array of days, each with a non-empty name, a date
// YYYY-MM-DD inside the year and a boolean isOffDay, no date twice. Any fault refuses the whole
// file: half an arrangement would turn the missing holidays into working days.
[[nodiscard]] HolidayFileResult parseHolidayFile(const QByteArray &bytes, int year);

// The bytes of a file that may be there; nullopt when nothing is at the path. Only a regular
// file of at most HolidayFileMaxBytes is read (a FIFO would block, a device never end); anything
// else comes back as an error.
struct HolidayFileBytes {
    QByteArray bytes;
    QString error;
};
[[nodiscard]] std::optional<HolidayFileBytes> readHolidayFile(const QString &path);

// The arrangements of every year found in resourceDir/holidays and dataDir/holidays. A year's
// good copy in the data folder wins over the shipped file; a refused file is skipped whole, with
// one line on standard error, and the other folder's file of that year is used if it is good.
[[nodiscard]] HolidayCalendar loadHolidayCalendar(const QString &resourceDir, const QString &dataDir);

} // namespace velmora
