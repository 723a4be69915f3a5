#!/usr/bin/env python3
# Prints, as JSON, what assistive technology reads of the running program through AT-SPI: each
# object's role, name and text, its label relations, and for a table its size and cells.
# Run with the Python that has Debian's python3-pyatspi, on the accessibility bus of the
# D-Bus session in the environment.
#
#   atspi_tree.py APPLICATION-NAME    (exit 3: no such application on the bus yet)
import json
import sys

sys.dont_write_bytecode = True
import pyatspi  # noqa: E402


def text_of(obj):
    try:
        text = obj.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, -1)


def relations_of(obj):
    found = []
    for relation in obj.getRelationSet():
        kind = relation.getRelationType()
        targets = [relation.getTarget(i) for i in range(relation.getNTargets())]
        found.append({"type": pyatspi.relationToString(kind) if hasattr(pyatspi, "relationToString")
                      else str(kind), "targets": [t.name for t in targets if t is not None]})
    return found


def table_of(obj):
    try:
        table = obj.queryTable()
    except NotImplementedError:
        return None
    rows, columns = table.nRows, table.nColumns
    cells = [[table.getAccessibleAt(r, c).name for c in range(columns)] for r in range(rows)]
    return {"rows": rows, "columns": columns, "cells": cells,
            "cell_rows": [table.getRowAtIndex(i) for i in range(obj.childCount)]}


def node(obj):
    states = obj.getState()
    # No description is read: the board gives its own only until it has been heard once.
    out = {"role": obj.getRoleName(), "name": obj.name,
           "showing": states.contains(pyatspi.STATE_SHOWING),
           "visible": states.contains(pyatspi.STATE_VISIBLE),
           "active": states.contains(pyatspi.STATE_ACTIVE)}
    text = text_of(obj)
    if text is not None:
        out["text"] = text
    relations = relations_of(obj)
    if relations:
        out["relations"] = relations
    table = table_of(obj)
    if table is not None:
        out["table"] = table
        # Its cells are read through the table above.
        out["children"] = [obj.getChildAtIndex(i).name for i in range(obj.childCount)]
        return out
    out["children"] = [node(obj.getChildAtIndex(i)) for i in range(obj.childCount)]
    return out


def main():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == sys.argv[1]:
            print(json.dumps(node(app)))
            return
    sys.exit(3)


if __name__ == "__main__":
    main()
