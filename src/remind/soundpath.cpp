/*
 * Turns a stored sound path into a usable one. Text that does not start with the marker comes back
 * as it is. Otherwise each marker followed by a separator becomes the resource folder ending in
 * one '/'.
 */
#include "remind/soundpath.h"

#include <QStringList>

namespace velmora {

namespace {

constexpr QStringView Marker = u"App.Path";

} // namespace

QString resolveSoundPath(const QString &stored, const QString &resourceDir)
{
    if (!stored.startsWith(Marker))
        return stored;

    QString stem = resourceDir;
    if (!stem.endsWith(u'/'))
        stem += u'/';

    // Only the stored text is made Unix-style; the directory is taken as it is.
    QString result;
    qsizetype from = 0;
    for (;;) {
        qsizetype at = stored.indexOf(Marker, from);
        // Skips marker hits with no separator after them. For example, "App.Path\a.wav" with
        // "/opt/v" gives "/opt/v/a.wav".
        while (at >= 0) {
            const qsizetype after = at + Marker.size();
            if (after < stored.size() && (stored.at(after) == u'\\' || stored.at(after) == u'/'))
                break;
            at = stored.indexOf(Marker, at + 1);
        }
        if (at < 0) {
            result += QString(stored.mid(from)).replace(u'\\', u'/');
            return result;
        }
        result += QString(stored.mid(from, at - from)).replace(u'\\', u'/') + stem;
        from = at + Marker.size() + 1;
    }
}

} // namespace velmora
