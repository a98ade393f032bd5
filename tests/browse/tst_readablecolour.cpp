// Text colours that read on their background: the WCAG contrast against published values, and
// the shade a status colour takes on a band where it would not read.

#include "browse/readablecolour.h"

#include <QTest>

#include <algorithm>
#include <tuple>

using namespace velmora;

Q_DECLARE_METATYPE(velmora::Rgb)

namespace {

const Rgb Black { 0, 0, 0 };
const Rgb White { 255, 255, 255 };
const Rgb Azure { 0, 173, 255 };

} // namespace

class TestReadableColour : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void knownContrasts_data();
    void knownContrasts();
    void shadeThatReads_data();
    void shadeThatReads();
};

void TestReadableColour::knownContrasts_data()
{
    QTest::addColumn<Rgb>("a");
    QTest::addColumn<Rgb>("b");
    QTest::addColumn<double>("expected");

    QTest::newRow("black on white") << Black << White << 21.0;
    QTest::newRow("white on black, either way round") << White << Black << 21.0;
    QTest::newRow("#767676 on white, the lightest grey at 4.5") << Rgb { 0x76, 0x76, 0x76 } << White << 4.54;
    QTest::newRow("#777777 on white, just short") << Rgb { 0x77, 0x77, 0x77 } << White << 4.48;
    QTest::newRow("pure blue on white") << Rgb { 0, 0, 255 } << White << 8.59;
    QTest::newRow("a colour on itself") << Azure << Azure << 1.0;
}

void TestReadableColour::knownContrasts()
{
    QFETCH(Rgb, a);
    QFETCH(Rgb, b);
    QFETCH(double, expected);
    QVERIFY2(qAbs(contrastRatio(a, b) - expected) < 0.01, qPrintable(QString::number(contrastRatio(a, b))));
}

void TestReadableColour::shadeThatReads_data()
{
    QTest::addColumn<Rgb>("colour");
    QTest::addColumn<Rgb>("background");
    QTest::addColumn<bool>("kept");

    QTest::newRow("black on azure is kept") << Black << Azure << true;
    QTest::newRow("grey on azure darkens") << Rgb { 125, 125, 125 } << Azure << false;
    QTest::newRow("light blue on azure darkens") << Rgb { 125, 125, 255 } << Azure << false;
    QTest::newRow("blue on azure darkens") << Rgb { 0, 0, 255 } << Azure << false;
    QTest::newRow("white on azure (a dark theme's text)") << White << Azure << false;
    QTest::newRow("dark grey on navy lightens") << Rgb { 90, 90, 90 } << Rgb { 0, 0, 80 } << false;
    QTest::newRow("blue on white is kept") << Rgb { 0, 0, 255 } << White << true;
}

void TestReadableColour::shadeThatReads()
{
    QFETCH(Rgb, colour);
    QFETCH(Rgb, background);
    QFETCH(bool, kept);

    const Rgb shade = readableOn(colour, background);
    QVERIFY2(contrastRatio(shade, background) >= ReadableContrast,
        qPrintable(QString::number(contrastRatio(shade, background))));
    QCOMPARE(shade == colour, kept);
    if (kept)
        return;
    // The same hue, only darker or lighter: the channels keep their order.
    const auto order = [](Rgb c) { return std::tuple(c.red < c.blue, c.green < c.blue, c.red < c.green); };
    if (colour.red != colour.green || colour.green != colour.blue)
        QCOMPARE(order(shade), order(colour));
    // And no further from the colour than it needs to be: a step back would not read. (A step
    // moves no channel by more than 4.)
    const bool darker = relativeLuminance(shade) < relativeLuminance(colour);
    const auto back = [darker](int shadeChannel, int colourChannel) {
        return shadeChannel == colourChannel ? shadeChannel : std::clamp(shadeChannel + (darker ? 4 : -4), 0, 255);
    };
    const Rgb lessMixed { back(shade.red, colour.red), back(shade.green, colour.green), back(shade.blue, colour.blue) };
    QVERIFY(contrastRatio(lessMixed, background) < ReadableContrast);
}

QTEST_GUILESS_MAIN(TestReadableColour)
#include "tst_readablecolour.moc"
