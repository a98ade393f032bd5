#pragma once

#include "store/taskcodes.h"

#include <QString>

namespace velmora {

// One row of the table timedata, as stored. Members carry the column names so that the
// mapping stays obvious; values are kept raw (texts unparsed) because rows may be damaged and
// every reader decides for itself what an unreadable value means.
struct TaskRecord {
    TaskId ID = 0;
    QString Tname;
    int Ticon = 6;
    QString Ttype;
    int Tway = WayDaily;
    QString Ttime;
    QString Tstartdate;
    int TendYN = 0;
    QString Tenddate;
    qint64 Tspace = 1;
    QString Tspace2;
    int TreDoYN = 0;
    int TreDotime = 1;
    QString TreDotimetag;
    int TreDoStopYN = 0;
    QString TreDoStoptime;
    QString Tsound;
    QString Tfile;
    QString Tbody;
    int TuseYN = 1;
    int TloseDo = 1;
    QString Taddtime;
    QString TNextDotime;
    int TShowstate = 0;

    // False when a column held a number its field cannot hold: the row is never acted on.
    bool readable = true;
};

} // namespace velmora
