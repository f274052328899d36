# SPDX-License-Identifier: MIT
"""What the AT-SPI clients of the end-to-end tests share: the check that counts failures, and
letting AT-SPI deliver its events (they arrive through GLib) for a while or until a
condition holds."""
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402

failures = 0


def check(ok, what):
    global failures
    print(("ok: " if ok else "FAIL: ") + what, flush=True)
    if not ok:
        failures += 1


def pump(seconds):
    """Lets AT-SPI deliver what is pending for a while."""
    ctx = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not ctx.iteration(False):
            time.sleep(0.01)


def wait_for(predicate, seconds=5.0):
    """Pumps until predicate() holds or seconds have passed; True when it held."""
    end = time.monotonic() + seconds
    while True:
        try:
            if predicate():
                return True
        except GLib.Error:
            pass
        if time.monotonic() >= end:
            return False
        pump(0.1)
