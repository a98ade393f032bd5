// The language of the windows: which one is chosen, Qt's own texts in Chinese, and the
// program's English translation where texts are shown, with stored values left Chinese.

#include "app/language.h"
#include "browse/tasklistlogic.h"
#include "browse/ui/formlist.h"
#include "browse/ui/taskcommands.h"
#include "browse/ui/tasklistmodel.h"
#include "edit/ui/formadd.h"
#include "remind/reminderresponse.h"
#include "shell/clocktext.h"
#include "store/inifile.h"
#include "support/apprun.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTreeView>

using namespace velmora;
using velmora::test::at;

// Checks how the interface language is chosen and what each choice shows. Under Chinese, Qt's
// standard buttons and dialogs read in Chinese. Under English, the program's texts read in English
// while the values it stores stay the Chinese constants.
class TestLanguage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void chosenLanguage_data();
    void chosenLanguage();
    void chineseQtTexts();
    void englishProgramTexts();
    void englishWindowsKeepStoredValues();
};

// Runs after every test function and every data row, so a VELMORA_LANG set by one row never
// reaches the next row or a later test.
void TestLanguage::cleanup()
{
    qunsetenv("VELMORA_LANG");
}

void TestLanguage::chosenLanguage_data()
{
    QTest::addColumn<QByteArray>("environment"); // "-": unset
    QTest::addColumn<QString>("setting"); // "-": no settings file
    QTest::addColumn<QByteArray>("systemLocale");
    QTest::addColumn<bool>("english");

    // Together the rows expect the system locale to have no effect. A file value is trimmed and
    // matched without case, and "en_GB" counts as English while "english" does not. A set,
    // recognised environment value overrides the file, and an empty or unknown one falls back to
    // it.
    QTest::newRow("nothing said") << QByteArray("-") << "-" << QByteArray("C") << false;
    QTest::newRow("English desktop") << QByteArray("-") << "-" << QByteArray("en_US.UTF-8") << false;
    QTest::newRow("file without the key") << QByteArray("-") << "" << QByteArray("en_US.UTF-8") << false;
    QTest::newRow("file en") << QByteArray("-") << "en" << QByteArray("C") << true;
    QTest::newRow("file EN, spaces") << QByteArray("-") << " EN " << QByteArray("C") << true;
    QTest::newRow("file en_GB") << QByteArray("-") << "en_GB" << QByteArray("C") << true;
    QTest::newRow("file zh") << QByteArray("-") << "zh" << QByteArray("en_US.UTF-8") << false;
    QTest::newRow("file names no known language") << QByteArray("-") << "english" << QByteArray("C") << false;
    QTest::newRow("environment en") << QByteArray("en") << "-" << QByteArray("C") << true;
    QTest::newRow("environment like LANG") << QByteArray("en_US.UTF-8") << "-" << QByteArray("C") << true;
    QTest::newRow("environment wins over file") << QByteArray("zh_CN") << "en" << QByteArray("C") << false;
    QTest::newRow("empty environment, file en") << QByteArray("") << "en" << QByteArray("C") << true;
    QTest::newRow("unknown environment, file en") << QByteArray("de") << "en" << QByteArray("C") << true;
}

void TestLanguage::chosenLanguage()
{
    QFETCH(QByteArray, environment);
    QFETCH(QString, setting);
    QFETCH(QByteArray, systemLocale);
    QFETCH(bool, english);

    test::AppDirFixture dir;
    // The file is written into the same folder that chosenLanguage reads, so "-" means no file at
    // all, while "" writes the key with an empty value.
    if (setting != u"-")
        QVERIFY(WriteSetting(InterfaceSection, LanguageKey, setting, dir.path()));
    if (environment != "-")
        qputenv("VELMORA_LANG", environment);
    // LANG is replaced only around the call and then put back, so the rows cannot show the
    // desktop's locale deciding the language, and later tests keep the real locale.
    const QByteArray oldLang = qgetenv("LANG");
    qputenv("LANG", systemLocale);
    const UiLanguage chosen = velmora::chosenLanguage(dir.path());
    qputenv("LANG", oldLang);
    // For example, the row "environment wins over file" has zh_CN in the environment and en in the
    // file, so Chinese is expected.
    QCOMPARE(chosen, english ? UiLanguage::English : UiLanguage::Chinese);
}

void TestLanguage::chineseQtTexts()
{
    {
        const UiTranslators translators(UiLanguage::Chinese);
        QVERIFY(!translators.programEnglishInstalled());
        // Without Qt's Chinese catalogue the button and dialog checks would fail for a reason
        // outside the program, so the test is skipped instead.
        if (!translators.qtChineseInstalled())
            QSKIP("qtbase_zh_CN.qm is not installed (Debian: qt6-translations-l10n)");

        QMessageBox box(QMessageBox::Question, QStringLiteral("Velmora"), QStringLiteral("?"),
            QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
        QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));

        QFileDialog dialog;
        // Only Qt's own widget dialog has a child label named lookInLabel. A native dialog would
        // leave findChild empty.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
        QVERIFY(lookIn);
        QCOMPARE(lookIn->text(), QStringLiteral("查找范围："));

        // The program's own texts are the Chinese they are written in.
        QCOMPARE(uiText(ExitQuestion), ExitQuestion.toString());
    }
    // Gone with the object: a later test starts without it.
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Ok);
    // The same Ok button built after the block reads "OK", so the Chinese catalogue went away with
    // the destroyed object.
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
}

void TestLanguage::englishProgramTexts()
{
    const UiTranslators translators(UiLanguage::English);
    QVERIFY(translators.programEnglishInstalled());
    // English installs only the program's own translation, so Qt's texts stay in their built-in
    // English, as the last table entry checks.
    QVERIFY(!translators.qtChineseInstalled());

    TaskRecord weekly = test::dailyTask(QStringLiteral("健身"), QStringLiteral("2024-03-06 08:00:00"));
    weekly.Tway = WayWeekly;
    weekly.Tspace = 2;
    // The expected text reads these seven characters from Monday on, so "1010000" gives Mon,Wed,
    // and Tspace 2 gives every 2 weeks.
    weekly.Tspace2 = QStringLiteral("1010000");
    weekly.Tstartdate = QStringLiteral("2024-03-01");
    TaskRecord yearly = weekly;
    yearly.Tway = WayYearly;
    // With Tspace 10 and Tspace2 "1", the yearly text reads month 10, day 1. TendYN 1 adds the end
    // date as "to 2030-10-01".
    yearly.Tspace = 10;
    yearly.Tspace2 = QStringLiteral("1");
    yearly.TendYN = 1;
    yearly.Tenddate = QStringLiteral("2030-10-01");
    ListRowTexts row = storedTaskRow(weekly, at(2024, 3, 5, 9, 0));
    // The category is set after the row is built. The tooltip's expected text shows it as
    // "Personal".
    row.category = QStringLiteral("4");

    // Built while the English translators are installed, so its Yes button shows what Qt itself
    // says under English.
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes);
    // Each shown text is computed when the table is built, while the translators are alive. The
    // English is kept as UTF-8 because a user's text, such as 健身, must pass through unchanged.
    const struct {
        const char *what;
        QString shown;
        const char *english;
    } texts[] = {
        { "message constant", uiText(ExitQuestion),
            "Once the program exits, it can no longer carry out your tasks. Do you really want to exit?" },
        { "stored type", uiText(TypeShutdown), "Shutdown" },
        { "a user's text is not looked up", uiText(u"健身"), "健身" },
        { "status", uiText(StatusScheduled), "Planned" },
        { "weekly schedule", DescribeSchedule(weekly), "From 2024-03-01, every 2 weeks on Mon,Wed" },
        { "yearly schedule with end", DescribeSchedule(yearly), "2024-03-01 to 2030-10-01, yearly on month 10, day 1" },
        { "row tooltip", rowTooltip(row), "Personal: 健身. From 2024-03-01, every 2 weeks on Mon,Wed 08:00 Reminder" },
        { "countdown", countdownText(TypeShutdown, 45), "Shutdown in 45 s" },
        { "clock caption", clockCaption(u"1.02", at(2024, 3, 5, 9, 29, 59)),
            "Velmora 1.02 - Tuesday 2024-3-5 9:29:59" },
        { "snooze item", uiText(SnoozeChoices[4].caption), "In 1 hour" },
        { "Qt's own button stays English", box.button(QMessageBox::Yes)->text(), "&Yes" },
    };
    // A failure names the entry and prints the text actually shown.
    for (const auto &text : texts)
        QVERIFY2(text.shown == QString::fromUtf8(text.english),
            qPrintable(QString::fromUtf8(text.what) + QStringLiteral(": ") + text.shown));
}

void TestLanguage::englishWindowsKeepStoredValues()
{
    const UiTranslators translators(UiLanguage::English);
    // The app runs at 09:00 on 2024-03-05, the same day as the 18:00 shutdown task.
    test::AppRun run(at(2024, 3, 5, 9, 0));
    TaskRecord shutdown = test::dailyTask(QStringLiteral("下班关机"), QStringLiteral("2024-03-05 18:00:00"));
    shutdown.Ttype = TypeShutdown.toString();
    shutdown.TreDoYN = 45;
    const TaskId id = run.add(shutdown);
    QVERIFY(id > 0);
    QCOMPARE(run.start(), VelmoraApp::Start::Running);

    QCOMPARE(run.app->mainMenuAction(u"Mexit")->text(), QStringLiteral("&Quit"));
    FormList *list = run.app->listPanel();
    QVERIFY(list);
    QAbstractItemModel *model = list->list()->model();
    QCOMPARE(model->headerData(ScheduleColumn, Qt::Horizontal).toString(), QStringLiteral("Schedule"));
    const int row = list->rowOf(id) - 1;
    QCOMPARE(model->index(row, TypeColumn).data().toString(), QStringLiteral("Shutdown"));
    // The display role is translated.
    QCOMPARE(model->index(row, StatusColumn).data().toString(), QStringLiteral("Active"));
    // The list keeps the text it compares and sorts by.
    QCOMPARE(model->index(row, StatusColumn).data(Qt::EditRole).toString(), StatusRunning.toString());

    // The editor offers types and units in English and stores them as they are stored.
    run.app->commands()->Ladd();
    // Ladd opens the editor as a child of the main window, where it is looked up by type.
    auto *editor = run.app->mainWindow()->findChild<FormAdd *>();
    QVERIFY(editor);
    auto *types = editor->findChild<QComboBox *>(QStringLiteral("CombMod"));
    QCOMPARE(types->itemText(3), QStringLiteral("Shutdown"));
    QCOMPARE(editor->findChild<QComboBox *>(QStringLiteral("Combo1"))->currentText(), QStringLiteral("minutes"));
    editor->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("Home time"));
    editor->findChild<QComboBox *>(QStringLiteral("ComboIcon"))->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, since Qt emits it only on a user's choice. The
    // signal is emitted by hand so that the editor reacts as it would to a click.
    types->setCurrentIndex(3);
    Q_EMIT types->activated(3);
    editor->SaveEdit();
    // The test prompter records each message box, so the confirmation can be read without a real
    // dialog.
    QCOMPARE(run.prompter.boxes.last().text, QStringLiteral("The task was added."));
    std::optional<TaskRecord> saved;
    // Tasks come newest first, and only the first is kept, which is the one just saved.
    QVERIFY(run.app->store().forEachTaskNewestFirst([&saved](const TaskRecord &task) {
        if (!saved)
            saved = task;
    }));
    QVERIFY(saved);
    QCOMPARE(saved->Tname, QStringLiteral("Home time"));
    // Although the combo boxes showed English, the record holds the stored Chinese constants for
    // type, unit and empty note.
    QCOMPARE(saved->Ttype, TypeShutdown.toString());
    QCOMPARE(saved->TreDotimetag, UnitMinutes.toString());
    QCOMPARE(saved->Tbody, NoNote.toString());
}

// QTEST_MAIN provides the application object that the message boxes, dialogs and windows above
// need.
QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
