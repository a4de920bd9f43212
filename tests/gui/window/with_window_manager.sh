#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# with_window_manager.sh COMMAND...: runs COMMAND on the display of DISPLAY with openbox
# framing its windows, once openbox has announced itself on the root window; ends openbox
# afterwards and exits with COMMAND's status.
openbox --sm-disable &
manager=$!
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  if ! kill -0 "$manager" 2>/dev/null; then
    echo "with_window_manager.sh: openbox did not start" >&2
    exit 1
  fi
  sleep 0.1
done
"$@"
status=$?
kill "$manager"
wait "$manager" 2>/dev/null
exit "$status"
