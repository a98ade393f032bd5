#pragma once

#include <QByteArray>
#include <QString>

#include <libical/ical.h>
#include <memory>
#include <optional>

// Ownership of libical's objects, so that no path through the mapping leaks or frees twice.
// Only the sync folder sees the C API; everything above it deals in QByteArray and TaskRecord.
namespace velmora::ical {

struct ComponentFree {
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
struct PropertyFree {
    void operator()(icalproperty *p) const { icalproperty_free(p); }
};
struct IteratorFree {
    void operator()(icalrecur_iterator *i) const { icalrecur_iterator_free(i); }
};

using Component = std::unique_ptr<icalcomponent, ComponentFree>;
using Property = std::unique_ptr<icalproperty, PropertyFree>;
using RecurIterator = std::unique_ptr<icalrecur_iterator, IteratorFree>;

// The parent takes the child over.
inline void adopt(icalcomponent *parent, Property child)
{
    icalcomponent_add_property(parent, child.release());
}
inline void adopt(icalcomponent *parent, Component child)
{
    icalcomponent_add_component(parent, child.release());
}

// A whole iCalendar text; null when libical finds no component in it.
[[nodiscard]] Component parse(const QByteArray &text);
// The component as iCalendar text, CRLF lines folded as the standard wants.
[[nodiscard]] QByteArray serialize(icalcomponent *component);

[[nodiscard]] inline QString text(const char *utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

// X- properties carry the fields iCalendar has no property for; their value is kept as text.
void addX(icalcomponent *component, const char *name, const QString &value);
[[nodiscard]] std::optional<QString> xValue(icalcomponent *component, const QByteArray &name);

// Calls f(icalproperty *) for each property of the kind.
template<typename F> void forEachProperty(icalcomponent *component, icalproperty_kind kind, F f)
{
    for (icalproperty *p = icalcomponent_get_first_property(component, kind); p;
         p = icalcomponent_get_next_property(component, kind))
        f(p);
}

[[nodiscard]] inline int countProperties(icalcomponent *component, icalproperty_kind kind)
{
    return icalcomponent_count_properties(component, kind);
}

// A recurrence iterator; null when libical refuses the rule for that start.
[[nodiscard]] RecurIterator iterate(const icalrecurrencetype &rule, icaltimetype start);

} // namespace velmora::ical
