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

// Everything the task editor holds when its confirm button is pressed, named by meaning (the
// controls keep their own names as objectNames). Text boxes stay raw text because the number
// boxes may be empty and nothing stops a paste. The defaults are the editor's content for a new
// task, apart from the dates.
struct EditorInputs {
    EditorMode mode = EditorMode::Add;
    // The task being modified; unused in add mode.
    TaskId editedId = 0;

    QString name;
    int category = 0; // list position: 0 "选择图标分类", 1..6 the categories
    QString type = TypeReminder.toString();
    int way = WayDaily; // the way code of the selected way button
    QTime timeOfDay = QTime(8, 0);
    QDate startDate;
    bool hasEndDate = false;
    QDate endDate;
    QString wayNumber = QStringLiteral("1"); // every N days or weeks, day of the month, month
    QString yearlyDay = QStringLiteral("1"); // day of the month, yearly way
    int lunarMonth = 1; // lunar yearly way: 1 正月 … 12 腊月
    int lunarDay = 1; // lunar yearly way: 1 初一 … 30 三十
    std::array<bool, 7> weekdays { true, false, false, false, false, false, false }; // Monday first
    QString countdown = QStringLiteral("30"); // seconds, power types
    bool repeats = false; // within the day
    QString repeatEvery = QStringLiteral("10");
    QString repeatUnit = UnitMinutes.toString();
    bool stopsRepeating = false; // at stopAt
    QTime stopAt;
    QString sound; // path
    QString fileToRun;
    QString note;
    bool enabled = true;
    bool remindMissed = true; // ring for an occurrence missed while the computer was off

    friend bool operator==(const EditorInputs &, const EditorInputs &) = default;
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
    LunarMonth,
    LunarDay,
    EndAfterStart,
    EndNotPast,
    RepeatInterval,
    RunFile,
};

// Inputs that can receive the focus after a refusal.
enum class EditorControl {
    None,
    Name,
    Category,
    WayNumber,
    RepeatEvery,
    YearlyDay,
    LunarMonth,
    LunarDay,
    Countdown,
    FileToRun
};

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

// The checks of the chosen way's own boxes, in the order they run: each way has its function.
// Nullopt when they pass, or for a code no way has.
[[nodiscard]] std::optional<ValidationFailure> validateWayInputs(const EditorInputs &inputs);

// Runs the editor's checks in order; nullopt when every check passes. `today` is the date the
// end date is measured against.
[[nodiscard]] std::optional<ValidationFailure> validateEditorInputs(const EditorInputs &inputs, QDate today);

} // namespace velmora
