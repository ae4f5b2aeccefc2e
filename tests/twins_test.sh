#!/bin/bash
# The editor and the game share no code, so a few files exist once in each
# program, word for word the same. This compares one such pair and fails
# when they have drifted apart: a fix made in one copy belongs in both.
#
# usage: twins_test.sh EDITOR_FILE GAME_FILE
set -u
if [ $# -ne 2 ] || [ ! -f "$1" ] || [ ! -f "$2" ]; then
    echo "usage: $0 EDITOR_FILE GAME_FILE (both must exist)" >&2
    exit 2
fi
if diff -u "$1" "$2"; then
    exit 0
fi
echo "$1 and $2 have drifted apart: make the change in both copies." >&2
exit 1
