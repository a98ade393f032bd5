#pragma once

#include <QByteArray>

#include <optional>

namespace velmora {

// Passwords handed over in the environment (headless machines, tests). A run takes each out of
// the environment once, at start-up before any child process can start, and keeps its value here:
// a program it starts later (a task's file, the browser) never inherits it.

// Keeps the variable's value, or that it had none, and unsets it. A second call changes nothing.
void takeEnvironmentSecret(const char *name);

// What was taken; before anything was taken under the name, what the environment holds now.
// nullopt when the variable is not set.
[[nodiscard]] std::optional<QByteArray> environmentSecret(const char *name);

} // namespace velmora
