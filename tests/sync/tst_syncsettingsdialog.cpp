// The sync settings window, offscreen: what it shows from the settings file and the secret
// store, what 保存 writes where, how a bad address is told, and the 立即同步 button.

#include "store/inifile.h"
#include "support/apprun.h"
#include "support/fakesecretstore.h"
#include "support/testsupport.h"
#include "sync/syncsettings.h"
#include "sync/ui/syncsettingsdialog.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(velmora::SyncInputProblem)

namespace {

const QString Url = u"https://dav.example.com/calendars/me/tasks/"_s;

QLineEdit *field(QWidget *dialog, const char *name)
{
    return dialog->findChild<QLineEdit *>(QString::fromLatin1(name));
}

QPushButton *button(QWidget *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QString::fromLatin1(name));
}

QLabel *label(QWidget *dialog, const char *name)
{
    return dialog->findChild<QLabel *>(QString::fromLatin1(name));
}

// Replaces the field's text as typing does (one key event carries it, Chinese included).
void type(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, text, Qt::NoModifier);
}

} // namespace

class TestSyncSettingsDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void fieldsLoadFromSettingsAndStore();
    void saveWritesSettingsAndSecret();
    void unusableEntryIsShownToBePutRight();
    void badInputIsToldAndNothingSaved_data();
    void badInputIsToldAndNothingSaved();
    void refusingStoreKeepsWindowOpen();
    void unreadablePasswordIsNotErased();
    void environmentPasswordLocksField();
    void syncButtonAsksForSync();
    void oneWindowAtATime();
    void trayItemOpensWindow();

private:
    [[nodiscard]] QString dataDir() const { return m_dir->path(); }
    void saveAccount(const QString &password);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeSecretStore> m_store;
};

void TestSyncSettingsDialog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<FakeSecretStore>();
    qunsetenv(CalDavPasswordVariable);
}

void TestSyncSettingsDialog::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        delete qobject_cast<SyncSettingsDialog *>(w);
    qunsetenv(CalDavPasswordVariable);
}

void TestSyncSettingsDialog::saveAccount(const QString &password)
{
    const SyncAccount account { QUrl(Url), u"me"_s };
    QVERIFY(writeSyncAccount(dataDir(), account));
    m_store->entries.insert(syncSecretKey(account), password);
}

void TestSyncSettingsDialog::fieldsLoadFromSettingsAndStore()
{
    saveAccount(u"pw-1"_s);
    SyncSettingsDialog dialog(dataDir(), m_store.get());
    QCOMPARE(field(&dialog, "TextUrl")->text(), Url);
    QCOMPARE(field(&dialog, "TextUser")->text(), u"me"_s);
    QLineEdit *password = field(&dialog, "TextPassword");
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    // The store answers later; until then nothing can be typed over the stored password.
    QVERIFY(!password->isEnabled());
    QTRY_VERIFY(password->isEnabled());
    QCOMPARE(password->text(), u"pw-1"_s);
    QVERIFY(button(&dialog, "CmdSync")->isEnabled());
    QCOMPARE(label(&dialog, "LabelLastResult")->text(), u"尚未同步"_s);
    dialog.setLastResult(u"2024-03-05 08:30 同步完成"_s);
    QCOMPARE(label(&dialog, "LabelLastResult")->text(), u"2024-03-05 08:30 同步完成"_s);
}

void TestSyncSettingsDialog::saveWritesSettingsAndSecret()
{
    SyncSettingsDialog dialog(dataDir(), m_store.get());
    dialog.show();
    QVERIFY(!button(&dialog, "CmdSync")->isEnabled());
    QSignalSpy saved(&dialog, &SyncSettingsDialog::saved);
    const QString secret = u"Zq9-秘密"_s;
    type(field(&dialog, "TextUrl"), u" "_s + Url);
    type(field(&dialog, "TextUser"), u"me"_s);
    type(field(&dialog, "TextPassword"), secret);
    QTest::mouseClick(button(&dialog, "CmdSave"), Qt::LeftButton);

    QTRY_COMPARE(saved.size(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    const SyncAccount account { QUrl(Url), u"me"_s };
    QCOMPARE(readSyncAccount(dataDir()), account);
    QCOMPARE(m_store->entries.value(syncSecretKey(account)), secret);
    QVERIFY(!readFile(QDir(dataDir()).filePath(SettingsFileName.toString())).contains(secret.toUtf8()));
}

void TestSyncSettingsDialog::unusableEntryIsShownToBePutRight()
{
    const QByteArray file = "[同步设置]\nCalDavUrl=http://dav.example.com/cal/\nCalDavUser=me\n";
    writeFile(QDir(dataDir()).filePath(SettingsFileName.toString()), file);
    SyncSettingsDialog dialog(dataDir(), m_store.get());
    dialog.show();
    QCOMPARE(field(&dialog, "TextUrl")->text(), u"http://dav.example.com/cal/"_s);
    QCOMPARE(field(&dialog, "TextUser")->text(), u"me"_s);
    // Not an account: nothing to sync and no password to look up.
    QVERIFY(!button(&dialog, "CmdSync")->isEnabled());
    QVERIFY(field(&dialog, "TextPassword")->isEnabled());

    QTest::mouseClick(button(&dialog, "CmdSave"), Qt::LeftButton);
    QTest::qWait(20);
    QCOMPARE(label(&dialog, "LabelMessage")->text(), syncInputProblemText(SyncInputProblem::UrlPlainRemote));
    QCOMPARE(readFile(QDir(dataDir()).filePath(SettingsFileName.toString())), file);
    QCOMPARE(m_store->calls, 0);
}

void TestSyncSettingsDialog::badInputIsToldAndNothingSaved_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("user");
    QTest::addColumn<SyncInputProblem>("problem");
    QTest::addColumn<QString>("focused");

    QTest::newRow("no scheme") << u"dav.example.com/cal/"_s << u"me"_s << SyncInputProblem::UrlNotWeb << u"TextUrl"_s;
    QTest::newRow("password in the address")
        << u"https://me:pw@dav.example.com/"_s << u"me"_s << SyncInputProblem::UrlHasCredentials << u"TextUrl"_s;
    QTest::newRow("plain http to another machine")
        << u"http://dav.example.com/cal/"_s << u"me"_s << SyncInputProblem::UrlPlainRemote << u"TextUrl"_s;
    QTest::newRow("user missing") << Url << QString() << SyncInputProblem::UserMissing << u"TextUser"_s;
}

void TestSyncSettingsDialog::badInputIsToldAndNothingSaved()
{
    QFETCH(QString, url);
    QFETCH(QString, user);
    QFETCH(SyncInputProblem, problem);
    QFETCH(QString, focused);

    SyncSettingsDialog dialog(dataDir(), m_store.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QSignalSpy saved(&dialog, &SyncSettingsDialog::saved);
    type(field(&dialog, "TextUrl"), url);
    type(field(&dialog, "TextUser"), user);
    type(field(&dialog, "TextPassword"), u"pw"_s);
    QTest::mouseClick(button(&dialog, "CmdSave"), Qt::LeftButton);
    QTest::qWait(20);

    QLabel *message = label(&dialog, "LabelMessage");
    QVERIFY(message->isVisible());
    QCOMPARE(message->text(), syncInputProblemText(problem));
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    QVERIFY(dialog.isVisible());
    QCOMPARE(saved.size(), 0);
    QVERIFY(!QFile::exists(QDir(dataDir()).filePath(SettingsFileName.toString())));
    QCOMPARE(m_store->calls, 0);

    // Put right, the same window saves and the message goes.
    type(field(&dialog, "TextUrl"), Url);
    type(field(&dialog, "TextUser"), u"me"_s);
    QTest::mouseClick(button(&dialog, "CmdSave"), Qt::LeftButton);
    QTRY_COMPARE(saved.size(), 1);
    QVERIFY(message->isHidden());
}

void TestSyncSettingsDialog::refusingStoreKeepsWindowOpen()
{
    saveAccount(u"pw-1"_s);
    SyncSettingsDialog dialog(dataDir(), m_store.get());
    dialog.show();
    QTRY_VERIFY(field(&dialog, "TextPassword")->isEnabled());
    m_store->failing = true;
    QSignalSpy saved(&dialog, &SyncSettingsDialog::saved);
    type(field(&dialog, "TextUrl"), u"https://other.example.org/dav/"_s);
    type(field(&dialog, "TextPassword"), u"pw-2"_s);
    QTest::mouseClick(button(&dialog, "CmdSave"), Qt::LeftButton);

    QLabel *message = label(&dialog, "LabelMessage");
    QTRY_VERIFY(message->isVisible());
    QVERIFY(message->text().contains(u"the keyring is locked"_s));
    QVERIFY(dialog.isVisible());
    QVERIFY(button(&dialog, "CmdSave")->isEnabled());
    QCOMPARE(saved.size(), 0);
    // The settings still name the account whose password the store has.
    QCOMPARE(readSyncAccount(dataDir()).url, QUrl(Url));
}

void TestSyncSettingsDialog::unreadablePasswordIsNotErased()
{
    saveAccount(u"pw-1"_s);
    m_store->failing = true;
    SyncSettingsDialog dialog(dataDir(), m_store.get());
    dialog.show();
    QLabel *message = label(&dialog, "LabelMessage");
    QTRY_VERIFY(message->isVisible());
    QVERIFY(message->text().contains(u"the keyring is locked"_s));
    QLineEdit *password = field(&dialog, "TextPassword");
    QVERIFY(password->isEnabled());
    QVERIFY(password->text().isEmpty());

    // The store is back; saving only the user's change keeps the password it could not show.
    m_store->failing = false;
    QSignalSpy saved(&dialog, &SyncSettingsDialog::saved);
    type(field(&dialog, "TextUser"), u"me"_s);
    QTest::mouseClick(button(&dialog, "CmdSave"), Qt::LeftButton);
    QTRY_COMPARE(saved.size(), 1);
    QCOMPARE(m_store->entries.value(syncSecretKey({ QUrl(Url), u"me"_s })), u"pw-1"_s);
}

void TestSyncSettingsDialog::environmentPasswordLocksField()
{
    qputenv(CalDavPasswordVariable, "from-env");
    saveAccount(u"pw-1"_s);
    SyncSettingsDialog dialog(dataDir(), m_store.get());
    QLineEdit *password = field(&dialog, "TextPassword");
    QVERIFY(!password->isEnabled());
    QVERIFY(password->text().isEmpty());
    QVERIFY(password->placeholderText().contains(QString::fromLatin1(CalDavPasswordVariable)));
    QTest::qWait(20);
    // The store is not even read: the environment's password is the one used.
    QCOMPARE(m_store->calls, 0);
}

void TestSyncSettingsDialog::syncButtonAsksForSync()
{
    saveAccount(u"pw-1"_s);
    SyncSettingsDialog dialog(dataDir(), m_store.get());
    dialog.show();
    QSignalSpy asked(&dialog, &SyncSettingsDialog::syncRequested);
    QTest::mouseClick(button(&dialog, "CmdSync"), Qt::LeftButton);
    QCOMPARE(asked.size(), 1);
    // Asking for a sync saves nothing and leaves the window open.
    QVERIFY(dialog.isVisible());
    QCOMPARE(m_store->calls, 1);

    QTest::mouseClick(button(&dialog, "CmdCancel"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestSyncSettingsDialog::oneWindowAtATime()
{
    SyncSettingsDialog *first = SyncSettingsDialog::open(dataDir(), m_store.get(), nullptr);
    QCOMPARE(SyncSettingsDialog::current(), first);
    QCOMPARE(SyncSettingsDialog::open(dataDir(), m_store.get(), nullptr), first);
    QPointer<SyncSettingsDialog> closed = first;
    first->close();
    QTRY_VERIFY(!closed);
    QCOMPARE(SyncSettingsDialog::current(), nullptr);
}

void TestSyncSettingsDialog::trayItemOpensWindow()
{
    AppRun run(at(2024, 3, 5, 8, 0));
    QCOMPARE(run.start(), VelmoraApp::Start::Running);
    QAction *item = run.app->mainMenuAction(u"Msync");
    QVERIFY(item);
    item->trigger();
    SyncSettingsDialog *dialog = SyncSettingsDialog::current();
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), run.app->mainWindow());
}

QTEST_MAIN(TestSyncSettingsDialog)
#include "tst_syncsettingsdialog.moc"
