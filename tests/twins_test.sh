#!/bin/bash
# The editor and the game share no code, so each holds a folder twin/ of
# files that are word for word the same in both programs. This compares two
# such folders whole: the same file names, and the same lines in each file,
# so a fix made in one copy belongs in both, and a file cannot be a twin in
# one program only. A line may differ on purpose when it says so in a
# comment holding "differs in each program"; such lines are left out of the
# comparison.
#
# usage: twins_test.sh EDITOR_TWIN_FOLDER GAME_TWIN_FOLDER
set -u
marker='differs in each program'
if [ $# -ne 2 ] || [ ! -d "$1" ] || [ ! -d "$2" ]; then
    echo "usage: $0 EDITOR_TWIN_FOLDER GAME_TWIN_FOLDER (both must exist)" >&2
    exit 2
fi
status=0
if ! diff <(cd "$1" && find . -type f | sed "s|^\./||" | sort) <(cd "$2" && find . -type f | sed "s|^\./||" | sort) >/dev/null; then
    echo "$1 and $2 do not hold the same files:" >&2
    diff --label "$1" --label "$2" <(cd "$1" && find . -type f | sed "s|^\./||" | sort) <(cd "$2" && find . -type f | sed "s|^\./||" | sort) >&2
    status=1
fi
while IFS= read -r name; do
    [ -f "$2/$name" ] || continue
    if ! diff -u --label "$1/$name" --label "$2/$name" \
            <(grep -vF "$marker" "$1/$name") <(grep -vF "$marker" "$2/$name"); then
        echo "$1/$name and $2/$name have drifted apart: make the change in both copies." >&2
        status=1
    fi
done < <(cd "$1" && find . -type f | sed "s|^\./||" | sort)
exit $status
