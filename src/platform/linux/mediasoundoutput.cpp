#include "platform/linux/mediasoundoutput.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace velmora {

MediaSoundOutput::MediaSoundOutput() = default;

MediaSoundOutput::~MediaSoundOutput()
{
    stop();
    delete m_player;
    delete m_output;
}

void MediaSoundOutput::play(const QString &path, Repeat repeat)
{
    // A missing file would only make the backend build a pipeline to report an error nobody
    // reads; stay silent at once instead.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        if (repeat == Repeat::Once)
            QMetaObject::invokeMethod(this, &SoundOutput::finished, Qt::QueuedConnection);
        return;
    }
    if (!m_player) {
        m_player = new QMediaPlayer;
        m_output = new QAudioOutput;
        m_player->setAudioOutput(m_output);
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia)
                Q_EMIT finished();
        });
        // A file the backend cannot play ends at once; a preview button must not stay on "stop".
        connect(m_player, &QMediaPlayer::errorOccurred, this, &SoundOutput::finished);
    }
    m_player->stop();
    m_player->setLoops(repeat == Repeat::Loop ? QMediaPlayer::Infinite : 1);
    m_player->setSource(QUrl::fromLocalFile(path));
    m_player->play();
}

void MediaSoundOutput::stop()
{
    if (m_player)
        m_player->stop();
}

} // namespace velmora
