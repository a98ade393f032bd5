#include "sync/portabletext.h"

#include "platform/uitext.h"

#include <algorithm>

namespace velmora {

namespace {

// A content line holds no control character but HTAB (RFC 5545 3.1), and a text's line break
// travels as "\n": libical drops a CR and writes the others raw, so such a value would come
// back otherwise, or not at all from a stricter reader.
bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

bool isEdgeSpace(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Spaces and tabs at either end taken off: libical drops them from every value it reads.
QString withoutEdgeSpaces(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && isEdgeSpace(text.at(end - 1)))
        --end;
    qsizetype start = 0;
    while (start < end && isEdgeSpace(text.at(start)))
        ++start;
    return start == 0 && end == text.size() ? text : text.sliced(start, end - start);
}

} // namespace

bool hasControl(QStringView text)
{
    return std::any_of(text.begin(), text.end(), isControl);
}

// The text as iCalendar can carry it: tabs and line feeds kept, a CR LF or a lone CR made a line
// feed, every other control character replaced by its visible picture (U+2400 block), spaces and
// tabs at its ends taken off, so that what is exported comes back exactly and no character is
// lost without trace.
PortableText portableText(const QString &text)
{
    if (!hasControl(text))
        return { withoutEdgeSpaces(text), false };
    PortableText out;
    out.text.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r') {
            if (i + 1 == text.size() || text.at(i + 1) != u'\n')
                out.text += u'\n';
        } else if (c == u'\t' || c == u'\n' || !isControl(QChar(c))) {
            out.text += QChar(c);
        } else {
            out.text += QChar(c == 0x7f ? char16_t(0x2421) : char16_t(0x2400 + c));
            out.replaced = true;
        }
    }
    out.text = withoutEdgeSpaces(out.text);
    return out;
}

// A UID must come back exactly, or the next import or sync takes the task for another one.
constexpr QStringView UidControlReason = u"" QT_TRANSLATE_NOOP("velmora", "UID 中有控制字符，无法原样保留");
constexpr QStringView UidSpaceReason = u"" QT_TRANSLATE_NOOP("velmora", "UID 以空格开头或结尾，无法原样保留");

QString uidProblem(QStringView uid)
{
    if (hasControl(uid))
        return uiText(UidControlReason);
    // libical drops the spaces around a value it reads, and reads an unknown escape such as
    // "\l" as a space, so " x" is written and comes back as "x".
    if (uid.startsWith(u' ') || uid.endsWith(u' '))
        return uiText(UidSpaceReason);
    return {};
}

} // namespace velmora
