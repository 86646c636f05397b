#!/usr/bin/python3
"""Asks the X window with the given title to close, as a window manager's
close button does (a WM_DELETE_WINDOW message). Exit 1 when no such window."""
import sys

from Xlib import X, display, protocol


def find(window, title):
    if window.get_wm_name() == title:
        return window
    for child in window.query_tree().children:
        found = find(child, title)
        if found:
            return found
    return None


def main():
    screen = display.Display()
    window = find(screen.screen().root, sys.argv[1])
    if not window:
        return 1
    protocols = screen.intern_atom("WM_PROTOCOLS")
    delete = screen.intern_atom("WM_DELETE_WINDOW")
    message = protocol.event.ClientMessage(window=window, client_type=protocols,
                                           data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(message)
    screen.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
