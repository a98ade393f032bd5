"""What a screen reader finds of one running application, through AT-SPI (python3-pyatspi).

  atspitree.py dump PID            the application's whole tree as JSON on stdout
  atspitree.py press PID NAME      runs the press action of the showing push button named NAME

Each node of the dump: role, name, description, states, actions, relations (type -> target
paths), path (the node's own, for relations to point at), children; table-like nodes add
"table": the column count and the headers' names as the table interface gives them. The
application is looked for until it appears (Qt registers it shortly after it starts).
Exit status 0, or 1 with the reason on stderr.
"""

import json
import sys
import time

import pyatspi

TIMEOUT_SECONDS = 60


def find_application(pid):
    deadline = time.monotonic() + TIMEOUT_SECONDS
    while True:
        seen = []
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
                seen.append("%s (%d)" % (app.name, app.get_process_id()))
            except Exception as error:  # an application that went away while being asked
                seen.append(str(error))
        if time.monotonic() > deadline:
            raise RuntimeError("no application with process id %d on the AT-SPI bus, only: %s" % (pid, seen))
        time.sleep(0.1)


def path_of(node):
    return node.path


def state_names(node):
    return sorted(pyatspi.stateToString(s) for s in node.getState().getStates())


def action_names(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def relations(node):
    out = {}
    for relation in node.getRelationSet():
        kind = pyatspi.relationToString(relation.getRelationType())
        targets = [relation.getTarget(i) for i in range(relation.getNTargets())]
        out.setdefault(kind, []).extend(path_of(t) for t in targets if t is not None)
    return out


def table(node):
    try:
        t = node.queryTable()
    except NotImplementedError:
        return None
    headers = []
    for column in range(t.nColumns):
        header = t.getColumnHeader(column)
        headers.append(header.name if header is not None else t.getColumnDescription(column))
    return {"columns": t.nColumns, "rows": t.nRows, "headers": headers}


def dump(node, depth=0):
    entry = {
        "role": node.getRoleName(),
        "name": node.name or "",
        "description": node.description or "",
        "states": state_names(node),
        "actions": action_names(node),
        "relations": relations(node),
        "path": path_of(node),
    }
    found = table(node)
    if found is not None:
        entry["table"] = found
    # A loop in a broken tree must not run forever.
    if depth < 64:
        entry["children"] = [dump(child, depth + 1) for child in node if child is not None]
    return entry


def showing_nodes(node, depth=0):
    if depth > 64:
        return
    yield node
    for child in node:
        if child is not None and child.getState().contains(pyatspi.STATE_SHOWING):
            yield from showing_nodes(child, depth + 1)


def press(app, name):
    for node in showing_nodes(app):
        if node.getRole() != pyatspi.ROLE_PUSH_BUTTON or node.name != name:
            continue
        names = [n.lower() for n in action_names(node)]
        for wanted in ("press", "click"):
            if wanted in names:
                return node.queryAction().doAction(names.index(wanted))
        raise RuntimeError("the button %r has no press action: %r" % (name, names))
    raise RuntimeError("no showing push button named %r" % name)


def main(argv):
    if len(argv) < 3 or argv[1] not in ("dump", "press") or (argv[1] == "press") != (len(argv) == 4):
        sys.stderr.write(__doc__)
        return 2
    try:
        app = find_application(int(argv[2]))
        if argv[1] == "dump":
            json.dump(dump(app), sys.stdout, ensure_ascii=False)
        elif not press(app, argv[3]):
            raise RuntimeError("the press action of %r reported failure" % argv[3])
    except Exception as error:  # every failure is told, never a traceback alone
        sys.stderr.write("atspitree: %s\n" % error)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
