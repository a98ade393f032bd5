#pragma once

#include <QStringView>

namespace velmora::store {

class Database;

// The schema version this program writes and understands, kept in the file's user_version.
inline constexpr int SchemaVersion = 10;

// Creates the current schema in an empty database and stamps its version, in one transaction.
[[nodiscard]] bool createSchema(Database &db);

enum class Migration {
    // The file is at SchemaVersion now (it may have been already).
    Ready,
    // A later program wrote the file; it is left exactly as it was.
    TooNew,
    // A step failed and was rolled back: the file stays at the version it had.
    Failed,
};

// Reads the file's version and runs the steps from there to SchemaVersion in order, each in a
// transaction of its own that also stamps the version it reaches.
[[nodiscard]] Migration migrate(Database &db, int *foundVersion = nullptr);

} // namespace velmora::store
