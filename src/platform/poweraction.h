#pragma once

#include <QObject>
#include <QString>
#include <QStringView>

namespace velmora {

enum class PowerKind { Restart, Shutdown };

// Asks the system to restart or shut down (platform seam). The request returns at once; a
// refusal, or a system that cannot be asked, comes later as refused(), so the user can be told.
class PowerAction : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual void request(PowerKind kind) = 0;

Q_SIGNALS:
    // `reason` is the system's own words, for the message the user gets.
    void refused(velmora::PowerKind kind, const QString &reason);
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
