#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace velmora {

class Clock;

namespace store {

// One prepared statement. Move-only; finalised when it goes out of scope.
class Statement {
public:
    enum class Step { Row, Done, Error };

    Statement() = default;
    Statement(sqlite3_stmt *stmt, sqlite3 *db);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    [[nodiscard]] bool isValid() const { return m_stmt != nullptr; }

    // Parameters count from 1, as in SQLite.
    [[nodiscard]] bool bind(int index, qint64 value);
    [[nodiscard]] bool bind(int index, const QString &value);

    [[nodiscard]] Step step();
    // Steps past every row: for a statement that writes.
    [[nodiscard]] bool runToEnd();
    // Back to before the first step, bindings kept, to run again with new ones.
    [[nodiscard]] bool reset();

    // Column lookup ignores letter case, like the column names of the table.
    [[nodiscard]] int columnIndex(QStringView name) const;
    [[nodiscard]] bool isNull(int column) const;
    [[nodiscard]] qint64 integer(int column) const;
    [[nodiscard]] QString text(int column) const;
    [[nodiscard]] qint64 integer(QStringView name) const;
    [[nodiscard]] QString text(QStringView name) const;

private:
    sqlite3_stmt *m_stmt = nullptr;
    sqlite3 *m_db = nullptr;
};

// An SQLCipher connection with the date functions Now, DateDiff and DateAdd registered, reading
// the program's clock. Errors never throw: calls report success, errorString() says why not.
class Database {
public:
    Database();
    ~Database();
    Database(Database &&other) noexcept;
    Database &operator=(Database &&other) noexcept;
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Create makes a missing file readable and writable by its owner only.
    enum class Mode { OpenExisting, Create };

    // Opens and keys the file, then proves the key by reading the schema. The clock must
    // outlive the connection.
    [[nodiscard]] bool open(const QString &path, const QByteArray &key, const Clock &clock, Mode mode);
    void close();
    [[nodiscard]] bool isOpen() const { return m_db != nullptr; }

    // Statements may use Jet's bare Now; see translateJetSql().
    [[nodiscard]] bool execute(QStringView sql);
    [[nodiscard]] Statement prepare(QStringView sql);

    [[nodiscard]] qint64 lastInsertId() const;
    [[nodiscard]] int changes() const;
    [[nodiscard]] QString errorString() const { return m_error; }
    // SQLite's (extended) result code of the last call that failed on this connection, or of the
    // open that failed.
    [[nodiscard]] int lastErrorCode() const;
    // The last failure says the file is damaged (a bad page, or not a database at all).
    [[nodiscard]] bool lastErrorIsCorruption() const;
    // The last failure says the file takes no writes: read-only, immutable, or holding a journal
    // that cannot be rolled back for that reason.
    [[nodiscard]] bool lastErrorIsWriteRefused() const;

    // What SQLite's quick check of every page says. Unknown when the check itself could not run
    // (an I/O error, a lock): only a check that ran and found a bad page calls the file damaged.
    enum class Integrity { Sound, Damaged, Unknown };
    [[nodiscard]] Integrity checkPages();
    // True when the file is sound.
    [[nodiscard]] bool quickCheck() { return checkPages() == Integrity::Sound; }

    // After a statement failed with `failure` (lastErrorCode() then): what is left of its
    // transaction is rolled back, and the connection is made to read again. A connection that can no longer read (an
    // I/O error, the file moved away under it) is replaced by a fresh one to the same file with the same key. When the
    // file refuses the writes that rolling back its journal needs (an immutable file), no connection can read it; reads
    // then go to a private copy rolled back to the last commit, which takes no writes, until the file can be read
    // again. False when nothing can be read; every statement then fails at once for a few seconds before the file
    // is tried again.
    [[nodiscard]] bool recover(int failure);
    // Leaves the copy for the file once the file can be read again; true when reading the file.
    bool returnToFile();
    [[nodiscard]] bool readingFromCopy() const;
    // Changes whenever recovery replaces the connection: what was learned through the old one (its
    // data version, its cached pages) says nothing about the new one.
    [[nodiscard]] int generation() const;
    // Copies the whole database, page by page through SQLite's backup API, into a new file keyed
    // with `key`; written under a temporary name and renamed, so a file at `path` is always whole.
    [[nodiscard]] bool copyTo(const QString &path, const QByteArray &key, const Clock &clock);

    // Encrypts every page anew with `key`, in one transaction: the file opens with the new key
    // only, or, when this fails, still with the old one. Not inside a transaction.
    [[nodiscard]] bool rekey(const QByteArray &key);

    // How long a statement waits for another connection's lock before it fails.
    void setBusyTimeout(int milliseconds);
    // The most memory the connection's page cache may hold; SQLite keeps 2 MiB unless told.
    [[nodiscard]] bool setCacheSize(int kibibytes);
    // What the page cache holds now, in bytes.
    [[nodiscard]] qint64 cacheUsed() const;
    // Changes whenever another connection commits to the file; cheap enough for every tick.
    [[nodiscard]] std::optional<qint64> dataVersion();

private:
    void recordError();
    [[nodiscard]] bool reopenFile();
    [[nodiscard]] bool readFromCopy();
    void useConnection(sqlite3 *db);
    void dropRecovery();

    // What recovery needs to open the file again, and what it keeps while reading from a copy.
    struct Recovery;

    sqlite3 *m_db = nullptr;
    QString m_error;
    int m_errorCode = 0;
    std::unique_ptr<Recovery> m_recovery;
};

// Jet calls its parameterless Now without parentheses, SQLite needs them. Rewrites each bare
// Now identifier outside quotes into a call; everything else is left as it stands.
[[nodiscard]] QString translateJetSql(QStringView sql);

} // namespace store
} // namespace velmora
