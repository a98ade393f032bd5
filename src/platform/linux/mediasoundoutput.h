#pragma once

#include "platform/soundoutput.h"

class QAudioOutput;
class QMediaPlayer;

namespace velmora {

// Plays through Qt Multimedia on the default audio output.
class MediaSoundOutput final : public SoundOutput {
    Q_OBJECT

public:
    MediaSoundOutput();
    ~MediaSoundOutput() override;

    void play(const QString &path, Repeat repeat) override;
    void stop() override;

    // For checks of the backend itself; null until something is played.
    [[nodiscard]] QMediaPlayer *mediaPlayer() const { return m_player; }

private:
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_output = nullptr;
};

} // namespace velmora
