#pragma once

#include <QObject>

namespace velmora {

// Talks to the running instance of the program (platform seam): the first instance listens, a
// later one asks it to bring its main window forward instead of starting a second run.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts answering later instances; false when the channel cannot be opened.
    [[nodiscard]] virtual bool listen() = 0;
    // Asks the running instance to show its main window; true once it has said it did. Waits
    // a few seconds at most: a running instance that hangs must not hang this one too.
    [[nodiscard]] virtual bool askToShow() = 0;
    // Stops answering and takes the channel away, so that nothing is left behind when the run
    // ends. Listening again is allowed.
    virtual void stopListening() { }

Q_SIGNALS:
    void showRequested();
};

} // namespace velmora
