// What a listener would hear: sounds played through MediaSoundOutput, recorded from the monitor
// of the sound server's null output with parec, and measured second by second. A player can
// report that it plays while nothing comes out; only the recording tells.
//
// Needs a PulseAudio server whose default output is a null sink, which ./dev.sh test starts for
// the run. Anywhere else the test skips: on a desktop it would record whatever else is playing.

#include "platform/linux/mediasoundoutput.h"
#include "platform/linux/wavfile.h"
#include "platform/wavfixture.h"
#include "support/pactl.h"
#include "support/testsupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>
#include <optional>

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {

constexpr int Rate = 44100; // recorded as mono 16-bit
// About -50 dBFS: far below the quietest second of any built-in sound, far above the nothing
// that a null sink's monitor gives while nothing plays.
constexpr double Threshold = 100.0;

QString builtIn(const QString &file)
{
    return QStringLiteral(VELMORA_SOUND_DIR) + u'/' + file;
}

// The monitor of a sink, recorded with parec for as long as the object lives.
class SinkRecorder {
public:
    ~SinkRecorder()
    {
        if (m_parec.state() != QProcess::NotRunning) {
            m_parec.terminate();
            if (!m_parec.waitForFinished(2000))
                m_parec.kill();
            m_parec.waitForFinished(2000);
        }
    }

    // Starts and waits until samples flow.
    [[nodiscard]] bool start(const QString &sink)
    {
        QObject::connect(
            &m_parec, &QProcess::readyReadStandardOutput, [this] { m_pcm += m_parec.readAllStandardOutput(); });
        // A short fragment, so that what has arrived is what was played up to now.
        m_parec.start(u"parec"_s,
            { u"-d"_s, sink + u".monitor"_s, u"--raw"_s, u"--format=s16le"_s, u"--rate=%1"_s.arg(Rate),
                u"--channels=1"_s, u"--latency-msec=20"_s });
        return m_parec.waitForStarted(5000) && waitFor(Rate / 10, 5000);
    }

    // Samples recorded so far.
    [[nodiscard]] qint64 now() const { return m_pcm.size() / 2; }

    bool waitFor(qint64 sample, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (now() < sample && timer.elapsed() < timeoutMs && m_parec.state() == QProcess::Running)
            QTest::qWait(20);
        return now() >= sample;
    }

    [[nodiscard]] double rms(qint64 from, qint64 to) const
    {
        to = qMin(to, now());
        const auto *samples = reinterpret_cast<const qint16 *>(m_pcm.constData());
        double sum = 0;
        for (qint64 i = from; i < to; ++i)
            sum += double(samples[i]) * samples[i];
        return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
    }

    // The level of each second after `start`, from the 2nd (the 1st goes to the server's start-up)
    // to the last of `seconds`.
    [[nodiscard]] QList<double> levelsPerSecond(qint64 start, int seconds) const
    {
        QList<double> out;
        for (int s = 1; s < seconds; ++s)
            out.append(rms(start + qint64(s) * Rate, start + qint64(s + 1) * Rate));
        return out;
    }

private:
    QProcess m_parec;
    QByteArray m_pcm;
};

QString describe(const QList<double> &levels)
{
    QStringList parts;
    for (double level : levels)
        parts.append(QString::number(qRound(level)));
    return parts.join(u' ');
}

} // namespace

class TestAudible : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void loopKeepsSounding_data();
    void loopKeepsSounding();
    void stopSilencesALoop();
    void previewSoundsOnceThenEnds_data();
    void previewSoundsOnceThenEnds();

private:
    QString m_skip;
    QTemporaryDir m_dir;
    // One recording for the whole run: parec takes a second or two to start on an idle server.
    std::unique_ptr<SinkRecorder> m_recorder;
};

void TestAudible::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (QStandardPaths::findExecutable(u"pactl"_s).isEmpty() || QStandardPaths::findExecutable(u"parec"_s).isEmpty()) {
        m_skip = u"pactl or parec missing (pulseaudio-utils)"_s;
        return;
    }
    // Where no server runs, asking must not start one.
    if (!qEnvironmentVariableIsSet("PULSE_CLIENTCONFIG")) {
        writeFile(m_dir.filePath(u"client.conf"_s), "autospawn = no\n");
        qputenv("PULSE_CLIENTCONFIG", QFile::encodeName(m_dir.filePath(u"client.conf"_s)));
    }
    const std::optional<QString> sink = pactl({ u"get-default-sink"_s });
    if (!sink) {
        m_skip = u"no PulseAudio server reachable (pactl fails); ./dev.sh test starts one"_s;
        return;
    }
    const std::optional<QString> sinks = pactl({ u"list"_s, u"short"_s, u"sinks"_s });
    bool isNull = false;
    for (const QString &line : sinks.value_or(QString()).split(u'\n')) {
        const QStringList fields = line.split(u'\t');
        isNull = isNull || (fields.size() > 2 && fields[1] == *sink && fields[2].contains(u"null-sink"));
    }
    if (!isNull) {
        m_skip = u"the default output %1 is not a null sink; ./dev.sh test starts a server with one"_s.arg(*sink);
        return;
    }
    m_recorder = std::make_unique<SinkRecorder>();
    QVERIFY2(m_recorder->start(*sink), "parec records nothing");

    // The alarm in a form the WAV reader leaves to the general decoder, and cut short.
    const std::optional<PcmSound> alarm = readWav(readFile(builtIn(u"报警声.WAV"_s)));
    QVERIFY(alarm);
    QCOMPARE(alarm->format.sampleRate(), 22050);
    writeFile(m_dir.filePath(u"alarm-f64.wav"_s), wavFile({ 3, 1, 22050, 64 }, float64Samples(alarm->samples)));
    const QByteArray short16 = alarm->samples.left(alarm->format.bytesForDuration(300'000));
    writeFile(m_dir.filePath(u"short.wav"_s), wavFile({}, short16));
    writeFile(m_dir.filePath(u"short-f64.wav"_s), wavFile({ 3, 1, 22050, 64 }, float64Samples(short16)));
}

void TestAudible::loopKeepsSounding_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("audible");

    // Each built-in sound lasts 1.5 s: six seconds are four rounds, and the bell, the sound of
    // a new task, is heard out for fifteen.
    QTest::newRow("音铃声.WAV") << builtIn(u"音铃声.WAV"_s) << 15 << true;
    QTest::newRow("小鸟声.WAV") << builtIn(u"小鸟声.WAV"_s) << 6 << true;
    QTest::newRow("报警声.WAV") << builtIn(u"报警声.WAV"_s) << 6 << true;
    QTest::newRow("报警声 as 64-bit floats, decoded") << m_dir.filePath(u"alarm-f64.wav"_s) << 6 << true;
    // Silence on purpose; proves that the measure tells silence from sound.
    QTest::newRow("无声音.WAV") << builtIn(u"无声音.WAV"_s) << 4 << false;
}

void TestAudible::loopKeepsSounding()
{
    QFETCH(QString, path);
    QFETCH(int, seconds);
    QFETCH(bool, audible);
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(m_skip));

    SinkRecorder &recorder = *m_recorder;
    MediaSoundOutput sound;
    QSignalSpy finished(&sound, &SoundOutput::finished);
    const qint64 start = recorder.now();
    sound.play(path, SoundOutput::Repeat::Loop);
    QVERIFY(recorder.waitFor(start + qint64(seconds) * Rate, seconds * 1000 + 10000));
    sound.stop();

    const QList<double> levels = recorder.levelsPerSecond(start, seconds);
    qsizetype heard = 0;
    for (double level : levels)
        heard += level > Threshold ? 1 : 0;
    qInfo().noquote() << QFileInfo(path).fileName() << u"audible in %1 of seconds 2-%2; RMS:"_s.arg(heard).arg(seconds)
                      << describe(levels);
    QVERIFY2(heard == (audible ? levels.size() : 0), qPrintable(describe(levels)));
    QCOMPARE(finished.size(), 0);
}

void TestAudible::stopSilencesALoop()
{
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(m_skip));

    // Answering a reminder silences it at once, samples the server still holds included.
    SinkRecorder &recorder = *m_recorder;
    MediaSoundOutput sound;
    qint64 start = recorder.now();
    sound.play(builtIn(u"报警声.WAV"_s), SoundOutput::Repeat::Loop);
    QVERIFY(recorder.waitFor(start + 2 * Rate, 12000));
    QVERIFY2(recorder.rms(start + Rate, start + 2 * Rate) > Threshold, "not even playing");
    sound.stop();
    start = recorder.now();
    QVERIFY(recorder.waitFor(start + Rate * 5 / 4, 12000));
    const double after = recorder.rms(start + Rate / 4, start + Rate * 5 / 4);
    QVERIFY2(after < Threshold, qPrintable(QString::number(after)));
}

void TestAudible::previewSoundsOnceThenEnds_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("lengthMs");

    QTest::newRow("音铃声.WAV") << builtIn(u"音铃声.WAV"_s) << qint64(1500);
    // Shorter than the server's start-up buffer, which it fills before it plays.
    QTest::newRow("0.3 s WAV") << m_dir.filePath(u"short.wav"_s) << qint64(300);
    QTest::newRow("0.3 s, decoded") << m_dir.filePath(u"short-f64.wav"_s) << qint64(300);
}

void TestAudible::previewSoundsOnceThenEnds()
{
    QFETCH(QString, path);
    QFETCH(qint64, lengthMs);
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(m_skip));

    SinkRecorder &recorder = *m_recorder;
    MediaSoundOutput sound;
    QSignalSpy finished(&sound, &SoundOutput::finished);
    QElapsedTimer timer;
    timer.start();
    const qint64 start = recorder.now();
    sound.play(path, SoundOutput::Repeat::Once);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    const qint64 elapsed = timer.elapsed();
    const qint64 end = recorder.now();
    QVERIFY(recorder.waitFor(end + Rate * 5 / 4, 12000));

    const double playing = recorder.rms(start, end);
    const double afterwards = recorder.rms(end + Rate / 4, end + Rate * 5 / 4);
    qInfo().noquote() << u"preview of %1 (%2 ms): ended after %3 ms; RMS until the end %4, in the second after %5"_s
                             .arg(QFileInfo(path).fileName())
                             .arg(lengthMs)
                             .arg(elapsed)
                             .arg(qRound(playing))
                             .arg(qRound(afterwards));
    QVERIFY2(playing > Threshold, "silent while it should play");
    QVERIFY2(elapsed >= lengthMs, "ended before the sound did");
    QVERIFY2(afterwards < Threshold, "still sounding after the end: played more than once");
    QCOMPARE(finished.size(), 1);
}

QTEST_MAIN(TestAudible)
#include "tst_audible.moc"
