#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringView>

namespace velmora {

// The program's texts are written in Chinese, the translations' source language; with no
// translator installed every text comes out exactly as written. Windows mark their texts with
// tr(), logic with QCoreApplication::translate("velmora", …). Texts kept as constants are
// marked for lupdate in the same context and stay QStringViews:
//     inline constexpr QStringView Caption = u"" QT_TRANSLATE_NOOP("velmora", "确定");
// (u"" makes the marked narrow literal a UTF-16 one). Such a constant keeps its Chinese text
// wherever it is stored or compared; uiText() translates it where it is shown.
inline constexpr char UiTextContext[] = "velmora";

// The text as the user sees it: its translation in UiTextContext, or the text itself when there
// is none. Also right for stored values from a fixed set (task types, units): a value not among
// the marked texts, such as one typed by a user, comes back unchanged.
[[nodiscard]] inline QString uiText(QStringView text)
{
    return QCoreApplication::translate(UiTextContext, text.toUtf8().constData());
}

} // namespace velmora
