#pragma once

#include "edit/taskvalidation.h"
#include "edit/ui/editorcontrols.h"
#include "edit/ui/soundrow.h"
#include "store/taskcodes.h"
#include "ui/panelhost.h"
#include "ui/skin/skintoolwindow.h"

#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velmora {

class Clock;
class DateTimePicker;
class Prompter;
class TempReminderStore;

// What the temporary-reminder window works with. The referenced objects outlive the window.
struct TempReminderContext {
    TempReminderStore &store;
    const Clock &clock;
    Prompter &prompter;
    PanelHost &main;
    // The shipped files' folder, where the built-in sounds are.
    QString resourceDir;
    SoundOutputFactory sounds;
    FileChooser &files;
};

// The name proposed for a new reminder is this prefix and its number.
inline constexpr QStringView TemporaryNamePrefix = u"" QT_TRANSLATE_NOOP("velmora", "临时提醒任务 ");
inline constexpr QStringView TemporaryAddInfo
    = u"" QT_TRANSLATE_NOOP("velmora", "临时任务仅在本次程序运行期间有效，程序退出后任务不会被保存");
inline constexpr QStringView TemporaryModifyInfo = u"" QT_TRANSLATE_NOOP("velmora", "请在此修改您已安排的临时提醒任务");

// The temporary-reminder window (FormAddt): a small skinned window, always on top, where a
// temporary reminder is added or modified. Only one is open at a time; it belongs to the panel
// that was shown when it opened and goes when that panel does. Keyboard: Tab in reading order,
// Return or Enter in a one-line field or a closed list is the OK button, Esc closes.
class FormAddt : public SkinToolWindow {
    Q_OBJECT

public:
    // Closes the open window, if any, and opens a new one: add mode, or modify mode for the
    // temporary reminder `modify`.
    static FormAddt *open(const TempReminderContext &context, std::optional<TaskId> modify, QWidget *owner);
    // The open window, if any.
    [[nodiscard]] static FormAddt *current();

    [[nodiscard]] EditorMode mode() const { return m_mode; }
    [[nodiscard]] bool previewPlaying() const { return m_soundRow->playing(); }

    // The OK button: checks the name and the time, stores, and shows the list.
    void SaveEdit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    FormAddt(const TempReminderContext &context, std::optional<TaskId> modify, QWidget *owner);
    void buildLayout();
    void buildButtons();
    void setTabOrder();
    void load();
    void buttonClicked(int index);

    TempReminderContext m_context;
    EditorMode m_mode = EditorMode::Add;
    // The reminder being modified, found when the window loaded.
    std::optional<TaskId> m_modify;
    std::optional<TaskId> m_row;
    QLabel *m_label1 = nullptr;
    QLineEdit *m_text1 = nullptr;
    DateTimePicker *m_dtPicker1 = nullptr;
    DateTimePicker *m_dtPicker2 = nullptr;
    QComboBox *m_soundBox = nullptr;
    QPushButton *m_cmdPlay = nullptr;
    QPushButton *m_browse = nullptr;
    QPlainTextEdit *m_textBody = nullptr;
    EditorButtons m_buttons;
    bool m_focusGiven = false;
    SoundRow *m_soundRow = nullptr;
};

} // namespace velmora
