// One sound however many reminders ring, on a real sound server: while windows, a list and a
// shutdown countdown all ring, the server has exactly one stream of this program, looping the
// oldest reminder's sound; when the last is answered, none.
//
// Needs a PulseAudio server whose default output is a null sink, which ./dev.sh test starts for
// the run. Anywhere else the test skips: it would count what else plays on a desktop.

#include "platform/linux/mediasoundoutput.h"
#include "remind/ui/formringlist.h"
#include "support/pactl.h"
#include "support/ringwindow.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {

// The streams this process plays into the server now (other tests may play beside it).
int ownStreams()
{
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString all = pactl({ u"list"_s, u"sink-inputs"_s }).value_or(QString());
    static const QRegularExpression processId(uR"re(application\.process\.id = "(\d+)")re"_s);
    int count = 0;
    for (const auto &match : processId.globalMatch(all))
        count += match.captured(1) == pid ? 1 : 0;
    return count;
}

// Reminders played through Qt Multimedia, from the built sounds.
struct Program : RingProgram {
    using RingProgram::RingProgram;

    ReminderContext context() override
    {
        return ReminderContext { store, temporary, clock, power, host,
            [] { return std::unique_ptr<SoundOutput>(new MediaSoundOutput); }, QStringLiteral(VELMORA_BUILD_DIR) };
    }

    TaskId add(const QString &name, QStringView type, const QString &sound)
    {
        TaskRecord task = ringingTask(type, WayDaily, u"2024-03-05 08:30:00"_s, isPowerType(type) ? 60 : 0);
        task.Tname = name;
        task.Tsound = u"App.Path\\Sound\\"_s + sound;
        return addRinging(task);
    }
};

} // namespace

class TestRingSound : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void oneStreamWhateverRings();

private:
    QTemporaryDir m_dir;
};

void TestRingSound::initTestCase()
{
    ignoreRaiseNotes();
    if (QStandardPaths::findExecutable(u"pactl"_s).isEmpty())
        QSKIP("pactl missing (pulseaudio-utils)");
    // Where no server runs, asking must not start one.
    if (!qEnvironmentVariableIsSet("PULSE_CLIENTCONFIG")) {
        QVERIFY(m_dir.isValid());
        writeFile(m_dir.filePath(u"client.conf"_s), "autospawn = no\n");
        qputenv("PULSE_CLIENTCONFIG", QFile::encodeName(m_dir.filePath(u"client.conf"_s)));
    }
    const std::optional<QString> sink = pactl({ u"get-default-sink"_s });
    if (!sink)
        QSKIP("no PulseAudio server reachable (pactl fails); ./dev.sh test starts one");
    bool isNull = false;
    for (const QString &line : pactl({ u"list"_s, u"short"_s, u"sinks"_s }).value_or(QString()).split(u'\n')) {
        const QStringList fields = line.split(u'\t');
        isNull = isNull || (fields.size() > 2 && fields[1] == *sink && fields[2].contains(u"null-sink"));
    }
    if (!isNull)
        QSKIP("the default output is not a null sink; ./dev.sh test starts a server with one");
}

void TestRingSound::oneStreamWhateverRings()
{
    Program p(at(2024, 3, 5, 9, 0, 10));
    QList<TaskId> ids;
    const QStringList sounds { u"音铃声.WAV"_s, u"小鸟声.WAV"_s, u"报警声.WAV"_s };
    for (int i = 0; i < 5; ++i)
        ids.append(p.add(u"提醒%1"_s.arg(i), TypeReminder, sounds[i % 3]));
    const TaskId shutdown = p.add(u"关机"_s, TypeShutdown, u"报警声.WAV"_s);

    // Two windows first, then the list of five beside the countdown.
    QVERIFY(p.open(ids[0]));
    QVERIFY(p.open(ids[1]));
    QTRY_COMPARE(ownStreams(), 1);
    for (const TaskId id : ids.mid(2))
        QVERIFY(p.rings().ring(id));
    QVERIFY(p.open(shutdown));
    QVERIFY(p.rings().list());
    // However often it is asked, one stream.
    for (int look = 0; look < 10; ++look) {
        QCoreApplication::processEvents();
        QCOMPARE(ownStreams(), 1);
    }

    p.rings().acknowledgeAll();
    QCOMPARE(ownStreams(), 1);
    p.rings().acknowledge(shutdown);
    QTRY_COMPARE(ownStreams(), 0);
}

QTEST_MAIN(TestRingSound)
#include "tst_ringsound.moc"
