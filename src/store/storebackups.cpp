#include "store/storebackups.h"

#include "platform/privatefiles.h"
#include "store/database.h"
#include "store/taskstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velmora {

namespace {

constexpr QStringView Prefix = u"TavorinMDB-";
constexpr QStringView Suffix = u".mdb";

} // namespace

std::optional<QDate> backupDate(QStringView fileName)
{
    if (!fileName.startsWith(Prefix) || !fileName.endsWith(Suffix))
        return std::nullopt;
    const QStringView date = fileName.sliced(Prefix.size(), fileName.size() - Prefix.size() - Suffix.size());
    const QDate parsed = QDate::fromString(date.toString(), QStringLiteral("yyyy-MM-dd"));
    return parsed.isValid() ? std::optional<QDate>(parsed) : std::nullopt;
}

StoreBackups::StoreBackups(QString appDir)
    : m_appDir(std::move(appDir))
{
}

QString StoreBackups::folder() const
{
    return QDir(m_appDir).filePath(QStringLiteral("Pro_mdbs/backups"));
}

QString StoreBackups::fileFor(QDate day) const
{
    return QDir(folder()).filePath(Prefix + day.toString(QStringLiteral("yyyy-MM-dd")) + Suffix);
}

QStringList StoreBackups::files() const
{
    QStringList names;
    for (const QString &name : QDir(folder()).entryList({ Prefix + u'*' + Suffix }, QDir::Files)) {
        if (backupDate(name))
            names.append(QDir(folder()).filePath(name));
    }
    // The date in the name sorts as text.
    names.sort();
    std::reverse(names.begin(), names.end());
    return names;
}

bool StoreBackups::makeDaily(TaskStore &store, QDate today, const QByteArray &password, const Clock &clock)
{
    const QString target = fileFor(today);
    if (QFileInfo::exists(target))
        return true;
    if (!makePrivateFolder(folder()) || !store.checkIntact())
        return false;
    if (!store.database().copyTo(target, password, clock))
        return false;
    const QStringList all = files();
    for (qsizetype i = Kept; i < all.size(); ++i)
        QFile::remove(all[i]);
    return true;
}

std::optional<StoreBackups::GoodCopy> StoreBackups::newestGood(const QByteArrayList &keys, const Clock &clock) const
{
    for (const QString &file : files()) {
        for (const QByteArray &key : keys) {
            store::Database db;
            if (!db.open(file, key, clock, store::Database::Mode::OpenExisting))
                continue;
            if (db.quickCheck())
                return GoodCopy { file, key };
            // It opened, so the key was right: the copy is damaged.
            break;
        }
    }
    return std::nullopt;
}

std::optional<QString> StoreBackups::restore(const QString &backup, const QString &databasePath, const QString &stamp)
{
    QString kept;
    if (QFileInfo::exists(databasePath)) {
        kept = databasePath + u".damaged-" + stamp;
        if (!QFile::rename(databasePath, kept))
            return std::nullopt;
        // Its journal belongs to the damaged file, not to the copy that takes its place.
        for (const QStringView suffix : { u"-journal", u"-wal", u"-shm" })
            QFile::rename(databasePath + suffix.toString(), kept + suffix.toString());
    }
    if (!QFile::copy(backup, databasePath)) {
        if (!kept.isEmpty())
            QFile::rename(kept, databasePath);
        return std::nullopt;
    }
    QFile::setPermissions(databasePath, ownerOnly(QFile::permissions(databasePath) | QFileDevice::WriteOwner));
    return kept;
}

} // namespace velmora
