// The clipboard between levels: its file in the user's cache folder (written
// whole, read back with the level reader's checks, kept in memory when it
// cannot be written), then Ctrl+C, Ctrl+X and Ctrl+V driven frame by frame.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "additions/building/building_keys.h"
#include "additions/building/clipboard.h"
#include "additions/building/group_edits.h"
#include "additions/building/selection.h"
#include "additions/building/snap_grid.h"
#include "frame_step_fixture.h"
#include "walker_fixture.h"

// An empty level and a cache folder of the test's own, made fresh for each
// test, with the environment put back after it.
struct ClipboardTest : FrameStepTest {
    std::string root;
    std::string saved_xdg, saved_home;
    bool had_xdg = false, had_home = false;

    void SetUp() override
    {
        FrameStepTest::SetUp();
        // mkdtemp rewrites the six X's in place, so the pattern has to be a writable array and not
        // a string literal.
        char pattern[] = "/tmp/clipboard_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        // The had_ flags separate an unset variable from an empty one, so TearDown can unset a
        // variable again instead of leaving it set to an empty string.
        had_xdg = getenv("XDG_CACHE_HOME");
        had_home = getenv("HOME");
        // A std::string cannot be built from the null pointer getenv returns for an unset
        // variable, so both reads are guarded.
        saved_xdg = had_xdg ? getenv("XDG_CACHE_HOME") : "";
        saved_home = had_home ? getenv("HOME") : "";
        // Only the cache folder is redirected: root/cache itself is not created here, so writing
        // the clipboard has to make its folders. HOME is saved because one test unsets it.
        setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
        // The clipboard and selection are kept between tests, so a group or selection left from an
        // earlier test would otherwise be pasted or copied here.
        release_clipboard();
        clear_selection();
        snap_grid_on = false;
    }

    void TearDown() override
    {
        release_clipboard();
        clear_selection();
        snap_grid_on = false;
        if (had_xdg)
            setenv("XDG_CACHE_HOME", saved_xdg.c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
        if (had_home)
            setenv("HOME", saved_home.c_str(), 1);
        else
            unsetenv("HOME");
        // Removes the whole tree, including the folders the clipboard code and the tests create
        // under root.
        ASSERT_EQ(system(("rm -rf '" + root + "'").c_str()), 0);
        FrameStepTest::TearDown();
    }

    std::string file() const { return root + "/cache/plotwright/clipboard.txt"; }
};

// copy_group gives the test's group tiles with frames of their own, and these are freed here.
static void release(Layer &group)
{
    for (int32_t i = 0; i < group.tile_count; i++)
        free_frames(group.tiles[i]);
}

// If the file is missing, the stream fails and both iterators are already at the end, so the
// result is an empty string.
static std::string contents(const std::string &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Uses ls -A so that a hidden temporary file would show up too. The trailing newline is cut from
// each name, and an ls that cannot be started gives an empty list.
static std::vector<std::string> folder_entries(const std::string &folder)
{
    std::vector<std::string> names;
    std::string command = "ls -A '" + folder + "'";
    FILE *list = popen(command.c_str(), "r");
    char line[512];
    while (list && fgets(line, sizeof line, list))
        names.push_back(std::string(line, strcspn(line, "\n")));
    if (list)
        pclose(list);
    return names;
}

TEST_F(ClipboardTest, GroupComesBackWholeFromTheFileRelativeToItsTopLeft)
{
    walker(100, 60);
    put_tile(0, 500, 500);
    walker(80, 90, 7);  // the editor holds types the level's reader corrects
    Layer group;
    // Tiles 0 and 2 are at (100, 60) and (80, 90), so the top-left is (80, 60). Tile 0 is stored
    // at (100-80, 60-60) = (20, 0) and tile 2 at (0, 30).
    copy_group(level.layers[0], {0, 2}, group);
    keep_on_clipboard(group);
    // A level file's layer block, positions from the group's top-left (80, 60).
    std::string text = contents(file());
    // The layer block starts with the tile count (2), then the first tile's type (2 for a walker),
    // x (20) and y (0).
    EXPECT_EQ(text.substr(0, 9), "2\n2\n20\n0\n") << text;
    // The group equals the file's block, so copy_group already stores positions relative to the
    // top-left.
    EXPECT_EQ(text, layer_text(group)) << "the file is not the layer block of the group";
    release(group);
    // A write that leaves only clipboard.txt means the file appears whole under its own name, with
    // nothing else beside it.
    EXPECT_EQ(folder_entries(root + "/cache/plotwright"), std::vector<std::string>{"clipboard.txt"})
        << "a temporary file is left";

    release_clipboard();  // what this run holds goes: the file alone is read
    Layer back;
    // Captured so the test can show that reading a good file writes nothing to standard error.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(take_from_clipboard(back));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(back.tile_count, 2);
    expect_same_tile(back.tiles[0], level.layers[0].tiles[0], 20, 0);
    expect_same_tile(back.tiles[1], level.layers[0].tiles[2], 0, 30);
    release(back);
}

TEST_F(ClipboardTest, FileThatFailsTheChecksPastesNothingAndSaysOneLine)
{
    struct Case {
        const char *name;
        std::string text;
    };
    // The same thirteen numbers as the newline-separated block in MissingEditorFolderIsMade, here
    // with spaces between them. "data after the block" fails only because of its trailing 7, which
    // shows spaces are accepted as separators.
    const std::string tile = "1 0 0 1 0 0 32 32 0 0 0 0\n";
    const Case cases[] = {
        {"empty", ""},
        {"a word for a number", "1\n1\nabc\n0\n1\n0\n0\n32\n32\n0\n0\n0\n0\n"},
        {"cut short in a tile", "2\n" + tile + "1\n5\n6\n1\n0\n0\n"},
        {"a count far beyond the file", "2000000000\n" + tile},
        {"a negative count", "-1\n"},
        {"no frames", "1\n1 0 0 0 0 0 0 0\n"},
        {"a frame count beyond the file", "1\n1 0 0 999999999 0 0 32 32 0 0 0 0\n"},
        {"data after the block", "1\n" + tile + "7\n"},
        {"a position beyond 32 bits", "1\n1 4294967296 0 1 0 0 32 32 0 0 0 0\n"},
        {"binary", std::string("\x01\xff\0\n", 4)},
    };
    // Both folders are made here so that each case's text goes straight to the file.
    mkdir((root + "/cache").c_str(), 0700);
    mkdir((root + "/cache/plotwright").c_str(), 0700);
    for (const Case &c : cases) {
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before it is read.
        std::ofstream(file(), std::ios::binary) << c.text;
        Layer group;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(take_from_clipboard(group)) << c.name;
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(group.tile_count, 0) << c.name;
        // rfind with position 0 matches only at the start, so this checks that the message begins
        // with the prefix followed by the file's path.
        EXPECT_EQ(said.rfind("plotwright: the clipboard pastes nothing: " + file(), 0), 0u)
            << c.name << ": " << said;
        // Exactly one newline means exactly one line of output, whatever the failure.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.name << ": " << said;
    }
    // One larger than any level is not read at all.
    ASSERT_EQ(truncate(file().c_str(), (int64_t(128) << 20) + 1), 0);
    Layer group;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(take_from_clipboard(group));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("could not be read"), std::string::npos) << said;
    EXPECT_EQ(group.tile_count, 0);
}

TEST_F(ClipboardTest, WithoutACacheFolderTheClipboardLastsTheRunAndSaysSoOnce)
{
    // The cache folder is named under a folder that does not exist, and HOME is unset, so neither
    // place can hold the file.
    setenv("XDG_CACHE_HOME", (root + "/missing/deeper").c_str(), 1);
    unsetenv("HOME");
    walker(100, 60);
    Layer group;
    copy_group(level.layers[0], {0}, group);
    testing::internal::CaptureStderr();
    // Two copies yet one line expected: the warning is given once per run.
    keep_on_clipboard(group);
    keep_on_clipboard(group);
    std::string said = testing::internal::GetCapturedStderr();
    release(group);
    EXPECT_EQ(said, "plotwright: no cache folder to keep the clipboard in ($XDG_CACHE_HOME or "
                    "$HOME/.cache); it lasts while this editor runs\n");
    Layer back;
    // With no file, the group comes back from memory.
    ASSERT_TRUE(take_from_clipboard(back));
    ASSERT_EQ(back.tile_count, 1);
    expect_same_tile(back.tiles[0], level.layers[0].tiles[0], 0, 0);
    release(back);
}

TEST_F(ClipboardTest, MissingEditorFolderIsMade)
{
    put_tile(0, 5, 5);
    Layer group;
    copy_group(level.layers[0], {0}, group);
    keep_on_clipboard(group);
    release(group);
    // A single tile at (5, 5) is its own top-left, so its position is written as 0 0. Neither
    // root/cache nor the plotwright folder existed before.
    EXPECT_EQ(contents(file()), "1\n1\n0\n0\n1\n0\n0\n32\n32\n0\n0\n0\n0\n");
}

TEST_F(ClipboardTest, FileThatCannotBeWrittenLeavesTheGroupInMemoryAndNothingBeside)
{
    // A folder where the file should be: no file can be renamed over it.
    ASSERT_EQ(system(("mkdir -p '" + file() + "'").c_str()), 0);
    walker(100, 60);
    Layer group;
    copy_group(level.layers[0], {0}, group);
    testing::internal::CaptureStderr();
    keep_on_clipboard(group);
    std::string said = testing::internal::GetCapturedStderr();
    release(group);
    EXPECT_EQ(said.rfind("plotwright: the clipboard could not be written to " + file() + " (", 0),
              0u)
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // The only entry is the folder named clipboard.txt, so the failed write left no temporary file
    // behind.
    EXPECT_EQ(folder_entries(root + "/cache/plotwright"), std::vector<std::string>{"clipboard.txt"})
        << "a temporary file is left";
    Layer back;
    // The write failed, yet the group still comes back, from memory.
    ASSERT_TRUE(take_from_clipboard(back));
    ASSERT_EQ(back.tile_count, 1);
    expect_same_tile(back.tiles[0], level.layers[0].tiles[0], 0, 0);
    release(back);
}

// One frame of the building keys with the pointer at window pixel (x, y),
// Ctrl held or not, and the key given held (0: none).
static void frame(int x, int y, bool ctrl, int key_code)
{
    mouse_x = x;
    mouse_y = y;
    key_shifts = ctrl ? KB_CTRL_FLAG : 0;
    // Only C, X and V are set. A key_code of 0 lets go of all three.
    for (int k : {KEY_C, KEY_X, KEY_V})
        key[k] = k == key_code;
    building_keys();
}

// A press of Ctrl with the key, then both let go.
static void press(int key_code, int x = 0, int y = 0)
{
    frame(x, y, true, key_code);
    frame(x, y, true, key_code);  // held: still once
    // This frame releases both, so the next press counts as a new one.
    frame(x, y, false, 0);
}

TEST_F(ClipboardTest, CopyThenPasteAtThePointerSelectsThePastedTilesInOneUndoStep)
{
    struct Case {
        int32_t edit_mode;
        bool snapping;
        int x, y;                 // the pointer, window pixels
        int32_t left, top;        // the pasted group's top-left
    };
    const Case cases[] = {
        {0, false, 301, 402, 311, 397},
        {6, false, 0, 0, 10, -5},   // edit mode too
        {0, true, 301, 402, 320, 384},  // the nearest point of the 32 grid
    };
    for (const Case &c : cases) {
        // The level, history and selection are reset so that each case starts from the same three
        // tiles.
        free_map(level);
        clear_history();
        clear_selection();
        scroll_x = 10;
        scroll_y = -5;
        edit_mode = c.edit_mode;
        snap_grid_on = c.snapping;
        walker(100, 60);
        put_tile(0, 500, 500);
        walker(80, 90);
        // Tiles 0 and 2 are the two walkers. Tile 1, far away at (500, 500), is left out.
        selection = {0, 2};
        press(KEY_C);
        EXPECT_EQ(undo_steps(), 0u) << "a copy changed the level";
        uint32_t changes = level_changes;
        press(KEY_V, c.x, c.y);
        EXPECT_EQ(wait_turns, 0) << "the clipboard's keys held the frame";
        const Layer &layer = level.layers[0];
        ASSERT_EQ(layer.tile_count, 5);
        // The copies keep their offsets from the group's top-left, (20, 0) and (0, 30).
        expect_same_tile(layer.tiles[3], layer.tiles[0], c.left + 20, c.top);
        expect_same_tile(layer.tiles[4], layer.tiles[2], c.left, c.top + 30);
        EXPECT_EQ(selection, (std::vector<int32_t>{3, 4}));
        // Both pasted tiles count as a single change.
        EXPECT_EQ(level_changes - changes, 1u);
        EXPECT_EQ(undo_steps(), 1u);
        EXPECT_TRUE(level_unsaved());
        frame(0, 0, false, 0);
        EXPECT_EQ(selection, (std::vector<int32_t>{3, 4})) << "the selection went at the next frame";
        // One undo takes both pasted tiles out.
        undo_change();
        EXPECT_EQ(level.layers[0].tile_count, 3);
    }
}

TEST_F(ClipboardTest, CutTakesTheSelectedTileOutInOneUndoStepAndPastesBack)
{
    edit_mode = 0;
    put_tile(0, 100, 100);
    walker(200, 100);
    // The selection is empty after SetUp, so the cut acts on the selected tile.
    selected_tile = 1;
    press(KEY_X);
    ASSERT_EQ(level.layers[0].tile_count, 1);
    EXPECT_EQ(level.layers[0].tiles[0].x, 100);
    EXPECT_EQ(undo_steps(), 1u);
    press(KEY_V, 40, 50);
    ASSERT_EQ(level.layers[0].tile_count, 2);
    // A single-tile group is its own top-left, so it lands at the pointer's x.
    EXPECT_EQ(level.layers[0].tiles[1].x, 40);
    EXPECT_EQ(level.layers[0].tiles[1].type, 2);
    EXPECT_EQ(level.layers[0].tiles[1].frames, 3);
    EXPECT_EQ(undo_steps(), 2u);
    undo_change();
    // The first undo removes the pasted tile and the second puts the cut walker back at index 1
    // and x 200.
    undo_change();
    ASSERT_EQ(level.layers[0].tile_count, 2);
    EXPECT_EQ(level.layers[0].tiles[1].x, 200);
}

TEST_F(ClipboardTest, KeysWithoutCtrlOrWithNothingToCopyDoNothing)
{
    edit_mode = 0;
    // A single Ctrl+C frame on an empty layer, then a release.
    frame(0, 0, true, KEY_C);  // an empty layer: nothing to copy
    frame(0, 0, false, 0);
    struct stat status;
    EXPECT_NE(stat(file().c_str(), &status), 0) << "an empty layer was copied";
    press(KEY_V, 10, 10);  // an empty clipboard
    EXPECT_EQ(level.layers[0].tile_count, 0);
    EXPECT_EQ(undo_steps(), 0u);

    put_tile(0, 100, 100);
    // Ctrl comes only while C is already held, and then the same with X. Neither copies nor cuts,
    // because Ctrl must be down at the key's first frame.
    frame(0, 0, false, KEY_C);  // C alone, then Ctrl while it is held
    frame(0, 0, true, KEY_C);
    frame(0, 0, false, KEY_X);
    frame(0, 0, true, KEY_X);
    frame(0, 0, false, 0);
    EXPECT_NE(stat(file().c_str(), &status), 0) << "C without Ctrl at its press copied";
    EXPECT_EQ(level.layers[0].tile_count, 1) << "X without Ctrl at its press cut";
}
