// The version file the maker's site serves (time_ver.txt: a number, a bar and an address),
// decoded as its Content-Type says, and the update check that reads it. The first line of an
// input is the Content-Type header, the rest the body. Whatever the site sends, the browser is
// only ever asked to open a web address, and only when the number is newer.

#include "fuzzcheck.h"
#include "shell/updatecheck.h"
#include "shell/version.h"

using namespace velmora;

namespace {

class Yes final : public Prompter {
public:
    void inform(PromptIcon, const QString &, const QString &) override { }
    PromptAnswer ask(PromptIcon, const QString &, const QString &) override { return PromptAnswer::Yes; }
};

class Opener final : public UrlOpener {
public:
    void open(const QUrl &url) override
    {
        fuzz::require(isWebAddress(url), "the browser is asked to open no web address", url.toString());
        ++opened;
    }
    int opened = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const qsizetype lineEnd = input.indexOf('\n');
    const QString contentType = lineEnd < 0 ? QString() : QString::fromLatin1(input.left(lineEnd));
    const QByteArray body = lineEnd < 0 ? input : input.mid(lineEnd + 1);

    (void)decodeFetchedText(body, contentType, true);
    const QString text = decodeFetchedText(body, contentType, false);
    (void)webStripFlagOf(text);
    const double version = leadingNumber(text);
    fuzz::require(version >= 0, "a negative version");
    (void)updateQuestion(version);

    Yes prompter;
    Opener opener;
    Mupdate(UpdateSite::Read, text, prompter, opener);
    fuzz::require(opener.opened == 0 || version > CurrentBuild.toDouble(), "an update offered for an older version");
    return 0;
}
