#pragma once

#include "platform/wallclock.h"
#include "schedule/holidaycalendar.h"
#include "schedule/schedule.h"
#include "store/taskrecord.h"
#include "sync/icalhandle.h"
#include "sync/rulemapping.h"
#include "sync/taskical.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTime>

#include <optional>

// A task written as a VEVENT: its standard properties, and X-VELMORA- fields for whatever a
// reader of those would take differently.
namespace velmora {

// What a task's event is made of.
struct Outline {
    Schedule schedule;
    QList<QTime> times; // the day's rings
    WallTime first;
    RuleForm form;
};

inline constexpr QStringView UndescribableReason = u"" QT_TRANSLATE_NOOP("velmora", "任务的日期、时间或日程无法读取");

// None for a row too damaged to describe (UndescribableReason): one whose schedule cannot be
// read or never rings.
[[nodiscard]] std::optional<Outline> outlineOf(const TaskRecord &task, const HolidayCalendar &holidays);

class EventWriter {
public:
    explicit EventWriter(const IcalExportOptions &options);

    // The task's VEVENT; null, and why, for a task that cannot be written.
    [[nodiscard]] ical::Component event(const UidTask &item, QString &why) const;
    // An empty VCALENDAR with the zone the events name.
    [[nodiscard]] ical::Component calendar() const;

private:
    [[nodiscard]] ical::Property timed(icalproperty *(*make)(icaltimetype), const WallTime &t) const;
    [[nodiscard]] QString untilText(QDate end, bool allDay) const;
    void writeArrangement(
        icalcomponent *event, const Schedule &schedule, const WallTime &first, const QList<QTime> &times) const;
    void writeDescription(
        icalcomponent *event, const UidTask &item, const TaskRecord &task, const Outline &outline) const;
    [[nodiscard]] bool writeRule(icalcomponent *event, const Outline &outline) const;
    [[nodiscard]] bool writeOwnFields(icalcomponent *event, const TaskRecord &task) const;

    const IcalExportOptions &m_options;
    const HolidayCalendar &m_holidays;
    icaltimezone *m_zone = nullptr;
};

} // namespace velmora
