#pragma once

#include "app/appfolders.h"
#include "app/backends.h"
#include "app/language.h"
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
    [[nodiscard]] const Clock &clock() const { return m_backends->clock(); }
    [[nodiscard]] SecretStore &secretStore() { return m_backends->secretStore(); }
    [[nodiscard]] TaskStore &store() { return m_store; }

private:
    AppFolders m_folders;
    std::unique_ptr<UiTranslators> m_translators;
    const std::unique_ptr<Backends> m_backends = Backends::headless();
    TaskStore m_store { m_backends->clock() };
};

// One line of a command's output, in UTF-8.
void printLine(FILE *stream, const QString &text);

} // namespace velmora
