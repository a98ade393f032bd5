#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace velmora {

// The room kept between reminder windows side by side, and the step of a cascade: more than the
// title strip, so that every window's title shows.
inline constexpr int RingWindowGap = 8;
inline constexpr int RingCascadeStep = 32;

// A lone window's place: centred on the area.
[[nodiscard]] QPoint centredRingPlace(QSize size, const QRect &area);

// Where a new window of `size` goes on `area` beside the windows in `taken`, covering none of
// them: the free place nearest the area's centre. None when there is no room.
[[nodiscard]] std::optional<QPoint> freeRingPlace(QSize size, const QRect &area, const QList<QRect> &taken);

// `count` windows of `size` in rows centred on the area, none covering another, in reading
// order. None when they do not fit.
[[nodiscard]] std::optional<QList<QPoint>> tiledRingPlaces(QSize size, const QRect &area, int count);

// One cascade step below and right of `last`; back near the area's top left where the step
// would leave the area.
[[nodiscard]] QPoint cascadedRingPlace(QSize size, const QRect &area, QPoint last);

} // namespace velmora
