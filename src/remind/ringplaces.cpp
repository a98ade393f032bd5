/*
 * Works out screen positions for reminder windows inside an available area, in whole pixels and
 * with QRect's inclusive right and bottom edges. A lone window is centred. A new window beside
 * others is placed by trying candidate positions built from the edges of the taken windows and of
 * the area. A group can be tiled into centred rows, and a cascade steps diagonally and wraps back
 * near the top left.
 */
#include "remind/ringplaces.h"

#include <algorithm>

namespace velmora {

QPoint centredRingPlace(QSize size, const QRect &area)
{
    return area.center() - QRect(QPoint(), size).center();
}

std::optional<QPoint> freeRingPlace(QSize size, const QRect &area, const QList<QRect> &taken)
{
    const QPoint centred = centredRingPlace(size, area);
    // In line with the centre, right of, left of, below and above each window, along the area's
    // edges; of places as near, the first.
    QList<int> xs { centred.x() };
    QList<int> ys { centred.y() };
    for (const QRect &window : taken) {
        // The candidates lie just past each window's right or left edge with the gap, or in line
        // with its left edge; the +1 turns QRect's inclusive right() into the first free column.
        xs << window.right() + 1 + RingWindowGap << window.left() - RingWindowGap - size.width() << window.left();
        ys << window.top() << window.bottom() + 1 + RingWindowGap << window.top() - RingWindowGap - size.height();
    }
    xs << area.left() << area.right() + 1 - size.width();
    ys << area.top() << area.bottom() + 1 - size.height();
    std::optional<QPoint> best;
    qint64 bestDistance = 0;
    for (const int y : std::as_const(ys)) {
        for (const int x : std::as_const(xs)) {
            const QRect place(QPoint(x, y), size);
            if (!area.contains(place))
                continue;
            // The gap is tested by growing the candidate, so a place that comes within
            // RingWindowGap pixels of a window is refused as well.
            const QRect withGap = place.adjusted(-RingWindowGap, -RingWindowGap, RingWindowGap, RingWindowGap);
            if (std::any_of(
                    taken.cbegin(), taken.cend(), [&](const QRect &window) { return withGap.intersects(window); }))
                continue;
            // Rows before columns: screens are wider than tall, and a row reads oldest first.
            const QPoint off = place.topLeft() - centred;
            // The vertical offset weighs four times as much: with the centre at (0,0), a place 100
            // to the right scores 10000 and one 60 below scores 14400, so the place in the same
            // row wins.
            const qint64 distance = qint64(off.x()) * off.x() + 4 * qint64(off.y()) * off.y();
            if (!best || distance < bestDistance) {
                best = place.topLeft();
                bestDistance = distance;
            }
        }
    }
    return best;
}

std::optional<QList<QPoint>> tiledRingPlaces(QSize size, const QRect &area, int count)
{
    if (count <= 0 || size.isEmpty())
        return QList<QPoint> {};
    // Counts the columns that fit with gaps between them but not after the last: an area 1000 wide
    // with windows 300 wide gives 1008/308 = 3.
    const int columns = std::min(count, (area.width() + RingWindowGap) / (size.width() + RingWindowGap));
    if (columns < 1)
        return std::nullopt;
    const int rows = (count + columns - 1) / columns;
    const int height = rows * size.height() + (rows - 1) * RingWindowGap;
    if (height > area.height())
        return std::nullopt;
    QList<QPoint> places;
    const int top = area.top() + (area.height() - height) / 2;
    for (int row = 0; row < rows; ++row) {
        // A shorter last row is centred too.
        const int inRow = std::min(columns, count - row * columns);
        const int width = inRow * size.width() + (inRow - 1) * RingWindowGap;
        const int left = area.left() + (area.width() - width) / 2;
        for (int column = 0; column < inRow; ++column) {
            places.append(
                QPoint(left + column * (size.width() + RingWindowGap), top + row * (size.height() + RingWindowGap)));
        }
    }
    return places;
}

QPoint cascadedRingPlace(QSize size, const QRect &area, QPoint last)
{
    const QPoint next = last + QPoint(RingCascadeStep, RingCascadeStep);
    if (area.contains(QRect(next, size)))
        return next;
    return area.topLeft() + QPoint(RingCascadeStep, RingCascadeStep) / 2;
}

} // namespace velmora
