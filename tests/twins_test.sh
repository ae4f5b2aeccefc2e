#!/bin/bash
# The editor and the game share no code, so a few files exist once in each
# program, word for word the same. This compares one such pair and fails
# when they have drifted apart: a fix made in one copy belongs in both.
# A line may differ on purpose when it says so in a comment holding
# "differs in each program"; such lines are left out of the comparison.
#
# usage: twins_test.sh EDITOR_FILE GAME_FILE
set -u
marker='differs in each program'
if [ $# -ne 2 ] || [ ! -f "$1" ] || [ ! -f "$2" ]; then
    echo "usage: $0 EDITOR_FILE GAME_FILE (both must exist)" >&2
    exit 2
fi
if diff -u --label "$1" --label "$2" <(grep -vF "$marker" "$1") <(grep -vF "$marker" "$2"); then
    exit 0
fi
echo "$1 and $2 have drifted apart: make the change in both copies." >&2
exit 1
