#pragma once

#include "platform/instancechannel.h"

#include <QString>

class QLocalServer;

namespace velmora {

// A local socket named after the data folder, so that instances on different folders never
// talk to each other, in a folder only this user can enter: $XDG_RUNTIME_DIR, or where the
// session has none, a folder of our own in the temporary folder.
class LocalSocketChannel final : public InstanceChannel {
    Q_OBJECT

public:
    explicit LocalSocketChannel(const QString &dataDir, int answerTimeoutMs = 3000, QObject *parent = nullptr);

    [[nodiscard]] bool listen() override;
    [[nodiscard]] bool askToShow() override;
    // Removes the socket.
    void stopListening() override;

    // $XDG_RUNTIME_DIR when it is a folder of this user that nobody else may enter, else
    // velmora-<uid> in the temporary folder (made by listen(), and used only while it is such a
    // folder too).
    [[nodiscard]] static QString socketFolder();
    // The socket's path for the data folder: in socketFolder(), named after the folder.
    [[nodiscard]] static QString serverName(const QString &dataDir);
    // Where earlier versions kept the socket (the temporary folder); removed when listening.
    [[nodiscard]] static QString earlierServerName(const QString &dataDir);

private:
    void answer();
    [[nodiscard]] static QString folderHash(const QString &dataDir);

    QString m_folder;
    QString m_name;
    QString m_earlierName;
    int m_answerTimeoutMs;
    QLocalServer *m_server = nullptr;
};

} // namespace velmora
