/*
 * Runs the --export and --import commands between an .ics file and the task store's journal, each
 * giving a CalendarFileOutcome: an ok flag, one summary line and detail lines. Export takes every
 * stored task with its UID and writes through QSaveFile. Import reads the whole file, settles each
 * event against now, and applies all of them to the store in one change of user origin.
 * runCalendarFileCommand checks the arguments, opens the store in a headless session, prints the
 * summary to stdout and the details to stderr, and returns 0, 1 on failure or 2 on wrong usage.
 */
#include "app/calendarfiles.h"

#include "app/headlesscommand.h"
#include "platform/clock.h"
#include "platform/uitext.h"
#include "store/taskstore.h"
#include "sync/settleincoming.h"
#include "sync/taskical.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace velmora {

namespace {

constexpr QStringView ExportOption = u"--export";
constexpr QStringView ImportOption = u"--import";

// Only the summary is filled; ok is set true only on the success paths, so callers take this as a
// failure.
CalendarFileOutcome failed(const QString &summary)
{
    CalendarFileOutcome outcome;
    outcome.summary = summary;
    return outcome;
}

} // namespace

CalendarFileOutcome exportCalendarFile(TaskStore &store, const QString &path, const WallTime &now)
{
    // An empty optional means the store could not be read.
    const auto stored = store.journal().tasksWithUids();
    if (!stored)
        return failed(QCoreApplication::translate("velmora", "任务数据库无法读取：%1").arg(store.errorString()));
    QList<UidTask> tasks;
    tasks.reserve(qsizetype(stored->size()));
    for (const auto &[uid, task] : *stored)
        tasks.append({ uid, task });
    IcalExportOptions options;
    options.stamp = now;
    const IcalExport written = exportCalendar(tasks, options);

    // QSaveFile replaces the target only on commit, so a failed or short write leaves any existing
    // file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(written.data) != written.data.size() || !file.commit()) {
        return failed(QCoreApplication::translate("velmora", "无法写入文件 %1：%2").arg(path, file.errorString()));
    }
    CalendarFileOutcome outcome;
    outcome.ok = true;
    // The count leaves out the skipped tasks: 10 stored with 2 skipped reports 8.
    outcome.summary = QCoreApplication::translate("velmora", "导出 %1 个任务到 %2。")
                          .arg(tasks.size() - written.skipped.size())
                          .arg(path);
    for (const IcalNote &n : written.skipped)
        outcome.details.append(QCoreApplication::translate("velmora", "跳过：%1 — %2").arg(n.name, n.reason));
    return outcome;
}

CalendarFileOutcome importCalendarFile(TaskStore &store, const QString &path, const WallTime &now)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(QCoreApplication::translate("velmora", "无法读取文件 %1：%2").arg(path, file.errorString()));
    const QByteArray data = file.readAll();
    // readAll can stop part way; its error shows only in file.error(), checked here.
    if (file.error() != QFileDevice::NoError)
        return failed(QCoreApplication::translate("velmora", "无法读取文件 %1：%2").arg(path, file.errorString()));
    IcalImport read = importCalendar(data);
    if (!read.readable)
        return failed(QCoreApplication::translate("velmora", "%1 不是iCalendar文件：%2").arg(path, read.errorString));

    // An event whose schedule is over comes in finished, and the list of adjusted events says so.
    std::vector<IncomingTask> incoming;
    incoming.reserve(size_t(read.tasks.size()));
    for (UidTask &event : read.tasks) {
        // For an ended event the reason is joined with "；" onto a note already held for that UID,
        // or added as a new note.
        if (settleIncoming(event.task, now) == Arrival::Ended) {
            const QString reason = QCoreApplication::translate("velmora", "日程已经结束，作为已结束的任务导入");
            const auto noted = std::find_if(
                read.adjusted.begin(), read.adjusted.end(), [&event](const IcalNote &n) { return n.uid == event.uid; });
            if (noted != read.adjusted.end())
                noted->reason = QCoreApplication::translate("velmora", "%1；%2").arg(noted->reason, reason);
            else
                read.adjusted.append({ event.uid, noteName(event.task.Tname), reason });
        }
        // Every event is applied, ended or not.
        incoming.push_back({ event.uid, event.task, {} });
    }

    // All events go to the store in one call, with user origin; the message tells the user nothing
    // was imported.
    if (!store.journal().applyChanges(incoming, ChangeOrigin::User)) {
        return failed(QCoreApplication::translate("velmora", "任务数据库无法写入，没有导入任何任务：%1")
                          .arg(store.errorString()));
    }
    CalendarFileOutcome outcome;
    outcome.ok = true;
    // summaryText is taken after the notes above were changed, so the ended-event reasons appear
    // in the details; its first line becomes the summary.
    outcome.details = read.summaryText().split(u'\n');
    outcome.summary = outcome.details.takeFirst();
    return outcome;
}

QString outcomeText(const CalendarFileOutcome &outcome, int maxDetails)
{
    QStringList lines { outcome.summary };
    // Lists at most maxDetails lines: 12 details with a limit of 10 show 10 and then "另有 2 条".
    lines.append(outcome.details.mid(0, maxDetails));
    if (outcome.details.size() > maxDetails) {
        lines.append(
            QCoreApplication::translate("velmora", "……另有 %1 条未列出。").arg(outcome.details.size() - maxDetails));
    }
    return lines.join(u'\n');
}

bool isCalendarFileCommand(int argc, char **argv)
{
    // Looks only at argv[1], for the same two options that runCalendarFileCommand accepts.
    return argc >= 2 && (std::strcmp(argv[1], "--export") == 0 || std::strcmp(argv[1], "--import") == 0);
}

std::optional<int> runCalendarFileCommand(const QStringList &arguments)
{
    // nullopt means the arguments are not this command's, so the caller goes on.
    if (arguments.isEmpty() || (arguments.first() != ExportOption && arguments.first() != ImportOption))
        return std::nullopt;
    HeadlessSession session;
    // Exactly one non-empty path must follow the option; otherwise the usage line and exit code 2.
    if (arguments.size() != 2 || arguments.at(1).isEmpty()) {
        printLine(stderr,
            QCoreApplication::translate("velmora", "用法：velmora --export 文件.ics 或 velmora --import 文件.ics"));
        return 2;
    }
    if (!session.openStore())
        return 1;
    TaskStore &store = session.store();
    const Clock &clock = session.clock();

    const QString &path = arguments.at(1);
    // Both commands take the clock's now once, as the export stamp or as the moment imported
    // events are settled against.
    const CalendarFileOutcome outcome = arguments.first() == ExportOption
        ? exportCalendarFile(store, path, clock.now())
        : importCalendarFile(store, path, clock.now());
    if (!outcome.ok) {
        printLine(stderr, outcome.summary);
        return 1;
    }
    printLine(stdout, outcome.summary);
    // Details go to stderr, so stdout carries only the summary line.
    for (const QString &line : outcome.details)
        printLine(stderr, line);
    return 0;
}

} // namespace velmora
