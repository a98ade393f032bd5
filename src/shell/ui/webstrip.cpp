#include "shell/ui/webstrip.h"

#include "ui/skin/skinbehaviours.h"

#include <QImage>
#include <QScrollBar>
#include <QTextDocument>

namespace velmora {

WebStrip::WebStrip(UrlOpener &opener, QWidget *parent)
    : QTextBrowser(parent)
    , m_opener(opener)
{
    setObjectName(QStringLiteral("WebBrowser1"));
    setFixedSize(twipsToPixels(WidthTwips), twipsToPixels(HeightTwips));
    move(twipsToPixels(LeftTwips), twipsToPixels(ParkedTopTwips));
    // Parked above the window it is out of sight: Tab must not lead the keyboard there.
    setFocusPolicy(Qt::NoFocus);
    // The page's own look: no frame and no scroll bars around it.
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Links never navigate inside the strip; they go to the browser through openLink.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &WebStrip::openLink);
    connect(&m_fetch, &SiteFetch::finished, this, [this](const QByteArray &body, const QString &contentType) {
        const bool ok = !body.isEmpty();
        if (ok)
            showPage(decodeFetchedText(body, contentType, true), m_page);
        Q_EMIT pageLoaded(ok);
    });
}

void WebStrip::showBlank()
{
    m_fetch.cancel();
    m_page.clear();
    clear();
    document()->setBaseUrl(QUrl());
}

void WebStrip::load(const QUrl &page, std::chrono::milliseconds limit)
{
    showBlank();
    m_page = page;
    m_fetch.start(page, limit, PageMaxBytes);
}

void WebStrip::showPage(const QString &html, const QUrl &page)
{
    m_page = page;
    document()->setBaseUrl(page);
    setHtml(html);
    verticalScrollBar()->setValue(0);
}

bool WebStrip::reveal(qint16 webStripFlag)
{
    if (!webStripRevealed(webStripFlag))
        return false;
    move(twipsToPixels(LeftTwips), twipsToPixels(RevealedTopTwips));
    // In view, its links are reached by Tab like the window's buttons.
    setFocusPolicy(Qt::StrongFocus);
    return true;
}

QVariant WebStrip::loadResource(int type, const QUrl &name)
{
    Q_UNUSED(name)
    // A page from the network must neither reach back to the site (tracking, size) nor read
    // local files through a file: or relative name. The answer is empty but never null: on a
    // null answer the document reads a local file by itself. A picture is a clear pixel, which
    // keeps the page's layout without the broken-picture mark.
    if (type == QTextDocument::ImageResource) {
        QImage clear(1, 1, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        return clear;
    }
    return QByteArray();
}

void WebStrip::openLink(const QUrl &link)
{
    const QUrl target = document()->baseUrl().resolved(link);
    if (isWebAddress(target))
        m_opener.open(target);
}

} // namespace velmora
