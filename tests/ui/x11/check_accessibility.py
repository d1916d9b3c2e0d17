"""The window as a screen reader finds it on the AT-SPI bus.

Started by check-accessibility.sh with the program running on the same
display and bus. Prints one line per fault and exits 1 when there is any.
"""
import sys
import time

import pyatspi

faults = []


def fault(text):
    faults.append(text)
    print("FAIL: " + text)


def find_application():
    # The program registers on the bus once its window is shown.
    for _ in range(200):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == "Tavlock":
                for window in app:
                    if window is not None and window.name == "Tavlock_test":
                        return app
        time.sleep(0.1)
    return None


def nodes(node, depth=0):
    yield node, depth
    for child in node:
        if child is not None:
            yield from nodes(child, depth + 1)


class Box:
    """What a screen reader is to find of one text box at start."""

    def __init__(self, label, editable, multi_line, text):
        self.label = label            # the label's text, None for a box without one
        self.editable = editable      # the user may change the text
        self.multi_line = multi_line
        self.text = text              # a line break reads as one "\n"


BOXES = {
    "Pre-key": Box("PreKey :", True, False, ""),
    "Key": Box("Key :", True, False, "mintgrove"),
    "Source text": Box(None, True, True, "Source Text\n"),
    "Cipher text": Box(None, True, True, "Cipher Input/Output area\n"),
    "Deciphered text": Box(None, True, True, "Decrypted output\n"),
    "Pre-key alphabet": Box("PreKey Alphabet :", False, False, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
    "Cipher alphabets utilized": Box("Cipher Alphabets Utilized:", False, True, ""),
}


def relations(node):
    """Each relation of the node as (type, [target names])."""
    return [(relation.getRelationType(),
             [relation.getTarget(i).name for i in range(relation.getNTargets())])
            for relation in node.getRelationSet()]


def check_box(name, box, want):
    # Labelled by its label, by that relation alone, and with no children.
    labelled = [(pyatspi.RELATION_LABELLED_BY, [want.label])] if want.label else []
    if relations(box) != labelled:
        fault(f"{name!r} has the relations {relations(box)}, not {labelled}")
    if box.childCount:
        fault(f"{name!r} has {box.childCount} children")
    shown = box.queryText().getText(0, -1)
    if shown != want.text:
        fault(f"{name!r} reads {shown!r}, not {want.text!r}")
    # Editing offered where the user may edit, and only there; several lines
    # where the box holds them.
    state = box.getState()
    rows = [
        ("editable", state.contains(pyatspi.STATE_EDITABLE), want.editable),
        ("read-only", state.contains(pyatspi.STATE_READ_ONLY), not want.editable),
        ("offering editing", "EditableText" in box.get_interfaces(), want.editable),
        ("multi-line", state.contains(pyatspi.STATE_MULTI_LINE), want.multi_line),
    ]
    for what, actual, expected in rows:
        if actual != expected:
            fault(f"{name!r} is {'' if actual else 'not '}{what}")
    # The whole text is one run without attributes, wherever it is asked.
    end = len(want.text)
    for offset in sorted({0, end // 2, max(end - 1, 0)}):
        for run in (box.queryText().getAttributeRun(offset, False),
                    box.queryText().getAttributes(offset)):
            if list(run[1:]) != [0, end] or run[0]:
                fault(f"{name!r}: the attributes at {offset} are {run}, not none from 0 to {end}")


def check_ranges(name, text, content):
    n = len(content)
    rows = [
        ((2, 5), content[2:5]),
        ((0, n), content),
        ((3, 3), ""),
        ((5, 2), ""),          # reversed: nothing
        ((n, 2), ""),
        ((-3, 4), content[:4]),
        ((n - 2, n + 10), content[-2:]),
        ((n, n + 3), ""),
    ]
    for (start, end), expected in rows:
        actual = text.getText(start, end)
        if actual != expected:
            fault(f"{name!r}: the text from {start} to {end} is {actual!r}, not {expected!r}")


def check_selection(name, text, content):
    def selected():
        return text.getNSelections(), text.getSelection(0), text.getSelection(1)

    rows = [
        # what is done, the count, the first selection, the range of a second
        ("at start", lambda: None, 0, (0, 0)),
        ("selecting 2 to 5", lambda: text.addSelection(2, 5), 1, (2, 5)),
        ("selecting from 6 back to 1", lambda: text.setSelection(0, 6, 1), 1, (1, 6)),
        ("selecting past the end", lambda: text.setSelection(0, 3, len(content) + 5),
         1, (3, len(content))),
        ("removing the selection", lambda: text.removeSelection(0), 0, (0, 0)),
    ]
    for what, act, count, first in rows:
        act()
        actual = selected()
        if actual != (count, first, (0, 0)):
            fault(f"{name!r} {what}: {actual[0]} selections, {actual[1]} and {actual[2]}, "
                  f"not {count}, {first} and (0, 0)")
    text.setSelection(0, 2, 5)
    start, end = text.getSelection(0)
    if text.getText(start, end) != content[2:5]:
        fault(f"{name!r}: the selection reads {text.getText(start, end)!r}")
    text.removeSelection(0)


def check_character_extents(name, box):
    text = box.queryText()
    n = text.characterCount
    x, y, width, height = box.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    for offset in sorted({0, n - 1}) if n else []:
        cx, cy, cw, ch = text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
        inside = x <= cx and cx + cw <= x + width and y <= cy and cy + ch <= y + height
        if cw <= 0 or ch <= 0 or not inside:
            fault(f"{name!r}: character {offset} at {(cx, cy, cw, ch)}, "
                  f"not within the box at {(x, y, width, height)}")
    # Past either end there is no character, and no rectangle.
    for offset in (n, n + 1, -1):
        extents = tuple(text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS))
        if extents != (0, 0, 0, 0):
            fault(f"{name!r}: a rectangle {extents} for offset {offset} of {n}")


def check_editing(name, box, content):
    edit = box.queryEditableText()
    edit.insertText(2, "xy", 2)
    after = box.queryText().getText(0, -1)
    if after != content[:2] + "xy" + content[2:]:
        fault(f"{name!r} reads {after!r} after inserting 'xy' at 2")
    edit.deleteText(2, 4)
    after = box.queryText().getText(0, -1)
    if after != content:
        fault(f"{name!r} reads {after!r} after deleting it again")


def check_labels(everything):
    # Each label is the label of its box, by that relation alone.
    label_for = {want.label: name for name, want in BOXES.items() if want.label}
    for node, _ in everything:
        if node.getRole() == pyatspi.ROLE_LABEL and node.name in label_for:
            expected = [(pyatspi.RELATION_LABEL_FOR, [label_for[node.name]])]
            if relations(node) != expected:
                fault(f"the label {node.name!r} has the relations {relations(node)}")


def main():
    app = find_application()
    if app is None:
        print("FAIL: no window \"Tavlock_test\" of an application \"Tavlock\" on the bus")
        return 1
    everything = list(nodes(app))
    for node, depth in everything:
        print("  " * depth + f"{node.getRoleName()} {node.name!r}")

    # Only the window itself is a window frame.
    frames = [node for node, _ in everything if node.getRole() == pyatspi.ROLE_FRAME]
    if [node.name for node in frames] != ["Tavlock_test"]:
        fault(f"window frames: {[node.name for node in frames]}, not only 'Tavlock_test'")

    # Each label is named by its visible text.
    labels = sorted(node.name for node, _ in everything
                    if node.getRole() == pyatspi.ROLE_LABEL and node.name)
    expected = sorted(["PreKey :", "Key :", "PreKey Alphabet :", "Cipher Alphabets Utilized:"])
    if labels != expected:
        fault(f"labels named {labels}, not {expected}")

    boxes = {node.name: node for node, _ in everything if node.getRole() == pyatspi.ROLE_TEXT}
    for name in BOXES:
        if name not in boxes:
            fault(f"no text box named {name!r}")
    present = {name: boxes[name] for name in BOXES if name in boxes}
    for name, box in present.items():
        check_box(name, box, BOXES[name])
    for name, box in present.items():
        check_ranges(name, box.queryText(), BOXES[name].text)
        check_character_extents(name, box)
        # Selecting needs characters to select.
        if BOXES[name].text:
            check_selection(name, box.queryText(), BOXES[name].text)
    for name in ("Key", "Source text"):
        if name in present:
            check_editing(name, present[name], BOXES[name].text)
    check_labels(everything)

    # No scroll bar, and no menu entry a person cannot see.
    for node, _ in everything:
        if node.getRole() == pyatspi.ROLE_SCROLL_BAR:
            fault(f"a scroll bar under {node.parent.parent.name!r}")
        if node.getRole() in (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM) and not node.name:
            fault(f"a menu item without a name in {node.parent.parent.name!r}")
    file_menu = [node for node, _ in everything
                 if node.getRole() == pyatspi.ROLE_MENU_ITEM and node.name == "File"]
    if file_menu:
        entries = [child.name or child.getRoleName() for child in file_menu[0][0]]
        expected = ["New", "Open", "Close", "separator", "Save", "Save As...", "Save All",
                    "separator", "Properties", "separator", "Page Setup...", "Print Preview",
                    "Print...", "separator", "Send...", "separator", "Exit"]
        if entries != expected:
            fault(f"the File menu lists {entries}")
    else:
        fault("no File menu")

    print(f"{len(everything)} accessible objects, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
