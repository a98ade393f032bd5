#pragma once

// Shared fixtures of the test executables.

#include "platform/clock.h"
#include "platform/filechooser.h"
#include "platform/fileopener.h"
#include "platform/poweraction.h"
#include "platform/prompter.h"
#include "store/database.h"
#include "store/taskrecord.h"
#include "store/taskstore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace velmora::test {

inline QByteArray testPassword()
{
    return QByteArrayLiteral("KW_BrassLanternOP");
}

inline WallTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return makeWallTime(QDate(y, mo, d), QTime(h, mi, s));
}

// Writes a whole file, making its folder when missing.
inline void writeFile(const QString &path, const QByteArray &content)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// A whole file; empty when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes a file or folder refuse writes for as long as it lives, as a read-only mount or an
// immutable file does: for root (whom permissions do not stop) with the immutable attribute,
// for anyone else by taking the write bits. ok() is false where neither can be done.
class Unwritable {
public:
    explicit Unwritable(QString path)
        : m_path(std::move(path))
    {
        if (::geteuid() == 0) {
            m_immutable = QProcess::execute(QStringLiteral("chattr"), { QStringLiteral("+i"), m_path }) == 0;
            m_ok = m_immutable;
        } else {
            m_permissions = QFile::permissions(m_path);
            m_ok = QFile::setPermissions(m_path,
                m_permissions
                    & ~(QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther
                        | QFileDevice::WriteUser));
        }
    }
    ~Unwritable()
    {
        if (m_immutable)
            (void)QProcess::execute(QStringLiteral("chattr"), { QStringLiteral("-i"), m_path });
        else if (m_ok)
            QFile::setPermissions(m_path, m_permissions);
    }
    Unwritable(const Unwritable &) = delete;
    Unwritable &operator=(const Unwritable &) = delete;

    [[nodiscard]] bool ok() const { return m_ok; }

private:
    QString m_path;
    bool m_ok = false;
    bool m_immutable = false;
    QFileDevice::Permissions m_permissions;
};

// The file's content as a digest: proof that a file was left exactly as it was.
inline QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs statements on a store file directly, as another program or an older version would.
inline bool alterStore(const QString &path, const QStringList &statements)
{
    const ManualClock clock;
    store::Database db;
    if (!db.open(path, testPassword(), clock, store::Database::Mode::OpenExisting))
        return false;
    for (const QString &sql : statements) {
        if (!db.execute(sql))
            return false;
    }
    return true;
}

// An empty store keyed with testPassword(), made once per executable: fixtures copy it instead
// of deriving the key anew for each file, which costs a fifth of a second every time.
inline QString keyedEmptyStore()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("empty.db"));
        const ManualClock clock;
        if (!TaskStore::createEmpty(file, testPassword(), clock))
            qFatal("the keyed empty store could not be made in %s", qPrintable(dir.path()));
        return file;
    }();
    return path;
}

// A fresh application directory with an empty store and its backup.
class AppDirFixture {
public:
    AppDirFixture()
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("Pro_mdbs")));
        QVERIFY(QFile::copy(keyedEmptyStore(), backupPath()));
        QVERIFY(QFile::copy(backupPath(), databasePath()));
    }

    [[nodiscard]] QString path() const { return m_dir.path(); }
    [[nodiscard]] QString databasePath() const { return m_dir.filePath(DatabaseRelativePath.toString()); }
    [[nodiscard]] QString backupPath() const { return m_dir.filePath(BackupRelativePath.toString()); }
    [[nodiscard]] QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// A daily 08:00 reminder, enabled, due at `next`.
inline TaskRecord dailyTask(const QString &name, const QString &next)
{
    TaskRecord t;
    t.Tname = name;
    t.Ticon = 1;
    t.Ttype = QStringLiteral("定时提醒");
    t.Tway = WayDaily;
    t.Ttime = QStringLiteral("08:00");
    t.Tstartdate = QStringLiteral("2024-01-01");
    t.Tenddate = QStringLiteral("2024-01-01");
    t.Tspace = 1;
    t.TreDotime = 1;
    t.TreDotimetag = QStringLiteral("分钟");
    t.TreDoStoptime = QStringLiteral("00:00");
    t.Tbody = QStringLiteral("无");
    t.TuseYN = 1;
    t.TloseDo = 1;
    t.Taddtime = QStringLiteral("2024-01-01 07:00:00");
    t.TNextDotime = next;
    return t;
}

// Records every message box and answers questions from a queue (No when it runs dry).
class RecordingPrompter final : public Prompter {
public:
    struct Box {
        PromptIcon icon;
        QString text;
        bool question;
        QString title;
    };

    void inform(PromptIcon icon, const QString &text, const QString &title = {}) override
    {
        boxes.append({ icon, text, false, title });
        if (whileOpen)
            whileOpen();
    }
    PromptAnswer ask(PromptIcon icon, const QString &text, const QString &title = {}) override
    {
        boxes.append({ icon, text, true, title });
        if (whileOpen)
            whileOpen();
        return answers.isEmpty() ? PromptAnswer::No : answers.takeFirst();
    }

    QList<Box> boxes;
    QList<PromptAnswer> answers;
    // Runs while a box is "open", to look at the screen as the user would see it.
    std::function<void()> whileOpen;
};

class RecordingOpener final : public FileOpener {
public:
    void open(const QString &path) override { opened.append(path); }
    QStringList opened;
};

// Answers every file dialog with `answer` and records the filters it was asked with.
class AnsweringFileChooser final : public FileChooser {
public:
    QString chooseFile(const QString &filter) override
    {
        filters.append(filter);
        return answer;
    }
    QString chooseSaveFile(const QString &filter, const QString &suggestedName) override
    {
        filters.append(filter);
        suggestedNames.append(suggestedName);
        return answer;
    }
    QString answer;
    QStringList suggestedNames;
    QStringList filters;
};

// Records power requests; nothing is ever switched off.
class RecordingPower final : public PowerAction {
public:
    void request(PowerKind kind) override { requests.append(kind); }
    QList<PowerKind> requests;
};

} // namespace velmora::test
