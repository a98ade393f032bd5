#pragma once

// What the benchmarks put where the scan's windows and the desktop would be.

#include "platform/fileopener.h"
#include "platform/wallclock.h"
#include "schedule/duescan.h"
#include "store/taskrecord.h"

namespace velmora::bench {

class NullOpener final : public FileOpener {
public:
    void open(const QString &) override { }
};

class NullView final : public DueScanView {
public:
    void openReminder(TaskId) override { }
    void setRowStatus(TaskId, TaskStatus) override { }
    void highlightRow(TaskId) override { }
    void lockList() override { }
    void storeWriteFailed(StoreWrite) override { }
};

// A daily run-file task that opens nothing, next due at the given time.
inline TaskRecord dailyRunFileTask(int i, const WallTime &next)
{
    TaskRecord t;
    t.Tname = QStringLiteral("task %1").arg(i);
    t.Ttype = QStringLiteral("运行文件");
    t.Tway = WayDaily;
    t.Ttime = timeText(next.time());
    t.Tstartdate = QStringLiteral("2024-01-01");
    t.Tenddate = t.Tstartdate;
    t.Tspace = 1;
    t.TreDotimetag = QStringLiteral("分钟");
    t.TreDoStoptime = QStringLiteral("00:00");
    t.Tfile = QStringLiteral("/dev/null");
    t.Taddtime = QStringLiteral("2024-01-01 00:00:00");
    t.TNextDotime = dateTimeText(next);
    return t;
}

} // namespace velmora::bench
