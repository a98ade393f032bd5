#pragma once

#include "edit/editormode.h"
#include "platform/prompter.h"
#include "store/taskcodes.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>

#include <array>
#include <optional>

namespace velmora {

// Everything the task editor holds when its confirm button is pressed. Members carry the
// names of the controls they come from; text boxes stay raw text because the number boxes
// may be empty and nothing stops a paste. Check boxes are 0 or 1 (any other value counts as
// ticked). The defaults are the editor's content for a new task, apart from the dates.
struct EditorInputs {
    EditorMode mode = EditorMode::Add;
    // The task being modified; unused in add mode.
    TaskId editedId = 0;

    QString Text1; // name
    int ComboIcon = 0; // list position: 0 "选择图标分类", 1..6 the categories
    QString CombMod = TypeReminder.toString(); // type text
    int way = WayDaily; // index of the selected Option1 button, a way code
    QTime DTPicker1 = QTime(8, 0); // time of day
    QDate DTPicker2; // start date
    int Check1 = 0; // has an end date
    QDate DTPicker3; // end date
    QString Text2 = QStringLiteral("1"); // way number
    QString Text4 = QStringLiteral("1"); // day of the month, yearly way
    std::array<int, 7> Check4 { 1, 0, 0, 0, 0, 0, 0 }; // weekdays, Monday first
    QString Text5 = QStringLiteral("30"); // countdown seconds, power types
    int Check2 = 0; // repeat within the day
    QString Text3 = QStringLiteral("10"); // repeat interval
    QString Combo1 = UnitMinutes.toString(); // repeat unit
    int Check3 = 0; // stop repeating at a time
    QTime DTPicker4; // stop time
    QString ComboBox1; // sound path
    QString TextFile; // file to run
    QString Textbody; // note
    int Check5 = 1; // enabled
    int Check6 = 1; // remind of missed occurrences
};

// The editor's checks, in the order they run.
enum class EditorCheck {
    Name,
    Category,
    PowerAtStartup,
    Countdown,
    DailyEvery,
    WeeklyEvery,
    WeeklyDays,
    MonthlyDay,
    YearlyMonth,
    YearlyDay,
    EndAfterStart,
    EndNotPast,
    RepeatInterval,
    RunFile,
};

// Controls that can receive the focus after a refusal.
enum class EditorControl { None, Text1, ComboIcon, Text2, Text3, Text4, Text5, TextFile };

// The objectName of the control in the editor panel; empty for None.
[[nodiscard]] QStringView editorControlName(EditorControl control);

// The first check that failed: what to show and where the user is taken afterwards.
struct ValidationFailure {
    EditorCheck check = EditorCheck::Name;
    QString message;
    PromptIcon icon = PromptIcon::Exclamation;
    // None leaves the focus where it is.
    EditorControl focus = EditorControl::None;
    bool selectAll = false;
    // The run-file browse dialog opens after the message.
    bool browseRunFile = false;
};

// Reads a number box. Only unsigned decimal digits count (leading zeros allowed, surrounding
// spaces ignored); an empty box or anything else is not a number.
[[nodiscard]] std::optional<qint64> readNumberBox(QStringView text);

// A file the program may open: an absolute local path ("/", not "//"), not naming a folder,
// leading to an existing regular file whose name does not begin with "." (hidden). Anything
// that cannot be examined counts as missing.
[[nodiscard]] bool isRunnableFile(const QString &path);

// Runs the editor's checks in order; nullopt when every check passes. `today` is the date the
// end date is measured against.
[[nodiscard]] std::optional<ValidationFailure> validateEditorInputs(const EditorInputs &inputs, QDate today);

} // namespace velmora
