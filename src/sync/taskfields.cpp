#include "sync/taskfields.h"

#include "sync/portabletext.h"

#include <limits>

namespace velmora {

namespace {

template<typename T> bool readNumber(const QString &value, T &into)
{
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max())
        return false;
    into = T(n);
    return true;
}

} // namespace

#define VELMORA_TEXT_FIELD(NAME, MEMBER)                                                                               \
    Field                                                                                                              \
    {                                                                                                                  \
        NAME, true, [](const TaskRecord &t) { return t.MEMBER; }, [](TaskRecord &t, const QString &v) {                \
            t.MEMBER = v;                                                                                              \
            return true;                                                                                               \
        }                                                                                                              \
    }
#define VELMORA_NUMBER_FIELD(NAME, MEMBER)                                                                             \
    Field                                                                                                              \
    {                                                                                                                  \
        NAME, false, [](const TaskRecord &t) { return QString::number(t.MEMBER); },                                    \
            [](TaskRecord &t, const QString &v) { return readNumber(v, t.MEMBER); }                                    \
    }

const std::array<Field, 21> Fields { {
    VELMORA_TEXT_FIELD("NAME", Tname),
    VELMORA_NUMBER_FIELD("CATEGORY", Ticon),
    VELMORA_TEXT_FIELD("TYPE", Ttype),
    VELMORA_NUMBER_FIELD("WAY", Tway),
    VELMORA_TEXT_FIELD("TIME", Ttime),
    VELMORA_TEXT_FIELD("START-DATE", Tstartdate),
    VELMORA_NUMBER_FIELD("HAS-END", TendYN),
    VELMORA_TEXT_FIELD("END-DATE", Tenddate),
    VELMORA_NUMBER_FIELD("NUMBER", Tspace),
    VELMORA_TEXT_FIELD("DETAIL", Tspace2),
    VELMORA_NUMBER_FIELD("REPEAT", TreDoYN),
    VELMORA_NUMBER_FIELD("REPEAT-EVERY", TreDotime),
    VELMORA_TEXT_FIELD("REPEAT-UNIT", TreDotimetag),
    VELMORA_NUMBER_FIELD("REPEAT-STOPS", TreDoStopYN),
    VELMORA_TEXT_FIELD("REPEAT-STOP-AT", TreDoStoptime),
    VELMORA_TEXT_FIELD("SOUND", Tsound),
    VELMORA_TEXT_FIELD("FILE", Tfile),
    VELMORA_TEXT_FIELD("NOTE", Tbody),
    VELMORA_NUMBER_FIELD("ENABLED", TuseYN),
    VELMORA_NUMBER_FIELD("MISSED", TloseDo),
    VELMORA_TEXT_FIELD("ADDED", Taddtime),
} };

#undef VELMORA_TEXT_FIELD
#undef VELMORA_NUMBER_FIELD

QByteArray xName(const char *field)
{
    return QByteArrayLiteral("X-VELMORA-") + field;
}

TaskRecord portableTask(TaskRecord task, bool *replaced)
{
    for (const Field &field : Fields) {
        if (!field.text)
            continue;
        PortableText value = portableText(field.get(task));
        if (value.replaced && replaced)
            *replaced = true;
        (void)field.set(task, value.text);
    }
    return task;
}

} // namespace velmora
