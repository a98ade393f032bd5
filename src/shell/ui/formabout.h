#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;

namespace velmora {

class UrlOpener;

// The About box: the program's picture with its version in the caption, and a link to the
// maker's home page. Fixed size, no minimise or maximise button, closed by Esc.
class FormAbout : public QDialog {
    Q_OBJECT

public:
    static constexpr int WidthTwips = 6945;
    static constexpr int HeightTwips = 3660;

    // `homePage` is opened by the link when it is a web address; an empty one opens nothing.
    FormAbout(const QString &versionText, const QUrl &homePage, UrlOpener &opener, QWidget *owner = nullptr);

    // The tray item "关于Velmora(&T)...": shows the About box modeless, owned by `owner`,
    // raising the one already open instead of opening a second. Deleted when closed.
    static FormAbout *Mabout(const QString &versionText, const QUrl &homePage, UrlOpener &opener, QWidget *owner);

    [[nodiscard]] QLabel *link() const { return m_link; }
    [[nodiscard]] QUrl homePage() const { return m_homePage; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QUrl m_homePage;
    UrlOpener &m_opener;
    QLabel *m_link = nullptr;
    bool m_linkPressed = false;
};

} // namespace velmora
