#pragma once

// The tree a screen reader finds of this test process, read through AT-SPI by atspitree.py (Debian's
// python3-pyatspi) while the process goes on answering: the reader runs beside the test and the
// test waits for it in its event loop, never blocked.

#include "support/dbusmock.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora::test {

// Why the reader cannot run here, or an empty string.
inline QString atspiReaderMissing()
{
    if (!QFileInfo(debianPython()).isExecutable())
        return QStringLiteral("/usr/bin/python3 is not installed");
    if (QProcess::execute(debianPython(), { QStringLiteral("-c"), QStringLiteral("import pyatspi") }) != 0)
        return QStringLiteral("python3-pyatspi is not installed for /usr/bin/python3");
    return {};
}

struct AccessibleNode {
    QString role;
    QString name;
    QString description;
    QStringList states;
    QStringList actions;
    // Relation type ("labelled by", …) to the paths of its targets.
    QHash<QString, QStringList> relations;
    QString path;
    // Table-like nodes: the column headers the table interface gives.
    std::optional<QStringList> columnHeaders;
    int parent = -1;
    QList<int> children;

    [[nodiscard]] bool has(QStringView state) const { return states.contains(state); }
    [[nodiscard]] bool hasAction(const QStringList &wanted) const
    {
        for (const QString &action : actions) {
            if (wanted.contains(action, Qt::CaseInsensitive))
                return true;
        }
        return false;
    }
};

// The dump, flattened: node 0 is the application, its children the top-level windows.
class AccessibleTree {
public:
    [[nodiscard]] static std::optional<AccessibleTree> fromJson(const QByteArray &json)
    {
        const QJsonDocument document = QJsonDocument::fromJson(json);
        if (!document.isObject())
            return std::nullopt;
        AccessibleTree tree;
        tree.add(document.object(), -1);
        return tree;
    }

    [[nodiscard]] const QList<AccessibleNode> &nodes() const { return m_nodes; }
    [[nodiscard]] const AccessibleNode &node(int index) const { return m_nodes[index]; }

    // The top-level window a node lies in, or -1 for the application itself.
    [[nodiscard]] int windowOf(int index) const
    {
        while (index > 0 && m_nodes[index].parent > 0)
            index = m_nodes[index].parent;
        return index > 0 ? index : -1;
    }

    // Nodes a screen reader offers: showing, and inside showing ancestors.
    [[nodiscard]] QList<int> showing() const
    {
        QList<int> out;
        for (int i = 1; i < m_nodes.size(); ++i) {
            bool shown = true;
            for (int at = i; at > 0 && shown; at = m_nodes[at].parent)
                shown = m_nodes[at].has(u"showing");
            if (shown)
                out.append(i);
        }
        return out;
    }

    [[nodiscard]] std::optional<int> byPath(const QString &path) const
    {
        const int index = m_byPath.value(path, -1);
        return index < 0 ? std::nullopt : std::optional<int>(index);
    }

    // The names of the node's labels (its labelled-by relation), joined.
    [[nodiscard]] QString labels(int index) const
    {
        QStringList names;
        for (const QString &target : m_nodes[index].relations.value(QStringLiteral("labelled by"))) {
            if (const auto label = byPath(target); label && !m_nodes[*label].name.trimmed().isEmpty())
                names.append(m_nodes[*label].name);
        }
        return names.join(u' ');
    }

    // The name a screen reader says for the node: its own, or its labels' names.
    [[nodiscard]] QString spokenName(int index) const
    {
        const AccessibleNode &n = m_nodes[index];
        return n.name.trimmed().isEmpty() ? labels(index) : n.name;
    }

    // "frame 'title' > push button 'OK'": where a node is, for the messages of failed checks. An
    // unnamed node is told by the named sibling before it (or before its parent), as the eye finds it.
    [[nodiscard]] QString describe(int index) const
    {
        QStringList steps;
        for (int at = index; at > 0; at = m_nodes[at].parent)
            steps.prepend(QStringLiteral("%1 '%2'").arg(m_nodes[at].role, m_nodes[at].name));
        QString out = steps.join(QStringLiteral(" > "));
        if (!m_nodes[index].name.isEmpty())
            return out;
        for (int node = index; m_nodes[node].parent > 0; node = m_nodes[node].parent) {
            const QList<int> &siblings = m_nodes[m_nodes[node].parent].children;
            for (qsizetype at = siblings.indexOf(node) - 1; at >= 0; --at) {
                const AccessibleNode &before = m_nodes[siblings[at]];
                if (!before.name.trimmed().isEmpty())
                    return out + QStringLiteral(" (after %1 '%2')").arg(before.role, before.name);
            }
        }
        return out;
    }

private:
    void add(const QJsonObject &object, int parent)
    {
        AccessibleNode n;
        n.role = object.value(u"role").toString();
        n.name = object.value(u"name").toString();
        n.description = object.value(u"description").toString();
        n.path = object.value(u"path").toString();
        for (const QJsonValue &state : object.value(u"states").toArray())
            n.states.append(state.toString());
        for (const QJsonValue &action : object.value(u"actions").toArray())
            n.actions.append(action.toString());
        const QJsonObject relations = object.value(u"relations").toObject();
        for (auto it = relations.begin(); it != relations.end(); ++it) {
            for (const QJsonValue &target : it.value().toArray())
                n.relations[it.key()].append(target.toString());
        }
        if (const QJsonValue table = object.value(u"table"); table.isObject()) {
            QStringList headers;
            for (const QJsonValue &header : table.toObject().value(u"headers").toArray())
                headers.append(header.toString());
            n.columnHeaders = headers;
        }
        n.parent = parent;
        const int index = int(m_nodes.size());
        m_nodes.append(n);
        m_byPath.insert(n.path, index);
        if (parent >= 0)
            m_nodes[parent].children.append(index);
        for (const QJsonValue &child : object.value(u"children").toArray())
            add(child.toObject(), index);
    }

    QList<AccessibleNode> m_nodes;
    QHash<QString, int> m_byPath;
};

// One run of the reader on this process.
struct AtspiReaderRun {
    QByteArray output;
    // Empty when the reader did its work.
    QString error;
};

// Runs atspitree.py with `arguments` after the command and this process's id, and waits for it
// with the event loop running, so that this process answers the reader's questions meanwhile.
inline AtspiReaderRun runAtspiReader(const QString &script, const QString &command, const QStringList &arguments = {})
{
    QProcess reader;
    QSignalSpy finished(&reader, &QProcess::finished);
    startBoundToTest(reader, debianPython(),
        QStringList { script, command, QString::number(QCoreApplication::applicationPid()) } + arguments);
    // Generous: a loaded two-core machine answers hundreds of questions slowly.
    if (!reader.waitForStarted() || (reader.state() != QProcess::NotRunning && !finished.wait(120000))) {
        stopProcess(reader);
        return { {}, QStringLiteral("the AT-SPI reader did not finish: ") + reader.errorString() };
    }
    const QByteArray errors = reader.readAllStandardError();
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        return { {}, QStringLiteral("the AT-SPI reader failed: ") + QString::fromUtf8(errors) };
    return { reader.readAllStandardOutput(), {} };
}

} // namespace velmora::test
