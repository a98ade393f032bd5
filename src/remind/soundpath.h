#pragma once

#include <QString>

namespace velmora {

// Stored sound paths may begin with the marker "App.Path" followed by "\" or "/", standing for
// the folder of the program's shipped files (the program folder, or share/velmora of an installed
// program), so that the built-in sounds keep working wherever the program is installed. When the
// path begins with the marker (case-sensitive), every marker-and-separator in it becomes that
// folder with one trailing "/", and the Windows-style "\" separators of the stored text become
// "/". Any other path is returned unchanged: a path written with "app.path" is not the marker and
// will simply not be found.
[[nodiscard]] QString resolveSoundPath(const QString &stored, const QString &resourceDir);

} // namespace velmora
