// The copy of the level that a lost display rescues: after every frame step
// that edits the level it is the level's text, a frame without an edit
// leaves it as it is, an edit that names its tiles remakes only the pieces
// that hold them, a saved level leaves nothing to rescue, and another
// thread taking it while the main thread edits always gets a whole level
// that the editor held.
#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "additions/building/group_edits.h"
#include "additions/history/change_history.h"
#include "frame_step_fixture.h"
#include "level/rescue_copy.h"

static std::deque<int> buffered_keys;

static int fake_keypressed()
{
    return !buffered_keys.empty();
}

static int fake_readkey()
{
    int k = buffered_keys.front();
    buffered_keys.pop_front();
    return k;
}

struct RescueCopyTest : FrameStepTest {
    void SetUp() override
    {
        FrameStepTest::SetUp();
        install_keyboard_hooks(fake_keypressed, fake_readkey);
        buffered_keys.clear();
    }

    // A level of one block at (0, 0) that differs from its file (as after a
    // load that corrected it), copied as the load's copy is.
    void start_with_one_block()
    {
        free_map(level);
        put_tile(0, 0, 0);
        clear_history();
        mark_level_unlike_file();
        level_changes++;
        keep_rescue_copy_current();
    }

    // What a save that reached the file marks.
    void save()
    {
        mark_level_saved();
        mark_rescue_copy_saved();
    }
};

// One frame of field entry reading the digit c.
static void type_digit(char c)
{
    buffered_keys.push_back(c);
    enter_field();
}

TEST_F(RescueCopyTest, AfterEveryStepThatEditsTheLevelTheCopyIsTheLevel)
{
    struct Case {
        const char *edit;
        std::function<void()> step;
    };
    const Case cases[] = {
        {"place a block", [] { mouse_x = 200; mouse_y = 200; mouse_b = 1; handle_mouse_buttons(); }},
        {"raise a type", [] { mouse_x = 10; mouse_y = 10; mouse_b = 1; handle_mouse_buttons(); }},
        {"lower a type", [] { mouse_x = 10; mouse_y = 10; mouse_b = 2; handle_mouse_buttons(); }},
        {"remove a tile",
         [] { key[KEY_LCONTROL] = 1; mouse_x = 10; mouse_y = 10; mouse_b = 2; handle_mouse_buttons(); }},
        {"enter d1", [] { edit_mode = 1; type_digit('5'); }},
        {"enter a frame count", [] { edit_mode = 5; entry_cursor = 2; type_digit('3'); }},
        {"enter setx", [] { edit_mode = 7; type_digit('1'); }},
    };
    for (const Case &c : cases) {
        start_with_one_block();
        std::string before = level_text(level);
        c.step();
        keep_rescue_copy_current();
        ASSERT_NE(level_text(level), before) << c.edit << " did not edit the level";
        RescueCopy copy = take_rescue_copy();
        EXPECT_EQ(copy.state, Rescue::level) << c.edit;
        EXPECT_EQ(copy.text, level_text(level)) << c.edit;
    }
}

// The text is remade only when the steps counted an edit, so a frame that
// edits nothing does not serialise the level again.
TEST_F(RescueCopyTest, FrameThatCountsNoEditKeepsTheCopyWithoutRemakingIt)
{
    start_with_one_block();
    std::string copied = level_text(level);
    level.layers[0].tiles[0].x = 77;  // behind the steps' back
    keep_rescue_copy_current();
    EXPECT_EQ(take_rescue_copy().text, copied);

    level_changes++;
    keep_rescue_copy_current();
    EXPECT_EQ(take_rescue_copy().text, level_text(level));
}

TEST_F(RescueCopyTest, SavedLevelLeavesNothingToRescue)
{
    start_with_one_block();
    mark_rescue_copy_saved();
    RescueCopy copy = take_rescue_copy();
    EXPECT_EQ(copy.state, Rescue::saved);
    EXPECT_EQ(copy.text, "");
    EXPECT_TRUE(level_loaded());
}

// Undo and redo change the level as any edit does; a save leaves nothing to
// rescue until the next one.
TEST_F(RescueCopyTest, UndoAndRedoAreEditsAndASaveHoldsUntilTheNextEdit)
{
    start_with_one_block();
    std::string with_one = level_text(level);
    mouse_x = 200;
    mouse_y = 200;
    mouse_b = 1;
    handle_mouse_buttons();
    keep_rescue_copy_current();
    save();
    keep_rescue_copy_current();
    EXPECT_EQ(take_rescue_copy().state, Rescue::saved) << "a frame without an edit after the save";

    ASSERT_TRUE(undo_change());
    keep_rescue_copy_current();
    RescueCopy after_undo = take_rescue_copy();
    EXPECT_EQ(after_undo.state, Rescue::level);
    EXPECT_EQ(after_undo.text, with_one);

    ASSERT_TRUE(redo_change());
    keep_rescue_copy_current();
    EXPECT_EQ(take_rescue_copy().state, Rescue::saved) << "the redo came back to what was saved";
    clear_history();
}

// The rescue counts the level saved exactly when the title does: an edit
// undone back to what was saved leaves nothing to rescue, and a level the
// load corrected differs from its file until it is saved.
TEST_F(RescueCopyTest, RescueFollowsTheTitlesNotionOfSaved)
{
    start_with_one_block();
    EXPECT_TRUE(level_unsaved()) << "the load corrected the level";
    EXPECT_EQ(take_rescue_copy().state, Rescue::level);
    mouse_b = 1;
    mouse_x = mouse_y = 200;
    handle_mouse_buttons();
    save();
    mouse_b = 1;
    mouse_x = mouse_y = 300;
    handle_mouse_buttons();
    keep_rescue_copy_current();
    EXPECT_EQ(take_rescue_copy().state, Rescue::level);
    ASSERT_TRUE(undo_change());
    keep_rescue_copy_current();
    EXPECT_FALSE(level_unsaved());
    RescueCopy copy = take_rescue_copy();
    EXPECT_EQ(copy.state, Rescue::saved) << "the undo came back to what was saved";
    EXPECT_EQ(copy.text, "");
    ASSERT_TRUE(undo_change()) << "before the save: the corrected level again";
    keep_rescue_copy_current();
    EXPECT_TRUE(level_unsaved());
    EXPECT_EQ(take_rescue_copy().state, Rescue::level);
    clear_history();
}

// Placing and removing blocks reallocates the layer's array on every click;
// the thread that takes the copy meanwhile never reads that array.
TEST_F(RescueCopyTest, CopyTakenOnAnotherThreadWhileTheLevelIsEditedIsAlwaysALevelTheEditorHeld)
{
    const int rounds = 60;
    const int blocks = 16;
    const int spacing = 40;
    start_with_one_block();
    std::set<std::string> held = {level_text(level)};
    std::atomic<bool> editing{true};
    std::atomic<size_t> copies_taken{0};
    std::vector<std::string> taken;
    std::thread rescuer([&] {
        while (editing.load()) {
            std::string text = take_rescue_copy().text;
            if (taken.empty() || taken.back() != text) {
                taken.push_back(text);
                copies_taken.store(taken.size());
            }
        }
    });
    // A block is placed with its corner at the pointer, and removed from inside.
    auto click = [&](int button, int block) {
        int inside = button == 2 ? 10 : 0;
        key[KEY_LCONTROL] = button == 2;
        mouse_x = 100 + block * spacing + inside;
        mouse_y = 100 + inside;
        mouse_b = button;
        handle_mouse_buttons();
        keep_rescue_copy_current();
        held.insert(level_text(level));
    };
    // A busy machine may not run the rescuer for a while: the edits go on
    // until it has taken copies in the middle of them.
    const size_t copies_wanted = 2 * blocks;
    for (int round = 0; round < rounds || copies_taken.load() < copies_wanted; round++) {
        for (int block = 0; block < blocks; block++)
            click(1, block);
        for (int block = blocks - 1; block >= 0; block--)
            click(2, block);
    }
    editing.store(false);
    rescuer.join();
    key[KEY_LCONTROL] = 0;
    EXPECT_EQ(held.size(), size_t(blocks) + 1);  // one block from the start, up to 17
    ASSERT_GE(taken.size(), copies_wanted);
    for (const std::string &text : taken)
        ASSERT_EQ(held.count(text), 1u) << "a copy the editor never held:\n" << text;
}

// Whether the copy is the level's text; else the line where they part.
static testing::AssertionResult is_level_text(const std::string &copy)
{
    std::string text = level_text(level);
    if (copy == text)
        return testing::AssertionSuccess();
    size_t at = 0;
    while (at < copy.size() && at < text.size() && copy[at] == text[at])
        at++;
    size_t line = 1 + size_t(std::count(text.begin(), text.begin() + long(at), '\n'));
    return testing::AssertionFailure() << "the copy parts from the level's text at line " << line
                                       << " of " << std::count(text.begin(), text.end(), '\n');
}

// Two layers of 1,500 tiles, each with one to three frames, in rows of 50
// tiles 40 pixels apart, so that each layer is many pieces.
static void fill_two_layers()
{
    for (int layer = 0; layer < 2; layer++)
        for (int32_t i = 0; i < 1500; i++)
            put_tile(layer, i % 50 * 40, i / 50 * 40, 1 + i % 3).d1 = float(i);
}

// An edit that names its tiles remakes only the pieces that hold them: a
// tile changed behind the steps' back elsewhere in the layer stays as it
// was copied, until an edit that names nothing has the whole level copied.
TEST_F(RescueCopyTest, AnEditRemakesOnlyThePiecesThatHoldItsTiles)
{
    fill_two_layers();
    mark_level_unlike_file();
    level_changes++;
    keep_rescue_copy_current();
    Layer &layer = level.layers[0];
    // Tile 1400 of the filled layer, wherever edits have moved it.
    auto far_tile = [&layer]() -> Tile & {
        return *std::find_if(layer.tiles, layer.tiles + layer.tile_count,
                             [](const Tile &tile) { return tile.d1 == 1400.0f; });
    };

    struct Case {
        const char *edit;
        std::function<void()> step;
    };
    const Case cases[] = {
        {"a type raised by a click", [] { mouse_x = 5; mouse_y = 5; mouse_b = 1; handle_mouse_buttons(); }},
        {"a tile taken out by Ctrl and a right click",
         [] { key[KEY_LCONTROL] = 1; mouse_x = 45; mouse_y = 5; mouse_b = 2; handle_mouse_buttons(); }},
        {"an undo", [] { ASSERT_TRUE(undo_change()); }},
        {"a group taken out",
         [&layer] {
             record_tiles_removal({3, 600, 601});
             remove_tiles(layer, {3, 600, 601});
             level_changes++;
         }},
    };
    for (const Case &c : cases) {
        std::string before = level_text(level);
        int32_t far_x = far_tile().x;
        far_tile().x = 7777;  // behind the steps' back
        c.step();
        key[KEY_LCONTROL] = 0;
        keep_rescue_copy_current();
        far_tile().x = far_x;
        ASSERT_NE(level_text(level), before) << c.edit << " did not edit the level";
        // Whole, the copy would have the far tile at 7777.
        EXPECT_TRUE(is_level_text(take_rescue_copy().text)) << c.edit;
    }

    far_tile().x = 7777;
    level_changes++;  // an edit that names no tiles
    keep_rescue_copy_current();
    EXPECT_TRUE(is_level_text(take_rescue_copy().text));
}

// Random edits of every kind the editor makes, on two layers, with undo and
// redo among them: after each, the copy made of remade pieces is the level.
TEST_F(RescueCopyTest, PiecesRemadeForEachEditAddUpToTheLevel)
{
    fill_two_layers();
    mark_level_unlike_file();
    level_changes++;
    keep_rescue_copy_current();
    std::mt19937 random(29);
    auto below = [&random](int32_t n) { return int32_t(random() % uint32_t(n)); };
    // Ascending indices of up to count tiles of the active layer.
    auto some_tiles = [&](int32_t count) {
        std::set<int32_t> chosen;
        int32_t tiles = level.layers[active_layer].tile_count;
        for (int32_t j = 0; j < count && tiles > 0; j++)
            chosen.insert(below(tiles));
        return std::vector<int32_t>(chosen.begin(), chosen.end());
    };
    bool stroke = false;
    for (int step = 0; step < 400; step++) {
        Layer &layer = level.layers[active_layer];
        int kind = below(9);
        if (kind != 8)
            stroke = false;
        switch (kind) {
        case 0:  // a click: a type raised, or a block placed
        case 1:  // Ctrl and a right click: a tile taken out
            key[KEY_LCONTROL] = kind == 1;
            mouse_x = below(800);
            mouse_y = below(600);
            mouse_b = kind == 0 ? 1 : 2;
            handle_mouse_buttons();
            key[KEY_LCONTROL] = 0;
            break;
        case 2: {  // Delete on a group
            std::vector<int32_t> group = some_tiles(1 + below(40));
            if (group.empty())
                continue;
            record_tiles_removal(group);
            remove_tiles(layer, group);
            level_changes++;
            break;
        }
        case 3: {  // a nudge of a group
            std::vector<int32_t> group = some_tiles(1 + below(40));
            if (group.empty())
                continue;
            record_tiles_change(group);
            place_tiles(layer, group, positions_of(layer, group), WorldPoint{1, -1});
            level_changes++;
            break;
        }
        case 4: {  // a paste of a copy of a group
            std::vector<int32_t> group = some_tiles(1 + below(600));
            if (group.empty())
                continue;
            Layer copy;
            copy_group(layer, group, copy);
            record_splice(layer.tile_count, 0, copy.tile_count);
            paste_group(layer, copy, WorldPoint{below(3000), below(3000)});
            for (int32_t i = 0; i < copy.tile_count; i++)
                free_frames(copy.tiles[i]);
            level_changes++;
            break;
        }
        case 5:
            undo_change();
            break;
        case 6:
            redo_change();
            break;
        case 7:
            active_layer = 1 - active_layer;
            fit_selection_to_layer();
            break;
        case 8:  // one stamp of a painting stroke
            if (stroke)
                record_further_splice(layer.tile_count, 0, 1);
            else
                record_splice(layer.tile_count, 0, 1);
            stroke = true;
            add(layer, new_block(below(3000), below(3000)));
            level_changes++;
            break;
        }
        keep_rescue_copy_current();
        RescueCopy copy = take_rescue_copy();
        ASSERT_EQ(copy.state, Rescue::level) << "step " << step << ", edit kind " << kind;
        ASSERT_TRUE(is_level_text(copy.text)) << "step " << step << ", edit kind " << kind;
    }
}
