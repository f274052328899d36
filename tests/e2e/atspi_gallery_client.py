#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# A screen reader's view of the gallery over AT-SPI: Tab from the button to a wheel, another
# window and back, a key press, Component.grabFocus, a label that names a wheel, and a drag
# that pauses before its release. Every focus, state and value event of the gallery is
# logged and printed per step. Run by gallery_a11y_e2e.sh inside its D-Bus session, with
# MIRX_GALLERY_WINDOW and MIRX_OTHER_WINDOW the X windows to switch between; needs the system
# python (python3-pyatspi). Exit code 0 when every check held.
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

import pyatspi  # noqa: E402
import atspi_support  # noqa: E402
from atspi_support import check, pump, wait_for  # noqa: E402

events = []
KINDS = ["focus:", "object:state-changed:focused", "object:property-change:accessible-value",
         "object:property-change:accessible-name", "window:activate", "window:deactivate"]



def label_of(acc):
    try:
        return "%s '%s'" % (acc.getRoleName(), acc.name)
    except GLib.Error:
        return "?"


def on_event(e):
    try:
        app = e.source.getApplication()
        if app is None or app.name != GALLERY_APP:
            return
    except GLib.Error:
        return
    detail = ""
    if e.type.startswith("object:state-changed"):
        detail = " %d" % e.detail1
    elif e.type.endswith("accessible-value"):
        try:
            detail = " %g" % e.source.queryValue().currentValue
        except (GLib.Error, NotImplementedError):
            pass
    events.append((e.type, label_of(e.source), detail))


def step(title):
    """Prints and returns the events logged since the last step."""
    pump(0.4)
    got = list(events)
    events.clear()
    print("--- events: " + title, flush=True)
    for t, who, detail in got:
        print("  %s %s%s" % (t, who, detail), flush=True)
    return got


def focused_ones(form):
    form.clear_cache()
    out = []
    if form.getState().contains(pyatspi.STATE_FOCUSED):
        out.append(label_of(form))
    for i in range(form.childCount):
        c = form[i]
        if c.getState().contains(pyatspi.STATE_FOCUSED):
            out.append(label_of(c))
    return out


def child(form, role, name):
    form.clear_cache()
    for i in range(form.childCount):
        c = form[i]
        if c.getRoleName() == role and c.name == name:
            return c
    return None


def focus_events(got):
    return [who for t, who, _ in got if t.startswith("focus:")]


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


GALLERY_APP = None


def main():
    global GALLERY_APP
    window = os.environ["MIRX_GALLERY_WINDOW"]
    other = os.environ["MIRX_OTHER_WINDOW"]
    desktop = pyatspi.Registry.getDesktop(0)
    form = None

    def find():
        nonlocal form
        for app in desktop:
            for i in range(app.childCount if app else 0):
                if app[i] is not None and app[i].name == "Gallery":
                    form = app[i]
                    return True
        return False

    wait_for(find, 15.0)
    check(form is not None, "the gallery is on the accessibility bus")
    if form is None:
        return 1
    GALLERY_APP = form.getApplication().name
    form.getApplication().set_cache_mask(Atspi.Cache.NONE)
    for kind in KINDS:
        pyatspi.Registry.registerEventListener(on_event, kind)
    pump(0.5)
    events.clear()

    h = "slider 'Horizontal wheel'"
    v = "slider 'Vertical wheel'"
    check(focused_ones(form) == ["push button 'reset'"], "the reset button alone is focused")

    xdotool("key", "Tab")
    got = step("Tab from the button to the horizontal wheel")
    check(focus_events(got) == [h], "Tab tells of the wheel alone: %s" % focus_events(got))
    check(not any(who.startswith("frame") for t, who, _ in got if "focus" in t),
          "no focus event or focused state for the frame")
    check(focused_ones(form) == [h], "the wheel alone is focused: %s" % focused_ones(form))

    xdotool("windowfocus", "--sync", other)
    step("another window takes the focus")
    xdotool("windowfocus", "--sync", window)
    got = step("the gallery is active again")
    check(focus_events(got) == [h], "coming back tells of the wheel: %s" % focus_events(got))
    check(focused_ones(form) == [h], "the wheel alone is focused again")

    xdotool("key", "Right")
    got = step("a key press (Right)")
    check(any(t.endswith("accessible-value") and who == h for t, who, _ in got),
          "the key's new value is told")

    wheel_v = child(form, "slider", "Vertical wheel")
    ok = wheel_v.queryComponent().grabFocus()
    got = step("Component.grabFocus on the vertical wheel")
    check(ok, "grabFocus returns true")
    check(wait_for(lambda: focused_ones(form) == [v]), "grabFocus moved the focus to it")
    check(focus_events(got) == [v], "the move is told: %s" % focus_events(got))

    wheel_h = child(form, "slider", "Horizontal wheel")
    rel = {r.getRelationType(): [r.getTarget(i) for i in range(r.getNTargets())]
           for r in wheel_h.getRelationSet()}
    by = [label_of(t) for t in rel.get(pyatspi.RELATION_LABELLED_BY, [])]
    check(by == ["label 'Horizontal'"], "the horizontal wheel is labelled by its label: %s" % by)
    label = child(form, "label", "Horizontal")
    rel = {r.getRelationType(): [r.getTarget(i) for i in range(r.getNTargets())]
           for r in label.getRelationSet()} if label else {}
    for_ = [label_of(t) for t in rel.get(pyatspi.RELATION_LABEL_FOR, [])]
    check(for_ == [h], "the label is the label for the wheel: %s" % for_)
    xdotool("key", "alt+h")
    got = step("Alt+H, the label's accelerator")
    check(wait_for(lambda: focused_ones(form) == [h]), "Alt+H focuses the horizontal wheel")

    # A drag on the vertical wheel that stops, button held, on a value held back.
    x, y, w, hh = (lambda e: (e.x, e.y, e.width, e.height))(
        wheel_v.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
    cx, cy = x + w // 2, y + hh - 20
    xdotool("mousemove", str(cx), str(cy), "mousedown", "1")
    pump(0.2)
    events.clear()
    for i in range(1, 26):
        xdotool("mousemove", str(cx), str(cy - i))
    reached = wheel_v.queryValue().currentValue
    got = step("a drag of 25 pixels, then the pointer stays with the button down")
    values = [float(d) for t, who, d in got if t.endswith("accessible-value") and who == v]
    check(values and values[-1] == reached,
          "the value it stands at (%g) is told before the release: %s" % (reached, values))
    xdotool("mouseup", "1")
    got = step("the release")
    for kind in KINDS:
        pyatspi.Registry.deregisterEventListener(on_event, kind)
    return 0 if atspi_support.failures == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
