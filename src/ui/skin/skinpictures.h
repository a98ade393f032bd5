#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <optional>

namespace velmora {

// The skin's pictures. The numbers are their resource numbers, which stay as they are.
enum class SkinPicture : int {
    MinimiseHover = 101,
    Minimise = 102,
    HideHover = 103,
    Hide = 104,
    SettingsTabSelected = 105,
    ListTab = 106,
    ListTabSelected = 107,
    AddTab = 108,
    AddTabSelected = 109,
    SettingsTab = 110,
    ModifyTabSelected = 111,
    // The six categories in their order, then the prompt to choose one and the temporary one.
    CategoryWork = 112,
    CategoryStudy = 113,
    CategoryLife = 114,
    CategoryEmotion = 115,
    CategoryFun = 116,
    CategoryOther = 117,
    CategoryChoose = 118,
    CategoryTemporary = 119,
};

[[nodiscard]] QString skinPicturePath(SkinPicture picture);
// The picture of category 1 … 6; any other number is the prompt to choose one.
[[nodiscard]] SkinPicture categoryPicture(int category);
// A crisp rendering of an SVG skin file at a logical size, for the screen's pixel ratio.
[[nodiscard]] QPixmap skinPixmap(const QString &path, QSize logicalSize, qreal devicePixelRatio);

// A picture that acts as a button: it shows one of the skin pictures and reports the pointer.
// It is a real button for the keyboard (Tab, Space, Return, Enter, with the focus frame) and for
// screen readers: a push button named `name`, with a press action.
class PictureButton : public QAbstractButton {
    Q_OBJECT

public:
    PictureButton(SkinPicture picture, QSize size, const QString &name, QWidget *parent = nullptr);

    void setPicture(SkinPicture picture);
    [[nodiscard]] SkinPicture picture() const { return *m_picture; }
    [[nodiscard]] QPixmap pixmap() const { return m_pixmap; }

Q_SIGNALS:
    // The pointer moved over the picture.
    void hovered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Empty only while the button is being made.
    std::optional<SkinPicture> m_picture;
    QPixmap m_pixmap;
};

// The close picture of a skinned window: the "over" picture under the pointer, the plain one
// again when the pointer moves on over the window or its title strip; a click closes the window.
class SkinCloseButton : public PictureButton {
    Q_OBJECT

public:
    SkinCloseButton(QWidget *window, QWidget *titleStrip, QPoint position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace velmora
