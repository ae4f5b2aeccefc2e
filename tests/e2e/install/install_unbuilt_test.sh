# cmake --install in a build folder where not everything is built (after
# ./run play, which builds the game alone) installs nothing and says what
# to build, instead of failing on the first file it cannot find.
source "$E2E_LIB"
e2e_setup
fresh=$WORK/fresh
cmake -S "$SOURCE_DIR" -B "$fresh" > "$WORK/configure.log" 2>&1 ||
    fail "cannot configure a build folder: $(cat "$WORK/configure.log")"
if cmake --install "$fresh" --prefix "$WORK/prefix" > "$WORK/install.log" 2>&1; then
    fail "cmake --install succeeded with nothing built"
fi
# CMake wraps its messages: the words are compared on one line.
tr -s ' \n' '  ' < "$WORK/install.log" |
    grep -qF "is not built: build everything before installing, with cmake --build $fresh" ||
    fail "cmake --install did not say what to build: $(cat "$WORK/install.log")"
[ ! -e "$WORK/prefix" ] || fail "cmake --install copied files before it stopped: $(find "$WORK/prefix")"
echo "ok"
