#pragma once

// What the benchmarks put where the scan's windows and the desktop would be.

#include "platform/fileopener.h"
#include "schedule/duescan.h"

namespace velmora::bench {

class NullOpener final : public FileOpener {
public:
    void open(const QString &) override { }
};

class NullView final : public DueScanView {
public:
    void openReminder(TaskId) override { }
    void setRowStatus(TaskId, const QString &) override { }
    void highlightRow(TaskId) override { }
    void lockList() override { }
    void storeWriteFailed(StoreWrite) override { }
};

} // namespace velmora::bench
