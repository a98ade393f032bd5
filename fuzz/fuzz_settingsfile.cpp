// The settings file time.ini, whatever a user or another program left in it: reading a key
// gives what was last written to it, and a write touches only its own key.

#include "fuzzcheck.h"
#include "store/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace velmora;

namespace {

constexpr QStringView Network = u"网络设置";
constexpr QStringView Url = u"UpdateUrl";

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // In memory where there is a tmpfs: every write is synced to disk, which would make the
    // target a disk benchmark.
    static QTemporaryDir dir(QFileInfo(u"/dev/shm"_qs).isWritable() ? u"/dev/shm/velmora-fuzz-XXXXXX"_qs
                                                                    : QDir::tempPath() + u"/velmora-fuzz-XXXXXX");
    fuzz::require(dir.isValid(), "no temporary folder");
    const QString path = dir.filePath(SettingsFileName.toString());
    {
        QFile file(path);
        fuzz::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the file");
        file.write(fuzz::bytes(data, size));
    }

    const QString url = readIniValue(path, Network, Url);
    fuzz::require(ReadSetting(u"GET", Network, Url, dir.path()) == (url.startsWith(u"Failed") ? QString() : url),
        "ReadSetting reads another value than the file holds");
    if (qint64(size) > SettingsFileMaxBytes / 2)
        return 0;

    fuzz::require(
        writeIniValue(path, FirstRunSection, FirstRunKey, QStringLiteral("1")), "a small file cannot be written");
    fuzz::require(readIniValue(path, FirstRunSection, FirstRunKey) == u"1", "a written key reads otherwise");
    fuzz::require(readIniValue(path, Network, Url) == url, "a write changes another section's key", url);
    const QByteArray once = contents(path);
    fuzz::require(
        writeIniValue(path, FirstRunSection, FirstRunKey, QStringLiteral("1")), "a written file cannot be written");
    fuzz::require(contents(path) == once, "writing the same value again changes the file");
    fuzz::require(
        writeIniValue(path, FirstRunSection, FirstRunKey, QStringLiteral("0")), "a written file cannot be written");
    fuzz::require(readIniValue(path, FirstRunSection, FirstRunKey) == u"0", "a rewritten key reads otherwise");
    fuzz::require(readIniValue(path, Network, Url) == url, "a rewrite changes another section's key", url);
    return 0;
}
