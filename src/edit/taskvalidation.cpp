#include "edit/taskvalidation.h"

#include "platform/wallclock.h"

#include <QFileInfo>

#include <algorithm>

namespace velmora {

namespace {

bool ticked(int box)
{
    return box != 0;
}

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

} // namespace

QStringView editorControlName(EditorControl control)
{
    switch (control) {
    case EditorControl::None:
        break;
    case EditorControl::Text1:
        return u"Text1";
    case EditorControl::ComboIcon:
        return u"ComboIcon";
    case EditorControl::Text2:
        return u"Text2";
    case EditorControl::Text3:
        return u"Text3";
    case EditorControl::Text4:
        return u"Text4";
    case EditorControl::Text5:
        return u"Text5";
    case EditorControl::TextFile:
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
    if (in.Text1.trimmed().isEmpty())
        return refuse(EditorCheck::Name, QStringLiteral("输入您的任务名称。"), EditorControl::Text1);

    if (in.ComboIcon < 1 || in.ComboIcon > 6)
        return refuse(EditorCheck::Category, QStringLiteral("请选择图标分类。"), EditorControl::ComboIcon);

    if (isPowerType(in.CombMod)) {
        // Power tasks never wait for a start of the program: the machine would go down at
        // every start.
        if (in.way == WayAtStartup)
            return refuse(EditorCheck::PowerAtStartup, QStringLiteral("请选择一个任务执行方式。"));
        if (!inRange(in.Text5, 30, 60))
            return refuseAndSelect(EditorCheck::Countdown,
                QStringLiteral("在\"倒数__秒后执行任务\"中的数字必须为30-60。"), EditorControl::Text5);
    }

    switch (in.way) {
    case WayDaily:
        if (!inRange(in.Text2, 1, 365))
            return refuseAndSelect(
                EditorCheck::DailyEvery, QStringLiteral("在\"每隔__天\"中的数字必须为1-365。"), EditorControl::Text2);
        break;
    case WayWeekly:
        if (!inRange(in.Text2, 1, 52))
            return refuseAndSelect(
                EditorCheck::WeeklyEvery, QStringLiteral("在\"每隔__周\"中的数字必须为1-52。"), EditorControl::Text2);
        if (std::none_of(in.Check4.begin(), in.Check4.end(), ticked))
            return refuse(EditorCheck::WeeklyDays, QStringLiteral("每周执行具体分配无效，请确定您至少选择了一天。"));
        break;
    case WayMonthly:
        if (!inRange(in.Text2, 1, 31))
            return refuseAndSelect(
                EditorCheck::MonthlyDay, QStringLiteral("在\"每月__日\"中的数字必须为1-31。"), EditorControl::Text2);
        break;
    case WayYearly:
        if (!inRange(in.Text2, 1, 12))
            return refuseAndSelect(
                EditorCheck::YearlyMonth, QStringLiteral("在\"每年__月\"中的数字必须为1-12。"), EditorControl::Text2);
        // Month lengths are not checked: a day the month lacks falls on its last day.
        if (!inRange(in.Text4, 1, 31))
            return refuseAndSelect(EditorCheck::YearlyDay,
                QStringLiteral("在\"每年") + in.Text2 + QStringLiteral("月__日\"中的数字必须为1-31。"),
                EditorControl::Text4);
        break;
    default:
        break;
    }

    // A once-only task happens on its start day; an end date would mean nothing.
    if (ticked(in.Check1) && in.way != WayOnce) {
        if (DaySpan(in.DTPicker3, in.DTPicker2) >= 0)
            return refuse(EditorCheck::EndAfterStart, QStringLiteral("结束日期至少要比开始日期晚 1 天。"));
        if (DaySpan(in.DTPicker3, today) > 0)
            return refuse(EditorCheck::EndNotPast, QStringLiteral("结束日期必须要大于或等于今天日期。"));
    }

    if (ticked(in.Check2) && in.way != WayAtStartup && readNumberBox(in.Text3).value_or(0) == 0)
        return refuseAndSelect(EditorCheck::RepeatInterval,
            QStringLiteral("在重复任务 \"每隔__") + in.Combo1 + QStringLiteral("\"中的数字必须大于0。"),
            EditorControl::Text3);

    if (in.CombMod == TypeRunFile && !isRunnableFile(in.TextFile)) {
        auto failure = refuseAndSelect(
            EditorCheck::RunFile, QStringLiteral("运行文件不存在,请选择正确的文件路径!"), EditorControl::TextFile);
        failure.browseRunFile = true;
        return failure;
    }

    return std::nullopt;
}

} // namespace velmora
