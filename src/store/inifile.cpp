#include "store/inifile.h"

#include "platform/privatefiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSet>
#include <QStringList>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

QString settingsPath(const QString &appDir)
{
    return QDir(appDir).filePath(SettingsFileName.toString());
}

// "[name]" → name; nullopt for other lines.
std::optional<QStringView> sectionName(QStringView line)
{
    line = line.trimmed();
    if (line.size() >= 2 && line.front() == u'[' && line.back() == u']')
        return line.sliced(1, line.size() - 2).trimmed();
    return std::nullopt;
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// "key=value" → key; nullopt for comments and other lines.
std::optional<QStringView> keyName(QStringView line)
{
    const QStringView t = line.trimmed();
    if (t.isEmpty() || t.front() == u';' || t.front() == u'#')
        return std::nullopt;
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0)
        return std::nullopt;
    return t.first(eq).trimmed();
}

// What stands at the settings file's path.
struct SettingsFile {
    enum class State { Missing, Read, Unusable };
    State state = State::Missing;
    QByteArray bytes;
    QString reason; // why it is unusable
};

QString kindName(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a directory");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

std::optional<QString> unusableReason(const struct stat &st)
{
    if (!S_ISREG(st.st_mode))
        return kindName(st.st_mode);
    if (st.st_size > SettingsFileMaxBytes)
        return QStringLiteral("larger than 1 MB");
    return std::nullopt;
}

SettingsFile unusable(QString reason)
{
    return { SettingsFile::State::Unusable, {}, std::move(reason) };
}

// The whole file, read only when it is a regular file of at most SettingsFileMaxBytes. A FIFO
// would block the open or the read for ever and a device such as /dev/zero never ends, so the
// kind is checked before opening, and again on the open handle in case the path was swapped
// in between; the open itself never waits.
SettingsFile readSettingsFile(const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
    struct stat st { };
    if (::stat(path.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        return unusable(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (auto reason = unusableReason(st))
        return unusable(*reason);

    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return {};
        return unusable(QString::fromLocal8Bit(std::strerror(errno)));
    }
    const std::optional<QString> reason = ::fstat(fd, &st) != 0
        ? std::optional<QString>(QString::fromLocal8Bit(std::strerror(errno)))
        : unusableReason(st);
    if (reason) {
        ::close(fd);
        return unusable(*reason);
    }
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return unusable(f.errorString());
    }
    // One byte past the cap tells a file that grew since it was examined.
    QByteArray bytes = f.read(SettingsFileMaxBytes + 1);
    if (f.error() != QFileDevice::NoError)
        return unusable(f.errorString());
    if (bytes.size() > SettingsFileMaxBytes)
        return unusable(QStringLiteral("larger than 1 MB"));
    return { SettingsFile::State::Read, std::move(bytes), {} };
}

// One line on standard error, once per file and reason in a run: the settings file is read
// by several features, and the user needs the news only once. Straight to the stream, as a
// message handler could swallow it.
void reportUnusable(const QString &file, QStringView outcome, const QString &reason)
{
    const QByteArray line
        = (u"velmora: settings file " + QDir::toNativeSeparators(file) + u' ' + outcome + u" (" + reason + u")\n")
              .toLocal8Bit();
    static QMutex mutex;
    static QSet<QByteArray> reported;
    const QMutexLocker lock(&mutex);
    if (reported.contains(line))
        return;
    reported.insert(line);
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
}

QStringList linesOf(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    // Every mark an editor stacked up: one left behind would hide the first section, and each
    // write would take off one more.
    while (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(u"\r\n"_s, u"\n"_s);
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

IniRead readIniEntry(const QString &file, QStringView section, QStringView key)
{
    const SettingsFile current = readSettingsFile(file);
    if (current.state == SettingsFile::State::Unusable) {
        reportUnusable(file, u"ignored", current.reason);
        return { IniRead::Outcome::Unreadable, {} };
    }
    bool inSection = false;
    for (const QString &line : linesOf(current.bytes)) {
        if (const auto name = sectionName(line)) {
            inSection = sameName(*name, section);
            continue;
        }
        if (!inSection)
            continue;
        if (const auto k = keyName(line); k && sameName(*k, key)) {
            QStringView value = QStringView(line).sliced(line.indexOf(u'=') + 1).trimmed();
            // A value may be quoted to keep its outer spaces.
            if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
                value = value.sliced(1, value.size() - 2);
            // A value beginning with "Failed" has always read as the mark of one that could not
            // be read, not as a value; older files may keep it. Decoded here and nowhere else.
            if (value.startsWith(u"Failed"))
                return { IniRead::Outcome::Unreadable, {} };
            return { IniRead::Outcome::Found, value.toString() };
        }
    }
    return {};
}

QString readIniValue(const QString &file, QStringView section, QStringView key)
{
    return readIniEntry(file, section, key).value;
}

bool writeIniValue(const QString &file, QStringView section, QStringView key, const QString &value)
{
    const SettingsFile current = readSettingsFile(file);
    if (current.state == SettingsFile::State::Unusable) {
        // Replacing it would destroy what is there (a FIFO, a huge file) or, through a link,
        // reach a device.
        reportUnusable(file, u"not written", current.reason);
        return false;
    }
    QStringList lines = linesOf(current.bytes);
    const QString entry = key + u'=' + value;
    qsizetype sectionLine = -1;
    qsizetype insertAt = -1;
    bool written = false;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size() && !written; ++i) {
        if (const auto name = sectionName(lines[i])) {
            if (inSection)
                break;
            inSection = sameName(*name, section);
            if (inSection)
                sectionLine = insertAt = i;
            continue;
        }
        if (!inSection)
            continue;
        if (const auto k = keyName(lines[i]); k && sameName(*k, key)) {
            lines[i] = entry;
            written = true;
        } else if (!lines[i].trimmed().isEmpty()) {
            insertAt = i;
        }
    }
    if (!written) {
        if (sectionLine < 0) {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines.append(QString());
            lines.append(u'[' + section + u']');
            lines.append(entry);
        } else {
            lines.insert(insertAt + 1, entry);
        }
    }
    const QByteArray bytes = (lines.join(u"\r\n"_s) + u"\r\n"_s).toUtf8();
    // A file past the cap would be ignored from then on, the key and everything else in it.
    if (bytes.size() > SettingsFileMaxBytes) {
        reportUnusable(file, u"not written", QStringLiteral("would grow larger than 1 MB"));
        return false;
    }
    // Written whole or not at all, so a crash never leaves half a settings file.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // The new file takes the old one's permissions, or the umask's; the settings are the user's.
    (void)out.setPermissions(ownerOnly(out.permissions()));
    out.write(bytes);
    return out.commit();
}

QString ReadSetting(QStringView mode, QStringView section, QStringView key, const QString &appDir)
{
    if (mode.compare(u"GET", Qt::CaseInsensitive) != 0)
        return {};
    return readIniValue(settingsPath(appDir), section, key);
}

bool WriteSetting(QStringView section, QStringView key, const QString &value, const QString &appDir)
{
    return writeIniValue(settingsPath(appDir), section, key, value);
}

} // namespace velmora
