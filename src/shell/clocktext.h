#pragma once

#include "platform/wallclock.h"

#include <QString>
#include <QStringView>

namespace velmora {

// 星期一 … 星期日 for Monday … Sunday, translated.
[[nodiscard]] QString weekdayName(QDate date);
// The short date and long time forms of a Chinese desktop: 2024-5-6 and 9:05:12.
[[nodiscard]] QString shortDateText(QDate date);
[[nodiscard]] QString longTimeText(QTime time);

// "Velmora 1.02 - 今天星期一 2024-5-6 9:05:12"
[[nodiscard]] QString clockCaption(QStringView version, const WallTime &now);
// The caption of a day with the time still to fill in: its one place marker left takes
// longTimeText() through QString::arg(), which is all a new second costs.
[[nodiscard]] QString clockCaptionOfDay(QStringView version, QDate date);
// "Velmora:2024-5-6 星期一" and, on a second line, the lunar day: "农历三月廿八".
[[nodiscard]] QString trayTip(const WallTime &now);

} // namespace velmora
