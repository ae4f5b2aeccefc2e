# Each program titles its window "Tarrow" or "Plotwright" only once its level
# is loaded and its first frame is on screen, which is what every other
# end-to-end test waits for. Here loading is held up by a message about the
# level (there is no map.txt): the message box stays up until the test lets
# it go. Meanwhile the window is open but does not bear the title; once the
# box is gone, the title turns up, and Escape ends the program with status 0.
# The title is UTF-8, in _NET_WM_NAME as in WM_NAME, and the editor's stays
# within the 127 bytes the library keeps: a long folder name loses its
# start, never the unsaved mark or the tileset note.
source "$E2E_LIB"
e2e_setup
cd "$WORK/level"

# The window's _NET_WM_NAME, as UTF-8 text.
net_wm_name() {
    LC_ALL=C.UTF-8 xprop -id "$1" _NET_WM_NAME |
        sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}

# A message box that stays up while $WORK/hold exists.
cat > "$WORK/shim/xmessage" <<SHIM
#!/bin/sh
for a; do last="\$a"; done
printf '%s' "\$last" >> "$WORK/messages.log"
while [ -e "$WORK/hold" ]; do sleep 0.05; done
exit 0
SHIM

for program in "$TARROW Tarrow" "$PLOTWRIGHT Plotwright"; do
    read -r path title <<< "$program"
    rm -f map.txt
    : > "$WORK/messages.log"
    touch "$WORK/hold"
    e2e_launch "$path"
    end=$((SECONDS + E2E_DEADLINE))
    until [ -s "$WORK/messages.log" ]; do
        [ $SECONDS -lt $end ] || fail "$title: no message about the missing level"
        sleep 0.1
    done
    # xdotool's name search ignores case: it finds the window by its name
    # in either case.
    window=$(xdotool search --onlyvisible --name "^$title\$" 2> /dev/null | head -n1)
    [ -n "$window" ] || fail "$title: no window of that name while the message is up"
    name=$(xdotool getwindowname "$window")
    [ "$name" != "$title" ] || fail "$title: the window bears its title while the level is still loading"
    rm "$WORK/hold"
    # The editor's title names the level's folder too: its last two components.
    full=$title
    [ "$title" = Plotwright ] && full="Plotwright - $(basename "$WORK")/level"
    e2e_wait_title "$full"
    [ "$(net_wm_name "$WIN")" = "$full" ] ||
        fail "$title: _NET_WM_NAME is \"$(net_wm_name "$WIN")\", not \"$full\""
    e2e_hold Escape
    e2e_wait_exit
    [ "$APP_STATUS" = 0 ] || fail "$title: Escape ended the program with status $APP_STATUS"
    echo "$title: \"$name\" while loading, then \"$full\""
done

p100=$(printf 'p%.0s' {1..100})
q50=$(printf 'q%.0s' {1..50})
long_tileset=$(printf 't%.0s' {1..36}).bmp
note=" (tileset name too long for the game)"
# folder under $WORK, tileset name, whether a tile is placed, expected title
cases=(
    "niveaux/été|tiles.bmp|no|Plotwright - niveaux/été"
    "niveaux/日本|tiles.bmp|no|Plotwright - niveaux/日本"
    "$p100/$q50|$long_tileset|yes|Plotwright - …${p100:0:21}/$q50 *$note"
)
for case in "${cases[@]}"; do
    IFS='|' read -r folder tileset edit expected <<< "$case"
    mkdir -p "$WORK/$folder"
    printf '%s\n' 001 "$tileset" 0 0 0 0 0 > "$WORK/$folder/map.txt"
    e2e_centre_pointer
    (cd "$WORK/$folder" && PATH="$WORK/shim:$PATH" exec "$PLOTWRIGHT") > "$WORK/app.out" 2>&1 &
    APP_PID=$!
    e2e_wait_title "$E2E_EDITOR_TITLE"
    [ "$edit" = no ] || e2e_click 1 300 300
    end=$((SECONDS + E2E_DEADLINE))
    until [ "$(xdotool getwindowname "$WIN")" = "$expected" ] &&
        [ "$(net_wm_name "$WIN")" = "$expected" ]; do
        [ $SECONDS -lt $end ] || fail "$folder: the title is \"$(xdotool getwindowname "$WIN")\" \
(_NET_WM_NAME \"$(net_wm_name "$WIN")\"), not \"$expected\""
        sleep 0.1
    done
    e2e_hold Escape
    e2e_wait_exit
    [ "$APP_STATUS" = 0 ] || fail "$folder: Escape ended the editor with status $APP_STATUS"
    echo "${#expected} characters: \"$expected\""
done
echo "ok"
