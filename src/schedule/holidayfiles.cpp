#include "schedule/holidayfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSet>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace velmora {

namespace {

HolidayFileResult refused(QString why)
{
    return { {}, std::move(why) };
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

std::optional<QString> unreadableReason(const struct stat &st)
{
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("a directory");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("not a regular file");
    if (st.st_size > HolidayFileMaxBytes)
        return QStringLiteral("larger than %1 bytes").arg(HolidayFileMaxBytes);
    return std::nullopt;
}

// The years of the files named YYYY.json in a folder; anything else there is not ours.
QList<int> yearsIn(const QString &folder)
{
    static const QRegularExpression yearName(QStringLiteral("^([0-9]{4})\\.json$"));
    QList<int> years;
    const QStringList names
        = QDir(folder).entryList({ QStringLiteral("*.json") }, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (const QRegularExpressionMatch match = yearName.match(name); match.hasMatch())
            years.append(match.captured(1).toInt());
    }
    return years;
}

void reportIgnored(const QString &path, const QString &why)
{
    std::fprintf(stderr, "velmora: holiday file %s ignored: %s\n", QFile::encodeName(path).constData(),
        why.toLocal8Bit().constData());
}

// The folder a path names, the same however it is spelled.
QString sameFolderKey(const QString &folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

QString holidayFileName(int year)
{
    return QStringLiteral("%1.json").arg(year, 4, 10, QLatin1Char('0'));
}

QString holidayFilePath(const QString &folder, int year)
{
    return QDir(folder).filePath(HolidayFolderName.toString() + u'/' + holidayFileName(year));
}

HolidayFileResult parseHolidayFile(const QByteArray &bytes, int year)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return refused(QStringLiteral("not JSON (%1)").arg(parseError.errorString()));
    if (!document.isObject())
        return refused(QStringLiteral("not a JSON object"));
    const QJsonObject file = document.object();
    const QJsonValue yearValue = file.value(u"year");
    if (!yearValue.isDouble() || yearValue.toDouble() != double(year))
        return refused(QStringLiteral("\"year\" is not %1").arg(year));
    const QJsonValue daysValue = file.value(u"days");
    if (!daysValue.isArray())
        return refused(QStringLiteral("\"days\" is not an array"));
    const QJsonArray list = daysValue.toArray();
    // Every notice names holidays; an empty list would claim a known year with none in it.
    if (list.isEmpty())
        return refused(QStringLiteral("\"days\" is empty"));

    QList<HolidayDay> days;
    days.reserve(list.size());
    QSet<QDate> seen;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString which = QStringLiteral("day %1").arg(i + 1);
        if (!list.at(i).isObject())
            return refused(which + u" is not an object");
        const QJsonObject day = list.at(i).toObject();
        const QJsonValue nameValue = day.value(u"name");
        const QString name = nameValue.toString().trimmed();
        if (!nameValue.isString() || name.isEmpty())
            return refused(which + u" has no name");
        const QJsonValue dateValue = day.value(u"date");
        const QString dateString = dateValue.toString();
        const QDate date = QDate::fromString(dateString, Qt::ISODate);
        // Exactly YYYY-MM-DD: ISO's other spellings are not the layout.
        if (!dateValue.isString() || !date.isValid() || date.toString(Qt::ISODate) != dateString)
            return refused(which + u": date is not YYYY-MM-DD");
        if (date.year() != year)
            return refused(which + QStringLiteral(": %1 is not in %2").arg(dateString).arg(year));
        const QJsonValue offValue = day.value(u"isOffDay");
        if (!offValue.isBool())
            return refused(which + u": isOffDay is not true or false");
        if (seen.contains(date))
            return refused(dateString + u" is listed twice");
        seen.insert(date);
        days.append({ name, date, offValue.toBool() });
    }
    return { std::move(days), {} };
}

std::optional<HolidayFileBytes> readHolidayFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st { };
    if (::stat(name.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        return HolidayFileBytes { {}, systemError() };
    }
    if (auto reason = unreadableReason(st))
        return HolidayFileBytes { {}, *reason };
    // Never waits on the open; the handle is checked again in case the path was swapped.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        return HolidayFileBytes { {}, systemError() };
    }
    std::optional<QString> reason = ::fstat(fd, &st) != 0 ? std::optional(systemError()) : unreadableReason(st);
    if (reason) {
        ::close(fd);
        return HolidayFileBytes { {}, *reason };
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return HolidayFileBytes { {}, file.errorString() };
    }
    // One byte past the cap tells a file that grew since it was examined.
    QByteArray bytes = file.read(HolidayFileMaxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return HolidayFileBytes { {}, file.errorString() };
    if (bytes.size() > HolidayFileMaxBytes)
        return HolidayFileBytes { {}, QStringLiteral("larger than %1 bytes").arg(HolidayFileMaxBytes) };
    return HolidayFileBytes { std::move(bytes), {} };
}

HolidayCalendar loadHolidayCalendar(const QString &resourceDir, const QString &dataDir)
{
    // The data folder's copies first. A portable program folder is both folders at once; its
    // files are then read once.
    QStringList folders;
    for (const QString &dir : { dataDir, resourceDir }) {
        if (!dir.isEmpty() && !folders.contains(sameFolderKey(dir)))
            folders.append(sameFolderKey(dir));
    }
    QList<int> years;
    for (const QString &folder : folders)
        years += yearsIn(QDir(folder).filePath(HolidayFolderName.toString()));
    std::sort(years.begin(), years.end());
    years.erase(std::unique(years.begin(), years.end()), years.end());

    HolidayCalendar calendar;
    for (const int year : years) {
        for (const QString &folder : folders) {
            const QString path = holidayFilePath(folder, year);
            const std::optional<HolidayFileBytes> file = readHolidayFile(path);
            if (!file)
                continue;
            if (!file->error.isEmpty()) {
                reportIgnored(path, file->error);
                continue;
            }
            HolidayFileResult result = parseHolidayFile(file->bytes, year);
            if (!result.ok()) {
                reportIgnored(path, result.error);
                continue;
            }
            calendar.setYear(year, result.days);
            break;
        }
    }
    return calendar;
}

} // namespace velmora
