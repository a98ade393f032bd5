// The iCalendar import of a file or of a server's event, and its round trip: every task it
// takes in is written out again and read back as the same task under the same UID, which is
// what keeps a re-import or the next sync from duplicating or changing it.

#include "../tests/support/taskcolumns.h"
#include "fuzzcheck.h"
#include "sync/taskical.h"

#include <QDateTime>
#include <QStringList>

#include <ctime>

using namespace velmora;
using velmora::test::columns;

namespace {

QString escaped(const QString &s)
{
    QString out;
    for (const QChar c : s) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("\\x%1").arg(int(c.unicode()), 2, 16, QChar(u'0'));
        else
            out += c;
    }
    return out;
}

QString differences(const UidTask &a, const UidTask &b)
{
    QStringList out;
    if (a.uid != b.uid)
        out.append(u"uid " + escaped(a.uid) + u" -> " + escaped(b.uid));
    const QStringList before = columns(a.task);
    const QStringList after = columns(b.task);
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (before[i] != after[i])
            out.append(escaped(before[i]) + u" -> " + escaped(after[i]));
    }
    return out.join(u'\n');
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The zone of most users and of the tests, unless the run asks for another (TZ=...).
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", "Asia/Shanghai");
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const IcalImport in = importCalendar(fuzz::bytes(data, size));
    (void)in.summaryText();
    if (!in.readable || in.tasks.isEmpty())
        return 0;

    IcalExportOptions options;
    options.stamp = QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC);
    const IcalExport out = exportCalendar(in.tasks, options);
    fuzz::require(out.skipped.isEmpty(), "an imported task cannot be exported",
        out.skipped.isEmpty() ? QString() : out.skipped.first().reason);

    const IcalImport back = importCalendar(out.data);
    fuzz::require(back.readable, "the export cannot be read", QString::fromUtf8(out.data));
    fuzz::require(back.skipped.isEmpty() && back.adjusted.isEmpty(), "the export is not read back as written",
        back.summaryText() + u'\n' + QString::fromUtf8(out.data));
    fuzz::require(
        back.tasks.size() == in.tasks.size(), "the export gives another number of tasks", QString::fromUtf8(out.data));
    for (qsizetype i = 0; i < in.tasks.size(); ++i) {
        const QString changed = differences(in.tasks[i], back.tasks[i]);
        fuzz::require(
            changed.isEmpty(), "a task changes on its round trip", changed + u"\n\n" + QString::fromUtf8(out.data));
    }
    return 0;
}
