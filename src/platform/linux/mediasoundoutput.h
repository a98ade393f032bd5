#pragma once

#include "platform/soundoutput.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>

class QAudioDecoder;
class QAudioFormat;
class QAudioSink;

namespace velmora {

class PcmStream;

// Plays through Qt Multimedia on the default audio output. Every sound is held as samples in
// memory and fed to an audio sink that wraps around at the end: the media player's own loop, and
// a restart at its end of media, fall silent after a few rounds on GStreamer with PulseAudio while
// the player still reports that it plays. WAV files are read directly; other formats are decoded
// first (by GStreamer).
class MediaSoundOutput final : public SoundOutput {
    Q_OBJECT

public:
    MediaSoundOutput();
    ~MediaSoundOutput() override;

    void play(const QString &path, Repeat repeat) override;
    void stop() override;

private:
    void decode(const QString &path);
    void startSink(const QAudioFormat &format);
    void sinkStateChanged();
    // Emits finished() from the event loop, unless stop() or play() comes first.
    void finishLater();
    void finishNow();

    Repeat m_repeat = Repeat::Once;
    std::unique_ptr<PcmStream> m_stream;
    QAudioSink *m_sink = nullptr;
    QAudioDecoder *m_decoder = nullptr;
    QElapsedTimer m_sinceStart;
    QTimer m_endTimer;
    quint64 m_generation = 0;
};

} // namespace velmora
