"""Reads the running window as a screen reader does, through AT-SPI, and compares it with the
layout table: every control is found by its accessible name with the role of its kind, every
control that takes the focus has a name of its own, and every slider's accessible value is the
position its partner edit shows.

    accessible_names.py LAYOUT_NAMES_FILE

The window must already be running with Qt's accessibility on, on this session bus."""
import collections
import sys
import time

import pyatspi

APPLICATION = "quorin_gui_T9L53"
ROLES = {
    "group": {"grouping", "panel", "filler"},
    "label": {"label"},
    "slider": {"slider"},
    "edit": {"text", "entry", "password text"},
    "checkbox": {"check box"},
    "list": {"combo box"},
    "button": {"push button"},
}
FIND_SECONDS = 60


def read_layout(path):
    with open(path, encoding="utf-8") as layout:
        return [line.rstrip("\n").split("\t") for line in layout if line.strip()]


def find_application():
    deadline = time.monotonic() + FIND_SECONDS
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for application in desktop:
            if application is not None and application.name == APPLICATION:
                # The window's controls are built before it shows; wait for them too.
                if any(True for _ in walk(application)):
                    return application
        time.sleep(0.2)
    return None


def walk(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from walk(child)


def labels_of(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def read_name(node):
    """The name a screen reader says for the object: its labels' where it has any, else its own.
    Qt on Linux gives a drop-down list the name of its current entry: a list without a label
    has no name of its own."""
    labels = [name for name in labels_of(node) if name]
    if labels:
        return " ".join(labels)
    return "" if node.getRoleName() in ROLES["list"] else node.name


def controls_of(application):
    """Every object that takes the focus, but not a drop-down list's entries (named by their
    texts, which two lists may share)."""
    def visit(node):
        for child in node:
            if child is None:
                continue
            if child.getState().contains(pyatspi.STATE_FOCUSABLE):
                yield child
            if child.getRoleName() not in ROLES["list"]:
                yield from visit(child)
    return visit(application)


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def main():
    expected = read_layout(sys.argv[1])
    application = find_application()
    if application is None:
        print(f"{APPLICATION} does not show on the accessibility bus", file=sys.stderr)
        return 1
    found = collections.defaultdict(list)  # name -> objects
    for node in walk(application):
        name = read_name(node)
        if name:
            found[name].append(node)

    failures = []
    wanted = collections.Counter((kind, name) for kind, name, _ in expected)
    for (kind, name), count in wanted.items():
        matching = [n for n in found.get(name, []) if n.getRoleName() in ROLES[kind]]
        if len(matching) != count:
            roles = sorted({n.getRoleName() for n in found.get(name, [])})
            failures.append(f"{kind} '{name}': {len(matching)} found, {count} expected "
                            f"(roles under that name: {roles})")
    # Two controls under one name cannot be told apart, whatever the layout table says.
    focused = collections.defaultdict(list)  # name -> roles
    for node in controls_of(application):
        focused[read_name(node)].append(node.getRoleName())
    for name, roles in sorted(focused.items()):
        if not name:
            failures.append(f"{len(roles)} controls without a name: {sorted(roles)}")
        elif len(roles) > 1:
            failures.append(f"'{name}' names {len(roles)} controls: {sorted(roles)}")

    sliders = 0
    for kind, name, partner in expected:
        if kind != "slider" or not partner:
            continue
        slider = [n for n in found.get(name, []) if n.getRoleName() == "slider"]
        edit = [n for n in found.get(partner, []) if n.getRoleName() in ROLES["edit"]]
        if len(slider) != 1 or len(edit) != 1:
            continue  # already reported above
        value = slider[0].queryValue()
        shown = text_of(edit[0])
        try:
            position = int(shown, 16)
        except ValueError:
            failures.append(f"'{partner}' shows '{shown}', not a position")
            continue
        if value.currentValue != position:
            failures.append(f"slider '{name}': accessible value {value.currentValue}, "
                            f"position {position} ('{partner}' shows '{shown}')")
        if not value.minimumValue <= value.currentValue <= value.maximumValue:
            failures.append(f"slider '{name}': value {value.currentValue} outside "
                            f"{value.minimumValue}..{value.maximumValue}")
        sliders += 1

    for failure in failures:
        print(failure, file=sys.stderr)
    print(f"{len(expected)} controls by name, {sliders} slider values read through AT-SPI")
    if sliders == 0:
        print("no slider value was read", file=sys.stderr)
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
