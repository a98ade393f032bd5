#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>

#include <optional>

namespace velmora {

// A local wall-clock date-time. The values carry Qt::UTC only so that Qt applies no time-zone
// or daylight-saving rule to them: schedules are kept on the wall clock, and 02:30 must stay
// 02:30 whatever the zone does that night. Use makeWallTime() and wallTimeFromLocal() to
// build them.
using WallTime = QDateTime;

[[nodiscard]] WallTime makeWallTime(QDate date, QTime time);
[[nodiscard]] WallTime wallTimeFromLocal(const QDateTime &local);

// Stored text forms: YYYY-MM-DD, HH:MM and YYYY-MM-DD HH:MM:SS.
[[nodiscard]] QString dateText(QDate date);
[[nodiscard]] QString timeText(QTime time);
[[nodiscard]] QString timeTextWithSeconds(QTime time);
[[nodiscard]] QString dateTimeText(const WallTime &time);
// The date as the windows show it: 2024年03月05日, or as the translation writes it.
[[nodiscard]] QString chineseDateText(QDate date);

// Readers accept the stored forms and the looser forms users and older rows may hold:
// one-digit month, day and hour, "/" between date parts, and a time with or without seconds.
[[nodiscard]] std::optional<QDate> parseDate(QStringView text);
[[nodiscard]] std::optional<QTime> parseTime(QStringView text);
// A date alone reads as midnight of that day.
[[nodiscard]] std::optional<WallTime> parseDateTime(QStringView text);

// Boundaries crossed from a to b: positive when b is later. Minutes and hours count
// boundaries (both ends truncated), days count calendar dates, seconds whole seconds.
[[nodiscard]] qint64 MinuteSpan(const WallTime &a, const WallTime &b);
[[nodiscard]] qint64 HourSpan(const WallTime &a, const WallTime &b);
[[nodiscard]] qint64 DaySpan(const WallTime &a, const WallTime &b);
[[nodiscard]] qint64 DaySpan(QDate a, QDate b);
[[nodiscard]] qint64 SecondSpan(const WallTime &a, const WallTime &b);

} // namespace velmora
