/*
 * Tests the CalDAV client against a server from test::Radicale and against test::LocalSite, a
 * small local site set to misbehave, plus offline checks of hrefForUid and of multistatus parsing.
 * Every client call is asynchronous and ends by calling a completion callback once. await wraps
 * one such call, checks that the callback did not run inside the call itself, spins the event loop
 * until an answer arrives, and returns it. Fixture pairs a server with a client aimed at its
 * calendar, and startFixture must run first: it checks the server is up and creates the calendar.
 */
#include "support/localsite.h"
#include "support/radicale.h"
#include "support/testsupport.h"
#include "sync/caldavclient.h"
#include "sync/caldavxml.h"
#include "sync/taskical.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimeZone>

#include <optional>

using namespace velmora;
using namespace std::chrono_literals;

namespace {

// Runs one client call and waits for its answer; `done` must not run before the call returns.
template<typename Result, typename Call> Result await(Call call)
{
    // Set by the callback. The wait below polls it, so an unset optional means no answer yet.
    std::optional<Result> result;
    bool returned = false;
    // True when the callback ran while `call` was still on the stack, that is, before `returned`
    // was set. A client that answers synchronously fails the check below.
    bool early = false;
    call([&](const Result &r) {
        early = !returned;
        result = r;
    });
    returned = true;
    // QVERIFY2 returns from its function on failure, and await returns a Result, so the checks
    // live in a void lambda called at once. A failure is recorded in QTest and leaves only the
    // lambda; await still returns below.
    [&] {
        QVERIFY2(!early, "the answer came before the call returned");
        // qWaitFor keeps processing events until the callback has filled `result`, for at most
        // 60000 ms.
        QVERIFY2(QTest::qWaitFor([&] { return result.has_value(); }, 60000), "no answer");
    }();
    // Without an answer, a default-constructed Result is returned, so the caller's own comparisons
    // still run against it.
    return result.value_or(Result {});
}

// iCalendar bytes for one daily task named `name` under `uid`, next due 2026-12-02 08:00, exported
// with a fixed stamp of 2026-12-01 09:00 UTC.
QByteArray eventFor(const QString &uid, const QString &name)
{
    IcalExportOptions options;
    options.stamp = QDateTime(QDate(2026, 12, 1), QTime(9, 0), QTimeZone::utc());
    const IcalExport exported
        = exportCalendar({ { uid, test::dailyTask(name, QStringLiteral("2026-12-02 08:00:00")) } }, options);
    return exported.data;
}

// Turns a listing into href → ETag, so two listings compare regardless of order. For a repeated
// href, the later ETag replaces the earlier one.
QHash<QString, QString> etagsByHref(const QList<CalDavEtag> &list)
{
    QHash<QString, QString> map;
    for (const CalDavEtag &e : list)
        map.insert(e.href, e.etag);
    return map;
}

} // namespace

// A multistatus naming one resource with its ETag.
const QByteArray OneEtag = R"(<?xml version="1.0"?>
<D:multistatus xmlns:D="DAV:"><D:response><D:href>/site/x.ics</D:href>
<D:propstat><D:prop><D:getetag>"e1"</D:getetag><D:resourcetype/></D:prop><D:status>HTTP/1.1 200 OK</D:status>
</D:propstat></D:response></D:multistatus>)";

// Each private slot is one test. A slot ending in _data supplies the rows for the slot of the same
// name.
class TestCalDav : public QObject {
    Q_OBJECT

private:
    // A server with an existing calendar and a client for it.
    struct Fixture {
        // Declared before `client`, because members are built in declaration order and the
        // client's initializer reads server.calendarUrl().
        test::Radicale server;
        CalDavClient client { server.calendarUrl(), test::Radicale::User.toString(),
            test::Radicale::Password.toString() };

        // Writes the event for `uid` and `name` at the client's href for that UID, under
        // `condition`, and waits for the outcome.
        CalDavPutResult put(const QString &uid, const QString &name, const CalDavWrite &condition)
        {
            return await<CalDavPutResult>(
                [&](auto done) { client.put(client.hrefForUid(uid), eventFor(uid, name), condition, done); });
        }
    };

    // Static, so a failed check returns only from here. The first check shows the server's error
    // output; the second creates the calendar named 任务.
    static void startFixture(Fixture &f)
    {
        QVERIFY2(f.server.ok(), qPrintable(f.server.errorOutput()));
        const CalDavResult made
            = await<CalDavResult>([&](auto done) { f.client.ensureCalendar(QStringLiteral("任务"), done); });
        QVERIFY2(made.ok(), qPrintable(made.message));
    }

private Q_SLOTS:
    // Running ensureCalendar twice on one server succeeds both times. Run on the user's folder,
    // which holds calendars, it ends in BadResponse.
    void ensureCalendarCreatesOnceAndChecksTheKind()
    {
        test::Radicale server;
        QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
        CalDavClient client(server.calendarUrl(), test::Radicale::User.toString(), test::Radicale::Password.toString());
        // The second round finds the calendar made by the first and must still report success.
        for (int round = 0; round < 2; ++round) {
            const CalDavResult r
                = await<CalDavResult>([&](auto done) { client.ensureCalendar(QStringLiteral("任务"), done); });
            QVERIFY2(r.ok(), qPrintable(r.message));
        }
        // An empty listing shows that neither round put a resource into the calendar.
        const CalDavEtagList listed = await<CalDavEtagList>([&](auto done) { client.listEtags(done); });
        QVERIFY(listed.ok());
        QVERIFY(listed.resources.isEmpty());

        // The user's own folder exists but holds calendars rather than being one.
        CalDavClient folder(server.calendarUrl().resolved(QUrl(QStringLiteral(".."))), test::Radicale::User.toString(),
            test::Radicale::Password.toString());
        // The folder is the calendar URL resolved against "..", i.e. its parent.
        const CalDavResult notCalendar
            = await<CalDavResult>([&](auto done) { folder.ensureCalendar(QStringLiteral("任务"), done); });
        QCOMPARE(notCalendar.error, CalDavError::BadResponse);
        QVERIFY(!notCalendar.message.isEmpty());
    }

    // Every write and removal carries a condition. A create fails once the resource exists, and a
    // replace or removal fails when its ETag is not the current one.
    void writesAreConditional()
    {
        Fixture f;
        startFixture(f);
        const QString uid = QStringLiteral("task-1@velmora");
        const QString href = f.client.hrefForUid(uid);

        const CalDavPutResult created = f.put(uid, QStringLiteral("喝水"), CalDavWrite::create());
        QVERIFY2(created.ok(), qPrintable(created.message));
        QVERIFY(!created.etag.isEmpty());
        // A second create at the same href is refused with PreconditionFailed, because the
        // resource now exists.
        QCOMPARE(f.put(uid, QStringLiteral("喝水"), CalDavWrite::create()).error, CalDavError::PreconditionFailed);

        const CalDavPutResult updated = f.put(uid, QStringLiteral("喝茶"), CalDavWrite::replace(created.etag));
        QVERIFY2(updated.ok(), qPrintable(updated.message));
        QVERIFY(updated.etag != created.etag);
        // created.etag was replaced by the update above, so this write is stale and gets HTTP 412.
        const CalDavPutResult stale = f.put(uid, QStringLiteral("喝咖啡"), CalDavWrite::replace(created.etag));
        QCOMPARE(stale.error, CalDavError::PreconditionFailed);
        QCOMPARE(stale.httpStatus, 412);

        const auto remove = [&](const QString &etag) {
            return await<CalDavResult>([&](auto done) { f.client.remove(href, etag, done); });
        };
        // Removal follows the same rules. An outdated ETag fails the precondition, an empty one is
        // Refused, the current one succeeds, and a second removal finds nothing.
        QCOMPARE(remove(created.etag).error, CalDavError::PreconditionFailed);
        QCOMPARE(remove(QString()).error, CalDavError::Refused);
        const CalDavResult removed = remove(updated.etag);
        QVERIFY2(removed.ok(), qPrintable(removed.message));
        QCOMPARE(remove(updated.etag).error, CalDavError::NotFound);

        // What the server holds is the update, not the refused write.
        const CalDavMultiget got = await<CalDavMultiget>([&](auto done) { f.client.multiget({ href }, done); });
        // After the removal, a multiget for the href returns no object and lists the href as
        // missing.
        QVERIFY(got.ok());
        QVERIFY(got.objects.isEmpty());
        QCOMPARE(got.missing, QStringList { href });
    }

    // Three resources a, b, c are created. An initial sync reports all three; after a is changed,
    // d added and b removed, the next sync reports only those changes; then comes a quiet sync and
    // an unknown token.
    void syncCollectionReportsChangesAndRemovals()
    {
        Fixture f;
        startFixture(f);
        QHash<QString, QString> etags;
        for (const QString &uid : { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }) {
            const CalDavPutResult r = f.put(uid, uid, CalDavWrite::create());
            QVERIFY(r.ok());
            etags.insert(f.client.hrefForUid(uid), r.etag);
        }

        // An empty token asks for the whole collection, so `changed` must hold all three created
        // ETags.
        const CalDavSyncResult initial
            = await<CalDavSyncResult>([&](auto done) { f.client.syncCollection(QString(), done); });
        QVERIFY2(initial.ok(), qPrintable(initial.message));
        QVERIFY(!initial.token.isEmpty());
        QCOMPARE(etagsByHref(initial.changed), etags);
        QVERIFY(initial.removed.isEmpty());

        // Replacing a uses the ETag its create returned, so the precondition holds.
        const CalDavPutResult changed = f.put(QStringLiteral("a"), QStringLiteral("a2"),
            CalDavWrite::replace(etags.value(f.client.hrefForUid(QStringLiteral("a")))));
        QVERIFY(changed.ok());
        const CalDavPutResult added = f.put(QStringLiteral("d"), QStringLiteral("d"), CalDavWrite::create());
        QVERIFY(added.ok());
        const QString removedHref = f.client.hrefForUid(QStringLiteral("b"));
        QVERIFY(
            await<CalDavResult>([&](auto done) { f.client.remove(removedHref, etags.value(removedHref), done); }).ok());

        const CalDavSyncResult next
            = await<CalDavSyncResult>([&](auto done) { f.client.syncCollection(initial.token, done); });
        QVERIFY2(next.ok(), qPrintable(next.message));
        // Each sync that sees changes hands back a new token. Passing it next time limits the
        // report to what happened since.
        QVERIFY(next.token != initial.token);
        const QHash<QString, QString> expected { { f.client.hrefForUid(QStringLiteral("a")), changed.etag },
            { f.client.hrefForUid(QStringLiteral("d")), added.etag } };
        QCOMPARE(etagsByHref(next.changed), expected);
        QCOMPARE(next.removed, QStringList { removedHref });

        const CalDavSyncResult quiet
            = await<CalDavSyncResult>([&](auto done) { f.client.syncCollection(next.token, done); });
        QVERIFY(quiet.ok());
        QVERIFY(quiet.changed.isEmpty());
        QVERIFY(quiet.removed.isEmpty());

        // A token the server never issued ends as TokenInvalid rather than as a full listing.
        const CalDavSyncResult bogus = await<CalDavSyncResult>(
            [&](auto done) { f.client.syncCollection(QStringLiteral("http://radicale.org/ns/sync/bogus"), done); });
        QCOMPARE(bogus.error, CalDavError::TokenInvalid);
    }

    // Resources written under two hrefs come back unchanged from listEtags and multiget. One href
    // is built by the client; the other is a raw name percent-encoded by hand.
    void listAndMultigetReturnWhatWasPut()
    {
        Fixture f;
        startFixture(f);
        // The second name holds what must be encoded on the way, as another program might
        // have named it.
        const QString collectionPath = f.client.collection().path(QUrl::FullyEncoded);
        const QHash<QString, QString> uidsByHref {
            { f.client.hrefForUid(QStringLiteral("plain")), QStringLiteral("plain") },
            { collectionPath + QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("空 格@x.ics"))),
                QStringLiteral("other") },
        };
        QHash<QString, QString> etags;
        for (auto it = uidsByHref.cbegin(); it != uidsByHref.cend(); ++it) {
            const CalDavPutResult r = await<CalDavPutResult>([&](auto done) {
                f.client.put(it.key(), eventFor(it.value(), u"任务 " + it.value()), CalDavWrite::create(), done);
            });
            QVERIFY2(r.ok(), qPrintable(r.message));
            etags.insert(it.key(), r.etag);
        }

        const CalDavEtagList listed = await<CalDavEtagList>([&](auto done) { f.client.listEtags(done); });
        QVERIFY(listed.ok());
        QCOMPARE(etagsByHref(listed.resources), etags);

        // Never written, so the server must report it as missing.
        const QString absent = f.client.hrefForUid(QStringLiteral("absent"));
        // Asks for both written hrefs plus the absent one: three hrefs, two objects expected.
        const CalDavMultiget got
            = await<CalDavMultiget>([&](auto done) { f.client.multiget(QStringList(etags.keys()) << absent, done); });
        QVERIFY2(got.ok(), qPrintable(got.message));
        QCOMPARE(got.missing, QStringList { absent });
        QCOMPARE(got.objects.size(), uidsByHref.size());
        // Each object must carry its listed ETag and parse to exactly one task. Its UID and its
        // name "任务 " + UID must match what was put at that href.
        for (const CalDavObject &object : got.objects) {
            QCOMPARE(object.etag, etags.value(object.href));
            const IcalImport read = importCalendar(object.data);
            QVERIFY(read.readable);
            QCOMPARE(read.tasks.size(), 1);
            QCOMPARE(read.tasks.first().uid, uidsByHref.value(object.href));
            QCOMPARE(read.tasks.first().task.Tname, u"任务 " + read.tasks.first().uid);
        }
    }

    // Names from any UID are one plain path segment.
    void hrefForUid_data()
    {
        // An empty expected name means the href's last segment must be a digest instead of the UID
        // itself.
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("1b4e-28ba_2fa1.x~y") << QStringLiteral("1b4e-28ba_2fa1.x~y.ics");
        // The at sign is percent-encoded as %40; the plain row's characters pass through
        // unchanged.
        QTest::newRow("at sign") << QStringLiteral("a@b.example") << QStringLiteral("a%40b.example.ics");
        QTest::newRow("slash") << QStringLiteral("a/b") << QString();
        QTest::newRow("dots") << QStringLiteral("..") << QString();
        QTest::newRow("Chinese") << QStringLiteral("任务") << QString();
    }
    void hrefForUid()
    {
        QFETCH(QString, uid);
        QFETCH(QString, name);
        // hrefForUid only builds a path, so this client needs no credentials and no server.
        const CalDavClient client(QUrl(QStringLiteral("https://example.org/dav/cal")), {}, {});
        const QString href = client.hrefForUid(uid);
        QVERIFY(href.startsWith(u"/dav/cal/"));
        // 9 is the length of "/dav/cal/", so `last` is the final segment alone.
        const QString last = href.mid(9);
        // For a digest row, `last` must be 40 characters plus the 4 of ".ics". The same UID must
        // always give the same href, and a UID one character longer a different one.
        if (!name.isEmpty()) {
            QCOMPARE(last, name);
        } else {
            // A digest of the UID: stable, and nothing a server could read as a folder.
            QCOMPARE(last.size(), 40 + 4);
            QCOMPARE(client.hrefForUid(uid), href);
            QVERIFY(client.hrefForUid(uid + u'x') != href);
        }
    }

    // An empty password column means the right password, so the second row fails only because the
    // calendar is another user's.
    void refusedAccess_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("calendar");
        QTest::newRow("wrong password") << QStringLiteral("guess") << QStringLiteral("/alice/tasks/");
        QTest::newRow("another user's calendar") << QString() << QStringLiteral("/bob/tasks/");
    }
    void refusedAccess()
    {
        QFETCH(QString, password);
        QFETCH(QString, calendar);
        test::Radicale server;
        QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
        // An absolute calendar path replaces the path of the server's calendar URL while keeping
        // its scheme, host and port.
        CalDavClient client(server.calendarUrl().resolved(QUrl(calendar)), test::Radicale::User.toString(),
            password.isEmpty() ? test::Radicale::Password.toString() : password);
        const CalDavResult ensured
            = await<CalDavResult>([&](auto done) { client.ensureCalendar(QStringLiteral("任务"), done); });
        // Both ensureCalendar and a write are answered with AuthRefused, not with some other
        // error.
        QCOMPARE(ensured.error, CalDavError::AuthRefused);
        QVERIFY(!ensured.message.isEmpty());
        const CalDavPutResult put = await<CalDavPutResult>([&](auto done) {
            client.put(client.hrefForUid(QStringLiteral("x")), eventFor(QStringLiteral("x"), QStringLiteral("x")),
                CalDavWrite::create(), done);
        });
        QCOMPARE(put.error, CalDavError::AuthRefused);
    }

    // A server that goes away ends the sync as unreachable, and the client works again once
    // it is back.
    void serverStopped()
    {
        // After a resource is written, the server is stopped. A sync with a 2 s timeout must end
        // as Unreachable within 5 s, and after a restart a full sync works and sees the one
        // resource.
        Fixture f;
        startFixture(f);
        QVERIFY(f.put(QStringLiteral("a"), QStringLiteral("a"), CalDavWrite::create()).ok());
        f.server.stop();
        f.client.setTimeout(2s);
        QElapsedTimer elapsed;
        elapsed.start();
        const CalDavSyncResult down
            = await<CalDavSyncResult>([&](auto done) { f.client.syncCollection(QString(), done); });
        QCOMPARE(down.error, CalDavError::Unreachable);
        QVERIFY(elapsed.elapsed() < 5000);

        // The same client object is reused, so it must not stay stuck in a failed state.
        QVERIFY(f.server.start());
        const CalDavSyncResult up
            = await<CalDavSyncResult>([&](auto done) { f.client.syncCollection(QString(), done); });
        QVERIFY2(up.ok(), qPrintable(up.message));
        QCOMPARE(up.changed.size(), 1);
    }

    // Servers that misbehave, played by a small local site.
    void hostileServer_data()
    {
        // Mode and error are carried as int and cast back in the test.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("expected");
        QTest::newRow("no answer") << int(test::LocalSite::Mode::Silent) << int(CalDavError::TimedOut);
        QTest::newRow("a byte at a time") << int(test::LocalSite::Mode::Trickle) << int(CalDavError::TimedOut);
        QTest::newRow("endless body") << int(test::LocalSite::Mode::Endless) << int(CalDavError::TooLarge);
        QTest::newRow("not XML") << int(test::LocalSite::Mode::Answer) << int(CalDavError::BadResponse);
    }
    void hostileServer()
    {
        QFETCH(int, mode);
        QFETCH(int, expected);
        test::LocalSite site;
        site.mode = test::LocalSite::Mode(mode);
        // Every mode serves /site/ the same HTML body with status 207. Only the mode decides how
        // badly it arrives.
        site.files.insert("/site/", { "<html>not a calendar</html>", "text/html", 207 });
        CalDavClient client(site.base(), QStringLiteral("u"), QStringLiteral("p"));
        // With a 500 ms timeout, silence and a byte-at-a-time trickle must both end as TimedOut.
        // So arriving bytes do not keep a request alive past the limit, while an endless body
        // stops at the 256 KiB cap as TooLarge.
        client.setTimeout(500ms);
        client.setMaxResponseBytes(256 * 1024);
        QElapsedTimer elapsed;
        elapsed.start();
        const CalDavEtagList r = await<CalDavEtagList>([&](auto done) { client.listEtags(done); });
        QCOMPARE(int(r.error), expected);
        QVERIFY(elapsed.elapsed() < 5000);
    }

    // Redirects are followed only within the same server. A 307 to another port is refused with
    // its status, a 308 on the same server is followed, and a redirect loop ends as Refused.
    void redirects()
    {
        test::Radicale server;
        QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
        test::LocalSite site;
        // Another port is another server: the password and the body must not follow.
        site.files.insert("/site/", { "", "text/plain\r\nLocation: " + server.calendarUrl().toEncoded(), 307 });
        // The Location header travels inside the content-type field after a CRLF, which lets the
        // site send it.
        CalDavClient client(site.base(), test::Radicale::User.toString(), test::Radicale::Password.toString());
        const CalDavResult away
            = await<CalDavResult>([&](auto done) { client.ensureCalendar(QStringLiteral("任务"), done); });
        QCOMPARE(away.error, CalDavError::Refused);
        QCOMPARE(away.httpStatus, 307);

        // On the same server the request goes again, to the new place.
        site.files.insert("/site/", { "", "text/plain\r\nLocation: /site/moved/", 308 });
        // The new place answers with OneEtag, so a followed redirect yields exactly one resource.
        site.files.insert("/site/moved/", { OneEtag, "application/xml", 207 });
        // Cleared, so the comparison below sees only this call's two requests: the original path,
        // then the redirect target.
        site.requested.clear();
        const CalDavEtagList moved = await<CalDavEtagList>([&](auto done) { client.listEtags(done); });
        QVERIFY2(moved.ok(), qPrintable(moved.message));
        QCOMPARE(moved.resources.size(), 1);
        QCOMPARE(site.requested, (QList<QByteArray> { "/site/", "/site/moved/" }));

        // A loop ends.
        site.files.insert("/site/moved/", { "", "text/plain\r\nLocation: /site/", 302 });
        // /site/ now sends to /site/moved/, which sends back to /site/, so following it would
        // never end.
        const CalDavEtagList loop = await<CalDavEtagList>([&](auto done) { client.listEtags(done); });
        QCOMPARE(loop.error, CalDavError::Refused);
    }

    // A server that sends no ETag, or a weak one, after a write is asked for the stored one.
    void etagAfterPut_data()
    {
        // `header` is appended to the content type, so it becomes extra response headers on the
        // write.
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("etag");
        QTest::addColumn<int>("requests");
        // With no ETag or only a weak one, the client asks again and takes "e1" from OneEtag,
        // making 2 requests. A strong ETag is used as sent, with 1 request.
        QTest::newRow("none") << QByteArray() << QStringLiteral("\"e1\"") << 2;
        QTest::newRow("weak") << QByteArrayLiteral("\r\nETag: W/\"w\"") << QStringLiteral("\"e1\"") << 2;
        QTest::newRow("strong") << QByteArrayLiteral("\r\nETag: \"s\"") << QStringLiteral("\"s\"") << 1;
    }
    void etagAfterPut()
    {
        QFETCH(QByteArray, header);
        QFETCH(QString, etag);
        QFETCH(int, requests);
        test::LocalSite site;
        // The site answers every method alike: the write and the question that follows.
        site.files.insert("/site/x.ics", { OneEtag, "application/xml" + header, 207 });
        CalDavClient client(site.base(), QStringLiteral("u"), QStringLiteral("p"));
        const CalDavPutResult put = await<CalDavPutResult>([&](auto done) {
            // A relative href resolves against the site base, to /site/x.ics.
            client.put(QStringLiteral("x.ics"), eventFor(QStringLiteral("x"), QStringLiteral("x")),
                CalDavWrite::create(), done);
        });
        QVERIFY2(put.ok(), qPrintable(put.message));
        QCOMPARE(put.etag, etag);
        // The request count shows whether a follow-up question was asked after the write.
        QCOMPARE(site.requested.size(), requests);
    }

    void refusedBeforeSending_data()
    {
        QTest::addColumn<QUrl>("collection");
        QTest::addColumn<QString>("href");
        // Each row expects Refused from both put and multiget. The hrefs point outside the
        // collection, at the collection itself or carry a query, and the last row sends a password
        // over plain http to a host that is not local.
        const QUrl local(QStringLiteral("http://127.0.0.1:%1/alice/tasks/").arg(test::closedPort()));
        QTest::newRow("parent folder") << local << QStringLiteral("../other/x.ics");
        QTest::newRow("another collection") << local << QStringLiteral("/alice/other/x.ics");
        QTest::newRow("another server") << local << QStringLiteral("http://192.0.2.1/alice/tasks/x.ics");
        QTest::newRow("the collection itself") << local << QStringLiteral("/alice/tasks/");
        QTest::newRow("a query") << local << QStringLiteral("x.ics?y");
        QTest::newRow("password over plain http")
            << QUrl(QStringLiteral("http://192.0.2.1/alice/tasks/")) << QStringLiteral("x.ics");
    }
    void refusedBeforeSending()
    {
        QFETCH(QUrl, collection);
        QFETCH(QString, href);
        // The put passes a default-constructed condition, so the refusal cannot come from a
        // precondition.
        CalDavClient client(collection, QStringLiteral("alice"), QStringLiteral("secret"));
        const CalDavPutResult put = await<CalDavPutResult>(
            [&](auto done) { client.put(href, eventFor(QStringLiteral("x"), QStringLiteral("x")), {}, done); });
        QCOMPARE(put.error, CalDavError::Refused);
        QVERIFY(!put.message.isEmpty());
        // multiget applies the same href checks as put.
        const CalDavMultiget got = await<CalDavMultiget>([&](auto done) { client.multiget({ href }, done); });
        QCOMPARE(got.error, CalDavError::Refused);
    }

    // Other servers write the same answers with other prefixes and split propstats.
    void multistatusReading()
    {
        // Default DAV namespace with a caldav prefix. The first response has a second propstat
        // that is 404 for calendar-data, the second carries only a status, a response in a foreign
        // namespace is included, and a sync-token follows.
        const QByteArray xml = R"(<?xml version="1.0"?>
<multistatus xmlns="DAV:" xmlns:cal="urn:ietf:params:xml:ns:caldav">
  <response><href>/c/a.ics</href>
    <propstat><prop><getetag>"1"</getetag></prop><status>HTTP/1.1 200 OK</status></propstat>
    <propstat><prop><cal:calendar-data/></prop><status>HTTP/1.1 404 Not Found</status></propstat>
  </response>
  <response><href>/c/b.ics</href><status>HTTP/1.1 404 Not Found</status></response>
  <x:response xmlns:x="urn:other"><href>/c/z.ics</href></x:response>
  <sync-token>t2</sync-token>
</multistatus>)";
        const caldavxml::Multistatus m = caldavxml::parseMultistatus(xml);
        QVERIFY(m.valid);
        QCOMPARE(m.syncToken, QStringLiteral("t2"));
        // Two responses, because the element in urn:other is not a DAV response and is skipped.
        QCOMPARE(m.responses.size(), 2);
        QCOMPARE(m.responses[0].etag, QStringLiteral("\"1\""));
        // calendar-data appears only under a 404 propstat, so it does not count as present.
        QVERIFY(!m.responses[0].hasCalendarData);
        QCOMPARE(m.responses[1].status, 404);
        // Cutting 20 bytes leaves the XML unclosed, so it is invalid. A multistatus root outside
        // the DAV namespace is invalid too.
        QVERIFY(!caldavxml::parseMultistatus(xml.left(xml.size() - 20)).valid);
        QVERIFY(!caldavxml::parseMultistatus("<multistatus xmlns=\"urn:other\"/>").valid);
    }
};

// Runs the tests under a QCoreApplication, with no GUI, which gives them the event loop that await
// spins.
QTEST_GUILESS_MAIN(TestCalDav)
#include "tst_caldav.moc"
