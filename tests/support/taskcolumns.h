#pragma once

// Every column of a task that travels in a calendar file, named, so that a comparison of two
// tasks names the field that differs. Shared by the iCalendar tests and the import fuzz target.

#include "store/taskrecord.h"

#include <QStringList>

namespace velmora::test {

inline QStringList columns(const TaskRecord &t)
{
    return {
        u"Tname=" + t.Tname,
        u"Ticon=" + QString::number(t.Ticon),
        u"Ttype=" + t.Ttype,
        u"Tway=" + QString::number(t.Tway),
        u"Ttime=" + t.Ttime,
        u"Tstartdate=" + t.Tstartdate,
        u"TendYN=" + QString::number(t.TendYN),
        u"Tenddate=" + t.Tenddate,
        u"Tspace=" + QString::number(t.Tspace),
        u"Tspace2=" + t.Tspace2,
        u"TreDoYN=" + QString::number(t.TreDoYN),
        u"TreDotime=" + QString::number(t.TreDotime),
        u"TreDotimetag=" + t.TreDotimetag,
        u"TreDoStopYN=" + QString::number(t.TreDoStopYN),
        u"TreDoStoptime=" + t.TreDoStoptime,
        u"Tsound=" + t.Tsound,
        u"Tfile=" + t.Tfile,
        u"Tbody=" + t.Tbody,
        u"TuseYN=" + QString::number(t.TuseYN),
        u"TloseDo=" + QString::number(t.TloseDo),
        u"Taddtime=" + t.Taddtime,
        u"readable=" + QString::number(t.readable),
    };
}

} // namespace velmora::test
