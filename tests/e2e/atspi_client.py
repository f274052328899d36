#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# A screen reader's view of the demo over AT-SPI: prints the tree after "create1" and after
# "create2", drags wheel 1 by 25 pixels with xdotool and sets its value, checking what a
# reader hears and reads. Run by a11y_e2e.sh inside its D-Bus session; needs the system
# python (python3-pyatspi). Exit code 0 when every check held.
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

import pyatspi  # noqa: E402
import atspi_support  # noqa: E402
from atspi_support import check, pump, wait_for  # noqa: E402

value_events = []



def find_form():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        for i in range(app.childCount):
            w = app[i]
            if w is not None and w.name == "Form1":
                return app, w
    return None, None


def children(acc):
    acc.clear_cache()
    return [acc[i] for i in range(acc.childCount)]


def extents(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def describe(acc):
    acc.clear_cache()
    line = "%s '%s'" % (acc.getRoleName(), acc.name)
    if acc.getRoleName() != "application":
        line += " at (%d, %d) %d x %d" % extents(acc)
    try:
        v = acc.queryValue()
        line += " value %g of %g..%g step %g" % (
            v.currentValue, v.minimumValue, v.maximumValue, v.minimumIncrement)
    except NotImplementedError:
        pass
    try:
        t = acc.queryText()
        line += " text '%s'" % t.getText(0, -1)
    except NotImplementedError:
        pass
    states = acc.getState()
    flags = [name for name, s in (("showing", pyatspi.STATE_SHOWING),
                                  ("enabled", pyatspi.STATE_ENABLED),
                                  ("focusable", pyatspi.STATE_FOCUSABLE),
                                  ("focused", pyatspi.STATE_FOCUSED)) if states.contains(s)]
    return line + " [" + ", ".join(flags) + "]"


def print_tree(acc, depth=0):
    print("  " * depth + describe(acc), flush=True)
    for c in children(acc):
        print_tree(c, depth + 1)


def by_role(form, role):
    return [c for c in children(form) if c.getRoleName() == role]


def press(form, caption):
    for b in by_role(form, "push button"):
        if b.name == caption:
            b.queryAction().doAction(0)
            return
    raise RuntimeError("no button " + caption)


def on_value(event):
    value_events.append((event.source.getRoleName(), event.type))


def main():
    app, form = None, None
    wait_for(lambda: find_form()[1] is not None, 15.0)
    app, form = find_form()
    check(form is not None, "the demo's window is on the accessibility bus")
    if form is None:
        return 1
    # Every read goes to the program: nothing is served from the client's cache.
    app.set_cache_mask(Atspi.Cache.NONE)

    press(form, "create1")
    check(wait_for(lambda: len(by_role(form, "slider")) == 1),
          "after create1 the form holds one slider")
    labels = by_role(form, "label")
    check([l.name for l in labels] == ["Label1", "Label2", "button 1 created"],
          "the labels read Label1, Label2 and 'button 1 created'")
    msglabel = labels[2] if len(labels) == 3 else None
    check(msglabel is not None and msglabel.queryText().getText(0, -1) == "button 1 created",
          "msglabel's text reads 'button 1 created'")
    slider = by_role(form, "slider")[0]
    v = slider.queryValue()
    check((v.minimumValue, v.maximumValue, v.currentValue, v.minimumIncrement) == (0, 100, 0, 1),
          "the slider runs from 0 to 100 in steps of 1 and stands at 0")
    frame = extents(form)
    check(extents(slider) == (frame[0] + 100, frame[1] + 10, 300, 100),
          "the slider lies at the wheel's place on the screen")
    print("--- the tree after create1", flush=True)
    print_tree(app)

    press(form, "create2")
    check(wait_for(lambda: len(by_role(form, "slider")) == 2), "after create2 two sliders")
    print("--- the tree after create2", flush=True)
    print_tree(app)

    # A drag of 25 pixels to the right, in one-pixel steps, as a hand would make it.
    pyatspi.Registry.registerEventListener(on_value, "object:property-change:accessible-value")
    pump(0.5)
    x, y = extents(slider)[0] + 50, extents(slider)[1] + 10
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "mousedown", "1"], check=True)
    time.sleep(0.1)
    for i in range(1, 26):
        subprocess.run(["xdotool", "mousemove", str(x + i), str(y)], check=True)
    time.sleep(0.1)
    subprocess.run(["xdotool", "mouseup", "1"], check=True)
    check(wait_for(lambda: slider.queryValue().currentValue == 2),
          "after a drag of 25 pixels the slider's value is 2")
    check(wait_for(lambda: ("slider", "object:property-change:accessible-value") in value_events),
          "the drag raised a value-changed event of the slider")
    label1 = by_role(form, "label")[0]
    check(label1.name == "2", "Label1 reads 2")

    # Setting the value as a screen reader does turns the wheel; the demo shows it.
    slider.queryValue().currentValue = 7
    check(wait_for(lambda: by_role(form, "label")[0].name == "7"), "setting 7 makes Label1 read 7")
    check(slider.queryValue().currentValue == 7, "the slider's value is 7")
    pyatspi.Registry.deregisterEventListener(on_value, "object:property-change:accessible-value")
    return 0 if atspi_support.failures == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
