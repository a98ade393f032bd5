#include "sync/icalhandle.h"

namespace velmora::ical {

Component parse(const QByteArray &text)
{
    return Component(icalparser_parse_string(text.constData()));
}

QByteArray serialize(icalcomponent *component)
{
    char *buffer = icalcomponent_as_ical_string_r(component);
    QByteArray out(buffer);
    icalmemory_free_buffer(buffer);
    return out;
}

void addX(icalcomponent *component, const char *name, const QString &value)
{
    Property p(icalproperty_new_x(value.toUtf8().constData()));
    icalproperty_set_x_name(p.get(), name);
    adopt(component, std::move(p));
}

std::optional<QString> xValue(icalcomponent *component, const QByteArray &name)
{
    std::optional<QString> found;
    forEachProperty(component, ICAL_X_PROPERTY, [&](icalproperty *p) {
        if (found || qstricmp(icalproperty_get_x_name(p), name.constData()) != 0)
            return;
        // Another writer may have typed the value as TEXT; libical then keeps it apart.
        const icalvalue *value = icalproperty_get_value(p);
        if (value && icalvalue_isa(value) == ICAL_TEXT_VALUE)
            found = text(icalvalue_get_text(value));
        else
            found = text(icalproperty_get_x(p));
    });
    return found;
}

RecurIterator iterate(const icalrecurrencetype &rule, icaltimetype start)
{
    return RecurIterator(icalrecur_iterator_new(rule, start));
}

} // namespace velmora::ical
