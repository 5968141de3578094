#!/bin/sh
# Runs a test program on a display: the one there is, or else a virtual
# screen of its own for as long as the program runs (without Xvfb the
# program runs as it is and skips what needs a display).
if [ -n "$DISPLAY" ] || ! command -v Xvfb >/dev/null 2>&1; then exec "$@"; fi
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>/dev/null &
server=$!
i=0
while [ ! -s "$dir/display" ] && [ $i -lt 200 ]; do
  sleep 0.05
  i=$((i + 1))
done
DISPLAY=:$(cat "$dir/display") "$@"
status=$?
kill $server 2>/dev/null
wait $server 2>/dev/null
rm -rf "$dir"
exit $status
