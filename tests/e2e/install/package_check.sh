# package_check.sh PACKAGE.deb: the Debian package, checked the way a
# player's system meets it. lintian finds no error; the package is named
# tarrow with the source tree's version, library dependencies computed
# from the programs and a dependency on x11-utils for the message boxes;
# dpkg installs it into a scratch root, where it holds every file, valid
# menu entries and software-centre descriptions, and manual pages that list
# the README's controls; a player with an empty HOME plays and edits their
# own copy of the demo level with the installed launchers in a real X
# server; and dpkg removes the package again, leaving the player's copy as
# it was.
#
# Run by ./run test package and ./run test all, not by ctest: it needs the
# package built first and Debian's packaging tools.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/installed_lib.sh"
package=$(readlink -f "${1:?usage: package_check.sh PACKAGE.deb}")
e2e_setup

version=$(sed -n 's/^project(tarrow VERSION \([0-9.]*\).*/\1/p' "$SOURCE_DIR/CMakeLists.txt")
[ "$(dpkg-deb -f "$package" Package)" = tarrow ] || fail "the package is not named tarrow"
[ "$(dpkg-deb -f "$package" Version)" = "$version" ] ||
    fail "the package's version $(dpkg-deb -f "$package" Version) is not the source tree's $version"
dpkg-deb -f "$package" Depends | grep -q 'liballegro4.4' ||
    fail "the package does not depend on Allegro: $(dpkg-deb -f "$package" Depends)"
# xmessage shows every message box and the launchers' errors.
dpkg-deb -f "$package" Depends | grep -qE '(^|, )x11-utils($|[ ,])' ||
    fail "the package does not depend on x11-utils, which holds xmessage: $(dpkg-deb -f "$package" Depends)"
lintian "$package" > "$WORK/lintian.log" 2>&1
! grep '^E:' "$WORK/lintian.log" || fail "lintian found errors"

# A scratch root with a dpkg database of its own. The libraries the
# package depends on are this system's, outside that database.
root=$WORK/root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
: > "$root/var/lib/dpkg/status"
scratch_dpkg() {
    dpkg --instdir="$root" --admindir="$root/var/lib/dpkg" --force-depends --force-not-root "$@" \
        > "$WORK/dpkg.log" 2>&1 || fail "dpkg $*: $(cat "$WORK/dpkg.log")"
}
scratch_dpkg --install "$package"
check_installed_files "$root/usr"

for entry in tarrow plotwright; do
    desktop-file-validate "$root/usr/share/applications/$entry.desktop" ||
        fail "$entry.desktop does not validate"
done
grep -qx 'Categories=Game;ArcadeGame;' "$root/usr/share/applications/tarrow.desktop" ||
    fail "tarrow.desktop is not in the Game and ArcadeGame categories"

# The software centres' descriptions: valid, each launching an installed
# menu entry, released at the source tree's version, saying which controls
# the program takes.
for component in "Tarrow:tarrow:keyboard" "Plotwright:plotwright:keyboard pointing"; do
    IFS=: read -r name entry controls <<< "$component"
    metainfo=$root/usr/share/metainfo/invalid.tarrow.$name.metainfo.xml
    appstreamcli validate --no-net "$metainfo" > "$WORK/appstream.log" 2>&1 ||
        fail "$metainfo does not validate: $(cat "$WORK/appstream.log")"
    grep -qF "<launchable type=\"desktop-id\">$entry.desktop</launchable>" "$metainfo" &&
        [ -f "$root/usr/share/applications/$entry.desktop" ] ||
        fail "$metainfo does not launch the installed $entry.desktop"
    grep -qF "<release version=\"$version\"" "$metainfo" || fail "$metainfo is not at version $version"
    grep -qF '<content_rating type="oars-1.1"' "$metainfo" || fail "$metainfo has no content rating"
    [ "$(sed -n 's|.*<control>\(.*\)</control>.*|\1|p' "$metainfo" | tr '\n' ' ')" = "$controls " ] ||
        fail "$metainfo does not name the controls $controls"
done

# The README's table with header row $1, one "input action" line per row.
readme_table() {
    awk -v header="$1" '$0 == header { table = 1; getline; next }
                        table && /^\|/ { print } table && !/^\|/ { exit }' "$SOURCE_DIR/README.md" |
        sed -E 's/^\| (.*) \| (.*) \|$/\1 \2/; s/`//g'
}
# The CONTROLS section of manual page $1 as rendered, on one line. Piped,
# man prints plain text; the locale lets it keep the README's characters.
man_controls() {
    LC_ALL=C.UTF-8 MANWIDTH=2000 man --warnings -l "$1" 2> "$WORK/man.log" |
        LC_ALL=C.UTF-8 awk '/^CONTROLS$/ { on = 1; next } /^[A-Z]/ { on = 0 } on' | tr -s ' \t\n' ' '
}
for page in "tarrow:| key | action |" "plotwright:| input | action |"; do
    program=${page%%:*}
    rows=$(readme_table "${page#*:}" | tr -s ' \n' ' ')
    [ -n "$rows" ] || fail "no table '${page#*:}' in README.md"
    controls=$(man_controls "$root/usr/share/man/man6/$program.6.gz")
    [ ! -s "$WORK/man.log" ] || fail "man warns about $program(6): $(cat "$WORK/man.log")"
    [[ "$controls" == " $rows"* ]] ||
        fail "$program(6) does not list the README's controls: got '$controls', README has '$rows'"
done

check_player_session "$root/usr"
edited=$(folder_sums "$PLAYER_COPY")

scratch_dpkg --remove tarrow
[ ! -e "$root/usr/games/tarrow" ] && [ ! -e "$root/usr/share/games/tarrow" ] ||
    fail "removing the package left its files"
[ "$(folder_sums "$PLAYER_COPY")" = "$edited" ] || fail "removing the package changed the player's copy"
echo "ok"
