#pragma once

#include "app/appfolders.h"
#include "app/language.h"
#include "platform/linux/systemclock.h"
#include "store/taskstore.h"

#include <QString>

#include <cstdio>
#include <memory>

namespace velmora {

// What the commands that run without a display share: the program's folders and language, and
// its store opened as the program opens it, with the holiday arrangements read.
class HeadlessSession {
public:
    // Prepares the data folder as a first start would and picks the program's language.
    HeadlessSession();

    // Opens the store; false after saying why on standard error. No instance lock: a running
    // program shares the store and sees the commit within a second.
    [[nodiscard]] bool openStore();

    [[nodiscard]] const AppFolders &folders() const { return m_folders; }
    [[nodiscard]] SystemClock &clock() { return m_clock; }
    [[nodiscard]] TaskStore &store() { return m_store; }

private:
    AppFolders m_folders;
    std::unique_ptr<UiTranslators> m_translators;
    SystemClock m_clock;
    TaskStore m_store { m_clock };
};

// One line of a command's output, in UTF-8.
void printLine(FILE *stream, const QString &text);

} // namespace velmora
