#pragma once

#include "platform/instancechannel.h"

#include <QString>

class QLocalServer;

namespace velmora {

// A local socket named after the data folder, so that instances on different folders never
// talk to each other, and readable by this user only.
class LocalSocketChannel final : public InstanceChannel {
    Q_OBJECT

public:
    explicit LocalSocketChannel(const QString &dataDir, int answerTimeoutMs = 3000, QObject *parent = nullptr);

    [[nodiscard]] bool listen() override;
    [[nodiscard]] bool askToShow() override;
    // Removes the socket.
    void stopListening() override;

    [[nodiscard]] static QString serverName(const QString &dataDir);

private:
    void answer();

    QString m_name;
    int m_answerTimeoutMs;
    QLocalServer *m_server = nullptr;
};

} // namespace velmora
