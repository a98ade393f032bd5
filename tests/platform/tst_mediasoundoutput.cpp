// The Qt Multimedia backend of the sounds: when a preview ends, and that a sound that cannot play
// ends at once. Whether anything is heard is tst_audible's question. Playing needs an audio
// output; a machine without one skips those checks.

#include "platform/linux/mediasoundoutput.h"
#include "platform/linux/wavfile.h"
#include "platform/wavfixture.h"
#include "support/testsupport.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {

QString builtIn(const QString &file)
{
    return QStringLiteral(VELMORA_SOUND_DIR) + u'/' + file;
}

bool haveOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

} // namespace

class TestMediaSoundOutput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void unplayableEndsAtOnce_data();
    void unplayableEndsAtOnce();
    void previewEndsAfterItsLength_data();
    void previewEndsAfterItsLength();
    void stopCancelsTheEndOfAPreview();

private:
    QTemporaryDir m_dir;
    qint64 m_bellMs = 0;
};

void TestMediaSoundOutput::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const std::optional<PcmSound> bell = readWav(readFile(builtIn(u"音铃声.WAV"_s)));
    QVERIFY(bell);
    m_bellMs = bell->format.durationForBytes(bell->samples.size()) / 1000;
    QVERIFY(m_bellMs > 1000);
    // The same bell in a form the WAV reader leaves to the decoder.
    writeFile(m_dir.filePath(u"bell-f64.wav"_s), wavFile({ 3, 1, 22050, 64 }, float64Samples(bell->samples)));
    writeFile(m_dir.filePath(u"no-samples.wav"_s), wavFile({}, {}));
    writeFile(m_dir.filePath(u"not-a-sound.mp3"_s), "This is a text file with a sound's name.\n");
}

void TestMediaSoundOutput::unplayableEndsAtOnce_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("once");

    const QString missing = u"/nonexistent/velmora/ring.wav"_s;
    const QString directory = QStringLiteral(VELMORA_SOUND_DIR);
    QTest::newRow("empty, loop") << QString() << false;
    QTest::newRow("missing, loop") << missing << false;
    QTest::newRow("directory, loop") << directory << false;
    QTest::newRow("empty, once") << QString() << true;
    QTest::newRow("missing, once") << missing << true;
    QTest::newRow("directory, once") << directory << true;
    QTest::newRow("no samples, once") << m_dir.filePath(u"no-samples.wav"_s) << true;
    QTest::newRow("not a sound, once") << m_dir.filePath(u"not-a-sound.mp3"_s) << true;
}

void TestMediaSoundOutput::unplayableEndsAtOnce()
{
    QFETCH(QString, path);
    QFETCH(bool, once);
    const SoundOutput::Repeat repeat = once ? SoundOutput::Repeat::Once : SoundOutput::Repeat::Loop;

    MediaSoundOutput sound;
    QSignalSpy finished(&sound, &SoundOutput::finished);
    QElapsedTimer timer;
    timer.start();
    sound.play(path, repeat);
    QVERIFY(timer.elapsed() < 1000);
    // Never from inside play(): the caller has not yet shown that it plays.
    QCOMPARE(finished.size(), 0);
    if (once) {
        // A preview button must not stay on "stop".
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
    }
    QTest::qWait(300);
    QCOMPARE(finished.size(), once ? 1 : 0);
}

void TestMediaSoundOutput::previewEndsAfterItsLength_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("WAV, read directly") << builtIn(u"音铃声.WAV"_s);
    QTest::newRow("WAV of 64-bit floats, decoded") << m_dir.filePath(u"bell-f64.wav"_s);
}

void TestMediaSoundOutput::previewEndsAfterItsLength()
{
    QFETCH(QString, path);
    if (!haveOutput())
        QSKIP("no audio output device");

    MediaSoundOutput sound;
    QSignalSpy finished(&sound, &SoundOutput::finished);
    QElapsedTimer timer;
    timer.start();
    sound.play(path, SoundOutput::Repeat::Once);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    const qint64 elapsed = timer.elapsed();
    // Not when the last samples were handed over, before they are heard; nor much later (an idle
    // null output takes up to two seconds to start).
    QVERIFY2(elapsed >= m_bellMs && elapsed < m_bellMs + 3000,
        qPrintable(u"ended after %1 ms, the sound lasts %2 ms"_s.arg(elapsed).arg(m_bellMs)));
    QTest::qWait(500);
    QCOMPARE(finished.size(), 1);
}

void TestMediaSoundOutput::stopCancelsTheEndOfAPreview()
{
    if (!haveOutput())
        QSKIP("no audio output device");

    // The editor stops a preview and starts the next on the same output; the end of the first
    // must not turn the button back while the second still plays.
    MediaSoundOutput sound;
    QSignalSpy finished(&sound, &SoundOutput::finished);
    sound.play(builtIn(u"音铃声.WAV"_s), SoundOutput::Repeat::Once);
    QTest::qWait(500);
    sound.stop();
    QElapsedTimer timer;
    timer.start();
    sound.play(builtIn(u"音铃声.WAV"_s), SoundOutput::Repeat::Once);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QVERIFY2(timer.elapsed() >= m_bellMs, qPrintable(QString::number(timer.elapsed())));

    sound.play(builtIn(u"音铃声.WAV"_s), SoundOutput::Repeat::Once);
    QTest::qWait(300);
    sound.stop();
    QTest::qWait(m_bellMs + 500);
    QCOMPARE(finished.size(), 1);
}

QTEST_MAIN(TestMediaSoundOutput)
#include "tst_mediasoundoutput.moc"
