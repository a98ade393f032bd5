#include "app/commandline.h"

#include "app/appfolders.h"
#include "app/headlesscommand.h"
#include "app/language.h"
#include "shell/version.h"

#include <QCoreApplication>
#include <QList>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

// Qt's own options for a program with windows (QGuiApplication, QApplication and the X11 and
// Wayland platforms), which Qt takes out of the arguments itself. Those of the first list take
// the next argument as their value unless written "-option=value".
constexpr std::array<QStringView, 14> QtOptionsWithValue
    = { u"platform", u"platformpluginpath", u"platformtheme", u"plugin", u"qwindowgeometry", u"qwindowicon",
          u"qwindowtitle", u"session", u"style", u"stylesheet", u"display", u"geometry", u"name", u"title" };
constexpr std::array<QStringView, 6> QtFlags
    = { u"reverse", u"widgetcount", u"testability", u"nograb", u"dograb", u"qmljsdebugger" };

bool isOneOf(QStringView name, const auto &list)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

} // namespace

Launch readLaunch(const QStringList &arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--help" || argument == u"-h")
            return { Launch::Kind::Help, {} };
        if (argument == u"--version" || argument == u"-v")
            return { Launch::Kind::Version, {} };
        // "/a" and any other word are the window start's, as they always were.
        if (!argument.startsWith(u'-') || argument.size() == 1)
            continue;
        // Qt reads "--style" as "-style", and "-style=fusion" as the option with its value.
        QStringView name = QStringView(argument).mid(argument.startsWith(u"--") ? 2 : 1);
        const qsizetype equals = name.indexOf(u'=');
        const bool valueAttached = equals >= 0;
        if (valueAttached)
            name = name.first(equals);
        if (isOneOf(name, QtOptionsWithValue)) {
            if (!valueAttached)
                ++i;
            continue;
        }
        if (isOneOf(name, QtFlags))
            continue;
        return { Launch::Kind::UnknownOption, argument };
    }
    return {};
}

QString usageText()
{
    // Columns in a terminal: wide (CJK) characters take two.
    const auto width = [](const QString &text) {
        qsizetype columns = 0;
        for (const QChar c : text)
            columns += c.unicode() >= 0x2E80 ? 2 : 1;
        return columns;
    };
    //: In the usage: the name of a calendar file to give
    const QString file = QCoreApplication::translate("velmora", "文件.ics");
    const QList<std::pair<QString, QString>> options = {
        { u"/a"_s, QCoreApplication::translate("velmora", "隐藏在托盘中启动（开机自动运行使用这种方式）") },
        { u"--import "_s + file, QCoreApplication::translate("velmora", "把日历文件中的事件导入任务列表") },
        { u"--export "_s + file, QCoreApplication::translate("velmora", "把全部任务导出到一个日历文件") },
        { u"--sync"_s, QCoreApplication::translate("velmora", "与同步设置中的日历同步一次") },
        { u"--help"_s, QCoreApplication::translate("velmora", "显示本说明") },
        { u"--version"_s, QCoreApplication::translate("velmora", "显示版本号") },
    };
    //: The first line of the usage; %1: the command
    const QString head = QCoreApplication::translate("velmora", "用法：%1");
    QStringList lines { head.arg(u"velmora [/a]"_s) };
    const QString indent(width(head.arg(QString())), u' ');
    lines += indent + u"velmora --import %1 | --export %1 | --sync | --help | --version"_s.arg(file);
    lines += QString();
    qsizetype column = 0;
    for (const auto &option : options)
        column = std::max(column, width(option.first));
    for (const auto &[syntax, meaning] : options)
        lines += u"  "_s + syntax + QString(column - width(syntax) + 2, u' ') + meaning;
    return lines.join(u'\n');
}

QString versionLine()
{
    return u"Velmora " + VersionText.toString();
}

int runPrintingLaunch(const Launch &launch)
{
    // The language as the program would choose it; nothing in the data folder is made or changed.
    // Chinese is the texts as written.
    std::unique_ptr<UiTranslators> translators;
    if (chosenLanguage(appFolders().data) == UiLanguage::English)
        translators = std::make_unique<UiTranslators>(UiLanguage::English);
    switch (launch.kind) {
    case Launch::Kind::Help:
        printLine(stdout, usageText());
        return 0;
    case Launch::Kind::Version:
        printLine(stdout, versionLine());
        return 0;
    case Launch::Kind::UnknownOption:
        //: %1: the option as typed
        printLine(stderr, QCoreApplication::translate("velmora", "velmora：不认识的选项“%1”").arg(launch.option));
        printLine(stderr, usageText());
        return 2;
    case Launch::Kind::Window:
        break;
    }
    return 0;
}

} // namespace velmora
