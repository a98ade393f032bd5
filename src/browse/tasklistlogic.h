#pragma once

#include "platform/uitext.h"
#include "platform/wallclock.h"
#include "schedule/statustext.h"
#include "store/taskrecord.h"
#include "store/tempreminderstore.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

namespace velmora {

// Category number of temporary reminders in the list (icon and hidden category column).
inline constexpr int TemporaryCategory = 7;

// The time column of a start-up task, which has no time of day.
inline constexpr QStringView NoTimeOfDay = u"--:--";

// Captions of the task menu's stop/enable item.
inline constexpr QStringView StatCaptionEnable = u"" QT_TRANSLATE_NOOP("velmora", "启用任务(&O)");
inline constexpr QStringView StatCaptionStop = u"" QT_TRANSLATE_NOOP("velmora", "停止任务(&C)");

// The words of the schedule descriptions in the language shown.
struct SchedulePhrases {
    QString from; // %1: start date
    QString range; // %1: start date, %2: end date
    QString daily; // %1: the dates
    QString weekly; // %1: the dates, %2: weekdays
    QString monthly; // %1: the dates, %2: day of the month
    QString yearly; // %1: the dates, %2: month, %3: day
    QString lunarYearly; // %1: the dates, %2: lunar month, %3: lunar day (as named: 八月, 十五)
    QString workdays; // %1: the dates
    QString workdaysUnknownYear; // %1: the dates, %2: the year whose arrangement is unknown
    QString atStartup;
    std::array<QString, 7> weekdays; // Monday first
};

// Stored dates in the list's form (2010年03月08日), each distinct date worked out once: a list
// of many tasks has far fewer dates than tasks. The schedule phrases are looked up once too, the
// ones with a number once for each number (English says "every 2 days" but "every 1 day").
class ListDateTexts {
public:
    [[nodiscard]] QString text(const QString &stored);
    [[nodiscard]] const SchedulePhrases &phrases();
    // %1: the dates; the number of days between is filled in.
    [[nodiscard]] const QString &everyDays(qint64 days);
    // %1: the dates, %3: weekdays; the number of weeks between is filled in.
    [[nodiscard]] const QString &everyWeeks(qint64 weeks);

private:
    QHash<QString, QString> m_texts;
    std::optional<SchedulePhrases> m_phrases;
    QHash<qint64, QString> m_everyDays;
    QHash<qint64, QString> m_everyWeeks;
};

// The schedule description of a stored task, e.g. 从2010年03月08日起,每年3月8号. The details
// window shows the same text.
[[nodiscard]] QString DescribeSchedule(const TaskRecord &task);
[[nodiscard]] QString DescribeSchedule(const TaskRecord &task, ListDateTexts &dates);

// The status a stored task shows when the list is loaded. The scan has its own rule.
[[nodiscard]] TaskStatus LoadStatus(const TaskRecord &task, const WallTime &now);

// The texts of one list row. Sub-item numbers are those of the list: 0 is the row text.
struct ListRowTexts {
    QString number; // 0
    QString name; // 1
    QString type; // 2
    QString schedule; // 3
    QString time; // 4
    TaskStatus status = TaskStatus::Scheduled; // 5: shown as its text
    QString id; // 6: stored ID, or -N for a temporary reminder
    QString category; // 7: 1..6, 7 for temporary reminders
    int icon = 0;
    TaskId taskId = 0;

    // Sub-item `index` (0..7); empty outside that range.
    [[nodiscard]] QString subItem(int index) const;
};

// Width of the row numbers at load: the number of digits of the row count.
[[nodiscard]] int rowNumberWidth(qsizetype total);
// Row number n with leading zeros to `width`: with 12 rows "01" … "12", with 9 rows "1" … "9".
// Width 0 is the plain number that rows get once renumbered.
[[nodiscard]] QString loadRowNumberText(qsizetype n, int width);

[[nodiscard]] ListRowTexts storedTaskRow(const TaskRecord &task, const WallTime &now);
[[nodiscard]] ListRowTexts storedTaskRow(const TaskRecord &task, const WallTime &now, ListDateTexts &dates);
// storedTaskRow without the ID and category texts, for a list that makes those from taskId
// and icon when they are shown.
[[nodiscard]] ListRowTexts storedTaskTexts(const TaskRecord &task, const WallTime &now, ListDateTexts &dates);
[[nodiscard]] ListRowTexts tempReminderRow(const TempReminder &reminder);

// The list as the panel builds it: temporary reminders newest first, then the stored tasks in
// the order given (the store hands them out newest added first), with zero-padded numbers.
[[nodiscard]] QList<ListRowTexts> loadListRows(
    const QList<TempReminder> &reminders, const std::vector<TaskRecord> &storedNewestFirst, const WallTime &now);

// After sorting or removing rows the row text is the plain position, from 1.
void RenumberRows(QList<ListRowTexts> &rows);

// A header click: which sub-item to sort by and in which order. Column 1 (the row number)
// sorts by the hidden category column; every click flips the order, whatever the column.
struct HeaderSort {
    int subItem = 0;
    Qt::SortOrder order = Qt::AscendingOrder;
};
[[nodiscard]] HeaderSort headerClickSort(int column, Qt::SortOrder current);

// The order a header click gives rows whose sort texts are `keys`: for each new position, the
// old one. Texts compare without regard to case; equal texts keep their order.
[[nodiscard]] std::vector<qsizetype> headerSortOrder(const QList<QString> &keys, Qt::SortOrder order);

// Sorts the rows by the texts of one sub-item (equal texts keep their order), then renumbers.
void sortRows(QList<ListRowTexts> &rows, const HeaderSort &sort);

// "工作安排：" … "临时安排：" for the categories 1 … 7; empty for any other number.
[[nodiscard]] QString categoryPrefix(int category);

// The tooltip of a row: category prefix, name, "。", description, time and type, with the
// start-up placeholder time removed. Example: 工作安排：周会。从2010年03月08日起,每周的星期一09:30定时提醒.
[[nodiscard]] QString rowTooltip(const ListRowTexts &row);

// The stop/enable menu item for a row: its caption follows the status, and it is available for
// stored tasks only.
[[nodiscard]] QStringView statCaptionFor(TaskStatus status);
[[nodiscard]] bool statAvailableFor(TaskId id);

} // namespace velmora
