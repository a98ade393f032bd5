#pragma once

#include <QByteArray>

namespace velmora {

// Where the store's password comes from when no key of the user's own is in the keyring.
inline constexpr char DatabasePasswordVariable[] = "VELMORA_DB_PASSWORD";

// The first thing every run does, before it makes a file, a thread or a child process: files it
// makes are the owner's only, the process cannot be traced or dumped, and the passwords handed
// over in the environment leave it (kept for this run only).
void startPrivately();

struct DatabasePassword {
    QByteArray key;
    // VELMORA_DB_PASSWORD set it: it overrides a key of the user's own, which cannot be changed.
    bool fromEnvironment = false;
};

// VELMORA_DB_PASSWORD when set, else the default password.
[[nodiscard]] DatabasePassword databasePassword();

} // namespace velmora
