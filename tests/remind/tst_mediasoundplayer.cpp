// The Qt Multimedia backend of the reminder sound. Playing needs an audio output; a machine
// without one skips that check.

#include "remind/mediasoundplayer.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTest>

using namespace velmora;
using namespace Qt::StringLiterals;

// Each slot pair is a Qt Test data-driven case: the `_data` slot fills a table, and the test slot
// runs once per row with `QFETCH` reading that row's columns.
class TestMediaSoundPlayer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One row per built-in sound file; the test slot joins each name to the sound directory.
    void builtInSoundPlaysInALoopUntilStopped_data();
    void builtInSoundPlaysInALoopUntilStopped();
    void missingFileStaysSilentAtOnce_data();
    void missingFileStaysSilentAtOnce();
};

void TestMediaSoundPlayer::builtInSoundPlaysInALoopUntilStopped_data()
{
    QTest::addColumn<QString>("file");

    QTest::newRow("bell") << u"音铃声.WAV"_s;
    QTest::newRow("birdsong") << u"小鸟声.WAV"_s;
    QTest::newRow("alarm") << u"报警声.WAV"_s;
    QTest::newRow("silence") << u"无声音.WAV"_s;
}

void TestMediaSoundPlayer::builtInSoundPlaysInALoopUntilStopped()
{
    QFETCH(QString, file);
    // The skip comes before any player exists, so a machine with no output neither builds nor
    // plays one.
    if (QMediaDevices::audioOutputs().isEmpty())
        QSKIP("no audio output device");

    MediaSoundPlayer sound;
    sound.playLooping(QStringLiteral(VELMORA_SOUND_DIR) + u'/' + file);
    QMediaPlayer *player = sound.mediaPlayer();
    QVERIFY(player);
    // `loops()` returns an int, so the enum value is cast to compare them; the loop count must
    // already be set right after `playLooping`.
    QCOMPARE(player->loops(), int(QMediaPlayer::Infinite));
    // Sound is really flowing once the position moves.
    QTRY_VERIFY_WITH_TIMEOUT(player->position() > 0, 10000);
    QCOMPARE(player->playbackState(), QMediaPlayer::PlayingState);
    QCOMPARE(player->error(), QMediaPlayer::NoError);

    // The state is read right after `stop()` with no wait, so stopping must take effect
    // synchronously.
    sound.stop();
    QCOMPARE(player->playbackState(), QMediaPlayer::StoppedState);
}

void TestMediaSoundPlayer::missingFileStaysSilentAtOnce_data()
{
    // Three unplayable inputs: a null string, a path that does not exist, and a directory.
    QTest::addColumn<QString>("path");

    QTest::newRow("empty") << QString();
    QTest::newRow("missing") << u"/nonexistent/velmora/ring.wav"_s;
    QTest::newRow("directory") << QStringLiteral(VELMORA_SOUND_DIR);
}

void TestMediaSoundPlayer::missingFileStaysSilentAtOnce()
{
    QFETCH(QString, path);

    MediaSoundPlayer sound;
    QElapsedTimer timer;
    timer.start();
    // The timer covers `playLooping` and `stop` together, so neither may wait on a failing load
    // for a second or more.
    sound.playLooping(path);
    sound.stop();
    QVERIFY(timer.elapsed() < 1000);
    // No player object at all also counts as silent.
    QVERIFY(!sound.mediaPlayer() || sound.mediaPlayer()->playbackState() != QMediaPlayer::PlayingState);
}

QTEST_MAIN(TestMediaSoundPlayer)
#include "tst_mediasoundplayer.moc"
