#pragma once

#include "platform/filechooser.h"

namespace velmora {

// The desktop's open-file dialog, over the window in use.
class DialogFileChooser final : public FileChooser {
public:
    [[nodiscard]] QString chooseFile(const QString &filter) override;
    [[nodiscard]] QString chooseSaveFile(const QString &filter, const QString &suggestedName) override;
};

} // namespace velmora
