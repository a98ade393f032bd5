#include "shell/holidayupdate.h"

#include "platform/clock.h"
#include "platform/privatefiles.h"
#include "schedule/holidayfiles.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace velmora {

HolidayUpdate::HolidayUpdate(const Clock &clock, QString dataDir, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_dataDir(std::move(dataDir))
{
    for (int i = 0; i < int(m_fetches.size()); ++i) {
        connect(&m_fetches[i], &SiteFetch::finished, this,
            [this, i](const QByteArray &body, const QString &) { yearFetched(m_firstYear + i, body); });
    }
}

void HolidayUpdate::start(const QUrl &siteBase, std::chrono::milliseconds limit)
{
    for (SiteFetch &fetch : m_fetches)
        fetch.cancel();
    m_base = siteBase;
    m_firstYear = m_clock.now().date().year();
    m_pending = int(m_fetches.size());
    m_changed = false;
    // Side by side: both are done within one limit. A refused address finishes from the event
    // loop like any other failure.
    for (int i = 0; i < int(m_fetches.size()); ++i)
        m_fetches[i].start(fileUrl(m_firstYear + i), limit, HolidayFileMaxBytes);
}

QUrl HolidayUpdate::fileUrl(int year) const
{
    return siteFileUrl(m_base, QString(HolidayFolderName.toString() + u'/' + holidayFileName(year)));
}

void HolidayUpdate::yearFetched(int year, const QByteArray &body)
{
    // An empty body is how every failure ends (no answer, an error status such as 404, too
    // large); the copy there is kept.
    if (!body.isEmpty() && keep(year, body))
        m_changed = true;
    if (--m_pending == 0)
        Q_EMIT finished(m_changed);
}

bool HolidayUpdate::keep(int year, const QByteArray &body) const
{
    const QString path = holidayFilePath(m_dataDir, year);
    if (const std::optional<HolidayFileBytes> copy = readHolidayFile(path);
        copy && copy->error.isEmpty() && copy->bytes == body)
        return false;
    const QByteArray source = fileUrl(year).toEncoded();
    const HolidayFileResult result = parseHolidayFile(body, year);
    if (!result.ok()) {
        std::fprintf(stderr, "velmora: fetched holiday file %s ignored: %s\n", source.constData(),
            result.error.toLocal8Bit().constData());
        return false;
    }
    // Written whole or not at all: a half-written copy would be refused at the next start.
    QSaveFile file(path);
    if (!makePrivateFolder(QDir(m_dataDir).filePath(HolidayFolderName.toString())) || !file.open(QIODevice::WriteOnly)
        || !file.setPermissions(ownerOnly(file.permissions())) || file.write(body) != body.size() || !file.commit()) {
        std::fprintf(stderr, "velmora: fetched holiday file %s not kept: %s cannot be written\n", source.constData(),
            QFile::encodeName(path).constData());
        return false;
    }
    return true;
}

} // namespace velmora
