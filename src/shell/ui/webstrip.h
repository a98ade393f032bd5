#pragma once

#include "shell/updatecheck.h"

#include <QTextBrowser>
#include <QUrl>

#include <chrono>

namespace velmora {

// The main window's web strip (WebBrowser1): the page time.asp of the maker's site, shown as
// rich text. Pages are shown, never run: there are no scripts, nothing the page refers to is
// loaded (pictures, style sheets, frames), and a link opens in the user's browser, and only
// when it is a web address. The strip has no border and no scroll bars, and takes the keyboard
// only once revealed.
class WebStrip : public QTextBrowser {
    Q_OBJECT

public:
    // Place and size in the main window, twips. It waits above the window until revealed.
    static constexpr int LeftTwips = 3690;
    static constexpr int ParkedTopTwips = -1000;
    static constexpr int RevealedTopTwips = 600;
    static constexpr int WidthTwips = 5100;
    static constexpr int HeightTwips = 735;
    // A strip's worth of page is a few kilobytes; a larger one is refused as a failed fetch.
    static constexpr qint64 PageMaxBytes = 512 * 1024;

    explicit WebStrip(UrlOpener &opener, QWidget *parent = nullptr);

    // "about:blank": empties the strip and drops a page still being fetched.
    void showBlank();
    // Fetches a page and shows it; the strip stays blank when the fetch fails.
    void load(const QUrl &page, std::chrono::milliseconds limit = FetchTimeLimit);
    // Shows a fetched page; links and names in it are taken relative to `page`.
    void showPage(const QString &html, const QUrl &page);
    [[nodiscard]] QUrl page() const { return m_page; }

    // The five-second reveal: brings the strip into view when the flag is above 0.
    // Returns whether it did.
    bool reveal(qint16 webStripFlag);

    // Nothing is loaded on the page's behalf, remote or local: pictures are a clear pixel,
    // anything else is empty.
    QVariant loadResource(int type, const QUrl &name) override;

Q_SIGNALS:
    // A load() ended; false when nothing could be fetched.
    void pageLoaded(bool ok);

private:
    void openLink(const QUrl &link);

    UrlOpener &m_opener;
    SiteFetch m_fetch;
    QUrl m_page;
};

} // namespace velmora
