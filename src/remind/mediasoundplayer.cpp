#include "remind/mediasoundplayer.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace velmora {

MediaSoundPlayer::MediaSoundPlayer() = default;

MediaSoundPlayer::~MediaSoundPlayer()
{
    stop();
    delete m_player;
    delete m_output;
}

void MediaSoundPlayer::playLooping(const QString &path)
{
    // A missing file would only make the backend build a pipeline to report an error nobody
    // reads; stay silent at once instead.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    if (!m_player) {
        m_player = new QMediaPlayer;
        m_output = new QAudioOutput;
        m_player->setAudioOutput(m_output);
        m_player->setLoops(QMediaPlayer::Infinite);
    }
    m_player->setSource(QUrl::fromLocalFile(path));
    m_player->play();
}

void MediaSoundPlayer::stop()
{
    if (m_player)
        m_player->stop();
}

} // namespace velmora
