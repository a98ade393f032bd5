// Dragging a skinned window by its title strip, and the skinned buttons: their pressed look,
// their keys, and what a screen reader finds.

#include "ui/skin/skinbehaviours.h"
#include "ui/skin/skinpictures.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;

namespace {

struct DragWindow {
    QWidget window;
    QWidget *strip = new QWidget(&window);
    TitleDrag *drag = new TitleDrag(strip, &window);

    explicit DragWindow(QPoint at)
    {
        window.setWindowFlag(Qt::FramelessWindowHint);
        window.resize(200, 100);
        strip->setGeometry(0, 0, 200, 25);
        window.move(at);
        window.show();
    }

    void send(QEvent::Type type, QPointF local, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, local, strip->mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(strip, &event);
    }
    void press(QPointF local, Qt::MouseButton button = Qt::LeftButton)
    {
        send(QEvent::MouseButtonPress, local, button, button);
    }
    void move(QPointF local, Qt::MouseButtons held = Qt::LeftButton)
    {
        send(QEvent::MouseMove, local, Qt::NoButton, held);
    }
    void release(QPointF local, Qt::MouseButton button = Qt::LeftButton)
    {
        send(QEvent::MouseButtonRelease, local, button, Qt::NoButton);
    }
};

} // namespace

class TestSkinBehaviours : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void titleDragFollowsInWholePixels_data();
    void titleDragFollowsInWholePixels();
    void onlyTheLeftButtonDragsUntilReleased();
    void skinButtonPress_data();
    void skinButtonPress();
    void skinButtonKeys_data();
    void skinButtonKeys();
    void accessibleButtons();
};

void TestSkinBehaviours::titleDragFollowsInWholePixels_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPointF>("pressAt");
    QTest::addColumn<QList<QPointF>>("moves"); // pointer within the strip
    QTest::addColumn<QList<QPoint>>("places"); // window after each move

    QTest::newRow("first move does not move")
        << QPoint(300, 200) << QPointF(10, 5) << QList<QPointF> { { 40, 30 } } << QList<QPoint> { { 300, 200 } };
    // The strip travels with the window, so the pointer's offset from the press is kept.
    QTest::newRow("follows from the second move")
        << QPoint(300, 200) << QPointF(10, 5) << QList<QPointF> { { 12, 6 }, { 20, 8 }, { 15, 5 } }
        << QList<QPoint> { { 300, 200 }, { 310, 203 }, { 315, 203 } };
    QTest::newRow("fractions round down")
        << QPoint(300, 200) << QPointF(10, 5) << QList<QPointF> { { 11, 6 }, { 12.6, 7.4 } }
        << QList<QPoint> { { 300, 200 }, { 302, 202 } };
    QTest::newRow("beyond the screen's edge rounds towards minus infinity") << QPoint(0,
        0) << QPointF(10, 5) << QList<QPointF> { { 10, 5 }, { 6.5, 4.5 } } << QList<QPoint> { { 0, 0 }, { -4, -1 } };
}

void TestSkinBehaviours::titleDragFollowsInWholePixels()
{
    QFETCH(QPoint, start);
    QFETCH(QPointF, pressAt);
    QFETCH(QList<QPointF>, moves);
    QFETCH(QList<QPoint>, places);

    DragWindow w(start);
    w.press(pressAt);
    for (qsizetype i = 0; i < moves.size(); ++i) {
        w.move(moves[i]);
        QCOMPARE(w.window.pos(), places[i]);
    }
}

void TestSkinBehaviours::onlyTheLeftButtonDragsUntilReleased()
{
    DragWindow w(QPoint(300, 200));
    QSignalSpy pressed(w.drag, &TitleDrag::pressed);

    w.press(QPointF(10, 5), Qt::RightButton);
    w.move(QPointF(11, 5), Qt::RightButton | Qt::LeftButton);
    w.move(QPointF(30, 25), Qt::RightButton | Qt::LeftButton);
    QCOMPARE(w.window.pos(), QPoint(300, 200));
    w.release(QPointF(30, 25), Qt::RightButton);
    // The window still hears of the press, to come to the top.
    QCOMPARE(pressed.size(), 1);

    w.press(QPointF(10, 5));
    w.move(QPointF(11, 5));
    w.move(QPointF(30, 25));
    QCOMPARE(w.window.pos(), QPoint(320, 220));
    // Without the left button held the pointer is only passing by.
    w.move(QPointF(50, 25), Qt::NoButton);
    QCOMPARE(w.window.pos(), QPoint(320, 220));

    w.release(QPointF(10, 5));
    w.move(QPointF(40, 40));
    w.move(QPointF(50, 50));
    QCOMPARE(w.window.pos(), QPoint(320, 220));
}

void TestSkinBehaviours::skinButtonPress_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("pressedLook");

    QTest::newRow("left") << Qt::LeftButton << true;
    QTest::newRow("right") << Qt::RightButton << false;
    QTest::newRow("middle") << Qt::MiddleButton << false;
}

void TestSkinBehaviours::skinButtonPress()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, pressedLook);

    QWidget window;
    auto *face = new QLabel(&window);
    face->setGeometry(120, 168, 78, 23);
    auto *caption = new QLabel(QStringLiteral("签收关闭"), &window);
    caption->setGeometry(face->geometry());
    setCaptionColour(caption, SkinBlue);
    auto *area = new SkinClickArea(caption->text(), &window);
    area->setGeometry(face->geometry());
    auto *press = new SkinButtonPress(area, face, caption);
    QSignalSpy clicked(press, &SkinButtonPress::clicked);
    window.show();

    QTest::mousePress(area, button, {}, QPoint(5, 5));
    QCOMPARE(face->pos(), pressedLook ? QPoint(121, 169) : QPoint(120, 168));
    QCOMPARE(caption->palette().color(QPalette::WindowText), pressedLook ? SkinGreen : SkinBlue);
    QCOMPARE(clicked.size(), 0);

    QTest::mouseRelease(area, button, {}, QPoint(5, 5));
    QCOMPARE(face->pos(), QPoint(120, 168));
    QCOMPARE(caption->palette().color(QPalette::WindowText), SkinBlue);
    QCOMPARE(clicked.size(), pressedLook ? 1 : 0);
}

void TestSkinBehaviours::skinButtonKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("clicks");

    QTest::newRow("Space") << int(Qt::Key_Space) << true;
    QTest::newRow("Return") << int(Qt::Key_Return) << true;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    QTest::newRow("a letter") << int(Qt::Key_A) << false;
}

void TestSkinBehaviours::skinButtonKeys()
{
    QFETCH(int, key);
    QFETCH(bool, clicks);

    QWidget window;
    const SkinButton button = makeSkinButton(&window, 3, QRect(120, 168, 78, 23), QStringLiteral("签收关闭"));
    QSignalSpy clicked(button.press, &SkinButtonPress::clicked);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    button.clickArea->setFocus();

    if (key == Qt::Key_Space) {
        // Held down, it looks pressed, as under the mouse; the click comes with the release.
        QTest::keyPress(button.clickArea, Qt::Key_Space);
        QCOMPARE(button.face->pos(), QPoint(121, 169));
        QCOMPARE(clicked.size(), 0);
        QTest::keyRelease(button.clickArea, Qt::Key_Space);
    } else {
        QTest::keyClick(button.clickArea, Qt::Key(key));
    }
    QTRY_COMPARE(clicked.size(), clicks ? 1 : 0);
    QTRY_COMPARE(button.face->pos(), QPoint(120, 168));
}

// Every picture that acts as a button is a push button for a screen reader, named, with the
// press action, and pressing it through that action clicks it.
void TestSkinBehaviours::accessibleButtons()
{
    QWidget window;
    const SkinButton skin = makeSkinButton(&window, 2, QRect(10, 10, 78, 23), QStringLiteral("稍后提醒"));
    auto *picture = new PictureButton(SkinPicture::Minimise, QSize(14, 13), QStringLiteral("最小化"), &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const struct {
        QAbstractButton *button;
        QString name;
    } cases[] = { { skin.clickArea, QStringLiteral("稍后提醒") }, { picture, QStringLiteral("最小化") } };
    for (const auto &c : cases) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(c.button);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Button);
        QCOMPARE(face->text(QAccessible::Name), c.name);
        QVERIFY(face->state().focusable);
        QAccessibleActionInterface *actions = face->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QSignalSpy clicked(c.button, &QAbstractButton::clicked);
        actions->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(clicked.size(), 1);
    }
    // The face under the click area is the button's look, not an unnamed picture.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(skin.face);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::Pane);
}

QTEST_MAIN(TestSkinBehaviours)
#include "tst_skinbehaviours.moc"
