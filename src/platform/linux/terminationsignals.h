#pragma once

#include <QList>
#include <QObject>

class QSocketNotifier;

namespace velmora {

// SIGTERM (the session ending, a service manager), SIGINT (Ctrl+C) and SIGHUP (the terminal gone)
// as a Qt signal from the event loop, so that the run ends the way Exit ends it instead of being
// cut off with the store open and the tray icon and instance socket left behind. The handler only
// writes the signal's number to a pipe, which is all a handler may safely do; one object at a
// time, and the default handling is back once it is gone. Programs started later get the default
// handling too (a handler does not survive exec).
class TerminationSignals final : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // False when the pipe or a handler could not be set up; the signals then end the process
    // as they always would.
    [[nodiscard]] bool isWatching() const { return m_notifier != nullptr; }
    [[nodiscard]] static QList<int> watchedSignals();

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace velmora
