# Helpers for checking an installed Tarrow, whether installed by cmake
# --install under a prefix or from the Debian package into a scratch root.
# Source lib.sh first.

# Every file the installation must hold, relative to its prefix.
installed_files() {
    local size program
    for program in tarrow plotwright; do
        echo "lib/games/tarrow/$program"
        echo "games/$program"
        echo "share/applications/$program.desktop"
        echo "share/man/man6/$program.6.gz"
        for size in 16 32 48 64 128 256; do
            echo "share/icons/hicolor/${size}x$size/apps/$program.png"
        done
    done
    echo share/metainfo/invalid.tarrow.Tarrow.metainfo.xml
    echo share/metainfo/invalid.tarrow.Plotwright.metainfo.xml
    echo share/games/tarrow/levels/demo/map.txt
    echo share/games/tarrow/levels/demo/tileset.bmp
    echo share/doc/tarrow/copyright
}

# Checks that the installation under prefix $1 holds every file, the
# programs and launchers executable, the icons PNG pictures of their size.
check_installed_files() {
    local file size
    for file in $(installed_files); do
        [ -f "$1/$file" ] || fail "the installation under $1 lacks $file"
        case $file in
            games/* | lib/*)
                [ -x "$1/$file" ] || fail "$file is installed but not executable"
                ;;
            */apps/*.png)
                size=${file#share/icons/hicolor/}
                size=${size%%/*}
                [ "$(identify -format '%m %wx%h' "$1/$file")" = "PNG $size" ] ||
                    fail "$file is not a $size PNG picture"
                ;;
        esac
    done
}

# Prints a checksum line for every file under folder $1.
folder_sums() {
    (cd "$1" && find . -type f -exec sha256sum {} + | sort)
}

# The player's session with the launchers in prefix $1, for a player with an
# empty HOME and no XDG_DATA_HOME: the first start of Tarrow copies the demo
# level into the player's folder and plays it, Escape ends it with status 0;
# Plotwright then opens that copy, and its save at Escape lands there while
# the installed level stays as it was; a later start keeps the edited copy.
# Sets PLAYER_COPY to the copy's folder.
check_player_session() {
    local prefix=$1
    local installed=$prefix/share/games/tarrow/levels/demo
    export HOME=$WORK/home
    unset XDG_DATA_HOME
    mkdir -p "$HOME"
    PLAYER_COPY=$HOME/.local/share/tarrow/levels/demo
    local installed_before
    installed_before=$(folder_sums "$prefix/share/games/tarrow")

    e2e_launch "$prefix/games/tarrow"
    e2e_wait_window
    e2e_shot "$WORK/installed_tarrow.png"
    # The demo level's message board has a border of this blue, and the
    # player's boots are of a brown no other picture uses.
    [ -n "$(e2e_colour_box "$WORK/installed_tarrow.png" 0,0,192)" ] &&
        [ -n "$(e2e_colour_box "$WORK/installed_tarrow.png" 84,44,20)" ] ||
        fail "the installed tarrow does not show the demo level"
    e2e_hold Escape 0.3
    e2e_wait_exit
    [ "$APP_STATUS" -eq 0 ] || fail "the installed tarrow ended with status $APP_STATUS after Escape"
    [ ! -s "$WORK/messages.log" ] || fail "the installed tarrow showed a message"
    diff -r "$installed" "$PLAYER_COPY" > /dev/null ||
        fail "the player's copy in $PLAYER_COPY is not the installed demo level"

    # A click changes the level wherever it lands: it places a block in
    # empty space or raises the type of a tile.
    e2e_launch "$prefix/games/plotwright"
    e2e_wait_window
    e2e_click 1 700 300
    e2e_hold Escape 0.3
    e2e_wait_exit 30
    [ "$APP_STATUS" -eq 0 ] || fail "the installed plotwright ended with status $APP_STATUS after Escape"
    [ ! -s "$WORK/messages.log" ] || fail "the installed plotwright showed a message"
    ! cmp -s "$installed/map.txt" "$PLAYER_COPY/map.txt" ||
        fail "the editor's save did not land in the player's copy"
    [ "$(folder_sums "$prefix/share/games/tarrow")" = "$installed_before" ] ||
        fail "playing and editing changed the installed files in $prefix/share/games/tarrow"

    # Without a display the game ends at once, after its launcher has seen
    # to the player's copy.
    cp "$PLAYER_COPY/map.txt" "$WORK/edited_map.txt"
    env -u DISPLAY "$prefix/games/tarrow" 2> /dev/null
    cmp -s "$WORK/edited_map.txt" "$PLAYER_COPY/map.txt" ||
        fail "a later start overwrote the player's edited copy"
}
