#include "platform/linux/wavfile.h"

#include <QtEndian>

#include <cstring>

namespace velmora {

namespace {

constexpr quint16 FormatPcm = 1;
constexpr quint16 FormatFloat = 3;
constexpr quint16 FormatExtensible = 0xfffe;
constexpr int MaxChannels = 32;
constexpr int MaxSampleRate = 1'000'000;

quint16 le16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 le32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

struct WavHeader {
    quint16 formatTag = 0;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bitsPerSample = 0;
};

std::optional<WavHeader> parseFmt(const char *chunk, qint64 size)
{
    if (size < 16)
        return std::nullopt;
    WavHeader h;
    h.formatTag = le16(chunk);
    h.channels = le16(chunk + 2);
    h.sampleRate = int(qMin<quint32>(le32(chunk + 4), MaxSampleRate + 1));
    h.blockAlign = le16(chunk + 12);
    h.bitsPerSample = le16(chunk + 14);
    // The extensible header names the real format in the first two bytes of its sub-format GUID.
    if (h.formatTag == FormatExtensible) {
        if (size < 26)
            return std::nullopt;
        h.formatTag = le16(chunk + 24);
    }
    return h;
}

// 24-bit samples widened to 32-bit, the low byte zero.
QByteArray widen24(const char *data, qint64 samples)
{
    QByteArray out(samples * 4, Qt::Uninitialized);
    char *to = out.data();
    for (qint64 i = 0; i < samples; ++i) {
        to[4 * i] = 0;
        std::memcpy(to + 4 * i + 1, data + 3 * i, 3);
    }
    return out;
}

} // namespace

std::optional<PcmSound> readWav(const QByteArray &file)
{
    const char *bytes = file.constData();
    const qint64 size = file.size();
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return std::nullopt;

    std::optional<WavHeader> header;
    qint64 pos = 12;
    while (pos + 8 <= size) {
        const char *id = bytes + pos;
        const qint64 chunkSize = le32(bytes + pos + 4);
        const qint64 body = pos + 8;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            header = parseFmt(bytes + body, qMin(chunkSize, size - body));
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (!header)
                return std::nullopt;
            const WavHeader &h = *header;
            const bool isFloat = h.formatTag == FormatFloat;
            if ((h.formatTag != FormatPcm && !isFloat) || h.channels < 1 || h.channels > MaxChannels || h.sampleRate < 1
                || h.sampleRate > MaxSampleRate)
                return std::nullopt;
            QAudioFormat::SampleFormat sampleFormat = QAudioFormat::Unknown;
            if (isFloat && h.bitsPerSample == 32)
                sampleFormat = QAudioFormat::Float;
            else if (!isFloat && h.bitsPerSample == 8)
                sampleFormat = QAudioFormat::UInt8;
            else if (!isFloat && h.bitsPerSample == 16)
                sampleFormat = QAudioFormat::Int16;
            else if (!isFloat && (h.bitsPerSample == 24 || h.bitsPerSample == 32))
                sampleFormat = QAudioFormat::Int32;
            const int frameBytes = h.channels * h.bitsPerSample / 8;
            if (sampleFormat == QAudioFormat::Unknown || h.blockAlign != frameBytes)
                return std::nullopt;

            const qint64 available = qMin(chunkSize, size - body);
            const qint64 frames = available / frameBytes;
            PcmSound sound;
            sound.format.setSampleRate(h.sampleRate);
            sound.format.setChannelCount(h.channels);
            sound.format.setSampleFormat(sampleFormat);
            if (h.bitsPerSample == 24)
                sound.samples = widen24(bytes + body, frames * h.channels);
            else
                sound.samples = file.mid(body, frames * frameBytes);
            return sound;
        }
        // Chunks are padded to an even length.
        pos = body + chunkSize + (chunkSize & 1);
    }
    return std::nullopt;
}

} // namespace velmora
