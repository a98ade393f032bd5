// The settings file time.ini: reading keys as the program asks for them, and writing the
// first-run marker without disturbing the rest of the file.

#include "store/inifile.h"
#include "support/testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using velmora::test::readFile;
using velmora::test::writeFile;

class TestIniFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readSetting_data();
    void readSetting();
    void missingFileReadsEmpty();
    void writeKeepsOtherLines();
    void writeCreatesFileAndSection();
};

void TestIniFile::readSetting_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("expected");

    QTest::newRow("marker set") << QByteArray("[安全设置]\r\nNuMmu=1\r\n") << "GET"
                                << "1";
    QTest::newRow("mode in any case") << QByteArray("[安全设置]\nNuMmu=1\n") << "get"
                                      << "1";
    QTest::newRow("other mode reads nothing") << QByteArray("[安全设置]\nNuMmu=1\n") << "PUT"
                                              << "";
    QTest::newRow("spaces around") << QByteArray("[ 安全设置 ]\n  nummu =  1  \n") << "GET"
                                   << "1";
    QTest::newRow("key in another section") << QByteArray("[其他]\nNuMmu=1\n[安全设置]\nX=2\n") << "GET"
                                            << "";
    QTest::newRow("empty value") << QByteArray("[安全设置]\nNuMmu=\n") << "GET"
                                 << "";
    QTest::newRow("value beginning with Failed") << QByteArray("[安全设置]\nNuMmu=Failed to read\n") << "GET"
                                                 << "";
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[安全设置]\nNuMmu=1\n") << "GET"
                                     << "1";
    QTest::newRow("comment line") << QByteArray("[安全设置]\n;NuMmu=2\nNuMmu=1\n") << "GET"
                                  << "1";
}

void TestIniFile::readSetting()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, mode);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("time.ini")), content);
    QCOMPARE(ReadSetting(mode, FirstRunSection, FirstRunKey, dir.path()), expected);
}

void TestIniFile::missingFileReadsEmpty()
{
    QTemporaryDir dir;
    QCOMPARE(ReadSetting(u"GET", FirstRunSection, FirstRunKey, dir.path()), QString());
}

void TestIniFile::writeKeepsOtherLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("time.ini"));
    writeFile(path,
        "; user notes\r\n[网络设置]\r\nUpdateUrl=http://example.invalid/\r\n\r\n[安全设置]\r\nOther=x\r\nNuMmu=\r\n");
    QVERIFY(WriteSetting(FirstRunSection, FirstRunKey, QStringLiteral("1"), dir.path()));
    QCOMPARE(readFile(path),
        QByteArray("; user notes\r\n[网络设置]\r\nUpdateUrl=http://example.invalid/\r\n\r\n"
                   "[安全设置]\r\nOther=x\r\nNuMmu=1\r\n"));
    QCOMPARE(ReadSetting(u"GET", u"网络设置", u"UpdateUrl", dir.path()), QStringLiteral("http://example.invalid/"));
}

void TestIniFile::writeCreatesFileAndSection()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("time.ini"));
    QVERIFY(WriteSetting(FirstRunSection, FirstRunKey, QStringLiteral("1"), dir.path()));
    // Section names are written as they are, not escaped.
    QCOMPARE(readFile(path), QByteArray("[安全设置]\r\nNuMmu=1\r\n"));

    QVERIFY(writeIniValue(path, u"网络设置", u"UpdateUrl", QStringLiteral("u")));
    QCOMPARE(ReadSetting(u"GET", FirstRunSection, FirstRunKey, dir.path()), QStringLiteral("1"));
    QCOMPARE(readIniValue(path, u"网络设置", u"UpdateUrl"), QStringLiteral("u"));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
