// The dry run of the power action, as a trial run of the program would show it, and the setting
// that selects it.

#include "platform/poweraction.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

class TestPowerAction : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dryRunPrintsOneLine_data();
    void dryRunPrintsOneLine();
    void setting_data();
    void setting();
};

void TestPowerAction::dryRunPrintsOneLine_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("shutdown") << u"shutdown"_s << QByteArray("power action: shutdown\n");
    QTest::newRow("restart") << u"restart"_s << QByteArray("power action: restart\n");
}

void TestPowerAction::dryRunPrintsOneLine()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, line);

    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"VELMORA_POWER_ACTION"_s, u"dry-run"_s);
    helper.setProcessEnvironment(env);
    helper.start(QStringLiteral(POWERACTION_HELPER), { kind });
    QVERIFY(helper.waitForFinished(10000));
    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    QCOMPARE(helper.exitCode(), 0);
    QCOMPARE(helper.readAllStandardError(), line);
    QVERIFY(helper.readAllStandardOutput().isEmpty());
}

void TestPowerAction::setting_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("dryRun");

    QTest::newRow("dry-run") << QByteArray("dry-run") << true;
    QTest::newRow("misspelt still dry") << QByteArray("dryrun") << true;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestPowerAction::setting()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, dryRun);

    const QByteArray saved = qgetenv("VELMORA_POWER_ACTION");
    qputenv("VELMORA_POWER_ACTION", value);
    const bool chosen = velmora::powerActionIsDryRun();
    qputenv("VELMORA_POWER_ACTION", saved);
    QCOMPARE(chosen, dryRun);
}

QTEST_GUILESS_MAIN(TestPowerAction)
#include "tst_poweraction.moc"
