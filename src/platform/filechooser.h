#pragma once

#include <QString>

namespace velmora {

// Asks the user for one existing file (platform seam); empty when the user cancels. The filter
// is in the form QFileDialog takes. Tests answer instead, so that no dialog ever opens there.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    [[nodiscard]] virtual QString chooseFile(const QString &filter) = 0;
    // Asks for a file to write, new or to be replaced; empty when the user cancels.
    [[nodiscard]] virtual QString chooseSaveFile(const QString &filter, const QString &suggestedName) = 0;
};

} // namespace velmora
