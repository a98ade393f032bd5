#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace velmora {

class Clock;
class TaskStore;

// The rolling copies of the user's store: one a day in Pro_mdbs/backups/, the newest seven
// kept, so that a damaged file never costs more than a day of what the user entered.
class StoreBackups {
public:
    static constexpr int Kept = 7;

    explicit StoreBackups(QString appDir);

    [[nodiscard]] QString folder() const;
    // The copy made on `day`, taken or not.
    [[nodiscard]] QString fileFor(QDate day) const;
    // Every copy there is, newest first.
    [[nodiscard]] QStringList files() const;

    // Today's copy, unless it is there already; then the oldest beyond Kept go. A store that
    // fails its quick check is not copied over a good copy.
    [[nodiscard]] bool makeDaily(TaskStore &store, QDate today, const QByteArray &password, const Clock &clock);

    // A copy that opens and passes the quick check, and the key it opened with.
    struct GoodCopy {
        QString file;
        QByteArray key;
    };
    // The newest good copy: each is tried with every key, in the order given, since copies made
    // before the store was keyed anew keep their old key.
    [[nodiscard]] std::optional<GoodCopy> newestGood(const QByteArrayList &keys, const Clock &clock) const;

    // Puts `backup` in place of the store at `databasePath`, keeping the damaged file beside it
    // under a name of its own, which is returned (empty when there was none). The store is its
    // owner's alone, as the copy was.
    [[nodiscard]] static std::optional<QString> restore(
        const QString &backup, const QString &databasePath, const QString &stamp);

private:
    QString m_appDir;
};

// The date a copy's file name carries: TavorinMDB-2024-03-05.mdb.
[[nodiscard]] std::optional<QDate> backupDate(QStringView fileName);

} // namespace velmora
