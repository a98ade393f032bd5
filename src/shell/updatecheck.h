#pragma once

#include "platform/prompter.h"
#include "platform/uitext.h"
#include "platform/urlopener.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <QTimer>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;

namespace velmora {

// The maker's site, as set in time.ini: [网络设置] UpdateUrl= the folder that holds
// time_ver.txt and time.asp; HomeUrl= the home page the About box links to.
inline constexpr QStringView NetworkSection = u"网络设置";
inline constexpr QStringView UpdateUrlKey = u"UpdateUrl";
inline constexpr QStringView HomeUrlKey = u"HomeUrl";
inline constexpr QStringView VersionFileName = u"time_ver.txt";
inline constexpr QStringView WebStripPageName = u"time.asp";

inline constexpr QStringView UpdateCheckTitle = u"" QT_TRANSLATE_NOOP("velmora", "Velmora - 检查更新");
inline constexpr QStringView NoUpdateMessage = u"" QT_TRANSLATE_NOOP("velmora", "没有检查到可更新的版本！");
inline constexpr QStringView NoUpdateSiteMessage
    = u"" QT_TRANSLATE_NOOP("velmora", "没有设置更新网站（time.ini中[网络设置]的UpdateUrl），无法检查更新。");
inline constexpr QStringView UpdateSiteSilentMessage
    = u"" QT_TRANSLATE_NOOP("velmora", "启动时没有从更新网站取得版本信息（网络不通或网站没有回应），无法检查更新。");
inline constexpr QStringView UpdateSitePendingMessage
    = u"" QT_TRANSLATE_NOOP("velmora", "正在从更新网站取得版本信息，请稍后再试。");

// A slow or dead site holds nothing up for longer than this.
inline constexpr std::chrono::milliseconds FetchTimeLimit { 3000 };
// The version file is a number, a bar and an address; anything larger is not one.
inline constexpr qint64 VersionFileMaxBytes = 64 * 1024;

// The web address a text names, or an empty QUrl when it names none.
[[nodiscard]] QUrl webAddress(QStringView text);
// A web address set in [网络设置] of time.ini in appDir; empty when unset or not a web address.
[[nodiscard]] QUrl siteSetting(const QString &appDir, QStringView key);
// A file in the site folder `base` (a base without a trailing slash still names a folder).
[[nodiscard]] QUrl siteFileUrl(const QUrl &base, QStringView fileName);

// The numeric prefix of a text: blanks skipped, then digits with at most one decimal point;
// no digits give 0.
[[nodiscard]] double leadingNumber(QStringView text);
// The version text's leading number to the nearest whole number; 0 when it does not fit in
// 16 bits. The web strip is shown only when it is above 0.
[[nodiscard]] qint16 webStripFlagOf(QStringView versionText);
[[nodiscard]] constexpr bool webStripRevealed(qint16 webStripFlag)
{
    return webStripFlag > 0;
}

// What start-up's fetch of the version file came to. Only a version text read from the site
// can say that there is no newer version.
enum class UpdateSite { NotSet, Fetching, Silent, Read };

// The tray item "检查更新(&U)": compares the version text kept from start-up with the build
// number and offers the download address it names; without a text it says why nothing was
// checked. Nothing is fetched here.
void Mupdate(UpdateSite site, QStringView versionText, Prompter &prompter, UrlOpener &opener);
[[nodiscard]] QString updateQuestion(double version);

// Body text of a fetched file: the charset the server names, else (for a page) the one the
// page declares, else UTF-8.
[[nodiscard]] QString decodeFetchedText(const QByteArray &body, const QString &contentType, bool html);

// One GET of an http or https address with a limit on the whole transfer and on its size.
// The size is counted in the bytes that arrive, whatever the headers announce, and the
// network layer reads ahead of them by one small buffer only, so a site that never stops
// sending is cut off at the cap instead of filling memory.
class SiteFetch : public QObject {
    Q_OBJECT

public:
    // How far the network layer may read ahead of the body taken so far.
    static constexpr qint64 ReadAheadBytes = 16 * 1024;

    explicit SiteFetch(QObject *parent = nullptr);
    ~SiteFetch() override;

    // Starts a fetch, dropping one that runs. finished() always comes from the event loop,
    // also when the address is refused at once.
    void start(const QUrl &url, std::chrono::milliseconds limit, qint64 maxBytes);
    // Drops a running fetch without finished().
    void cancel();
    [[nodiscard]] bool isRunning() const { return m_running; }

Q_SIGNALS:
    // An empty body after any failure: refused address, no answer within the limit, an error
    // status, too large.
    void finished(const QByteArray &body, const QString &contentType);

private:
    // Moves what has arrived into the body; false (and the fetch failed) once it passes the cap.
    bool takeArrived();
    void replyFinished();
    void fail();

    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer m_limit;
    QByteArray m_body;
    qint64 m_maxBytes = 0;
    bool m_running = false;
};

// The start-up fetch of time_ver.txt. It runs in the background: start-up goes on, and the
// text arrives (or stays empty) within the time limit, before the web strip's reveal.
class VersionCheck : public QObject {
    Q_OBJECT

public:
    explicit VersionCheck(QObject *parent = nullptr);

    // An empty or non-web base fetches nothing and finishes with an empty text.
    void start(const QUrl &siteBase, std::chrono::milliseconds limit = FetchTimeLimit);
    [[nodiscard]] bool isFinished() const { return m_finished; }
    [[nodiscard]] UpdateSite site() const;

    // Empty until the fetch has finished, and after a failed one.
    [[nodiscard]] QString versionText() const { return m_text; }
    [[nodiscard]] qint16 webStripFlag() const { return webStripFlagOf(m_text); }
    // The page the web strip shows: time.asp beside the version file.
    [[nodiscard]] QUrl webStripPage() const { return siteFileUrl(m_base, WebStripPageName); }

Q_SIGNALS:
    void finished();

private:
    SiteFetch m_fetch;
    QUrl m_base;
    QString m_text;
    bool m_finished = false;
};

} // namespace velmora
