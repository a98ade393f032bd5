#pragma once

#include <QString>

namespace velmora {

// Icons of the program's message boxes (the numbers are the classic icon codes).
enum class PromptIcon { Error = 16, Question = 32, Exclamation = 48, Information = 64 };
enum class PromptAnswer { Ok, Yes, No };

// Every message box of the program goes through this seam, so tests can read the text and
// answer. Boxes carry the program's title, "Velmora".
class Prompter {
public:
    virtual ~Prompter() = default;
    // An OK box. An empty title means "Velmora".
    virtual void inform(PromptIcon icon, const QString &text, const QString &title = {}) = 0;
    // A Yes/No question; closing the box counts as No. An empty title means "Velmora".
    [[nodiscard]] virtual PromptAnswer ask(PromptIcon icon, const QString &text, const QString &title = {}) = 0;
};

} // namespace velmora
