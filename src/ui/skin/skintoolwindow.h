#pragma once

#include <QPixmap>
#include <QWidget>

namespace velmora {

// A small skinned window: a picture over all of it, a title strip across the top that drags
// it, with a bold title and the close picture on the strip, and Esc to close it.
class SkinToolWindow : public QWidget {
    Q_OBJECT

public:
    SkinToolWindow(QWidget *parent, Qt::WindowFlags flags);

protected:
    // Fixes the window's size and draws the SVG skin file `background` over all of it.
    void setSkin(QSize size, const QString &background);
    // The strip (Image1) at `strip`, the title label `titleName` at `titleLeft`, centred on the
    // strip's height, and the close picture at `closeAt`.
    void addTitleStrip(
        const QRect &strip, const QString &titleName, const QString &title, int titleLeft, QPoint closeAt);

    void paintEvent(QPaintEvent *event) override;
    // Esc closes wherever the focus is; the boxes leave it to the window.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPixmap m_background;
};

} // namespace velmora
