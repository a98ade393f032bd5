#pragma once

#include <QStringView>

namespace velmora {

enum class PowerKind { Restart, Shutdown };

// Asks the system to restart or shut down (platform seam). The request returns at once; whether
// the system agrees is not reported, because nothing could be done about a refusal anyway.
class PowerAction {
public:
    virtual ~PowerAction() = default;
    virtual void request(PowerKind kind) = 0;
};

// Writes "power action: shutdown" or "power action: restart" to standard error and does nothing
// else. Every test and every trial run uses it.
class DryRunPowerAction final : public PowerAction {
public:
    void request(PowerKind kind) override;
};

// The word the dry run prints for a kind.
[[nodiscard]] QStringView powerKindName(PowerKind kind);

// True when VELMORA_POWER_ACTION is "dry-run". Any other non-empty value counts as a dry run
// too: a misspelt setting must never switch a computer off.
[[nodiscard]] bool powerActionIsDryRun();

} // namespace velmora
