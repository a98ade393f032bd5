#pragma once

// WAV files built in memory for the sound tests, down to the bytes a broken one gets wrong.

#include <QByteArray>
#include <QtEndian>

#include <initializer_list>

namespace velmora::test {

inline QByteArray littleEndian(quint32 value, int bytes)
{
    QByteArray out(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        out[i] = char((value >> (8 * i)) & 0xffu);
    return out;
}

// A chunk with its id, its length (the real one unless given) and the pad byte of an odd length.
inline QByteArray chunk(const char *id, const QByteArray &body, qint64 declaredSize = -1)
{
    QByteArray out = QByteArray(id, 4) + littleEndian(quint32(declaredSize < 0 ? body.size() : declaredSize), 4) + body;
    if (body.size() % 2)
        out += '\0';
    return out;
}

struct WavFormat {
    quint16 tag = 1; // 1 PCM, 3 float, 6 A-law
    int channels = 1;
    int rate = 22050;
    int bits = 16;
    bool extensible = false; // the tag then goes into the sub-format
    int blockAlign = -1; // the consistent one unless given
};

inline QByteArray fmtChunk(const WavFormat &f)
{
    const int align = f.blockAlign < 0 ? f.channels * f.bits / 8 : f.blockAlign;
    QByteArray body = littleEndian(f.extensible ? 0xfffe : f.tag, 2) + littleEndian(quint32(f.channels), 2)
        + littleEndian(quint32(f.rate), 4) + littleEndian(quint32(f.rate * align), 4) + littleEndian(quint32(align), 2)
        + littleEndian(quint32(f.bits), 2);
    if (f.extensible) {
        // cbSize, valid bits, channel mask, then the sub-format GUID (KSDATAFORMAT_SUBTYPE_*).
        body += littleEndian(22, 2) + littleEndian(quint32(f.bits), 2) + littleEndian(0, 4) + littleEndian(f.tag, 2)
            + QByteArray::fromHex("000000001000800000aa00389b71");
    }
    return chunk("fmt ", body);
}

inline QByteArray riff(const QByteArray &chunks)
{
    return QByteArray("RIFF") + littleEndian(quint32(4 + chunks.size()), 4) + QByteArray("WAVE") + chunks;
}

inline QByteArray wavFile(const WavFormat &format, const QByteArray &samples)
{
    return riff(fmtChunk(format) + chunk("data", samples));
}

inline QByteArray int16Samples(std::initializer_list<qint16> values)
{
    QByteArray out;
    for (qint16 v : values)
        out += littleEndian(quint16(v), 2);
    return out;
}

// 16-bit samples as 64-bit float ones: a WAV that needs the general decoder.
inline QByteArray float64Samples(const QByteArray &int16)
{
    QByteArray out;
    out.reserve(int16.size() * 4);
    for (qsizetype i = 0; i + 1 < int16.size(); i += 2) {
        const double v = qFromLittleEndian<qint16>(int16.constData() + i) / 32768.0;
        char bytes[8];
        qToLittleEndian(v, bytes);
        out.append(bytes, 8);
    }
    return out;
}

} // namespace velmora::test
