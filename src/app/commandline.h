#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// What a launch asks for, read from the arguments (the program's name left out) before any
// application object exists: the ones that only print must work without a display.
struct Launch {
    enum class Kind {
        // The program itself, with its window (or hidden, "/a").
        Window,
        // --help, -h: the usage on standard output.
        Help,
        // --version, -v: the version on standard output.
        Version,
        // An option no part of the program knows: a message and the usage on standard error.
        UnknownOption,
    };
    Kind kind = Kind::Window;
    // The option that was not understood.
    QString option;
};

// --import, --export and --sync are recognised first, as the only argument's first word, by their
// own commands. Everything else that begins with "-" must be --help, --version, or one of Qt's own
// options for windows (-platform xcb, -style=fusion, …), which the window start hands to Qt;
// any other argument ("/a", "/A", a word) starts the program as before.
[[nodiscard]] Launch readLaunch(const QStringList &arguments);

// The usage lines (translated): /a, --import, --export, --sync, --help, --version.
[[nodiscard]] QString usageText();
// "Velmora 1.02".
[[nodiscard]] QString versionLine();

// Prints what a Help, Version or UnknownOption launch asks for and returns the exit status: 0, or
// 2 for an unknown option. Needs a QCoreApplication; reads the language as the other commands do
// and writes nothing anywhere but the two streams.
[[nodiscard]] int runPrintingLaunch(const Launch &launch);

} // namespace velmora
