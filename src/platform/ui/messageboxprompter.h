#pragma once

#include "platform/prompter.h"

namespace velmora {

// The desktop's message boxes, titled "Velmora".
class MessageBoxPrompter final : public Prompter {
public:
    void inform(PromptIcon icon, const QString &text, const QString &title = {}) override;
    [[nodiscard]] PromptAnswer ask(PromptIcon icon, const QString &text, const QString &title = {}) override;
};

} // namespace velmora
