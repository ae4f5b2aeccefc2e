# Each program titles its window "Tarrow" or "Plotwright" only once its level
# is loaded and its first frame is on screen, which is what every other
# end-to-end test waits for. Here loading is held up by a message about the
# level (there is no map.txt): the message box stays up until the test lets
# it go. Meanwhile the window is open but does not bear the title; once the
# box is gone, the title turns up, and Escape ends the program with status 0.
source "$E2E_LIB"
e2e_setup
cd "$WORK/level"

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
    e2e_hold Escape
    e2e_wait_exit
    [ "$APP_STATUS" = 0 ] || fail "$title: Escape ended the program with status $APP_STATUS"
    echo "$title: \"$name\" while loading, then \"$full\""
done
echo "ok"
