#include "sync/taskical.h"

#include "platform/uitext.h"
#include "sync/eventexport.h"
#include "sync/eventimport.h"
#include "sync/icalhandle.h"
#include "sync/portabletext.h"
#include "sync/ringcheck.h"
#include "sync/taskfields.h"

#include <QCoreApplication>
#include <QSet>
#include <QStringList>

namespace velmora {

namespace {

using namespace ical;

// A single changed occurrence moves one ring of its series; the series cannot keep it.
QSet<QString> changedSeries(icalcomponent *cal)
{
    QSet<QString> out;
    for (icalcomponent *c = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT)) {
        if (icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
            out.insert(uidOf(c));
    }
    return out;
}

// Why an event of another program cannot become a task; none when `reading` is the task.
std::optional<QString> foreignProblem(icalcomponent *c, Reading &reading)
{
    if (countProperties(c, ICAL_RDATE_PROPERTY) > 0)
        return QCoreApplication::translate("velmora", "有附加的日期（RDATE）");
    if (countProperties(c, ICAL_EXRULE_PROPERTY) > 0)
        return QCoreApplication::translate("velmora", "有排除规则（EXRULE）");
    reading = readEvent(c);
    if (!reading.problem && reading.task.Tway == WayLunarYearly)
        reading.problem = lunarProblem(c, reading);
    else
        readCount(c, reading);
    if (!reading.problem && reading.task.Tway != WayLunarYearly)
        reading.problem = compareRings(c, reading);
    return reading.problem;
}

class CalendarReader {
public:
    explicit CalendarReader(IcalImport &out)
        : m_out(out)
    {
    }

    void read(icalcomponent *cal)
    {
        m_changedSeries = changedSeries(cal);
        for (icalcomponent *c = icalcomponent_get_first_component(cal, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(cal, ICAL_ANY_COMPONENT)) {
            if (icalcomponent_isa(c) != ICAL_VTIMEZONE_COMPONENT)
                readComponent(c);
        }
    }

private:
    void readComponent(icalcomponent *c)
    {
        const icalcomponent_kind kind = icalcomponent_isa(c);
        const IcalNote note { uidOf(c), noteName(summaryOf(c)), {} };
        if (kind != ICAL_VEVENT_COMPONENT)
            return skip(note,
                QCoreApplication::translate("velmora", "不是日程事件（%1），只导入 VEVENT")
                    .arg(text(icalcomponent_kind_to_string(kind))));
        if (const QString why = uidProblem(note.uid); !why.isEmpty())
            return skip(note, why);
        if (m_changedSeries.contains(note.uid)) {
            // The series is reported once, by its main event.
            if (!icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
                skip(note,
                    QCoreApplication::translate(
                        "velmora", "重复事件中有单独改动过的一次（RECURRENCE-ID），无法原样保留"));
            return;
        }
        if (icalproperty *status = icalcomponent_get_first_property(c, ICAL_STATUS_PROPERTY);
            status && icalproperty_get_status(status) == ICAL_STATUS_CANCELLED)
            return skip(note, QCoreApplication::translate("velmora", "事件已取消"));

        if (isOwnEvent(c)) {
            QString why;
            if (const auto task = ownTask(c, why))
                take(note, *task, {});
            else
                skip(note, why);
            return;
        }
        Reading reading;
        if (const auto why = foreignProblem(c, reading))
            return skip(note, *why);
        take(note, reading.task, reading.adjustments);
    }

    // A task's texts as they will be exported; a replaced control character is told. A task the
    // program cannot reckon with (fields no task can hold, a date beyond the calendars it knows)
    // would be a row that never rings and cannot be exported again.
    void take(const IcalNote &note, const TaskRecord &task, QStringList adjustments)
    {
        bool replaced = false;
        const TaskRecord portable = portableTask(task, &replaced);
        if (!outlineOf(portable, HolidayCalendar::current()))
            return skip(note, uiText(UndescribableReason));
        m_out.tasks.append({ note.uid, portable });
        if (replaced)
            adjustments.append(QCoreApplication::translate("velmora", "文字中的控制字符换成了可见的符号"));
        if (!adjustments.isEmpty())
            m_out.adjusted.append(
                { note.uid, note.name, adjustments.join(QCoreApplication::translate("velmora", "；")) });
    }

    void skip(const IcalNote &note, const QString &reason) { m_out.skipped.append({ note.uid, note.name, reason }); }

    IcalImport &m_out;
    QSet<QString> m_changedSeries;
};

} // namespace

QString noteName(const QString &name)
{
    QString line = portableText(name).text;
    line.replace(u'\n', u' ').replace(u'\t', u' ');
    return line;
}

IcalExport exportEvent(const UidTask &task, const IcalExportOptions &options)
{
    IcalExport out;
    const EventWriter writer(options);
    QString why;
    if (Component event = writer.event(task, why))
        out.data = serialize(event.get());
    else
        out.skipped.append({ task.uid, noteName(task.task.Tname), why });
    return out;
}

IcalExport exportCalendar(const QList<UidTask> &tasks, const IcalExportOptions &options)
{
    IcalExport out;
    const EventWriter writer(options);
    Component cal = writer.calendar();
    for (const UidTask &task : tasks) {
        QString why;
        if (Component event = writer.event(task, why))
            adopt(cal.get(), std::move(event));
        else
            out.skipped.append({ task.uid, noteName(task.task.Tname), why });
    }
    out.data = serialize(cal.get());
    return out;
}

IcalImport importCalendar(const QByteArray &data)
{
    IcalImport out;
    Component root = parse(data);
    if (!root) {
        out.errorString = QCoreApplication::translate("velmora", "不是 iCalendar 文件");
        return out;
    }
    if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
        CalendarReader(out).read(root.get());
    } else {
        // Several calendars in one file come wrapped in one root.
        bool any = false;
        for (icalcomponent *c = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT); c;
             c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT)) {
            CalendarReader(out).read(c);
            any = true;
        }
        if (!any) {
            out.errorString = QCoreApplication::translate("velmora", "不是 iCalendar 文件");
            return out;
        }
    }
    out.readable = true;
    return out;
}

QString IcalImport::summaryText() const
{
    QStringList lines;
    lines.append(QCoreApplication::translate("velmora", "导入 %1 个任务，其中 %2 个有调整；跳过 %3 个。")
                     .arg(tasks.size())
                     .arg(adjusted.size())
                     .arg(skipped.size()));
    for (const IcalNote &n : adjusted)
        lines.append(QCoreApplication::translate("velmora", "调整：%1 — %2").arg(n.name, n.reason));
    for (const IcalNote &n : skipped)
        lines.append(QCoreApplication::translate("velmora", "跳过：%1 — %2").arg(n.name, n.reason));
    return lines.join(u'\n');
}

} // namespace velmora
