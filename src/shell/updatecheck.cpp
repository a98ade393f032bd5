#include "shell/updatecheck.h"

#include "shell/version.h"
#include "store/inifile.h"

#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

QByteArray charsetOf(const QString &contentType)
{
    for (QStringView part : QStringView(contentType).split(u';')) {
        part = part.trimmed();
        if (!part.startsWith(u"charset=", Qt::CaseInsensitive))
            continue;
        QStringView name = part.mid(8).trimmed();
        if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
            name = name.mid(1, name.size() - 2);
        return name.toLatin1();
    }
    return {};
}

} // namespace

QUrl webAddress(QStringView text)
{
    const QUrl url(text.trimmed().toString());
    return isWebAddress(url) ? url : QUrl();
}

QUrl siteSetting(const QString &appDir, QStringView key)
{
    return webAddress(ReadSetting(u"GET", NetworkSection, key, appDir));
}

QUrl siteFileUrl(const QUrl &base, QStringView fileName)
{
    if (!isWebAddress(base))
        return {};
    QUrl folder = base;
    folder.setQuery(QString());
    folder.setFragment(QString());
    if (!folder.path().endsWith(u'/'))
        folder.setPath(folder.path() + u'/');
    return folder.resolved(QUrl(fileName.toString()));
}

double leadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    QString number;
    bool point = false;
    bool digits = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            number += c;
            digits = true;
        } else if (c == u'.' && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
    }
    return digits ? number.toDouble() : 0.0;
}

qint16 webStripFlagOf(QStringView versionText)
{
    // Halves go to the even neighbour, as the conversion to a whole number always has.
    const double whole = std::nearbyint(leadingNumber(versionText));
    if (!(whole >= -32768.0 && whole <= 32767.0))
        return 0;
    return static_cast<qint16>(whole);
}

QString updateQuestion(double version)
{
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return QCoreApplication::translate("velmora", "Velmora已经推出了更新版本 %1，现在需要下载更新吗？")
        .arg(locale.toString(version, 'g', QLocale::FloatingPointShortest));
}

void Mupdate(UpdateSite site, QStringView versionText, Prompter &prompter, UrlOpener &opener)
{
    switch (site) {
    case UpdateSite::NotSet:
        prompter.inform(PromptIcon::Information, uiText(NoUpdateSiteMessage), uiText(UpdateCheckTitle));
        return;
    case UpdateSite::Fetching:
        prompter.inform(PromptIcon::Information, uiText(UpdateSitePendingMessage), uiText(UpdateCheckTitle));
        return;
    case UpdateSite::Silent:
        prompter.inform(PromptIcon::Exclamation, uiText(UpdateSiteSilentMessage), uiText(UpdateCheckTitle));
        return;
    case UpdateSite::Read:
        break;
    }
    const double version = leadingNumber(versionText);
    if (!(version > CurrentBuild.toDouble())) {
        prompter.inform(PromptIcon::Information, uiText(NoUpdateMessage), uiText(UpdateCheckTitle));
        return;
    }
    if (prompter.ask(PromptIcon::Question, updateQuestion(version), uiText(UpdateCheckTitle)) != PromptAnswer::Yes)
        return;
    // The address is what is left once the number and its bar are taken out.
    QString address = versionText.toString();
    address.remove(QString::number(version, 'g', QLocale::FloatingPointShortest) + u'|');
    const QUrl url = webAddress(address);
    if (!url.isEmpty())
        opener.open(url);
}

QString decodeFetchedText(const QByteArray &body, const QString &contentType, bool html)
{
    if (const QByteArray charset = charsetOf(contentType); !charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    if (html) {
        QStringDecoder decoder = QStringDecoder::decoderForHtml(body);
        if (decoder.isValid())
            return decoder.decode(body);
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    return decoder.decode(body);
}

SiteFetch::SiteFetch(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, &SiteFetch::fail);
}

SiteFetch::~SiteFetch()
{
    cancel();
}

void SiteFetch::start(const QUrl &url, std::chrono::milliseconds limit, qint64 maxBytes)
{
    cancel();
    m_running = true;
    m_body.clear();
    m_maxBytes = maxBytes;
    if (!isWebAddress(url)) {
        // Refused, but reported like every other ending, from the event loop.
        m_limit.start(0);
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    m_reply = m_manager->get(request);
    // Unset, the network thread reads everything the server sends into memory before the body
    // below is ever looked at: gigabytes from a server that never stops.
    m_reply->setReadBufferSize(std::min(ReadAheadBytes, maxBytes + 1));
    connect(m_reply, &QIODevice::readyRead, this, [this] { (void)takeArrived(); });
    connect(m_reply, &QNetworkReply::finished, this, &SiteFetch::replyFinished);
    // The whole transfer, not only the silence between packets: a trickling server is cut off too.
    m_limit.start(limit);
}

void SiteFetch::cancel()
{
    m_limit.stop();
    m_running = false;
    if (QNetworkReply *reply = std::exchange(m_reply, nullptr)) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

bool SiteFetch::takeArrived()
{
    // One byte past the cap is proof enough; more is never taken.
    m_body += m_reply->read(m_maxBytes + 1 - m_body.size());
    if (m_body.size() <= m_maxBytes)
        return true;
    fail();
    return false;
}

void SiteFetch::replyFinished()
{
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        fail();
        return;
    }
    if (!takeArrived())
        return;
    const QString contentType = m_reply->header(QNetworkRequest::ContentTypeHeader).toString();
    const QByteArray body = std::exchange(m_body, QByteArray());
    cancel();
    Q_EMIT finished(body, contentType);
}

void SiteFetch::fail()
{
    cancel();
    m_body.clear();
    Q_EMIT finished({}, {});
}

VersionCheck::VersionCheck(QObject *parent)
    : QObject(parent)
{
    connect(&m_fetch, &SiteFetch::finished, this, [this](const QByteArray &body, const QString &contentType) {
        m_text = decodeFetchedText(body, contentType, false);
        m_finished = true;
        Q_EMIT finished();
    });
}

UpdateSite VersionCheck::site() const
{
    if (!isWebAddress(m_base))
        return UpdateSite::NotSet;
    if (!m_finished)
        return UpdateSite::Fetching;
    // A failed fetch and an empty file alike leave nothing to compare.
    return m_text.trimmed().isEmpty() ? UpdateSite::Silent : UpdateSite::Read;
}

void VersionCheck::start(const QUrl &siteBase, std::chrono::milliseconds limit)
{
    m_base = siteBase;
    m_text.clear();
    m_finished = false;
    m_fetch.start(siteFileUrl(siteBase, VersionFileName), limit, VersionFileMaxBytes);
}

} // namespace velmora
