// Where reminder windows go so that every one is seen: beside the others while there is room, laid
// out afresh in rows when there is not, cascaded where even that does not fit.

#include "remind/ringplaces.h"

#include <QTest>

using namespace velmora;

namespace {

constexpr QSize Ring(351, 209);
const QRect Wide(0, 0, 1280, 800);
const QRect Small(0, 0, 800, 600);

// "x,y x,y": readable where a comparison fails.
QString describe(const std::optional<QList<QPoint>> &places)
{
    if (!places)
        return QStringLiteral("none");
    QStringList out;
    for (const QPoint &p : *places)
        out.append(QStringLiteral("%1,%2").arg(p.x()).arg(p.y()));
    return out.join(u' ');
}

QString describe(const std::optional<QPoint> &place)
{
    return place ? describe(QList<QPoint> { *place }) : describe(std::optional<QList<QPoint>>());
}

} // namespace

class TestRingPlaces : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aLoneWindowIsCentred();
    void freePlace_data();
    void freePlace();
    void tiles_data();
    void tiles();
    void cascadeStaysOnTheArea();
};

void TestRingPlaces::aLoneWindowIsCentred()
{
    QCOMPARE(QRect(centredRingPlace(Ring, Wide), Ring).center(), Wide.center());
    QCOMPARE(freeRingPlace(Ring, Wide, {}), centredRingPlace(Ring, Wide));
}

void TestRingPlaces::freePlace_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QList<QRect>>("taken");
    QTest::addColumn<std::optional<QPoint>>("place");

    const QRect centred(centredRingPlace(Ring, Wide), Ring);
    // In the same row, to the right of the first, the gap between.
    QTest::newRow("beside the centred one")
        << Wide << QList<QRect> { centred } << std::optional<QPoint>(QPoint(centred.right() + 1 + 8, centred.top()));
    const QRect right(QPoint(centred.right() + 1 + 8, centred.top()), Ring);
    QTest::newRow("then on its other side") << Wide << QList<QRect> { centred, right }
                                            << std::optional<QPoint>(QPoint(centred.left() - 8 - 351, centred.top()));
    // A screen too small for two beside the centred one.
    QTest::newRow("no room") << Small << QList<QRect> { QRect(centredRingPlace(Ring, Small), Ring) }
                             << std::optional<QPoint>();
    // Another area (a second screen, a panel on the left) is respected.
    const QRect offset(1280, 40, 1280, 760);
    QTest::newRow("on an area that does not start at 0")
        << offset << QList<QRect> {} << std::optional<QPoint>(centredRingPlace(Ring, offset));
}

void TestRingPlaces::freePlace()
{
    QFETCH(QRect, area);
    QFETCH(QList<QRect>, taken);
    QFETCH(std::optional<QPoint>, place);

    const std::optional<QPoint> found = freeRingPlace(Ring, area, taken);
    QCOMPARE(describe(found), describe(place));
    if (!found)
        return;
    const QRect window(*found, Ring);
    QVERIFY(area.contains(window));
    for (const QRect &other : std::as_const(taken))
        QVERIFY(!window.intersects(other));
}

void TestRingPlaces::tiles_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<int>("count");
    QTest::addColumn<std::optional<QList<QPoint>>>("places");

    QTest::newRow("two side by side") << Small << 2
                                      << std::optional(QList<QPoint> { QPoint(45, 195), QPoint(404, 195) });
    // Two rows; the shorter one centred.
    QTest::newRow("three in two rows") << Small << 3
                                       << std::optional(
                                              QList<QPoint> { QPoint(45, 87), QPoint(404, 87), QPoint(224, 304) });
    QTest::newRow("three in a row") << Wide << 3
                                    << std::optional(
                                           QList<QPoint> { QPoint(105, 295), QPoint(464, 295), QPoint(823, 295) });
    QTest::newRow("too many") << Small << 5 << std::optional<QList<QPoint>>();
}

void TestRingPlaces::tiles()
{
    QFETCH(QRect, area);
    QFETCH(int, count);
    QFETCH(std::optional<QList<QPoint>>, places);

    const auto tiled = tiledRingPlaces(Ring, area, count);
    QCOMPARE(describe(tiled), describe(places));
    if (!tiled)
        return;
    for (int i = 0; i < tiled->size(); ++i) {
        const QRect window(tiled->at(i), Ring);
        QVERIFY(area.contains(window));
        for (int j = 0; j < i; ++j)
            QVERIFY(!window.intersects(QRect(tiled->at(j), Ring)));
    }
}

void TestRingPlaces::cascadeStaysOnTheArea()
{
    const QPoint next = cascadedRingPlace(Ring, Small, QPoint(100, 100));
    QCOMPARE(next, QPoint(132, 132));
    // Every title strip (25 pixels) stays in sight.
    QVERIFY(next.y() - 100 > 25);
    const QPoint back = cascadedRingPlace(Ring, Small, QPoint(440, 380));
    QVERIFY(Small.contains(QRect(back, Ring)));
}

QTEST_GUILESS_MAIN(TestRingPlaces)
#include "tst_ringplaces.moc"
