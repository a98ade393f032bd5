#pragma once

#include "schedule/solarterms.h"

#include <QtGlobal>

#include <array>

namespace velmora {

inline constexpr int SolarTermTableYears = SolarTermLastYear - SolarTermFirstYear + 1;

// Generated from astronomy by tools/lunar/make_solar_term_table.py; the layout is described there.
extern const std::array<quint8, SolarTermCount> SolarTermFirstDay;
extern const std::array<quint64, SolarTermTableYears> SolarTermTable;

} // namespace velmora
