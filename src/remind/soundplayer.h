#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace velmora {

// Plays a reminder sound over and over until stopped (platform seam). An empty path, a missing
// file or one the backend cannot play leaves it silent; it never blocks the caller and never
// reports, because a reminder without sound must still show.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void playLooping(const QString &path) = 0;
    virtual void stop() = 0;
};

// Each reminder window has a player of its own, so that several can ring at once.
using SoundPlayerFactory = std::function<std::unique_ptr<SoundPlayer>()>;

} // namespace velmora
