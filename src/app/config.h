#pragma once

#include <QByteArray>

namespace velmora {

// VELMORA_DB_PASSWORD when set, else the default password.
[[nodiscard]] QByteArray databasePassword();

} // namespace velmora
