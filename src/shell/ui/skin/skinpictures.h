#pragma once

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace velmora {

// The skin's pictures by their resource numbers (101–119), as the windows name them.
[[nodiscard]] QString skinPicturePath(int resource);
// A crisp rendering of an SVG skin file at a logical size, for the screen's pixel ratio.
[[nodiscard]] QPixmap skinPixmap(const QString &path, QSize logicalSize, qreal devicePixelRatio);

// A picture that acts as a button: it shows one of the skin pictures and reports the pointer.
class PictureButton : public QLabel {
    Q_OBJECT

public:
    PictureButton(int resource, QSize size, QWidget *parent = nullptr);

    void setPicture(int resource);
    [[nodiscard]] int picture() const { return m_resource; }

Q_SIGNALS:
    void clicked();
    void hovered();
    void released();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_resource = 0;
    bool m_pressed = false;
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
