#include "store/database.h"

#include "platform/clock.h"
#include "platform/wallclock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <utility>

namespace velmora::store {

namespace {

const Clock &clockOf(sqlite3_context *ctx)
{
    return *static_cast<const Clock *>(sqlite3_user_data(ctx));
}

void resultText(sqlite3_context *ctx, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

std::optional<WallTime> dateTimeArg(sqlite3_value *value)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return std::nullopt;
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    if (!text)
        return std::nullopt;
    return parseDateTime(QString::fromUtf8(text));
}

QString unitArg(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return text ? QString::fromUtf8(text).trimmed().toLower() : QString();
}

void jetNow(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, dateTimeText(clockOf(ctx).now()));
}

// DateDiff(unit, a, b): boundaries of the unit crossed from a to b. Unreadable input gives
// NULL, which no comparison accepts, so a damaged row is simply never due.
void jetDateDiff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString unit = unitArg(argv[0]);
    const auto a = dateTimeArg(argv[1]);
    const auto b = dateTimeArg(argv[2]);
    if (!a || !b) {
        sqlite3_result_null(ctx);
        return;
    }
    qint64 span = 0;
    if (unit == u"n")
        span = MinuteSpan(*a, *b);
    else if (unit == u"h")
        span = HourSpan(*a, *b);
    else if (unit == u"d")
        span = DaySpan(*a, *b);
    else if (unit == u"s")
        span = SecondSpan(*a, *b);
    else {
        sqlite3_result_error(ctx, "DateDiff: unsupported unit", -1);
        return;
    }
    sqlite3_result_int64(ctx, span);
}

// DateAdd(unit, count, t) in the stored date-time text form.
void jetDateAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString unit = unitArg(argv[0]);
    const qint64 count = sqlite3_value_int64(argv[1]);
    const auto t = dateTimeArg(argv[2]);
    if (!t) {
        sqlite3_result_null(ctx);
        return;
    }
    WallTime result;
    if (unit == u"n")
        result = t->addSecs(count * 60);
    else if (unit == u"h")
        result = t->addSecs(count * 3600);
    else if (unit == u"d")
        result = t->addDays(count);
    else if (unit == u"s")
        result = t->addSecs(count);
    else {
        sqlite3_result_error(ctx, "DateAdd: unsupported unit", -1);
        return;
    }
    resultText(ctx, dateTimeText(result));
}

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Starting a read is where SQLite rolls back a journal left by a failed commit; a connection that
// cannot do that cannot read at all.
bool canRead(sqlite3 *db)
{
    return db && sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Failures after which the connection may be of no further use: an I/O error (a failed rollback
// leaves a journal that every later read tries to roll back again), a journal that a read-only
// connection cannot roll back, and a file that was moved or replaced under the connection.
bool connectionMayBeLost(int code)
{
    return (code & 0xFF) == SQLITE_IOERR || code == SQLITE_READONLY_ROLLBACK || code == SQLITE_READONLY_DBMOVED
        || code == SQLITE_READONLY_RECOVERY;
}

// A failed recovery is tried again only after this long.
constexpr qint64 RecoveryRetryMs = 60'000;
// While nothing can read the file, it is left alone for this long: each try to roll its journal
// back costs several syncs, and the scan reads every second.
constexpr qint64 UnreadableRestMs = 10'000;

} // namespace

struct Database::Recovery {
    QString path;
    QByteArray key;
    const Clock *clock = nullptr;
    int busyTimeoutMs = 2000;
    std::optional<int> cacheKiB;
    // The file's own connection, kept while reads go to the copy: it rolls the journal back by
    // itself once the file takes writes again.
    sqlite3 *file = nullptr;
    std::unique_ptr<QTemporaryDir> copyFolder;
    int generation = 0;
    // When opening the file again last failed (boot-time ms): each try derives the key anew,
    // which costs a noticeable fraction of a second.
    std::optional<qint64> failedAttempt;
    // When the file was last found unreadable with nothing to stand in for it.
    std::optional<qint64> unreadableSince;

    [[nodiscard]] bool resting() const
    {
        return unreadableSince && clock->read().boottimeMs - *unreadableSince < UnreadableRestMs;
    }
};

QString translateJetSql(QStringView sql)
{
    QString out;
    out.reserve(sql.size() + 8);
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'[') {
            quote = c == u'[' ? QChar(u']') : c;
            out += c;
            continue;
        }
        if (isIdentifierChar(c) && (i == 0 || !isIdentifierChar(sql[i - 1]))) {
            qsizetype end = i;
            while (end < sql.size() && isIdentifierChar(sql[end]))
                ++end;
            const QStringView word = sql.sliced(i, end - i);
            out += word;
            if (word.compare(u"Now", Qt::CaseInsensitive) == 0) {
                qsizetype next = end;
                while (next < sql.size() && sql[next].isSpace())
                    ++next;
                if (next >= sql.size() || sql[next] != u'(')
                    out += u"()";
            }
            i = end - 1;
            continue;
        }
        out += c;
    }
    return out;
}

Statement::Statement(sqlite3_stmt *stmt, sqlite3 *db)
    : m_stmt(stmt)
    , m_db(db)
{
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement &&other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr))
    , m_db(std::exchange(other.m_db, nullptr))
{
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_db = std::exchange(other.m_db, nullptr);
    }
    return *this;
}

bool Statement::bind(int index, qint64 value)
{
    return m_stmt && sqlite3_bind_int64(m_stmt, index, value) == SQLITE_OK;
}

bool Statement::bind(int index, const QString &value)
{
    if (!m_stmt)
        return false;
    const QByteArray utf8 = value.toUtf8();
    return sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

Statement::Step Statement::step()
{
    if (!m_stmt)
        return Step::Error;
    switch (sqlite3_step(m_stmt)) {
    case SQLITE_ROW:
        return Step::Row;
    case SQLITE_DONE:
        return Step::Done;
    default:
        return Step::Error;
    }
}

bool Statement::runToEnd()
{
    Step s;
    while ((s = step()) == Step::Row) { }
    return s == Step::Done;
}

bool Statement::reset()
{
    return m_stmt && sqlite3_reset(m_stmt) == SQLITE_OK;
}

int Statement::columnIndex(QStringView name) const
{
    if (!m_stmt)
        return -1;
    const int count = sqlite3_column_count(m_stmt);
    for (int i = 0; i < count; ++i) {
        if (name.compare(QString::fromUtf8(sqlite3_column_name(m_stmt, i)), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool Statement::isNull(int column) const
{
    return !m_stmt || column < 0 || sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 Statement::integer(int column) const
{
    return (m_stmt && column >= 0) ? sqlite3_column_int64(m_stmt, column) : 0;
}

QString Statement::text(int column) const
{
    if (!m_stmt || column < 0)
        return {};
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return data ? QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column)) : QString();
}

qint64 Statement::integer(QStringView name) const
{
    return integer(columnIndex(name));
}

QString Statement::text(QStringView name) const
{
    return text(columnIndex(name));
}

Database::Database() = default;

Database::~Database()
{
    close();
}

Database::Database(Database &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr))
    , m_error(std::move(other.m_error))
    , m_errorCode(other.m_errorCode)
    , m_recovery(std::move(other.m_recovery))
{
}

Database &Database::operator=(Database &&other) noexcept
{
    if (this != &other) {
        close();
        m_db = std::exchange(other.m_db, nullptr);
        m_error = std::move(other.m_error);
        m_errorCode = other.m_errorCode;
        m_recovery = std::move(other.m_recovery);
    }
    return *this;
}

bool Database::open(const QString &path, const QByteArray &key, const Clock &clock, Mode mode)
{
    close();
    m_error.clear();
    m_errorCode = 0;
    if (mode == Mode::OpenExisting && !QFileInfo(path).isFile()) {
        m_error = QStringLiteral("no database file");
        return false;
    }
    // SQLite counts every allocation under a global lock unless told not to before it starts;
    // nothing here reads those counts.
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)configured;
    // A new file is the owner's alone, whatever the umask; SQLite gives its journal the same
    // permissions. One that cannot be made a database is not left behind.
    bool created = false;
    if (mode == Mode::Create && !QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            m_error = file.errorString();
            return false;
        }
        created = true;
    }
    // Each connection lives on one thread, so its calls need no lock of their own.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (mode == Mode::Create ? SQLITE_OPEN_CREATE : 0);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK) {
        m_error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        if (created)
            QFile::remove(path);
        return false;
    }
    m_db = db;
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, 2000);
    const void *clockPtr = &clock;
    const auto create = [&](const char *name, int args, void (*fn)(sqlite3_context *, int, sqlite3_value **)) {
        return sqlite3_create_function_v2(
                   m_db, name, args, SQLITE_UTF8, const_cast<void *>(clockPtr), fn, nullptr, nullptr, nullptr)
            == SQLITE_OK;
    };
    // The key goes through the API, never into a statement text that could be logged.
    const bool ready = sqlite3_key(m_db, key.constData(), int(key.size())) == SQLITE_OK && create("Now", 0, jetNow)
        && create("DateDiff", 3, jetDateDiff) && create("DateAdd", 3, jetDateAdd);
    // A wrong key or a file that is no database shows here, at the first read.
    if (!ready || sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        recordError();
        close();
        if (created)
            QFile::remove(path);
        return false;
    }
    // Each commit reaches the disk before it returns; the writes are few and small.
    sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    m_recovery = std::make_unique<Recovery>();
    m_recovery->path = path;
    m_recovery->key = key;
    m_recovery->clock = &clock;
    return true;
}

void Database::close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    dropRecovery();
}

void Database::dropRecovery()
{
    if (!m_recovery)
        return;
    sqlite3_close_v2(std::exchange(m_recovery->file, nullptr));
    m_recovery.reset();
}

bool Database::execute(QStringView sql)
{
    Statement stmt = prepare(sql);
    if (!stmt.isValid())
        return false;
    Statement::Step step;
    while ((step = stmt.step()) == Statement::Step::Row) { }
    if (step == Statement::Step::Error) {
        recordError();
        return false;
    }
    return true;
}

Statement Database::prepare(QStringView sql)
{
    if (!m_db) {
        m_error = QStringLiteral("database not open");
        return {};
    }
    if (m_recovery && m_recovery->resting()) {
        m_error = QStringLiteral("the database cannot be read at the moment");
        return {};
    }
    const QByteArray utf8 = translateJetSql(sql).toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK) {
        recordError();
        sqlite3_finalize(stmt);
        return {};
    }
    return Statement(stmt, m_db);
}

qint64 Database::lastInsertId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int Database::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

Database::Integrity Database::checkPages()
{
    Statement stmt = prepare(u"PRAGMA quick_check");
    // A bad page may stop the check itself; an I/O error or a lock says nothing about the pages.
    const auto failed = [this] { return lastErrorIsCorruption() ? Integrity::Damaged : Integrity::Unknown; };
    if (!stmt.isValid())
        return failed();
    switch (stmt.step()) {
    case Statement::Step::Row:
        break;
    case Statement::Step::Done:
        return Integrity::Unknown;
    case Statement::Step::Error:
        return failed();
    }
    if (stmt.text(0) != u"ok")
        return Integrity::Damaged;
    return stmt.step() == Statement::Step::Done ? Integrity::Sound : failed();
}

bool Database::copyTo(const QString &path, const QByteArray &key, const Clock &clock)
{
    if (!m_db)
        return false;
    const QString temporary = path + u".part";
    QFile::remove(temporary);
    bool copied = false;
    {
        Database target;
        if (!target.open(temporary, key, clock, Mode::Create)) {
            m_error = target.errorString();
            QFile::remove(temporary);
            return false;
        }
        sqlite3_backup *backup = sqlite3_backup_init(target.m_db, "main", m_db, "main");
        if (backup) {
            copied = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
            copied = sqlite3_backup_finish(backup) == SQLITE_OK && copied;
        }
        if (!copied)
            m_error = QString::fromUtf8(sqlite3_errmsg(target.m_db));
    }
    if (!copied) {
        QFile::remove(temporary);
        return false;
    }
    QFile::remove(path);
    return QFile::rename(temporary, path);
}

bool Database::rekey(const QByteArray &key)
{
    if (!m_db)
        return false;
    // Through the API, as the key itself: never in a statement text.
    if (sqlite3_rekey(m_db, key.constData(), int(key.size())) != SQLITE_OK) {
        recordError();
        return false;
    }
    return true;
}

void Database::setBusyTimeout(int milliseconds)
{
    if (m_recovery)
        m_recovery->busyTimeoutMs = milliseconds;
    if (m_db)
        sqlite3_busy_timeout(m_db, milliseconds);
}

bool Database::setCacheSize(int kibibytes)
{
    if (m_recovery)
        m_recovery->cacheKiB = kibibytes;
    // A negative size counts KiB rather than pages.
    return execute(QStringLiteral("PRAGMA cache_size=-%1").arg(kibibytes));
}

qint64 Database::cacheUsed() const
{
    int current = 0;
    int highest = 0;
    if (!m_db || sqlite3_db_status(m_db, SQLITE_DBSTATUS_CACHE_USED, &current, &highest, 0) != SQLITE_OK)
        return 0;
    return current;
}

int Database::lastErrorCode() const
{
    if (m_db)
        return sqlite3_extended_errcode(m_db);
    return m_errorCode != 0 ? m_errorCode : SQLITE_MISUSE;
}

bool Database::lastErrorIsCorruption() const
{
    const int primary = lastErrorCode() & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool Database::lastErrorIsWriteRefused() const
{
    return (lastErrorCode() & 0xFF) == SQLITE_READONLY;
}

bool Database::recover(int failure)
{
    if (!m_db || !m_recovery)
        return false;
    // A failed statement may leave its transaction open (a statement error), or SQLite may have
    // ended it already (an I/O error or a full disk roll the whole transaction back).
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (readingFromCopy())
        return returnToFile() || canRead(m_db);
    if (m_recovery->resting())
        return false;
    // A moved file still reads through the old connection, but no write reaches the file now at
    // its place.
    const bool moved = failure == SQLITE_READONLY_DBMOVED;
    if (!moved && canRead(m_db)) {
        m_recovery->unreadableSince.reset();
        return true;
    }
    if (!moved && !connectionMayBeLost(sqlite3_extended_errcode(m_db)))
        return false;
    const qint64 now = m_recovery->clock->read().boottimeMs;
    if (!m_recovery->failedAttempt || now - *m_recovery->failedAttempt >= RecoveryRetryMs) {
        if (reopenFile() || (!moved && readFromCopy())) {
            m_recovery->failedAttempt.reset();
            m_recovery->unreadableSince.reset();
            return true;
        }
        m_recovery->failedAttempt = now;
    }
    if (canRead(m_db)) {
        m_recovery->unreadableSince.reset();
        return true;
    }
    m_recovery->unreadableSince = now;
    return false;
}

bool Database::reopenFile()
{
    Database fresh;
    if (!fresh.open(m_recovery->path, m_recovery->key, *m_recovery->clock, Mode::OpenExisting))
        return false;
    // A file that refuses writes opens read-only, and such a connection stays read-only when the
    // file takes writes again: better to keep the one there is.
    if (sqlite3_db_readonly(fresh.m_db, "main") != 0)
        return false;
    useConnection(std::exchange(fresh.m_db, nullptr));
    return true;
}

bool Database::readFromCopy()
{
    const QString &path = m_recovery->path;
    const QString journal = path + u"-journal";
    if (!QFileInfo::exists(journal))
        return false;
    // No temporary folder (TMPDIR names none that exists) would put the copy in the working folder.
    const QString temp = QDir::tempPath();
    if (temp.isEmpty())
        return false;
    auto folder = std::make_unique<QTemporaryDir>(QDir(temp).filePath(QStringLiteral("velmora-XXXXXX")));
    if (!folder->isValid())
        return false;
    // The same name beside its journal, so that opening the copy rolls the journal back into it.
    const QString copy = folder->filePath(QFileInfo(path).fileName());
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!QFile::copy(path, copy) || !QFile::copy(journal, copy + u"-journal") || !QFile::setPermissions(copy, ownerOnly)
        || !QFile::setPermissions(copy + u"-journal", ownerOnly))
        return false;
    Database reader;
    if (!reader.open(copy, m_recovery->key, *m_recovery->clock, Mode::OpenExisting)
        || !reader.execute(u"PRAGMA query_only=1"))
        return false;
    // The file's connection stays: once the file takes writes, it rolls the journal back itself.
    m_recovery->file = std::exchange(m_db, nullptr);
    m_recovery->copyFolder = std::move(folder);
    useConnection(std::exchange(reader.m_db, nullptr));
    return true;
}

bool Database::returnToFile()
{
    if (!readingFromCopy())
        return m_db != nullptr;
    if (!canRead(m_recovery->file))
        return false;
    useConnection(std::exchange(m_recovery->file, nullptr));
    m_recovery->copyFolder.reset();
    return true;
}

void Database::useConnection(sqlite3 *db)
{
    sqlite3_close_v2(m_db);
    m_db = db;
    sqlite3_busy_timeout(m_db, m_recovery->busyTimeoutMs);
    if (m_recovery->cacheKiB)
        sqlite3_exec(m_db, QByteArray("PRAGMA cache_size=-" + QByteArray::number(*m_recovery->cacheKiB)).constData(),
            nullptr, nullptr, nullptr);
    ++m_recovery->generation;
}

bool Database::readingFromCopy() const
{
    return m_recovery && m_recovery->file;
}

int Database::generation() const
{
    return m_recovery ? m_recovery->generation : 0;
}

std::optional<qint64> Database::dataVersion()
{
    Statement stmt = prepare(u"PRAGMA data_version");
    if (stmt.step() != Statement::Step::Row)
        return std::nullopt;
    return stmt.integer(0);
}

void Database::recordError()
{
    m_error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("database not open");
    m_errorCode = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_MISUSE;
}

} // namespace velmora::store
