#pragma once

#include "edit/taskvalidation.h"
#include "edit/ui/editorcontrols.h"
#include "edit/ui/soundrow.h"
#include "schedule/schedule.h"
#include "store/taskcodes.h"
#include "ui/panelhost.h"
#include "ui/skin/skinpictures.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace velmora {

class Clock;
class FileOpener;
class Prompter;
class TaskStore;
struct ListMemory;

// What the editor panel works with. The referenced objects outlive the panel.
struct EditorContext {
    TaskStore &store;
    const Clock &clock;
    Prompter &prompter;
    PanelHost &main;
    FileOpener &fileOpener;
    // The list's remembered selection, dropped when a new task is added.
    ListMemory &listMemory;
    // The shipped files' folder, where the built-in sounds are.
    QString resourceDir;
    SoundOutputFactory sounds;
    FileChooser &files;
};

// The task editor panel (FormAdd), shown inside the main window in place of the list, in the
// mode it was asked for with: add, or modify the task `selectedTaskId`.
// The type and the way decide which rows are shown, covered or disabled; the check boxes switch
// their companions. The confirm button hands the controls to saveTask.
//
// Keyboard: Tab goes through the controls in reading order and never reaches a row a frame
// covers; Return or Enter in a one-line field or a closed list is the confirm button, Esc is the
// cancel button.
class FormAdd : public QWidget {
    Q_OBJECT

public:
    FormAdd(
        const EditorContext &context, EditorMode mode, std::optional<TaskId> selectedTaskId, QWidget *parent = nullptr);
    ~FormAdd() override;

    [[nodiscard]] EditorMode mode() const { return m_mode; }
    // The controls as the save reads them.
    [[nodiscard]] EditorInputs inputs() const;
    [[nodiscard]] bool previewPlaying() const { return m_soundRow->playing(); }
    // The skin picture shown for the category.
    [[nodiscard]] SkinPicture categoryPicture() const { return m_categoryPicture; }

    // The confirm button: checks and stores; on success the list is shown.
    void SaveEdit();
    // The detail row off (once-only and start-up ways) and on again.
    void OnceSelectYes();
    void OnceSelectNo();

Q_SIGNALS:
    // The temporary-reminder link was clicked.
    void temporaryReminderRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildHeader();
    void buildNameAndType();
    void buildWayRows();
    void buildWayButtons();
    void buildTimeRow();
    void buildDetailRow();
    void buildYearPage(QWidget *page);
    void buildLunarPage(QWidget *page);
    void buildWeekPage(QWidget *page);
    void buildRepeatRow();
    void buildSoundAndNote();
    void buildButtons();
    // Places what the rows' words push aside; the header again when its text changes.
    void layoutRows();
    void layoutHeader();
    // The way buttons in their two rows, `gap` between two of a row.
    void layoutWayRows(int gap);
    void setTabOrder();
    void nameControls();

    void loadAdd();
    void loadModify(const EditorInputs &in);

    void typeRule();
    void wayRule(int way);
    // What choosing the way does to its page and to the rows it needs or covers.
    void enterWay(const Schedule::WayRule &rule);
    // Frame1 over the detail row (and the repeat row, when tall enough), saying why.
    void cover(const QString &text, int heightTwips);
    void repeatRule();
    void stopRule();
    void endDateRule();
    void unitRule();
    void categoryRule();
    // The rows a frame covers are hidden with all their controls, so that neither Tab nor a
    // screen reader finds what cannot be seen.
    void applyCovers();
    // The words of the detail row, the repeat unit and the countdown follow their numbers.
    void updateDetailCaption();
    void updateUnitTexts();
    void updateCountdownCaption();

    void browseRunFile();
    void testRun();
    void buttonClicked(int index);
    void focusControl(EditorControl control, bool selectAll);

    EditorContext m_context;
    std::optional<TaskId> m_selectedTaskId;
    EditorMode m_mode = EditorMode::Add;
    // The index of the last way chosen: what the save reads.
    int m_way = WayDaily;
    // Check6 as it was the first time the type rule ran.
    std::optional<bool> m_rememberedCheck6;
    SkinPicture m_categoryPicture = SkinPicture::CategoryChoose;
    // The way whose words the detail row shows: the covering ways leave the last one there.
    Schedule::WayRule m_captionWay = Schedule::Daily {};
    bool m_focusGiven = false;

    QPixmap m_titleIcon; // TextImage
    QLabel *m_label1 = nullptr;
    LinkButton *m_labelAdd = nullptr;
    LinkButton *m_label4 = nullptr;
    QLineEdit *m_text1 = nullptr;
    QComboBox *m_comboIcon = nullptr;
    QLabel *m_image1 = nullptr;
    QComboBox *m_combMod = nullptr;
    QCheckBox *m_check6 = nullptr;
    QCheckBox *m_check5 = nullptr;
    QButtonGroup *m_ways = nullptr;
    // Option1(i): the button of the way whose code is i.
    std::array<QRadioButton *, std::variant_size_v<Schedule::WayRule>> m_option1 {};
    DateTimePicker *m_dtPicker1 = nullptr;
    QLabel *m_startLabel = nullptr;
    DateTimePicker *m_dtPicker2 = nullptr;
    QCheckBox *m_check1 = nullptr;
    DateTimePicker *m_dtPicker3 = nullptr;
    // The rows that frames cover.
    QWidget *m_detailRow = nullptr;
    QWidget *m_repeatRow = nullptr;
    QWidget *m_soundRows = nullptr;
    std::unique_ptr<SentenceRow> m_wayLabel; // Label2(4)
    // One page per way, at the way's code; the number box stands in front of them.
    QStackedWidget *m_wayPages = nullptr;
    NumberBox *m_text2 = nullptr;
    QFrame *m_frameYear = nullptr;
    NumberBox *m_text4 = nullptr;
    QFrame *m_frameLunar = nullptr;
    QComboBox *m_comboLunarMonth = nullptr;
    QComboBox *m_comboLunarDay = nullptr;
    QFrame *m_frameWeek = nullptr;
    std::array<QCheckBox *, 7> m_check4 {}; // Check4(1) … Check4(7)
    QFrame *m_frame1 = nullptr;
    QLabel *m_label3 = nullptr;
    QCheckBox *m_check2 = nullptr;
    QLabel *m_repeatLabel = nullptr; // Label2(7)
    NumberBox *m_text3 = nullptr;
    QComboBox *m_combo1 = nullptr;
    QCheckBox *m_check3 = nullptr;
    DateTimePicker *m_dtPicker4 = nullptr;
    QFrame *m_frameReboot = nullptr;
    std::unique_ptr<SentenceRow> m_countdownLabel; // Label2(9)
    NumberBox *m_text5 = nullptr;
    QComboBox *m_soundBox = nullptr;
    QPushButton *m_cmdPlay = nullptr;
    QPushButton *m_browseSound = nullptr;
    QPlainTextEdit *m_textBody = nullptr;
    QFrame *m_frameRun = nullptr;
    QLineEdit *m_textFile = nullptr;
    QPushButton *m_browseFile = nullptr;
    QPushButton *m_testRunButton = nullptr;
    EditorButtons m_buttons;
    SoundRow *m_soundRow = nullptr;
};

} // namespace velmora
