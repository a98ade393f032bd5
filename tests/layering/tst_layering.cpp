// The layout of src/ is a rule, not a habit: each folder is one layer and every include points
// down. This reads the #include lines of the tree and names each one that breaks a rule.
//
//   platform           seam interfaces          may include platform
//   platform/linux     their backends           platform
//   platform/ui        backends that are windows  platform
//   store              the task store           platform, store
//   <subsystem>        logic                    platform, store, other logic
//   sync               tasks to iCalendar       like logic; the one folder that includes libical
//   (QtKeychain belongs to platform/linux alone)
//   ui                 the widget kit (skin,    platform, store, logic and ui; never a window
//                      the panel seam)          folder above it
//   <subsystem>/ui     windows                  all of the above and other ui folders
//   app                the composition root     everything; nothing includes app. The backends
//                                               (platform/linux, platform/ui) only from
//                                               app/backends_<os>.cpp, chosen by the build per OS
//
// Qt modules follow the same line: logic uses Qt Core and Qt Network only; the backends may use
// Gui, Multimedia and D-Bus; Widgets and Svg belong to the ui folders and app. The folders an
// include connects may not form a cycle.

#include "support/testsupport.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

enum class Kind { Platform, Backend, WindowBackend, Store, Logic, UiBase, Ui, App };

Kind kindOf(const QString &folder)
{
    const QStringList parts = folder.split(u'/');
    if (parts.first() == u"app")
        return Kind::App;
    if (parts.first() == u"platform") {
        if (parts.size() > 1 && parts[1] == u"linux")
            return Kind::Backend;
        if (parts.size() > 1 && parts[1] == u"ui")
            return Kind::WindowBackend;
        return Kind::Platform;
    }
    if (parts.first() == u"ui")
        return Kind::UiBase;
    if (parts.contains(u"ui"))
        return Kind::Ui;
    if (parts.first() == u"store")
        return Kind::Store;
    return Kind::Logic;
}

bool mayInclude(Kind from, Kind to)
{
    switch (from) {
    case Kind::Platform:
    case Kind::Backend:
    case Kind::WindowBackend:
        return to == Kind::Platform;
    case Kind::Store:
        return to == Kind::Platform || to == Kind::Store;
    case Kind::Logic:
        return to == Kind::Platform || to == Kind::Store || to == Kind::Logic;
    case Kind::UiBase:
        return to == Kind::Platform || to == Kind::Store || to == Kind::Logic || to == Kind::UiBase;
    case Kind::Ui:
        return to != Kind::App && to != Kind::Backend && to != Kind::WindowBackend;
    case Kind::App:
        return true;
    }
    return false;
}

QSet<QString> allowedQtModules(Kind kind)
{
    switch (kind) {
    case Kind::Platform:
    case Kind::Store:
    case Kind::Logic:
        return { u"QtCore"_qs, u"QtNetwork"_qs };
    case Kind::Backend:
        return { u"QtCore"_qs, u"QtNetwork"_qs, u"QtGui"_qs, u"QtMultimedia"_qs, u"QtDBus"_qs };
    case Kind::WindowBackend:
    case Kind::UiBase:
    case Kind::Ui:
    case Kind::App:
        return { u"QtCore"_qs, u"QtNetwork"_qs, u"QtGui"_qs, u"QtWidgets"_qs, u"QtSvg"_qs };
    }
    return {};
}

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Platform:
        return u"a platform seam"_qs;
    case Kind::Backend:
        return u"a platform backend"_qs;
    case Kind::WindowBackend:
        return u"a platform window backend"_qs;
    case Kind::Store:
        return u"the store"_qs;
    case Kind::Logic:
        return u"logic"_qs;
    case Kind::UiBase:
        return u"the ui base"_qs;
    case Kind::Ui:
        return u"a ui folder"_qs;
    case Kind::App:
        return u"app"_qs;
    }
    return {};
}

// The Qt module that ships a header such as <QWidget>, from the installed header folders.
class QtHeaders {
public:
    explicit QtHeaders(const QString &root)
        : m_root(root)
    {
    }

    [[nodiscard]] QString moduleOf(const QString &header) const
    {
        if (const qsizetype slash = header.indexOf(u'/'); slash > 0)
            return header.left(slash);
        if (const auto it = m_cache.constFind(header); it != m_cache.cend())
            return *it;
        QString found;
        QDirIterator modules(m_root, QDir::Dirs | QDir::NoDotAndDotDot);
        while (modules.hasNext() && found.isEmpty()) {
            const QString module = modules.next();
            if (QFile::exists(module + u'/' + header))
                found = QFileInfo(module).fileName();
        }
        m_cache.insert(header, found);
        return found;
    }

private:
    QString m_root;
    mutable QHash<QString, QString> m_cache;
};

struct Include {
    QString file; // relative to src
    int line;
    QString target;
    bool project;
};

QList<Include> readIncludes(const QString &srcRoot)
{
    static const QRegularExpression includeLine(uR"(^\s*#\s*include\s*([<"])([^">]+)[">])"_qs);
    QList<Include> includes;
    QDirIterator it(srcRoot, { u"*.h"_qs, u"*.cpp"_qs }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString relative = QDir(srcRoot).relativeFilePath(path);
        int number = 0;
        while (!file.atEnd()) {
            ++number;
            const auto match = includeLine.match(QString::fromUtf8(file.readLine()));
            if (match.hasMatch())
                includes.append({ relative, number, match.captured(2), match.captured(1) == u"\"" });
        }
    }
    return includes;
}

QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

// A cycle among the folders, as "a -> b -> a"; empty when there is none.
QString findCycle(const QHash<QString, QSet<QString>> &edges)
{
    QHash<QString, int> state; // 1 on the path, 2 done
    QStringList path;
    std::function<QString(const QString &)> visit = [&](const QString &node) -> QString {
        state[node] = 1;
        path.append(node);
        for (const QString &next : edges.value(node)) {
            if (state.value(next) == 1)
                return (path.mid(path.indexOf(next)) << next).join(u" -> "_qs);
            if (state.value(next) == 0) {
                if (QString cycle = visit(next); !cycle.isEmpty())
                    return cycle;
            }
        }
        path.removeLast();
        state[node] = 2;
        return {};
    };
    QStringList nodes = edges.keys();
    nodes.sort();
    for (const QString &node : std::as_const(nodes)) {
        if (state.value(node) == 0) {
            if (QString cycle = visit(node); !cycle.isEmpty())
                return cycle;
        }
    }
    return {};
}

// Every include that breaks a rule, as "file:line: #include ... — why".
QStringList layeringViolations(const QString &srcRoot, const QtHeaders &qt)
{
    QStringList violations;
    QHash<QString, QSet<QString>> edges;
    for (const Include &inc : readIncludes(srcRoot)) {
        const QString from = folderOf(inc.file);
        const Kind fromKind = kindOf(from);
        const QString where = u"src/"_qs + inc.file + u':' + QString::number(inc.line) + u": #include "_qs
            + (inc.project ? u'"' + inc.target + u'"' : u'<' + inc.target + u'>');
        if (inc.project) {
            // Generated files (moc) sit beside their source.
            if (!inc.target.contains(u'/'))
                continue;
            const QString to = folderOf(inc.target);
            if (to == from)
                continue;
            const Kind toKind = kindOf(to);
            static const QRegularExpression backendsFile(uR"(^app/backends_[a-z0-9]+\.cpp$)"_qs);
            if (!mayInclude(fromKind, toKind))
                violations.append(where + u" — "_qs + kindName(fromKind) + u" may not include "_qs + kindName(toKind));
            else if (fromKind == Kind::Platform && toKind == Kind::Platform && from != to)
                violations.append(where + u" — platform folders stay apart"_qs);
            else if (fromKind == Kind::App && (toKind == Kind::Backend || toKind == Kind::WindowBackend)
                && !backendsFile.match(inc.file).hasMatch())
                violations.append(where + u" — only app/backends_<os>.cpp may include "_qs + kindName(toKind));
            edges[from].insert(to);
        } else if (inc.target.startsWith(u"qt6keychain/"_qs)) {
            // The keyring is one backend's business; the rest of the tree sees the SecretStore seam.
            if (from != u"platform/linux"_qs)
                violations.append(where + u" — QtKeychain is for src/platform/linux only"_qs);
        } else if (inc.target.startsWith(u"libical/"_qs)) {
            // libical is wrapped small: the rest of the tree deals in tasks and bytes.
            if (from != u"sync"_qs)
                violations.append(where + u" — libical is for src/sync only"_qs);
        } else if (inc.target.startsWith(u'Q')) {
            const QString module = qt.moduleOf(inc.target);
            if (!module.isEmpty() && !allowedQtModules(fromKind).contains(module))
                violations.append(where + u" — "_qs + module + u" is not for "_qs + kindName(fromKind));
        }
    }
    if (const QString cycle = findCycle(edges); !cycle.isEmpty())
        violations.append(u"folders include each other in a circle: "_qs + cycle);
    return violations;
}

void writeFile(const QTemporaryDir &dir, const QString &path, const QString &content)
{
    velmora::test::writeFile(dir.filePath(path), content.toUtf8());
}

} // namespace

class TestLayering : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sourceTreeFollowsTheRules();
    void brokenRulesAreNamed_data();
    void brokenRulesAreNamed();
};

void TestLayering::sourceTreeFollowsTheRules()
{
    const QStringList violations
        = layeringViolations(QStringLiteral(VELMORA_SOURCE_DIR "/src"), QtHeaders(QStringLiteral(VELMORA_QT_HEADERS)));
    QVERIFY2(violations.isEmpty(), qPrintable(u'\n' + violations.join(u'\n')));
}

void TestLayering::brokenRulesAreNamed_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");

    QTest::newRow("logic includes a window") << u"edit/tasksave.cpp"_qs << u"#include \"edit/ui/formadd.h\"\n"_qs
                                             << u"src/edit/tasksave.cpp:1: #include \"edit/ui/formadd.h\" — logic may "
                                                u"not include a ui folder"_qs;
    QTest::newRow("ui base reaches up into a window folder")
        << u"ui/skin/skinstyle.h"_qs << u"#include \"shell/ui/timemain.h\"\n"_qs
        << u"src/ui/skin/skinstyle.h:1: #include \"shell/ui/timemain.h\" — the ui base may not include a ui folder"_qs;
    QTest::newRow("ui base names a window backend")
        << u"ui/panelhost.h"_qs << u"#include \"platform/ui/messageboxprompter.h\"\n"_qs
        << u"the ui base may not include a platform window backend"_qs;
    QTest::newRow("anything includes app")
        << u"shell/ui/tray.cpp"_qs << u"#include \"app/velmoraapp.h\"\n"_qs << u"a ui folder may not include app"_qs;
    QTest::newRow("window names a backend")
        << u"remind/ui/formring.cpp"_qs << u"\n#include \"platform/linux/mediasoundoutput.h\"\n"_qs
        << u"src/remind/ui/formring.cpp:2:"_qs;
    QTest::newRow("backend picked outside the backends file")
        << u"app/main.cpp"_qs << u"#include \"platform/linux/systemclock.h\"\n"_qs
        << u"src/app/main.cpp:1: #include \"platform/linux/systemclock.h\" — only app/backends_<os>.cpp may include a "
           u"platform backend"_qs;
    QTest::newRow("window backend picked outside the backends file")
        << u"app/velmoraapp.cpp"_qs << u"#include \"platform/ui/messageboxprompter.h\"\n"_qs
        << u"only app/backends_<os>.cpp may include a platform window backend"_qs;
    QTest::newRow("store reaches up") << u"store/taskstore.cpp"_qs << u"#include \"schedule/duescan.h\"\n"_qs
                                      << u"the store may not include logic"_qs;
    QTest::newRow("seam knows its backend")
        << u"platform/clock.h"_qs << u"#include \"platform/linux/systemclock.h\"\n"_qs
        << u"a platform seam may not include a platform backend"_qs;
    QTest::newRow("widget in logic") << u"browse/taskstate.cpp"_qs << u"#include <QWidget>\n"_qs
                                     << u"QtWidgets is not for logic"_qs;
    QTest::newRow("desktop services in a seam")
        << u"platform/fileopener.h"_qs << u"#include <QDesktopServices>\n"_qs << u"QtGui is not for a platform seam"_qs;
    QTest::newRow("libical outside sync")
        << u"schedule/duescan.cpp"_qs << u"#include <libical/ical.h>\n"_qs << u"libical is for src/sync only"_qs;
    QTest::newRow("keyring outside its backend") << u"edit/tasksave.cpp"_qs << u"#include <qt6keychain/keychain.h>\n"_qs
                                                 << u"QtKeychain is for src/platform/linux only"_qs;
    QTest::newRow("logic in a circle") << u"schedule/duescan.cpp"_qs << u"#include \"edit/tasksave.h\"\n"_qs
                                       << u"folders include each other in a circle: edit -> schedule -> edit"_qs;
}

void TestLayering::brokenRulesAreNamed()
{
    QFETCH(QString, file);
    QFETCH(QString, content);
    QFETCH(QString, expected);

    // A small tree that keeps every rule, then the one file that breaks one.
    QTemporaryDir dir;
    writeFile(dir, u"edit/tasksave.h"_qs, u"#include \"schedule/nextoccurrence.h\"\n#include <QString>\n"_qs);
    writeFile(dir, u"edit/ui/formadd.h"_qs,
        u"#include \"edit/tasksave.h\"\n#include \"ui/skin/skinstyle.h\"\n#include <QWidget>\n"_qs);
    writeFile(dir, u"ui/skin/skinstyle.h"_qs, u"#include \"store/taskrecord.h\"\n#include <QColor>\n"_qs);
    writeFile(dir, u"schedule/nextoccurrence.h"_qs, u"#include \"store/taskrecord.h\"\n"_qs);
    writeFile(dir, u"store/taskrecord.h"_qs, u"#include \"platform/wallclock.h\"\n"_qs);
    writeFile(dir, u"platform/linux/mediasoundoutput.h"_qs, u"#include \"platform/soundoutput.h\"\n"_qs);
    writeFile(dir, u"app/main.cpp"_qs, u"#include \"edit/ui/formadd.h\"\n#include <QApplication>\n"_qs);
    writeFile(dir, u"app/backends_linux.cpp"_qs,
        u"#include \"platform/linux/mediasoundoutput.h\"\n#include \"platform/ui/messageboxprompter.h\"\n"_qs);
    const QtHeaders qt(QStringLiteral(VELMORA_QT_HEADERS));
    QCOMPARE(layeringViolations(dir.path(), qt), QStringList());

    writeFile(dir, file, content);
    const QStringList violations = layeringViolations(dir.path(), qt);
    // The broken include comes first; a circle it closes is named after it.
    QVERIFY2(!violations.isEmpty() && violations.first().contains(expected), qPrintable(violations.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestLayering)
#include "tst_layering.moc"
