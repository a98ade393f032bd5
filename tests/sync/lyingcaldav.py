# A CalDAV server that lies, for the sync tests: it hands every request on to a real server
# (Radicale, started by the test) and bends the answers as the control file says, a word a line:
#   retag               every ETag it gives out is new, though the item is the same; each one it
#                       gave out still names its version in If-Match
#   no-sync-collection  sync-collection REPORTs are answered 501: every sync lists every ETag
#   slow-after N        calendar-multiget answers after the first N come a few bytes at a time
#   huge MB             one more resource, huge.ics, of MB megabytes: listed, and served as a
#                       stream
# Every request is logged, a line each: the method, the REPORT's kind and the hrefs it asks for;
# and after each huge answer, "huge-sent BYTES": how much of it went out.
#
# usage: lyingcaldav.py UPSTREAM CONTROL LOG; prints the port it listens on.
import http.client
import http.server
import itertools
import re
import sys
import threading
import time
import urllib.parse

UPSTREAM = urllib.parse.urlsplit(sys.argv[1])
CONTROL = sys.argv[2]
LOG = sys.argv[3]

FORWARDED = ("authorization", "depth", "content-type", "if-match", "if-none-match")
ETAG_ELEMENT = re.compile(rb"(<(?:[A-Za-z0-9_-]+:)?getetag>)([^<]*)(</(?:[A-Za-z0-9_-]+:)?getetag>)")
HREF_ELEMENT = re.compile(rb"<(?:[A-Za-z0-9_-]+:)?href>([^<]*)</")
HUGE_NAME = b"huge.ics"
HUGE_ETAG = b'"huge-1"'

counter = itertools.count(1)
log_lock = threading.Lock()
multigets = itertools.count(1)


def control():
    words = {}
    try:
        with open(CONTROL, encoding="utf-8") as f:
            for line in f:
                parts = line.split()
                if parts:
                    words[parts[0]] = parts[1:]
    except FileNotFoundError:
        pass
    return words


def fresh(etag):
    inner = etag.strip().strip(b'"')
    return b'"%d~%s"' % (next(counter), inner)


def original(etag):
    inner = etag.strip().strip(b'"')
    return b'"' + inner.split(b"~", 1)[-1] + b'"'


def kind_of(method, body):
    if method != "REPORT":
        return method
    for kind in (b"sync-collection", b"calendar-multiget", b"calendar-query"):
        if kind in body:
            return kind.decode()
    return "REPORT"


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        words = control()
        kind = kind_of(self.command, body)
        hrefs = HREF_ELEMENT.findall(body) if kind == "calendar-multiget" else []
        with log_lock, open(LOG, "ab") as f:
            f.write(b" ".join([self.command.encode(), kind.encode()] + hrefs) + b"\n")

        if kind == "sync-collection" and "no-sync-collection" in words:
            return self.answer(501, {"Content-Type": "text/plain"}, b"not here")
        huge = int(words["huge"][0]) * 1024 * 1024 if "huge" in words else 0
        if huge and any(h.endswith(HUGE_NAME) for h in hrefs):
            return self.stream_huge(next(h for h in hrefs if h.endswith(HUGE_NAME)), huge)

        headers = {k: v for k, v in self.headers.items() if k.lower() in FORWARDED}
        if "retag" in words and "If-Match" in headers:
            headers["If-Match"] = original(headers["If-Match"].encode()).decode()
        upstream = http.client.HTTPConnection(UPSTREAM.hostname, UPSTREAM.port, timeout=60)
        upstream.request(self.command, self.path, body, headers)
        reply = upstream.getresponse()
        data = reply.read()
        out = {k: v for k, v in reply.getheaders() if k.lower() in ("content-type", "etag", "location")}
        upstream.close()

        if "retag" in words:
            data = ETAG_ELEMENT.sub(lambda m: m.group(1) + fresh(m.group(2)) + m.group(3), data)
            if "ETag" in out:
                out["ETag"] = fresh(out["ETag"].encode()).decode()
        listing = kind == "sync-collection" or (kind == "PROPFIND" and self.headers.get("Depth") == "1")
        if huge and listing and reply.status == 207:
            data = self.with_huge(data)
        delay = None
        if kind == "calendar-multiget" and "slow-after" in words:
            if next(multigets) > int(words["slow-after"][0]):
                delay = 0.1
        self.answer(reply.status, out, data, delay)

    def with_huge(self, data):
        end = data.rfind(b"</")
        if end < 0:
            return data
        href = self.path.encode().rstrip(b"/") + b"/" + HUGE_NAME
        entry = (b'<D:response xmlns:D="DAV:"><D:href>' + href + b"</D:href><D:propstat><D:prop><D:getetag>"
                 + HUGE_ETAG + b"</D:getetag></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>"
                 b"</D:response>")
        return data[:end] + entry + data[end:]

    def stream_huge(self, href, size):
        head = (b'<?xml version="1.0" encoding="utf-8"?><D:multistatus xmlns:D="DAV:" '
                b'xmlns:C="urn:ietf:params:xml:ns:caldav"><D:response><D:href>' + href
                + b"</D:href><D:propstat><D:prop><D:getetag>" + HUGE_ETAG + b"</D:getetag><C:calendar-data>"
                b"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//huge//EN\r\nBEGIN:VEVENT\r\nUID:huge\r\n"
                b"DTSTART:20261216T080000\r\nSUMMARY:huge\r\nDESCRIPTION:")
        tail = (b"\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n</C:calendar-data></D:prop><D:status>HTTP/1.1 200 OK"
                b"</D:status></D:propstat></D:response></D:multistatus>")
        chunk = b"x" * 65536
        sent = 0
        try:
            self.send_response(207)
            self.send_header("Content-Type", "application/xml; charset=utf-8")
            self.send_header("Content-Length", str(len(head) + size + len(tail)))
            self.end_headers()
            self.wfile.write(head)
            while sent < size:
                piece = chunk[:min(len(chunk), size - sent)]
                self.wfile.write(piece)
                sent += len(piece)
            self.wfile.write(tail)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True
        # How much of it went out before the client hung up (the socket's buffers included).
        with log_lock, open(LOG, "ab") as f:
            f.write(b"huge-sent %d\n" % sent)

    def answer(self, status, headers, data, delay=None):
        try:
            self.send_response(status)
            for k, v in headers.items():
                self.send_header(k, v)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            if delay is None:
                self.wfile.write(data)
                return
            # Sleeps between bytes: the answer takes as long as the server likes.
            for i in range(0, len(data), 16):
                self.wfile.write(data[i:i + 16])
                self.wfile.flush()
                time.sleep(delay)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    do_GET = do_PUT = do_DELETE = do_PROPFIND = do_REPORT = do_MKCALENDAR = do_OPTIONS = do_any


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
