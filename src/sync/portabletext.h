#pragma once

#include <QString>
#include <QStringView>

// Texts as an iCalendar content line can carry them, so that what is exported comes back exactly.
namespace velmora {

// A content line holds no control character but HTAB (RFC 5545 3.1).
[[nodiscard]] bool hasControl(QStringView text);

struct PortableText {
    QString text;
    bool replaced = false; // a control character other than a line break or a tab was shown
};

// The text as iCalendar can carry it: tabs and line feeds kept, a CR LF or a lone CR made a line
// feed, every other control character replaced by its visible picture (U+2400 block), spaces and
// tabs at its ends taken off.
[[nodiscard]] PortableText portableText(const QString &text);

// Why a UID would not come back exactly from a calendar; empty when it would.
[[nodiscard]] QString uidProblem(QStringView uid);

} // namespace velmora
