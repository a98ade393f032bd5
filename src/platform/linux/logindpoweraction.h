#pragma once

#include "platform/poweraction.h"

#include <memory>

namespace velmora {

// Restart and shutdown through systemd-logind on the system bus. The call is interactive, so
// that polkit may ask the user instead of refusing outright, and asynchronous: the reply, a
// refusal included, is not waited for.
class LogindPowerAction final : public PowerAction {
public:
    void request(PowerKind kind) override;
};

// The dry run when powerActionIsDryRun(), else logind.
[[nodiscard]] std::unique_ptr<PowerAction> makePowerAction();

} // namespace velmora
