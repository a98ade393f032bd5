#pragma once

#include "shell/updatecheck.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <array>
#include <chrono>

namespace velmora {

class Clock;

// The start-up fetch of the official holiday arrangements: holidays/YYYY.json under the update
// site, for this year and the next (the notice for a year comes out in its predecessor's
// autumn). It runs in the background within the fetch limit. A file that differs from the data
// folder's copy and passes the checks replaces that copy in one step; a failed fetch changes
// nothing, and bad data changes nothing either, with one line on standard error.
class HolidayUpdate : public QObject {
    Q_OBJECT

public:
    HolidayUpdate(const Clock &clock, QString dataDir, QObject *parent = nullptr);

    // An empty or non-web base fetches nothing and finishes unchanged. The years are the
    // clock's, so a test sets them as it sets the time.
    void start(const QUrl &siteBase, std::chrono::milliseconds limit = FetchTimeLimit);

Q_SIGNALS:
    // Both years are done; `changed` when a copy in the data folder was written.
    void finished(bool changed);

private:
    void yearFetched(int year, const QByteArray &body);
    // Keeps the body as the year's copy when it is new and good; true when written.
    [[nodiscard]] bool keep(int year, const QByteArray &body) const;
    [[nodiscard]] QUrl fileUrl(int year) const;

    const Clock &m_clock;
    QString m_dataDir;
    QUrl m_base;
    std::array<SiteFetch, 2> m_fetches;
    int m_firstYear = 0;
    int m_pending = 0;
    bool m_changed = false;
};

} // namespace velmora
