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


def labelled_by(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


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

    # The boxes, each labelled by its label where it has one, none with children.
    boxes = {node.name: node for node, _ in everything if node.getRole() == pyatspi.ROLE_TEXT}
    want = {
        "Pre-key": ["PreKey :"],
        "Key": ["Key :"],
        "Pre-key alphabet": ["PreKey Alphabet :"],
        "Cipher alphabets utilized": ["Cipher Alphabets Utilized:"],
        "Source text": [],
        "Cipher text": [],
        "Deciphered text": [],
    }
    for name, label in want.items():
        box = boxes.get(name)
        if box is None:
            fault(f"no text box named {name!r}")
            continue
        if labelled_by(box) != label:
            fault(f"{name!r} is labelled by {labelled_by(box)}, not {label}")
        if box.childCount:
            fault(f"{name!r} has {box.childCount} children")
    # What the boxes hold reads through the text interface.
    texts = {"Key": "mintgrove", "Pre-key alphabet": "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
             "Source text": "Source Text\n"}
    for name, text in texts.items():
        if name in boxes:
            shown = boxes[name].queryText().getText(0, -1)
            if shown != text:
                fault(f"{name!r} reads {shown!r}, not {text!r}")
    if "Key" in boxes and not boxes["Key"].getState().contains(pyatspi.STATE_EDITABLE):
        fault("'Key' is not editable")
    if "Pre-key alphabet" in boxes and \
            boxes["Pre-key alphabet"].getState().contains(pyatspi.STATE_EDITABLE):
        fault("'Pre-key alphabet' is editable")
    # The boxes of several lines, and only they, say so.
    for name in ("Pre-key", "Key", "Pre-key alphabet"):
        if name in boxes and boxes[name].getState().contains(pyatspi.STATE_MULTI_LINE):
            fault(f"{name!r} is multi-line")
    for name in ("Source text", "Cipher text", "Deciphered text", "Cipher alphabets utilized"):
        if name in boxes and not boxes[name].getState().contains(pyatspi.STATE_MULTI_LINE):
            fault(f"{name!r} is not multi-line")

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
