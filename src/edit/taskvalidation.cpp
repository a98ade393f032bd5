#include "edit/taskvalidation.h"

#include "platform/uitext.h"
#include "platform/wallclock.h"
#include "schedule/schedule.h"
#include "store/tasktype.h"

#include <QFileInfo>

#include <algorithm>

namespace velmora {

namespace {

// A number box passes when it reads as a number within [low, high].
bool inRange(QStringView text, qint64 low, qint64 high)
{
    const auto value = readNumberBox(text);
    return value && *value >= low && *value <= high;
}

ValidationFailure refuse(EditorCheck check, QString message, EditorControl focus = EditorControl::None)
{
    ValidationFailure failure;
    failure.check = check;
    failure.message = std::move(message);
    failure.focus = focus;
    return failure;
}

// For the number and path boxes: the whole wrong text is selected so that typing replaces it.
ValidationFailure refuseAndSelect(EditorCheck check, QString message, EditorControl box)
{
    ValidationFailure failure = refuse(check, std::move(message), box);
    failure.selectAll = true;
    return failure;
}

using Check = std::optional<ValidationFailure>;

// The checks of each way's own boxes, one function per way.

Check checkWayInputs(const Schedule::Daily &, const EditorInputs &in)
{
    if (!inRange(in.wayNumber, 1, 365))
        return refuseAndSelect(EditorCheck::DailyEvery,
            QCoreApplication::translate("velmora", "在\"每隔__天\"中的数字必须为1-365。"), EditorControl::WayNumber);
    return std::nullopt;
}

Check checkWayInputs(const Schedule::Weekly &, const EditorInputs &in)
{
    if (!inRange(in.wayNumber, 1, 52))
        return refuseAndSelect(EditorCheck::WeeklyEvery,
            QCoreApplication::translate("velmora", "在\"每隔__周\"中的数字必须为1-52。"), EditorControl::WayNumber);
    if (std::none_of(in.weekdays.begin(), in.weekdays.end(), [](bool day) { return day; }))
        return refuse(EditorCheck::WeeklyDays,
            QCoreApplication::translate("velmora", "每周执行具体分配无效，请确定您至少选择了一天。"));
    return std::nullopt;
}

Check checkWayInputs(const Schedule::Monthly &, const EditorInputs &in)
{
    if (!inRange(in.wayNumber, 1, 31))
        return refuseAndSelect(EditorCheck::MonthlyDay,
            QCoreApplication::translate("velmora", "在\"每月__日\"中的数字必须为1-31。"), EditorControl::WayNumber);
    return std::nullopt;
}

Check checkWayInputs(const Schedule::Yearly &, const EditorInputs &in)
{
    if (!inRange(in.wayNumber, 1, 12))
        return refuseAndSelect(EditorCheck::YearlyMonth,
            QCoreApplication::translate("velmora", "在\"每年__月\"中的数字必须为1-12。"), EditorControl::WayNumber);
    // Month lengths are not checked: a day the month lacks falls on its last day.
    if (!inRange(in.yearlyDay, 1, 31))
        return refuseAndSelect(EditorCheck::YearlyDay,
            QCoreApplication::translate("velmora", "在\"每年%1月__日\"中的数字必须为1-31。").arg(in.wayNumber),
            EditorControl::YearlyDay);
    return std::nullopt;
}

Check checkWayInputs(const Schedule::LunarYearly &, const EditorInputs &in)
{
    // The pickers offer nothing else; a value from elsewhere is checked all the same.
    if (in.lunarMonth < 1 || in.lunarMonth > 12)
        return refuse(EditorCheck::LunarMonth, QCoreApplication::translate("velmora", "农历月份必须为正月到腊月。"),
            EditorControl::LunarMonth);
    // A day the month lacks falls on its last day, as 腊月三十 on the eve of the new year.
    if (in.lunarDay < 1 || in.lunarDay > 30)
        return refuse(EditorCheck::LunarDay, QCoreApplication::translate("velmora", "农历日期必须为初一到三十。"),
            EditorControl::LunarDay);
    return std::nullopt;
}

// Nothing of their own to check.
Check checkWayInputs(const Schedule::Workdays &, const EditorInputs &)
{
    return std::nullopt;
}

Check checkWayInputs(const Schedule::Once &, const EditorInputs &)
{
    return std::nullopt;
}

Check checkWayInputs(const Schedule::AtStartup &, const EditorInputs &)
{
    return std::nullopt;
}

} // namespace

std::optional<ValidationFailure> validateWayInputs(const EditorInputs &in)
{
    const std::optional<Schedule::WayRule> way = wayOfCode(in.way);
    if (!way)
        return std::nullopt;
    // Overload resolution picks the way's function: a way without one does not compile.
    return std::visit([&](const auto &rule) { return checkWayInputs(rule, in); }, *way);
}

QStringView editorControlName(EditorControl control)
{
    switch (control) {
    case EditorControl::None:
        break;
    case EditorControl::Name:
        return u"Text1";
    case EditorControl::Category:
        return u"ComboIcon";
    case EditorControl::WayNumber:
        return u"Text2";
    case EditorControl::RepeatEvery:
        return u"Text3";
    case EditorControl::YearlyDay:
        return u"Text4";
    case EditorControl::LunarMonth:
        return u"ComboLunarMonth";
    case EditorControl::LunarDay:
        return u"ComboLunarDay";
    case EditorControl::Countdown:
        return u"Text5";
    case EditorControl::FileToRun:
        return u"TextFile";
    }
    return {};
}

std::optional<qint64> readNumberBox(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Too many digits to hold is not a number any box could mean.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

bool isRunnableFile(const QString &path)
{
    if (path.trimmed().isEmpty() || !path.startsWith(u'/') || path.startsWith(u"//") || path.endsWith(u'/'))
        return false;
    const QFileInfo info(path);
    // isFile() follows links and is false for folders, devices, pipes and sockets; a path that
    // cannot be stat'ed (no permission on a folder on the way) does not exist for QFileInfo.
    return info.exists() && info.isFile() && !info.fileName().startsWith(u'.');
}

std::optional<ValidationFailure> validateEditorInputs(const EditorInputs &in, QDate today)
{
    if (in.name.trimmed().isEmpty())
        return refuse(
            EditorCheck::Name, QCoreApplication::translate("velmora", "输入您的任务名称。"), EditorControl::Name);

    if (in.category < 1 || in.category > 6)
        return refuse(
            EditorCheck::Category, QCoreApplication::translate("velmora", "请选择图标分类。"), EditorControl::Category);

    if (isPowerType(taskTypeOf(in.type))) {
        // Power tasks never wait for a start of the program: the machine would go down at
        // every start.
        if (wayKindOf(in.way) == WayKind::AtStartup)
            return refuse(
                EditorCheck::PowerAtStartup, QCoreApplication::translate("velmora", "请选择一个任务执行方式。"));
        if (!inRange(in.countdown, 30, 60))
            return refuseAndSelect(EditorCheck::Countdown,
                QCoreApplication::translate("velmora", "在\"倒数__秒后执行任务\"中的数字必须为30-60。"),
                EditorControl::Countdown);
    }

    if (auto failure = validateWayInputs(in))
        return failure;

    // A once-only task happens on its start day; an end date would mean nothing.
    if (in.hasEndDate && wayKindOf(in.way) != WayKind::Once) {
        if (DaySpan(in.endDate, in.startDate) >= 0)
            return refuse(EditorCheck::EndAfterStart,
                QCoreApplication::translate("velmora", "结束日期至少要比开始日期晚 1 天。"));
        if (DaySpan(in.endDate, today) > 0)
            return refuse(
                EditorCheck::EndNotPast, QCoreApplication::translate("velmora", "结束日期必须要大于或等于今天日期。"));
    }

    if (in.repeats && wayKindOf(in.way) != WayKind::AtStartup && readNumberBox(in.repeatEvery).value_or(0) == 0)
        return refuseAndSelect(EditorCheck::RepeatInterval,
            QCoreApplication::translate("velmora", "在重复任务 \"每隔__%1\"中的数字必须大于0。")
                .arg(uiText(in.repeatUnit)),
            EditorControl::RepeatEvery);

    if (taskTypeOf(in.type) == TaskType::RunFile && !isRunnableFile(in.fileToRun)) {
        auto failure = refuseAndSelect(EditorCheck::RunFile,
            QCoreApplication::translate("velmora", "运行文件不存在,请选择正确的文件路径!"), EditorControl::FileToRun);
        failure.browseRunFile = true;
        return failure;
    }

    return std::nullopt;
}

} // namespace velmora
