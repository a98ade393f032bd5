#pragma once

#include "remind/soundplayer.h"

class QAudioOutput;
class QMediaPlayer;

namespace velmora {

// Plays through Qt Multimedia on the default audio output.
class MediaSoundPlayer final : public SoundPlayer {
public:
    MediaSoundPlayer();
    ~MediaSoundPlayer() override;

    void playLooping(const QString &path) override;
    void stop() override;

    // For checks of the backend itself; null until something is played.
    [[nodiscard]] QMediaPlayer *mediaPlayer() const { return m_player; }

private:
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_output = nullptr;
};

} // namespace velmora
