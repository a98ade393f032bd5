/*
 * Turns stored tasks and temporary reminders into the texts of the task list: schedule
 * descriptions, load-time statuses, row numbers, tooltips and the stop/enable caption.
 * DescribeSchedule picks a phrase by the task's way and fills it with dates and counts cached in a
 * ListDateTexts, so one cache passed through a whole load translates each phrase and formats each
 * distinct date once; the overloads without a cache make a fresh one per call. loadListRows puts
 * the reminders first, in reverse of the order given, then the stored tasks as given, and pads the
 * row numbers with zeros. Sorting goes through headerSortOrder, a stable case-insensitive
 * permutation of sub-item texts, and then drops the padding.
 */
#include "browse/tasklistlogic.h"

#include "schedule/holidaycalendar.h"
#include "schedule/lunarcalendar.h"
#include "schedule/schedule.h"
#include "schedule/statustext.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace velmora {

namespace {

// A stored date in the list's form; a text that is not a date is shown as it is.
QString listDateText(const QString &stored)
{
    // A text that does not parse is returned unchanged, so an empty or damaged date still shows
    // what the row holds.
    const auto date = parseDate(stored);
    return date ? chineseDateText(*date) : stored;
}

// Character i of the mask set to '1' selects names[i]; any other character counts as unset, and
// only the first 7 characters are read. With Monday first, "1010000" gives "一,三".
QString weekdayList(QStringView mask, const std::array<QString, 7> &names)
{
    QString list;
    for (qsizetype i = 0; i < std::min<qsizetype>(mask.size(), 7); ++i) {
        if (mask[i] != u'1')
            continue;
        if (!list.isEmpty())
            list += u',';
        list += names[size_t(i)];
    }
    return list;
}

// Empty when either part fails to parse, so callers treat a bad date or a bad time alike as
// unknown.
std::optional<WallTime> moment(const QString &date, const QString &time)
{
    const auto d = parseDate(date);
    const auto t = parseTime(time);
    if (!d || !t)
        return std::nullopt;
    return makeWallTime(*d, *t);
}

// An unreadable start leaves the decision to the due time; an unreadable due time means the
// task will not come round again.
TaskStatus onceOnlyStatus(const TaskRecord &task, const WallTime &now)
{
    // Scheduled only when the start parses and its span to now is negative. Otherwise a missing
    // due time or a positive span gives Finished, and a zero or negative span gives Running.
    const auto start = moment(task.Tstartdate, task.Ttime);
    if (start && SecondSpan(*start, now) < 0)
        return TaskStatus::Scheduled;
    const auto next = parseDateTime(task.TNextDotime);
    if (!next || SecondSpan(*next, now) > 0)
        return TaskStatus::Finished;
    return TaskStatus::Running;
}

// The month must lie in 1..12 and the day must parse as a number; an empty name from either lookup
// falls back to the stored values. Tspace 13 shows "13" and the stored day text as they are.
QString lunarYearlyText(const TaskRecord &task, const SchedulePhrases &say, const QString &prefix)
{
    bool ok = false;
    const int day = task.Tspace2.trimmed().toInt(&ok);
    const QString month = task.Tspace >= 1 && task.Tspace <= 12 ? lunarMonthText(int(task.Tspace)) : QString();
    const QString dayText = ok ? lunarDayText(day) : QString();
    // A damaged row shows what it holds rather than a date it does not mean.
    if (month.isEmpty() || dayText.isEmpty())
        return say.lunarYearly.arg(prefix, QString::number(task.Tspace), task.Tspace2);
    return say.lunarYearly.arg(prefix, month, dayText);
}

// The arrangement that matters is the one of the year the task next rings in.
QString workdaysText(const TaskRecord &task, const SchedulePhrases &say, const QString &prefix)
{
    // An unreadable next ring time skips the year check and gives the plain workdays phrase.
    const auto next = parseDateTime(task.TNextDotime);
    if (next && !HolidayCalendar::current().knowsYear(next->date().year()))
        return say.workdaysUnknownYear.arg(prefix, QString::number(next->date().year()));
    return say.workdays.arg(prefix);
}

// The numbers as stored, whatever their size; %n itself takes an int.
QString withCount(const char *source, qint64 count)
{
    // translate takes an int for the plural form, so the count is clamped first. If clamping
    // changed it, the clamped digits are swapped back: 3000000000 becomes 2147483647 for
    // translate, and the text gets "3000000000". %1 is left for the caller.
    const int n = int(std::clamp<qint64>(count, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    QString text = QCoreApplication::translate("velmora", source, nullptr, n);
    if (qint64(n) != count)
        text.replace(QString::number(n), QString::number(count));
    return text;
}

QString tooltipPrefix(QStringView category)
{
    // Non-numeric text gives no prefix; numbers outside 1..7 also come back empty from
    // categoryPrefix.
    bool ok = false;
    const int n = category.trimmed().toInt(&ok);
    return ok ? categoryPrefix(n) : QString();
}

} // namespace

QString ListDateTexts::text(const QString &stored)
{
    // On a miss the date is formatted once and stored; insert returns an iterator to the new
    // value, which is copied out.
    const auto found = m_texts.constFind(stored);
    if (found != m_texts.cend())
        return *found;
    return *m_texts.insert(stored, listDateText(stored));
}

const SchedulePhrases &ListDateTexts::phrases()
{
    // Built on the first call only. The initialisers are positional, so their order has to match
    // the field order of SchedulePhrases (from, range, daily, …, weekdays).
    if (m_phrases)
        return *m_phrases;
    return m_phrases.emplace(SchedulePhrases {
        QCoreApplication::translate("velmora", "从%1起"),
        QCoreApplication::translate("velmora", "%1-%2"),
        QCoreApplication::translate("velmora", "%1,每天"),
        QCoreApplication::translate("velmora", "%1,每周的星期%2"),
        QCoreApplication::translate("velmora", "%1,每月%2号"),
        QCoreApplication::translate("velmora", "%1,每年%2月%3号"),
        QCoreApplication::translate("velmora", "%1,每年农历%2%3"),
        QCoreApplication::translate("velmora", "%1,每逢法定工作日"),
        QCoreApplication::translate("velmora", "%1,每逢法定工作日 (%2年节假日安排未知)"),
        QCoreApplication::translate("velmora", "软件启动时"),
        {
            //: Weekdays in a schedule, as in 每周的星期一,三
            QCoreApplication::translate("velmora", "一"),
            QCoreApplication::translate("velmora", "二"),
            QCoreApplication::translate("velmora", "三"),
            QCoreApplication::translate("velmora", "四"),
            QCoreApplication::translate("velmora", "五"),
            QCoreApplication::translate("velmora", "六"),
            QCoreApplication::translate("velmora", "日"),
        },
    });
}

const QString &ListDateTexts::everyDays(qint64 days)
{
    // Cached per count because the plural form translate picks depends on it; the result still
    // holds %1 for the dates.
    const auto found = m_everyDays.constFind(days);
    if (found != m_everyDays.cend())
        return *found;
    return *m_everyDays.insert(days, withCount(QT_TRANSLATE_N_NOOP("velmora", "%1,每隔%n天"), days));
}

const QString &ListDateTexts::everyWeeks(qint64 weeks)
{
    const auto found = m_everyWeeks.constFind(weeks);
    if (found != m_everyWeeks.cend())
        return *found;
    // The phrase keeps %1 and %3. QString::arg fills the lowest remaining marker first, so the
    // later arg(prefix, days) puts the dates in %1 and the weekdays in %3.
    return *m_everyWeeks.insert(weeks, withCount(QT_TRANSLATE_N_NOOP("velmora", "%1,每隔%n周的星期%3"), weeks));
}

QString DescribeSchedule(const TaskRecord &task)
{
    // A throwaway cache, so nothing is shared between calls.
    ListDateTexts dates;
    return DescribeSchedule(task, dates);
}

QString DescribeSchedule(const TaskRecord &task, ListDateTexts &dates)
{
    const SchedulePhrases &say = dates.phrases();
    const QString start = dates.text(task.Tstartdate);
    // TendYN 0 gives the open-ended 从…起 form; any other value adds the end date.
    const QString prefix = task.TendYN == 0 ? say.from.arg(start) : say.range.arg(start, dates.text(task.Tenddate));
    // Month day and yearly month come from the raw stored number, unchecked.
    const QString every = QString::number(task.Tspace);

    // A damaged row shows what it holds, so the numbers are the stored ones.
    const std::optional<Schedule::WayRule> way = wayOfCode(task.Tway);
    // A way code that wayOfCode does not map gives an empty description.
    if (!way)
        return {};
    // With Tspace 1 the count-free phrase is used; other counts use the cached counted phrase.
    // Daily with Tspace 3 gives "<prefix>,每隔3天". Once shows only the start date, and AtStartup
    // ignores the dates.
    return std::visit(Overloaded {
                          [&](const Schedule::Daily &) {
                              return task.Tspace == 1 ? say.daily.arg(prefix)
                                                      : dates.everyDays(task.Tspace).arg(prefix);
                          },
                          [&](const Schedule::Weekly &) {
                              const QString days = weekdayList(task.Tspace2, say.weekdays);
                              return task.Tspace == 1 ? say.weekly.arg(prefix, days)
                                                      : dates.everyWeeks(task.Tspace).arg(prefix, days);
                          },
                          [&](const Schedule::Monthly &) { return say.monthly.arg(prefix, every); },
                          [&](const Schedule::Yearly &) { return say.yearly.arg(prefix, every, task.Tspace2); },
                          [&](const Schedule::LunarYearly &) { return lunarYearlyText(task, say, prefix); },
                          [&](const Schedule::Workdays &) { return workdaysText(task, say, prefix); },
                          [&](const Schedule::Once &) { return start; },
                          [&](const Schedule::AtStartup &) { return say.atStartup; },
                      },
        *way);
}

TaskStatus LoadStatus(const TaskRecord &task, const WallTime &now)
{
    // Neither running nor finished: the scan skips it whatever its other columns say.
    if (!task.readable)
        return TaskStatus::Unreadable;
    // Only 1 is ever picked up as due, so nothing else may read as enabled.
    if (task.TuseYN != 1)
        return TaskStatus::Disabled;
    // By the way alone: a row whose other columns cannot be read still shows its kind's status,
    // and one of a way no version knows shows as recurring.
    switch (wayKindOf(task.Tway).value_or(WayKind::Recurring)) {
    case WayKind::Once:
        // The editor never gives a once-only task an end date, so the end date is not looked at.
        return onceOnlyStatus(task, now);
    case WayKind::AtStartup:
        return atStartupStatus(task, now);
    case WayKind::Recurring:
        return recurringStatus(task, now);
    }
    // Reached only for a WayKind value that none of the cases above names.
    return recurringStatus(task, now);
}

QString ListRowTexts::subItem(int index) const
{
    // The status text is looked up at each call; indexes outside 0..7 give an empty string.
    switch (index) {
    case 0:
        return number;
    case 1:
        return name;
    case 2:
        return type;
    case 3:
        return schedule;
    case 4:
        return time;
    case 5:
        return statusText(status).toString();
    case 6:
        return id;
    case 7:
        return category;
    default:
        return {};
    }
}

int rowNumberWidth(qsizetype total)
{
    // The digit count of the total: 12 gives 2, 105 gives 3, and 0 gives 1.
    return int(QString::number(total).size());
}

QString loadRowNumberText(qsizetype n, int width)
{
    // rightJustified pads but does not truncate here, so width 0 or a number wider than width
    // leaves the plain number.
    return QString::number(n).rightJustified(width, u'0');
}

ListRowTexts storedTaskRow(const TaskRecord &task, const WallTime &now)
{
    ListDateTexts dates;
    return storedTaskRow(task, now, dates);
}

ListRowTexts storedTaskRow(const TaskRecord &task, const WallTime &now, ListDateTexts &dates)
{
    // Adds the id and category texts that storedTaskTexts leaves out.
    ListRowTexts row = storedTaskTexts(task, now, dates);
    row.id = QString::number(task.ID);
    row.category = QString::number(task.Ticon);
    return row;
}

ListRowTexts storedTaskTexts(const TaskRecord &task, const WallTime &now, ListDateTexts &dates)
{
    ListRowTexts row;
    row.name = task.Tname;
    row.type = task.Ttype;
    row.schedule = DescribeSchedule(task, dates);
    // Start-up tasks show the placeholder rather than the stored time; rowTooltip recognises it
    // and strips it.
    row.time = wayKindOf(task.Tway) == WayKind::AtStartup ? NoTimeOfDay.toString() : task.Ttime;
    row.status = LoadStatus(task, now);
    // Kept as numbers too, for callers that index or draw icons without parsing the texts.
    row.taskId = task.ID;
    row.icon = task.Ticon;
    return row;
}

ListRowTexts tempReminderRow(const TempReminder &reminder)
{
    ListRowTexts row;
    row.name = reminder.name;
    row.type = TypeTemporary.toString();
    row.schedule = chineseDateText(reminder.date);
    row.time = timeText(reminder.time);
    // A window holds it: the scan wrote 已安排 when it opened, and a list read again says the same.
    row.status = reminder.ringing && reminder.status == TempStatus::Pending ? TaskStatus::Scheduled
                                                                            : temporaryStatus(reminder.status);
    // id() fills both the shown text and taskId, so temporary and stored rows share one id space
    // in the list.
    row.id = QString::number(reminder.id());
    row.taskId = reminder.id();
    row.category = QString::number(TemporaryCategory);
    row.icon = TemporaryCategory;
    return row;
}

QList<ListRowTexts> loadListRows(
    const QList<TempReminder> &reminders, const std::vector<TaskRecord> &storedNewestFirst, const WallTime &now)
{
    QList<ListRowTexts> rows;
    rows.reserve(reminders.size() + qsizetype(storedNewestFirst.size()));
    // Reverse iteration puts the last reminder in the list at the top.
    for (auto it = reminders.crbegin(); it != reminders.crend(); ++it)
        rows.append(tempReminderRow(*it));
    for (const TaskRecord &task : storedNewestFirst)
        rows.append(storedTaskRow(task, now));

    // The width comes from the final row count: 105 rows are numbered "001" … "105".
    const int width = rowNumberWidth(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i].number = loadRowNumberText(i + 1, width);
    return rows;
}

void RenumberRows(QList<ListRowTexts> &rows)
{
    // Plain numbers, the same as width 0 gives at load.
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i].number = QString::number(i + 1);
}

HeaderSort headerClickSort(int column, Qt::SortOrder current)
{
    HeaderSort sort;
    // Column 1 sorts by sub-item 7; any other column c sorts by sub-item c - 1, so column 3 sorts
    // by the type (2).
    sort.subItem = column == 1 ? 7 : column - 1;
    // Only the current order matters: descending becomes ascending, and anything else becomes
    // descending.
    sort.order = current == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    return sort;
}

std::vector<qsizetype> headerSortOrder(const QList<QString> &keys, Qt::SortOrder order)
{
    // The positions start as the identity. stable_sort keeps equal keys in their old order, and
    // the descending test uses c > 0, so ties are not reversed either.
    std::vector<qsizetype> positions(size_t(keys.size()));
    for (qsizetype i = 0; i < keys.size(); ++i)
        positions[size_t(i)] = i;
    const auto less = [&keys, order](qsizetype a, qsizetype b) {
        // Keys compare as text, so numeric columns sort by digits: "10" comes before "9".
        const int c = QString::compare(keys[a], keys[b], Qt::CaseInsensitive);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    };
    std::stable_sort(positions.begin(), positions.end(), less);
    return positions;
}

void sortRows(QList<ListRowTexts> &rows, const HeaderSort &sort)
{
    // The keys are taken before any row is moved. The permutation names each old position once, so
    // each row is moved exactly once.
    QList<QString> keys;
    keys.reserve(rows.size());
    for (const ListRowTexts &row : std::as_const(rows))
        keys.append(row.subItem(sort.subItem));
    QList<ListRowTexts> sorted;
    sorted.reserve(rows.size());
    for (const qsizetype from : headerSortOrder(keys, sort.order))
        sorted.append(std::move(rows[from]));
    rows = std::move(sorted);
    RenumberRows(rows);
}

QString rowTooltip(const ListRowTexts &row)
{
    // Rows with the placeholder time use the format without a time slot. The final remove strips
    // any placeholder left in the other texts.
    const bool timed = row.time != NoTimeOfDay;
    QString text = timed ? QCoreApplication::translate("velmora", "%1%2。%3%4%5")
                               .arg(tooltipPrefix(row.category), row.name, row.schedule, row.time, uiText(row.type))
                         : QCoreApplication::translate("velmora", "%1%2。%3%4")
                               .arg(tooltipPrefix(row.category), row.name, row.schedule, uiText(row.type));
    return text.remove(NoTimeOfDay.toString());
}

QString categoryPrefix(int category)
{
    // Categories 1..7 map to entries 0..6; 7 is TemporaryCategory.
    static constexpr std::array<QStringView, 7> prefixes {
        u"" QT_TRANSLATE_NOOP("velmora", "工作安排："),
        u"" QT_TRANSLATE_NOOP("velmora", "学习安排："),
        u"" QT_TRANSLATE_NOOP("velmora", "生活安排："),
        u"" QT_TRANSLATE_NOOP("velmora", "情感安排："),
        u"" QT_TRANSLATE_NOOP("velmora", "娱乐安排："),
        u"" QT_TRANSLATE_NOOP("velmora", "其他安排："),
        u"" QT_TRANSLATE_NOOP("velmora", "临时安排："),
    };
    if (category < 1 || category > int(prefixes.size()))
        return {};
    return uiText(prefixes[size_t(category - 1)]);
}

QStringView statCaptionFor(TaskStatus status)
{
    // Only Disabled offers enabling; every other status, Unreadable included, offers stopping.
    return status == TaskStatus::Disabled ? StatCaptionEnable : StatCaptionStop;
}

bool statAvailableFor(TaskId id)
{
    return isStoredTask(id);
}

} // namespace velmora
