// The Qt Multimedia backend of the sounds: a reminder's loop and the editors' preview. Playing
// needs an audio output; a machine without one skips those checks.

#include "platform/linux/mediasoundoutput.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;
using namespace Qt::StringLiterals;

class TestMediaSoundOutput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void builtInSoundPlaysInALoopUntilStopped_data();
    void builtInSoundPlaysInALoopUntilStopped();
    void missingFileStaysSilentAtOnce_data();
    void missingFileStaysSilentAtOnce();
    void previewPlaysOnceAndFinishes();
    void unplayablePreviewFinishesLater();
};

void TestMediaSoundOutput::builtInSoundPlaysInALoopUntilStopped_data()
{
    QTest::addColumn<QString>("file");

    QTest::newRow("bell") << u"音铃声.WAV"_s;
    QTest::newRow("birdsong") << u"小鸟声.WAV"_s;
    QTest::newRow("alarm") << u"报警声.WAV"_s;
    QTest::newRow("silence") << u"无声音.WAV"_s;
}

void TestMediaSoundOutput::builtInSoundPlaysInALoopUntilStopped()
{
    QFETCH(QString, file);
    if (QMediaDevices::audioOutputs().isEmpty())
        QSKIP("no audio output device");

    MediaSoundOutput sound;
    sound.play(QStringLiteral(VELMORA_SOUND_DIR) + u'/' + file, SoundOutput::Repeat::Loop);
    QMediaPlayer *player = sound.mediaPlayer();
    QVERIFY(player);
    QCOMPARE(player->loops(), int(QMediaPlayer::Infinite));
    // Sound is really flowing once the position moves.
    QTRY_VERIFY_WITH_TIMEOUT(player->position() > 0, 10000);
    QCOMPARE(player->playbackState(), QMediaPlayer::PlayingState);
    QCOMPARE(player->error(), QMediaPlayer::NoError);

    sound.stop();
    QCOMPARE(player->playbackState(), QMediaPlayer::StoppedState);
}

void TestMediaSoundOutput::missingFileStaysSilentAtOnce_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("empty") << QString();
    QTest::newRow("missing") << u"/nonexistent/velmora/ring.wav"_s;
    QTest::newRow("directory") << QStringLiteral(VELMORA_SOUND_DIR);
}

void TestMediaSoundOutput::missingFileStaysSilentAtOnce()
{
    QFETCH(QString, path);

    MediaSoundOutput sound;
    QElapsedTimer timer;
    timer.start();
    sound.play(path, SoundOutput::Repeat::Loop);
    sound.stop();
    QVERIFY(timer.elapsed() < 1000);
    QVERIFY(!sound.mediaPlayer() || sound.mediaPlayer()->playbackState() != QMediaPlayer::PlayingState);
}

void TestMediaSoundOutput::previewPlaysOnceAndFinishes()
{
    if (QMediaDevices::audioOutputs().isEmpty())
        QSKIP("no audio output device");

    MediaSoundOutput sound;
    QSignalSpy finished(&sound, &SoundOutput::finished);
    sound.play(QStringLiteral(VELMORA_SOUND_DIR) + u"/音铃声.WAV"_s, SoundOutput::Repeat::Once);
    QCOMPARE(sound.mediaPlayer()->loops(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    QCOMPARE(sound.mediaPlayer()->error(), QMediaPlayer::NoError);

    // The same output plays a reminder's loop afterwards.
    sound.play(QStringLiteral(VELMORA_SOUND_DIR) + u"/小鸟声.WAV"_s, SoundOutput::Repeat::Loop);
    QCOMPARE(sound.mediaPlayer()->loops(), int(QMediaPlayer::Infinite));
    sound.stop();
}

void TestMediaSoundOutput::unplayablePreviewFinishesLater()
{
    MediaSoundOutput sound;
    QSignalSpy finished(&sound, &SoundOutput::finished);
    sound.play(u"/nonexistent/velmora/ring.wav"_s, SoundOutput::Repeat::Once);
    // Never from inside play(): the caller has not yet shown that it plays.
    QCOMPARE(finished.size(), 0);
    QTRY_COMPARE(finished.size(), 1);
}

QTEST_MAIN(TestMediaSoundOutput)
#include "tst_mediasoundoutput.moc"
