#pragma once

#include <QByteArray>
#include <QString>

namespace velmora {

// The application directory: VELMORA_HOME when set, else the executable's directory.
[[nodiscard]] QString applicationDirectory();
// VELMORA_DB_PASSWORD when set, else the default password.
[[nodiscard]] QByteArray databasePassword();

} // namespace velmora
