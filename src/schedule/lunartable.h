#pragma once

#include <QtGlobal>

#include <array>

namespace velmora {

inline constexpr int LunarTableFirstYear = 1901;
inline constexpr int LunarTableYears = 200;

// Generated from astronomy (seven past months as their almanacs had them) by
// tools/lunar/make_lunar_table.py; the layout is described there.
extern const std::array<quint32, LunarTableYears> LunarTable;

} // namespace velmora
