#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace velmora {

// Plays a sound file (platform seam): over and over for a ringing reminder, once for the
// editors' preview. An empty path, a missing file or one the backend cannot play leaves it
// silent; it never blocks the caller, because a reminder without sound must still show.
class SoundOutput : public QObject {
    Q_OBJECT

public:
    enum class Repeat { Once, Loop };

    using QObject::QObject;

    virtual void play(const QString &path, Repeat repeat) = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    // A sound played once reached its end, or turned out not to be playable. Never emitted
    // from inside play().
    void finished();
};

// Each reminder window and each sound row has an output of its own, so that several can play
// at once. An empty factory means no sound at all (tests that do not listen).
using SoundOutputFactory = std::function<std::unique_ptr<SoundOutput>()>;

} // namespace velmora
