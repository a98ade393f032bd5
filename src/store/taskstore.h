#pragma once

#include "platform/wallclock.h"
#include "store/database.h"
#include "store/scanledger.h"
#include "store/syncjournal.h"
#include "store/taskrecord.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velmora {

class Clock;

// Where the task store lives under the application directory.
inline constexpr QStringView DatabaseRelativePath = u"Pro_mdbs/TavorinMDB.mdb";
inline constexpr QStringView BackupRelativePath = u"Pro_mdbs/TavorinMDB.BAK";

// The password the store is keyed with unless VELMORA_DB_PASSWORD says otherwise. It is a
// setting: never log or show it.
inline constexpr QStringView DefaultDatabasePassword = u"KW_BrassLanternOP";

// The outcome of opening the store at start-up.
enum class StoreOpening {
    Opened,
    // Neither the database nor its backup could be had: the installation is damaged.
    Damaged,
    // The database file exists but cannot be opened (wrong password, not a database,
    // unreadable). It is left exactly as it is.
    Unreadable,
    // A later version of the program wrote the file in a form this one does not know. It is
    // left exactly as it is.
    TooNew,
    // The file opens but cannot be written (read-only file or folder, immutable file, full
    // disk). It is left exactly as it is.
    ReadOnly,
    // The file opens but some of its pages are damaged. It is left exactly as it is.
    Corrupt,
};

// What a write that failed in the background was for; each is told to the user once a run.
enum class StoreWrite {
    Scan, // a due task's mark or next due time
    Answer, // the next due time after a reminder was acknowledged
    Snooze, // a snoozed reminder's new time
};

// A row read by its ID. No task and not failed: there is no such row.
struct TaskRead {
    std::optional<TaskRecord> task;
    // The file could not be read; `task` is then what this run kept of the row, if anything.
    bool failed = false;
};

// The task table: the one connection (TaskDatabase) and every statement the program issues
// on it. All calls run on the UI thread; a failing statement changes nothing and reports false,
// and the connection is then made to read again (see store::Database::recover).
//
// What the scan takes stays taken for the rest of the run even when the mark cannot be written,
// a task finished stays finished, and a snooze or a next due time that cannot be written is kept
// in memory with the row as the scan took it: a store that refuses writes, or even reads, never
// makes a task ring twice, nor lets one go silent.
class TaskStore {
public:
    explicit TaskStore(const Clock &clock);

    // Restores a missing database from the backup, then opens it with the password and brings
    // its schema up to date.
    [[nodiscard]] StoreOpening openAtStartup(const QString &appDir, const QByteArray &password);
    [[nodiscard]] bool open(const QString &path, const QByteArray &password);
    void close();
    [[nodiscard]] bool isOpen() const { return m_db.isOpen(); }
    [[nodiscard]] QString errorString() const { return m_db.errorString(); }
    // The schema version the file had when it was last opened (before any migration).
    [[nodiscard]] int fileVersion() const { return m_fileVersion; }

    // Creates an empty store file with the current schema. Refuses to touch an existing file.
    [[nodiscard]] static bool createEmpty(const QString &path, const QByteArray &password, const Clock &clock);

    // One transaction for many writes (a whole scan tick): one commit instead of one each. A
    // batch that fails to commit is rolled back whole; what it released stays taken.
    [[nodiscard]] bool beginBatch();
    [[nodiscard]] bool commitBatch();
    void rollbackBatch();
    [[nodiscard]] bool inBatch() const { return m_inBatch; }

    // A check of every page found damage, at opening or after a failure that spoke of it. An
    // I/O error or a refused write is never taken for damage.
    [[nodiscard]] bool corruptionSeen() const { return m_corruptionSeen; }
    // Reads every page; a damaged one is seen (and told like any other) rather than copied. False
    // too when the check cannot run.
    [[nodiscard]] bool checkIntact();

    [[nodiscard]] bool clearAllMarks();
    // Due rows, earliest TNextDotime first; the first scan after start-up also takes the
    // at-start-up way. Rows taken in this run and not yet released are left out; snoozes that
    // could not be written come in at their time. nullopt when the query fails.
    [[nodiscard]] std::optional<std::vector<TaskRecord>> dueTasks(bool firstScan);
    // Takes the row for this run (in memory, whatever the write does) and marks it.
    [[nodiscard]] bool markTask(TaskId id);
    // The same for a row as the scan read it, which is kept while it is taken: its reminder can
    // ring, and be answered, when the file cannot be read.
    [[nodiscard]] bool markTask(const TaskRecord &task);
    // Releases the row (written as unmarked) with its next due time. When the write fails the row
    // is released all the same and comes due at that time in this run, unless it was finished.
    [[nodiscard]] bool reschedule(TaskId id, const WallTime &next);
    // Finished for the rest of the run, whatever the write does.
    [[nodiscard]] bool finishTask(TaskId id);
    // Due again `minutes` from now (at least one), with the mark released. When the write
    // fails the snooze still holds for this run.
    [[nodiscard]] bool snooze(TaskId id, int minutes);
    [[nodiscard]] bool isTaken(TaskId id) const { return m_ledger.isTaken(id); }

    // The row as this run sees it: a due time kept in memory shows in TNextDotime, and when the
    // file cannot be read a row the run keeps (taken, or due in memory) stands in for it.
    [[nodiscard]] TaskRead readTask(TaskId id);
    [[nodiscard]] std::optional<TaskRecord> task(TaskId id) { return readTask(id).task; }
    [[nodiscard]] std::optional<std::vector<TaskRecord>> allTasksNewestFirst();
    [[nodiscard]] std::optional<std::vector<TaskRecord>> waitingWorkdayTasks();
    // Every task, newest added first, handed over one at a time so that no copy of the whole
    // table is ever held. False when the query fails.
    [[nodiscard]] bool forEachTaskNewestFirst(const std::function<void(const TaskRecord &)> &visit);

    // When the earliest task that a later scan could take falls due (snoozes kept in memory
    // included); nullopt when none is waiting. Notices commits made by other programs.
    [[nodiscard]] std::optional<WallTime> nextDueTime();
    // Told after every change made through the store, so that whoever waits for the next due
    // time can look again. Called in the middle of the change: it must not call back into the
    // store, only arrange to look later.
    void setChangeListener(std::function<void()> listener) { m_changed = std::move(listener); }

    // Every user value travels as a bound parameter. Returns the new ID.
    [[nodiscard]] std::optional<TaskId> insertTask(const TaskRecord &task);
    // Writes the editable columns; ID, Taddtime and TShowstate stay as stored.
    [[nodiscard]] bool updateTask(const TaskRecord &task);
    [[nodiscard]] bool setEnabled(TaskId id, bool enabled, const QString &nextDoTime);
    [[nodiscard]] bool deleteTask(TaskId id);

    // The sync's bookkeeping, in the same file and transactions.
    [[nodiscard]] SyncJournal &journal() { return m_journal; }

    // Raw access (integrity checks, maintenance). Anything written this way is seen by the
    // next due query, because handing out the connection forgets what the store knew.
    [[nodiscard]] store::Database &database();

private:
    // The journal writes its rows with the task rows, in the store's transactions.
    friend class SyncJournal;

    [[nodiscard]] std::optional<std::vector<TaskRecord>> readAll(QStringView sql);
    [[nodiscard]] std::optional<std::vector<TaskRecord>> readRows(store::Statement &stmt);
    [[nodiscard]] std::optional<std::vector<TaskRecord>> readDue(bool firstScan);
    [[nodiscard]] bool write(const QString &sql);
    // A user's edit and its sync bookkeeping, together or not at all; nests inside a batch.
    [[nodiscard]] bool beginEdit();
    [[nodiscard]] bool endEdit(bool ok);
    [[nodiscard]] std::optional<TaskId> insertRow(const TaskRecord &task);
    [[nodiscard]] bool updateRow(const TaskRecord &task);
    [[nodiscard]] bool deleteRow(TaskId id);
    [[nodiscard]] bool ran(bool ok);
    // After a failed statement: damage is confirmed by a check, and outside a transaction the
    // connection is made to read again.
    void failed();
    void recoverConnection();
    void useFileAgain();
    // The row in the file only, nothing kept in memory.
    [[nodiscard]] TaskRead readStored(TaskId id);
    void keepDueInMemory(TaskId id, const WallTime &due);
    [[nodiscard]] bool laterScanMayFindDueTasks();
    // Brings the earliest due time up to date; false when it cannot be known.
    [[nodiscard]] bool refreshEarliestDue();
    void noticeForeignCommits();
    enum class WriteProbe { No, Yes };
    [[nodiscard]] bool openFile(const QString &path, const QByteArray &password, WriteProbe probe);
    // Writes a no-op change and takes it back: false when the file cannot be written.
    [[nodiscard]] bool probeWritable();
    // True when every readable due time is in the stored form, so that text order is time order.
    [[nodiscard]] bool dueTimesInStoredForm();
    void settleDueTimeForms();
    [[nodiscard]] bool rewriteDueTimes(const std::vector<std::pair<TaskId, QString>> &found);
    void noteDueTimeWritten(QStringView dueTime);
    void forgetEarliestDue();
    [[nodiscard]] std::vector<TaskRecord> dueInMemory();

    const Clock &m_clock;
    store::Database m_db;
    int m_fileVersion = 0;
    bool m_tooNew = false;
    bool m_inBatch = false;
    // A user's edit outside a batch holds its own transaction.
    bool m_inEdit = false;
    bool m_corruptionSeen = false;
    bool m_readOnly = false;
    std::optional<qint64> m_dataVersion;
    int m_generation = 0;
    // The first failure since the connection was last made to read; 0 when none.
    int m_failure = 0;
    std::function<void()> m_changed;
    SyncJournal m_journal { *this };

    // What the scan holds in memory for the rest of the run.
    ScanLedger m_ledger;

    // A due time in a looser form than the stored one (typed by hand, written by another
    // program) breaks the text order the due index keeps. Such times are rewritten in the stored
    // form when the store opens, and after a commit of another program, a raw write through
    // database() or a write through the store brought one in; never inside a batch, whose commit
    // belongs to its caller. Until then, or when the file refuses the rewrite, the due queries
    // judge every row by DateDiff and the shortcut below is off.
    bool m_dueFormsSettled = false;
    bool m_looseDueTimes = false;

    // The later scans run each second. The store remembers when the earliest task that they
    // could return falls due, and runs the due query only from that minute; every write through
    // the store, and a new day (end dates), makes it look again.
    bool m_earliestDueKnown = false;
    std::optional<WallTime> m_earliestDue;
    QDate m_earliestDueDay;
};

// Where each column of a task row stands in a statement's result, looked up once per statement
// instead of once per cell; -1 for a column the statement does not return.
struct TaskColumns {
    int ID = -1;
    int Tname = -1;
    int Ticon = -1;
    int Ttype = -1;
    int Tway = -1;
    int Ttime = -1;
    int Tstartdate = -1;
    int TendYN = -1;
    int Tenddate = -1;
    int Tspace = -1;
    int Tspace2 = -1;
    int TreDoYN = -1;
    int TreDotime = -1;
    int TreDotimetag = -1;
    int TreDoStopYN = -1;
    int TreDoStoptime = -1;
    int Tsound = -1;
    int Tfile = -1;
    int Tbody = -1;
    int TuseYN = -1;
    int TloseDo = -1;
    int Taddtime = -1;
    int TNextDotime = -1;
    int TShowstate = -1;

    [[nodiscard]] static TaskColumns of(const store::Statement &stmt);
};

[[nodiscard]] TaskRecord readTaskRecord(const store::Statement &row, const TaskColumns &columns);
// Looks the columns up first: for a single row.
[[nodiscard]] TaskRecord readTaskRecord(const store::Statement &row);

} // namespace velmora
