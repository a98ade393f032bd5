#include "shell/ui/formabout.h"

#include "shell/updatecheck.h"
#include "ui/skin/skinbehaviours.h"
#include "ui/skin/skinpictures.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>

namespace velmora {

namespace {

// The home page as the link shows it: host and path, without the scheme.
QString linkText(const QUrl &homePage)
{
    if (!isWebAddress(homePage))
        return {};
    QString text = homePage.toDisplayString(QUrl::RemoveScheme | QUrl::RemoveUserInfo).mid(2);
    if (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

} // namespace

FormAbout::FormAbout(const QString &versionText, const QUrl &homePage, UrlOpener &opener, QWidget *owner)
    : QDialog(owner)
    , m_homePage(homePage)
    , m_opener(opener)
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
        | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(u"Velmora " + versionText);
    setFixedSize(twipsToPixels(WidthTwips), twipsToPixels(HeightTwips));

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picabout"));
    picture->setGeometry(twipsRect(240, 120, 6495, 3375));
    picture->setAutoFillBackground(true);
    QPalette background = picture->palette();
    background.setColor(QPalette::Window, QColor(55, 128, 217));
    picture->setPalette(background);
    picture->setPixmap(skinPixmap(QStringLiteral(":/skin/about_picture.svg"), picture->size(), devicePixelRatioF()));

    // The band with its globe only where there is a link to show on it.
    const QString shown = linkText(m_homePage);
    if (!shown.isEmpty()) {
        auto *band = new QLabel(this);
        band->setObjectName(QStringLiteral("linkband"));
        band->setGeometry(picture->x() + 8, picture->y() + 195, 177, 17);
        band->setPixmap(skinPixmap(QStringLiteral(":/skin/about_link_band.svg"), band->size(), devicePixelRatioF()));
    }

    // Transparent, over the link band; the text starts after the band's globe.
    m_link = new QLabel(this);
    m_link->setObjectName(QStringLiteral("lblink"));
    m_link->setGeometry(twipsRect(360, 3060, 2655, 225));
    m_link->setContentsMargins(18, 0, 4, 0);
    m_link->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = m_link->font();
    font.setPixelSize(11);
    m_link->setFont(font);
    QPalette text = m_link->palette();
    text.setColor(QPalette::WindowText, Qt::white);
    m_link->setPalette(text);
    m_link->setText(m_link->fontMetrics().elidedText(shown, Qt::ElideRight, m_link->contentsRect().width()));
    m_link->setToolTip(shown);
    HandCursor(m_link);
    m_link->installEventFilter(this);
    m_link->raise();

    // Centred on the screen of the owner; placed here so the dialog keeps this place.
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

FormAbout *FormAbout::Mabout(const QString &versionText, const QUrl &homePage, UrlOpener &opener, QWidget *owner)
{
    static QPointer<FormAbout> shown;
    if (!shown) {
        shown = new FormAbout(versionText, homePage, opener, owner);
        shown->setAttribute(Qt::WA_DeleteOnClose);
    }
    shown->show();
    shown->raise();
    shown->activateWindow();
    return shown;
}

bool FormAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_link)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_linkPressed = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        break;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const bool click = m_linkPressed && mouse->button() == Qt::LeftButton
            && m_link->rect().contains(mouse->position().toPoint());
        m_linkPressed = false;
        if (click && isWebAddress(m_homePage))
            m_opener.open(m_homePage);
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace velmora
