#include "platform/linux/mediasoundoutput.h"

#include "platform/linux/wavfile.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioSink>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QUrl>

#include <cstring>
#include <limits>
#include <optional>

namespace velmora {

// The samples of the sound being played, as the audio sink reads them: over and over for a loop,
// so that the end runs straight into the start. While a decoder still adds to them, a sink that
// catches up gets nothing for a moment and waits for readyRead().
class PcmStream final : public QIODevice {
public:
    PcmStream(int frameBytes, bool loop)
        : m_frameBytes(qMax(1, frameBytes))
        , m_loop(loop)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    void append(const char *data, qint64 size)
    {
        if (m_complete)
            return;
        m_samples.append(data, size);
        Q_EMIT readyRead();
    }

    void complete()
    {
        if (m_complete)
            return;
        m_complete = true;
        m_samples.truncate(m_samples.size() - m_samples.size() % m_frameBytes);
        m_pos = qMin(m_pos, qint64(m_samples.size()));
        Q_EMIT readyRead();
    }

    [[nodiscard]] qint64 totalBytes() const { return m_samples.size(); }

    bool isSequential() const override { return true; }

    // Also what the sink takes for the size, to start a sound shorter than its buffer.
    qint64 bytesAvailable() const override
    {
        if (loops())
            return std::numeric_limits<qint64>::max();
        return m_samples.size() - m_pos + QIODevice::bytesAvailable();
    }

    bool atEnd() const override { return m_complete && !loops() && m_pos >= m_samples.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        qint64 done = 0;
        while (done < maxSize) {
            if (m_pos == m_samples.size()) {
                if (!loops())
                    break;
                m_pos = 0;
            }
            const qint64 chunk = qMin(maxSize - done, m_samples.size() - m_pos);
            std::memcpy(data + done, m_samples.constData() + m_pos, size_t(chunk));
            done += chunk;
            m_pos += chunk;
        }
        return done;
    }

    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // Wraps around only once every sample is there; a loop of nothing is silence.
    [[nodiscard]] bool loops() const { return m_loop && m_complete && !m_samples.isEmpty(); }

    QByteArray m_samples;
    qint64 m_pos = 0;
    int m_frameBytes;
    bool m_loop;
    bool m_complete = false;
};

namespace {

// The most a sound keeps in memory: about six minutes of CD-quality stereo. A longer file plays
// up to there, and loops from there.
constexpr qint64 MaxSampleBytes = 64 * 1024 * 1024;

// Header chunks (tags, cue lists) before a WAV file's samples.
constexpr qint64 WavHeaderRoom = 1024 * 1024;

// The sink is fed from this thread's event loop; the server's default of some 150 ms would be
// heard as a gap whenever a window takes longer than that to open.
constexpr qint64 BufferUSecs = 500'000;

// What other formats are decoded to: one format for every file, and 16-bit to halve the memory
// of the float samples many decoders give.
QAudioFormat decodedFormat()
{
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

bool looksLikeWav(QFile &file)
{
    const QByteArray head = file.peek(12);
    return head.size() == 12 && head.startsWith("RIFF") && head.endsWith("WAVE");
}

} // namespace

MediaSoundOutput::MediaSoundOutput()
{
    m_endTimer.setSingleShot(true);
    connect(&m_endTimer, &QTimer::timeout, this, &MediaSoundOutput::finishNow);
}

MediaSoundOutput::~MediaSoundOutput()
{
    stop();
}

void MediaSoundOutput::play(const QString &path, Repeat repeat)
{
    stop();
    m_repeat = repeat;

    // A missing file would only make the backend build a pipeline to report an error nobody
    // reads; stay silent at once instead.
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        if (repeat == Repeat::Once)
            finishLater();
        return;
    }
    if (looksLikeWav(file)) {
        if (std::optional<PcmSound> sound = readWav(file.read(MaxSampleBytes + WavHeaderRoom))) {
            m_stream = std::make_unique<PcmStream>(sound->format.bytesPerFrame(), repeat == Repeat::Loop);
            m_stream->append(sound->samples.constData(), sound->samples.size());
            m_stream->complete();
            startSink(sound->format);
            return;
        }
    }
    // Compressed WAVs too.
    decode(path);
}

void MediaSoundOutput::stop()
{
    ++m_generation;
    m_endTimer.stop();
    if (m_decoder) {
        m_decoder->disconnect(this);
        m_decoder->stop();
        m_decoder->deleteLater();
        m_decoder = nullptr;
    }
    if (m_sink) {
        m_sink->disconnect(this);
        // Silent from here on, and done with the stream. Deleted later: the Pulse sink's
        // destructor runs the event loop, which must not happen inside play() or stop().
        m_sink->stop();
        m_sink->deleteLater();
        m_sink = nullptr;
    }
    m_stream.reset();
}

void MediaSoundOutput::decode(const QString &path)
{
    const QAudioFormat format = decodedFormat();
    m_stream = std::make_unique<PcmStream>(format.bytesPerFrame(), m_repeat == Repeat::Loop);
    m_decoder = new QAudioDecoder;
    connect(m_decoder, &QAudioDecoder::bufferReady, this, [this] {
        const QAudioBuffer buffer = m_decoder->read();
        m_stream->append(buffer.constData<char>(), buffer.byteCount());
        if (m_stream->totalBytes() >= MaxSampleBytes) {
            m_decoder->stop();
            m_stream->complete();
        }
    });
    // Whatever came before a damaged part still plays; a file that cannot be decoded at all ends
    // as a sound of no length.
    const auto complete = [this] { m_stream->complete(); };
    connect(m_decoder, &QAudioDecoder::finished, this, complete);
    connect(m_decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), this, complete);
    // The sink waits for the first samples.
    startSink(format);
    if (!m_decoder->isSupported()) {
        m_stream->complete();
        return;
    }
    m_decoder->setAudioFormat(format);
    m_decoder->setSource(QUrl::fromLocalFile(path));
    m_decoder->start();
}

void MediaSoundOutput::startSink(const QAudioFormat &format)
{
    m_sink = new QAudioSink(format);
    m_sink->setBufferSize(format.bytesForDuration(BufferUSecs));
    connect(m_sink, &QAudioSink::stateChanged, this, &MediaSoundOutput::sinkStateChanged);
    m_sinceStart.start();
    m_sink->start(m_stream.get());
    // No output to play on (no sound server): a preview ends at once.
    if (m_sink->error() != QAudio::NoError && m_repeat == Repeat::Once)
        finishLater();
}

void MediaSoundOutput::sinkStateChanged()
{
    if (m_repeat != Repeat::Once)
        return;
    const QAudio::State state = m_sink->state();
    if (state == QAudio::StoppedState && m_sink->error() != QAudio::NoError) {
        finishLater();
    } else if (state == QAudio::IdleState && m_stream->atEnd() && !m_endTimer.isActive()) {
        // The sink runs dry once it has handed the last samples to the server, which still has
        // up to a buffer of them to play. Of the two measures of what was heard, the smaller one
        // makes sure that the end is never announced early.
        const qint64 length = m_sink->format().durationForBytes(m_stream->totalBytes()) / 1000;
        const qint64 played = qMin(m_sink->processedUSecs() / 1000, m_sinceStart.elapsed());
        m_endTimer.start(int(qBound<qint64>(0, length - played, length)));
    }
}

void MediaSoundOutput::finishLater()
{
    QMetaObject::invokeMethod(
        this,
        [this, generation = m_generation] {
            if (generation == m_generation)
                finishNow();
        },
        Qt::QueuedConnection);
}

void MediaSoundOutput::finishNow()
{
    stop();
    Q_EMIT finished();
}

} // namespace velmora
