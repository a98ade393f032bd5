#include "store/inifile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <optional>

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

QStringList readLines(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(u"\r\n"_s, u"\n"_s);
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

QString readIniValue(const QString &file, QStringView section, QStringView key)
{
    bool inSection = false;
    for (const QString &line : readLines(file)) {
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
            return value.toString();
        }
    }
    return {};
}

bool writeIniValue(const QString &file, QStringView section, QStringView key, const QString &value)
{
    QStringList lines = readLines(file);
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
    // Written whole or not at all, so a crash never leaves half a settings file.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write((lines.join(u"\r\n"_s) + u"\r\n"_s).toUtf8());
    return out.commit();
}

QString ReadSetting(QStringView mode, QStringView section, QStringView key, const QString &appDir)
{
    if (mode.compare(u"GET", Qt::CaseInsensitive) != 0)
        return {};
    const QString value = readIniValue(settingsPath(appDir), section, key);
    if (value.startsWith(u"Failed"))
        return {};
    return value;
}

bool WriteSetting(QStringView section, QStringView key, const QString &value, const QString &appDir)
{
    return writeIniValue(settingsPath(appDir), section, key, value);
}

} // namespace velmora
