#pragma once

#include <QStringView>

// Checks on the way numbers SQL texts spell out, for static_assert beside the texts: a number
// written in a statement must stay the code of the way it means.
namespace velmora::waysql {

namespace detail {

constexpr char16_t lower(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? char16_t(u - u'A' + u'a') : u;
}

constexpr bool isWordChar(QChar c)
{
    const char16_t u = lower(c);
    return (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_';
}

constexpr bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// The ASCII word `word` (lower case) at `at`, case aside, standing alone.
constexpr bool wordAt(QStringView text, qsizetype at, QStringView word)
{
    if (at + word.size() > text.size() || (at > 0 && isWordChar(text[at - 1])))
        return false;
    for (qsizetype k = 0; k < word.size(); ++k) {
        if (lower(text[at + k]) != word[k].unicode())
            return false;
    }
    return at + word.size() == text.size() || !isWordChar(text[at + word.size()]);
}

constexpr qsizetype skipSpaces(QStringView text, qsizetype at)
{
    while (at < text.size() && text[at] == u' ')
        ++at;
    return at;
}

} // namespace detail

// True when `sql` compares the column Tway with a number at least once and every such
// comparison (=, ==, <> or !=) names `code`. A comparison it cannot check (<, IN, BETWEEN …)
// makes it false; a bound parameter (Tway=?1) is no number and is passed over.
[[nodiscard]] constexpr bool comparesWayWith(QStringView sql, int code)
{
    bool found = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        if (!detail::wordAt(sql, i, u"tway"))
            continue;
        qsizetype j = detail::skipSpaces(sql, i + 4);
        if (j >= sql.size())
            continue;
        if (detail::wordAt(sql, j, u"in") || detail::wordAt(sql, j, u"between") || detail::wordAt(sql, j, u"not"))
            return false;
        const QChar op = sql[j];
        if (op != u'=' && op != u'<' && op != u'>' && op != u'!')
            continue; // named, not compared: a column list, ORDER BY
        const QChar second = j + 1 < sql.size() ? sql[j + 1] : QChar();
        if (op == u'=')
            j += second == u'=' ? 2 : 1;
        else if ((op == u'<' && second == u'>') || (op == u'!' && second == u'='))
            j += 2;
        else
            return false;
        j = detail::skipSpaces(sql, j);
        if (j < sql.size() && (sql[j] == u'?' || sql[j] == u':' || sql[j] == u'@' || sql[j] == u'$'))
            continue;
        if (j >= sql.size() || !detail::isDigit(sql[j]))
            return false;
        int number = 0;
        for (; j < sql.size() && detail::isDigit(sql[j]) && number <= 1000; ++j)
            number = number * 10 + (sql[j].unicode() - u'0');
        if (number != code || (j < sql.size() && detail::isWordChar(sql[j])))
            return false;
        found = true;
    }
    return found;
}

} // namespace velmora::waysql
