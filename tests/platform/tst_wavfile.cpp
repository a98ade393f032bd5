// Reading WAV files into samples for the audio output. Whatever this reader declines goes to the
// general decoder, so declining is safe; misreading a header is not: it plays noise, or nothing.

#include "platform/linux/wavfile.h"
#include "platform/wavfixture.h"

#include <QTest>

using namespace velmora;
using namespace velmora::test;

// readsPcm rows pair a file built in memory with the format and sample bytes expected from it.
// Every declines row must make readWav return an empty optional.
class TestWavFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsPcm_data();
    void readsPcm();
    void declines_data();
    void declines();
};

// The sample format is held as an int column and compared through int(), so rows carry the
// QAudioFormat enum value cast to int.
void TestWavFile::readsPcm_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("sampleFormat");
    QTest::addColumn<QByteArray>("samples");

    const QByteArray three = int16Samples({ 1, -2, 3 });
    // wavFile({}) uses the WavFormat defaults: tag 1, one channel, 22050 Hz, 16 bits. That is why
    // this row expects 22050 and mono.
    QTest::newRow("16-bit mono") << wavFile({}, three) << 22050 << 1 << int(QAudioFormat::Int16) << three;
    QTest::newRow("8-bit stereo") << wavFile({ 1, 2, 8000, 8 }, "\x80\x7f\x01\xff") << 8000 << 2
                                  << int(QAudioFormat::UInt8) << QByteArray("\x80\x7f\x01\xff");
    // Widened by a zero low byte: the same value, 256 times larger.
    QTest::newRow("24-bit widened") << wavFile({ 1, 1, 48000, 24 }, QByteArray::fromHex("010203ffffff")) << 48000 << 1
                                    << int(QAudioFormat::Int32) << QByteArray::fromHex("0001020300ffffff");
    QTest::newRow("32-bit integer") << wavFile({ 1, 1, 44100, 32 }, QByteArray::fromHex("01020304")) << 44100 << 1
                                    << int(QAudioFormat::Int32) << QByteArray::fromHex("01020304");
    QTest::newRow("32-bit float") << wavFile({ 3, 2, 44100, 32 }, QByteArray::fromHex("0000803f000080bf")) << 44100 << 2
                                  << int(QAudioFormat::Float) << QByteArray::fromHex("0000803f000080bf");
    // In the extensible form the tag is written into the sub-format rather than the main tag
    // field, so the reader has to look there to find PCM.
    QTest::newRow("extensible header") << wavFile({ 1, 1, 22050, 16, true }, three) << 22050 << 1
                                       << int(QAudioFormat::Int16) << three;
    // The pad byte after an odd chunk must be skipped, or the data chunk is never found.
    QTest::newRow("odd chunk before the samples") << riff(fmtChunk({}) + chunk("LIST", "abc") + chunk("data", three))
                                                  << 22050 << 1 << int(QAudioFormat::Int16) << three;
    // The data chunk declares 100000 bytes but holds six. The reader keeps what is actually
    // present rather than declining the file.
    QTest::newRow("data cut short") << riff(fmtChunk({}) + chunk("data", three, 100000)) << 22050 << 1
                                    << int(QAudioFormat::Int16) << three;
    // A stereo 16-bit frame is 4 bytes. Three samples are 6 bytes, so one whole frame (the first 4
    // bytes) survives and the 2 left over are dropped.
    QTest::newRow("partial last frame dropped")
        << wavFile({ 1, 2, 22050, 16 }, three) << 22050 << 2 << int(QAudioFormat::Int16) << three.left(4);
    QTest::newRow("no samples") << wavFile({}, {}) << 22050 << 1 << int(QAudioFormat::Int16) << QByteArray();
}

void TestWavFile::readsPcm()
{
    QFETCH(QByteArray, file);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, sampleFormat);
    QFETCH(QByteArray, samples);

    const std::optional<PcmSound> sound = readWav(file);
    QVERIFY(sound);
    QCOMPARE(sound->format.sampleRate(), rate);
    QCOMPARE(sound->format.channelCount(), channels);
    QCOMPARE(int(sound->format.sampleFormat()), sampleFormat);
    // The samples are compared as hex so that a mismatch prints readable bytes.
    QCOMPARE(sound->samples.toHex(), samples.toHex());
}

void TestWavFile::declines_data()
{
    QTest::addColumn<QByteArray>("file");

    const QByteArray two = int16Samples({ 1, 2 });
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("mp3") << QByteArray("ID3\x04\0\0\0\0\0\0", 10) + two;
    QTest::newRow("other RIFF") << QByteArray("RIFF\x10\0\0\0AVI ", 12) + chunk("data", two);
    QTest::newRow("A-law") << wavFile({ 6, 1, 8000, 8 }, two);
    // Four copies of two 16-bit samples make 16 bytes, which is two whole 64-bit samples, so the
    // row is declined for its format and not for its length.
    QTest::newRow("64-bit float") << wavFile({ 3, 1, 8000, 64 }, two + two + two + two);
    QTest::newRow("12-bit") << wavFile({ 1, 1, 8000, 12 }, two);
    QTest::newRow("extensible A-law") << wavFile({ 6, 1, 8000, 8, true }, two);
    // A block size of 2 disagrees with 2 channels × 16 bits / 8 = 4, and a disagreeing header is
    // declined rather than trusted.
    QTest::newRow("block size disagrees") << wavFile({ 1, 2, 8000, 16, false, 2 }, two);
    QTest::newRow("no channels") << wavFile({ 1, 0, 8000, 16 }, two);
    QTest::newRow("no rate") << wavFile({ 1, 1, 0, 16 }, two);
    // The format chunk must come before the samples. A data chunk met first is not held back for
    // later.
    QTest::newRow("samples before the format") << riff(chunk("data", two) + fmtChunk({}));
    // Ten bytes is shorter than the 16 bytes of fixed fields that fmtChunk writes, so the format
    // cannot be read.
    QTest::newRow("format cut short") << riff(chunk("fmt ", QByteArray(10, '\x01')) + chunk("data", two));
    QTest::newRow("no samples chunk") << riff(fmtChunk({}));
    // The RIFF size is 0 and no chunks follow the WAVE id.
    QTest::newRow("header only") << QByteArray("RIFF\0\0\0\0WAVE", 12);
}

void TestWavFile::declines()
{
    QFETCH(QByteArray, file);

    QVERIFY(!readWav(file));
}

QTEST_GUILESS_MAIN(TestWavFile)
#include "tst_wavfile.moc"
