#include "store/migrations.h"

#include "store/database.h"
#include "store/statements.h"

#include <QString>

#include <array>
#include <optional>

namespace velmora::store {

namespace {

// The table as the program has always made it.
constexpr QStringView CreateTaskTable = u"CREATE TABLE timedata ("
                                        u"ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                        u"Tname TEXT NOT NULL DEFAULT '', "
                                        u"Ticon INTEGER NOT NULL DEFAULT 6, "
                                        u"Ttype TEXT NOT NULL DEFAULT '', "
                                        u"Tway INTEGER NOT NULL DEFAULT 0, "
                                        u"Ttime TEXT NOT NULL DEFAULT '', "
                                        u"Tstartdate TEXT NOT NULL DEFAULT '', "
                                        u"TendYN INTEGER NOT NULL DEFAULT 0, "
                                        u"Tenddate TEXT NOT NULL DEFAULT '', "
                                        u"Tspace INTEGER NOT NULL DEFAULT 1, "
                                        u"Tspace2 TEXT NOT NULL DEFAULT '', "
                                        u"TreDoYN INTEGER NOT NULL DEFAULT 0, "
                                        u"TreDotime INTEGER NOT NULL DEFAULT 1, "
                                        u"TreDotimetag TEXT NOT NULL DEFAULT '', "
                                        u"TreDoStopYN INTEGER NOT NULL DEFAULT 0, "
                                        u"TreDoStoptime TEXT NOT NULL DEFAULT '', "
                                        u"Tsound TEXT NOT NULL DEFAULT '', "
                                        u"Tfile TEXT NOT NULL DEFAULT '', "
                                        u"Tbody TEXT NOT NULL DEFAULT '', "
                                        u"TuseYN INTEGER NOT NULL DEFAULT 1, "
                                        u"TloseDo INTEGER NOT NULL DEFAULT 0, "
                                        u"Taddtime TEXT NOT NULL DEFAULT '', "
                                        u"TNextDotime TEXT NOT NULL DEFAULT '', "
                                        u"TShowstate INTEGER NOT NULL DEFAULT 0)";

// The list shows the newest tasks first, tasks added in the same second in the order they were
// added: read in this index's order, it needs no sort of the whole table.
constexpr QStringView CreateAddedIndex = u"CREATE INDEX IF NOT EXISTS timedata_added ON timedata (Taddtime DESC, ID)";

// The marked rows, a handful at most: clearing them at start-up touches nothing else.
constexpr QStringView CreateMarkedIndex
    = u"CREATE INDEX IF NOT EXISTS timedata_marked ON timedata (TShowstate) WHERE TShowstate<>0";

// The rows the first scan after start-up can take, at-start-up tasks included, by due time.
constexpr QStringView CreateFirstScanIndex
    = u"CREATE INDEX IF NOT EXISTS timedata_startable ON timedata (TNextDotime) WHERE TuseYN=1 and TShowstate=0 "
      u"and Tspace<>0";

// Every task's identity beyond this store and what was last sent of it. The task's UID is made
// when first needed and kept; revision counts the user's edits, synced_revision the last one
// another calendar has, so revision>synced_revision is a change still to send. A deleted task
// keeps its row (task_id NULL, deleted=1) until its deletion has been sent.
constexpr QStringView CreateSyncTable = u"CREATE TABLE IF NOT EXISTS sync_items ("
                                        u"task_id INTEGER UNIQUE, "
                                        u"uid TEXT PRIMARY KEY NOT NULL, "
                                        u"etag TEXT, "
                                        u"revision INTEGER NOT NULL DEFAULT 1, "
                                        u"synced_revision INTEGER NOT NULL DEFAULT 0, "
                                        u"deleted INTEGER NOT NULL DEFAULT 0)";

// What the calendar sync keeps between runs beside the items: the collection it last spoke to,
// its sync token, and the address of a resource another program named otherwise than by UID.
constexpr QStringView CreateSyncStateTable
    = u"CREATE TABLE IF NOT EXISTS sync_state (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";

// The items with an edit still to send, none most of the time: after each change the running
// program asks only whether there is one, which must not read every task's row.
constexpr QStringView CreatePendingIndex
    = u"CREATE INDEX IF NOT EXISTS sync_items_pending ON sync_items (uid) WHERE revision>synced_revision";

// What the content of each item was when last synced, beside its ETag: a server may hand out a new
// ETag for the same content, which is no change. A hash of the event as exported, empty for rows
// synced before it was kept.
constexpr QStringView AddContentHash = u"ALTER TABLE sync_items ADD COLUMN content_hash TEXT";
constexpr QStringView SyncTableColumns = u"PRAGMA table_info(sync_items)";

// The server's resources the sync leaves alone (too large, a UID another resource has, texts too
// long), with the ETag they had: one that has not changed since is not downloaded again.
constexpr QStringView CreateLeftOutTable = u"CREATE TABLE IF NOT EXISTS sync_left_out ("
                                           u"href TEXT PRIMARY KEY NOT NULL, "
                                           u"etag TEXT NOT NULL, "
                                           u"reason INTEGER NOT NULL, "
                                           u"uid TEXT NOT NULL DEFAULT '', "
                                           u"name TEXT NOT NULL DEFAULT '', "
                                           u"passed_limit INTEGER NOT NULL DEFAULT 0)";

// Step N brings a file from version N-1 to N. A file without a version holds the table as it
// has always been made, perhaps without the due index.
struct Step {
    int toVersion;
    QStringView sql;
    // A step that adds a column: the PRAGMA table_info of its table and the column. A file that
    // has the column already (its tables made by a later version, its version set back) is only
    // stamped; ADD COLUMN, unlike CREATE, has no IF NOT EXISTS.
    QStringView columnsOf = {};
    QStringView column = {};
};
constexpr std::array<Step, 10> Steps { {
    { 1, sql::CreateDueIndex },
    { 2, CreateAddedIndex },
    { 3, CreateMarkedIndex },
    { 4, CreateFirstScanIndex },
    { 5, sql::CreateWorkdayIndex },
    // The tasks of an older file get their UIDs when first needed, not here: a step is one
    // statement, and a UID made in SQL would not be the program's own form.
    { 6, CreateSyncTable },
    { 7, CreateSyncStateTable },
    { 8, CreatePendingIndex },
    { 9, AddContentHash, SyncTableColumns, u"content_hash" },
    { 10, CreateLeftOutTable },
} };

bool stampVersion(Database &db, int version)
{
    return db.execute(QStringLiteral("PRAGMA user_version=%1").arg(version));
}

// Whether the table has the column; nothing when that cannot be read.
std::optional<bool> hasColumn(Database &db, QStringView columnsOf, QStringView column)
{
    Statement stmt = db.prepare(columnsOf);
    if (!stmt.isValid())
        return std::nullopt;
    Statement::Step step;
    while ((step = stmt.step()) == Statement::Step::Row) {
        if (stmt.text(1) == column)
            return true;
    }
    if (step != Statement::Step::Done)
        return std::nullopt;
    return false;
}

int readVersion(Database &db)
{
    Statement stmt = db.prepare(u"PRAGMA user_version");
    return stmt.step() == Statement::Step::Row ? int(stmt.integer(0)) : -1;
}

} // namespace

bool createSchema(Database &db)
{
    if (!db.execute(u"BEGIN"))
        return false;
    const bool ok = db.execute(CreateTaskTable) && db.execute(sql::CreateDueIndex) && db.execute(CreateAddedIndex)
        && db.execute(CreateMarkedIndex) && db.execute(CreateFirstScanIndex) && db.execute(sql::CreateWorkdayIndex)
        && db.execute(CreateSyncTable) && db.execute(CreateSyncStateTable) && db.execute(CreatePendingIndex)
        && db.execute(AddContentHash) && db.execute(CreateLeftOutTable) && stampVersion(db, SchemaVersion);
    if (!ok) {
        (void)db.execute(u"ROLLBACK");
        return false;
    }
    return db.execute(u"COMMIT");
}

Migration migrate(Database &db, int *foundVersion)
{
    const int version = readVersion(db);
    if (foundVersion)
        *foundVersion = version;
    if (version < 0)
        return Migration::Failed;
    if (version > SchemaVersion)
        return Migration::TooNew;
    for (const Step &step : Steps) {
        if (step.toVersion <= version)
            continue;
        // IMMEDIATE: another writer cannot slip in between reading the version and stamping it.
        if (!db.execute(u"BEGIN IMMEDIATE"))
            return Migration::Failed;
        const std::optional<bool> done
            = step.column.isEmpty() ? std::optional<bool>(false) : hasColumn(db, step.columnsOf, step.column);
        if (!done || (!*done && !db.execute(step.sql)) || !stampVersion(db, step.toVersion)) {
            (void)db.execute(u"ROLLBACK");
            return Migration::Failed;
        }
        if (!db.execute(u"COMMIT"))
            return Migration::Failed;
    }
    return Migration::Ready;
}

} // namespace velmora::store
