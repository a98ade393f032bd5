#include "platform/linux/xdgautostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <utility>

namespace velmora {

namespace {

constexpr QStringView DesktopEntryGroup = u"[Desktop Entry]";

// Characters that force an argument into double quotes in an Exec value.
bool isReservedInExec(QChar c)
{
    return QStringView(u" \t\n\"'\\><~|&;$*?#()`").contains(c);
}

// Inside double quotes these four are written with a backslash before them.
bool isEscapedInQuotes(QChar c)
{
    return c == u'"' || c == u'`' || c == u'$' || c == u'\\';
}

QString quoteExecArgument(const QString &argument)
{
    QString quoted;
    if (argument.isEmpty() || std::any_of(argument.cbegin(), argument.cend(), isReservedInExec)) {
        quoted += u'"';
        for (const QChar c : argument) {
            if (isEscapedInQuotes(c))
                quoted += u'\\';
            quoted += c;
        }
        quoted += u'"';
    } else {
        quoted = argument;
    }
    // A lone percent sign would start a field code.
    quoted.replace(u'%', QStringLiteral("%%"));
    return quoted;
}

// The escapes every string value of a desktop entry may carry; applied before the quoting.
QString escapeStringValue(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            escaped += QStringLiteral("\\\\");
            break;
        case u'\n':
            escaped += QStringLiteral("\\n");
            break;
        case u'\t':
            escaped += QStringLiteral("\\t");
            break;
        case u'\r':
            escaped += QStringLiteral("\\r");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString unescapeStringValue(QStringView stored)
{
    QString text;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored[i];
        if (c != u'\\' || i + 1 == stored.size()) {
            text += c;
            continue;
        }
        const QChar next = stored[++i];
        switch (next.unicode()) {
        case u's':
            text += u' ';
            break;
        case u'n':
            text += u'\n';
            break;
        case u't':
            text += u'\t';
            break;
        case u'r':
            text += u'\r';
            break;
        case u'\\':
            text += u'\\';
            break;
        default:
            // Not an escape of the format: kept as written.
            text += c;
            text += next;
        }
    }
    return text;
}

// The keys of the [Desktop Entry] group; the first occurrence of a key counts.
struct DesktopEntry {
    QString type;
    QString exec;
    QString hidden;
    bool hasExec = false;
};

std::optional<DesktopEntry> readDesktopEntry(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString content = QString::fromUtf8(file.readAll());

    DesktopEntry entry;
    bool inEntryGroup = false;
    bool seenType = false;
    bool seenHidden = false;
    for (QStringView line : QStringView(content).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[')) {
            inEntryGroup = trimmed == DesktopEntryGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inEntryGroup || equals < 0)
            continue;
        const QStringView key = line.left(equals).trimmed();
        // Leading blanks of the value belong to the separator; the rest is the value.
        QStringView value = line.mid(equals + 1);
        while (!value.isEmpty() && (value.front() == u' ' || value.front() == u'\t'))
            value = value.mid(1);
        if (key == u"Exec" && !entry.hasExec) {
            entry.exec = value.toString();
            entry.hasExec = true;
        } else if (key == u"Type" && !seenType) {
            entry.type = value.toString();
            seenType = true;
        } else if (key == u"Hidden" && !seenHidden) {
            entry.hidden = value.toString();
            seenHidden = true;
        }
    }
    return entry;
}

} // namespace

QString desktopExecValue(const AutostartCommand &command)
{
    QStringList parts { quoteExecArgument(command.program) };
    for (const QString &argument : command.arguments)
        parts += quoteExecArgument(argument);
    return escapeStringValue(parts.join(u' '));
}

std::optional<QStringList> splitDesktopExecValue(QStringView stored)
{
    const QString text = unescapeStringValue(stored);
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (c == u'%' && next == u'%') {
            current += u'%';
            inArgument = true;
            ++i;
        } else if (inQuotes) {
            if (c == u'\\' && isEscapedInQuotes(next)) {
                current += next;
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                current += c;
            }
        } else if (c == u' ' || c == u'\t') {
            if (inArgument)
                arguments += std::exchange(current, QString());
            inArgument = false;
        } else if (c == u'"') {
            inQuotes = true;
            inArgument = true;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inQuotes)
        return std::nullopt;
    if (inArgument)
        arguments += current;
    return arguments;
}

XdgAutostart::XdgAutostart(QString filePath)
    : m_filePath(std::move(filePath))
{
}

QString XdgAutostart::defaultFilePath()
{
    // The base directory standard ignores a relative XDG_CONFIG_HOME.
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty() || !QDir::isAbsolutePath(configHome))
        configHome = QDir::homePath() + u"/.config";
    return QDir(configHome).filePath(QStringLiteral("autostart/velmora.desktop"));
}

std::optional<AutostartCommand> XdgAutostart::read() const
{
    const std::optional<DesktopEntry> entry = readDesktopEntry(m_filePath);
    // A hidden entry is one the session treats as deleted.
    if (!entry || !entry->hasExec || entry->type != u"Application" || entry->hidden == u"true")
        return std::nullopt;
    const std::optional<QStringList> arguments = splitDesktopExecValue(entry->exec);
    if (!arguments || arguments->isEmpty())
        return std::nullopt;
    return AutostartCommand { arguments->first(), arguments->mid(1) };
}

bool XdgAutostart::write(const AutostartCommand &command)
{
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath()))
        return false;
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString content
        = u"[Desktop Entry]\nType=Application\nName=Velmora\nExec=" + desktopExecValue(command) + u"\nTerminal=false\n";
    file.write(content.toUtf8());
    return file.commit();
}

bool XdgAutostart::remove()
{
    return !QFileInfo::exists(m_filePath) || QFile::remove(m_filePath);
}

} // namespace velmora
