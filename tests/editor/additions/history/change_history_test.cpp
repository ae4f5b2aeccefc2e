// Undo and redo through the real frame steps: clicks, field entry and
// building record their changes, undo puts back the tiles and where they
// were made, redo puts the change back, and the revision tells whether the
// level is saved. A step holds only the tiles its change touched.
#include <malloc.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "additions/building/brush.h"
#include "additions/building/group_edits.h"
#include "building_frame.h"
#include "frame_step_fixture.h"

using ChangeHistoryTest = FrameStepTest;

static void click(int button, int x, int y)
{
    mouse_x = x;
    mouse_y = y;
    mouse_b = button;
    handle_mouse_buttons();
}

// The key buffer holds one typed digit at a time.
static int typed_digit = 0;

static int digit_waiting()
{
    return typed_digit != 0;
}

static int read_digit()
{
    int digit = typed_digit;
    typed_digit = 0;
    return digit;
}

static void type_digit(char digit)
{
    install_keyboard_hooks(digit_waiting, read_digit);
    typed_digit = digit;
    enter_field();
}

TEST_F(ChangeHistoryTest, UndoAndRedoEachKindOfChange)
{
    put_tile(0, 100, 100);
    const std::string start = level_text(level);
    struct Case { const char *what; void (*change)(); };
    const Case cases[] = {
        {"placing", [] { click(1, 300, 300); }},
        {"raising", [] { click(1, 110, 110); }},
        {"lowering", [] { click(2, 110, 110); }},
        {"removing with left Ctrl", [] { key[KEY_LCONTROL] = 1; click(2, 110, 110); }},
        {"a frame count", [] { edit_mode = 5; entry_cursor = 2; type_digit('3'); }},
        {"a frame value", [] { edit_mode = 7; entry_cursor = 7; type_digit('5'); }},
        {"a tile value", [] { edit_mode = 1; entry_cursor = 3; type_digit('9'); }},
    };
    for (const Case &c : cases) {
        c.change();
        key[KEY_LCONTROL] = 0;
        const std::string changed = level_text(level);
        ASSERT_NE(changed, start) << c.what;
        EXPECT_TRUE(level_unsaved()) << c.what;
        EXPECT_TRUE(undo_change()) << c.what;
        EXPECT_EQ(level_text(level), start) << c.what;
        EXPECT_FALSE(level_unsaved()) << c.what;
        EXPECT_TRUE(redo_change()) << c.what;
        EXPECT_EQ(level_text(level), changed) << c.what;
        EXPECT_TRUE(undo_change()) << c.what;
        EXPECT_FALSE(undo_change()) << c.what << ": only one step";
        clear_history();
    }
}

TEST_F(ChangeHistoryTest, ValuesThatStayTheSameAndTheActiveFrameAreNoChange)
{
    put_tile(0, 100, 100, 3);
    edit_mode = 1;
    type_digit('0');  // d1 stays 0
    edit_mode = 6;
    entry_cursor = 2;
    type_digit('2');  // active frame 2: not part of the level
    EXPECT_EQ(active_frame, 2);
    EXPECT_EQ(undo_steps(), 0u);
    EXPECT_FALSE(level_unsaved());
}

TEST_F(ChangeHistoryTest, UndoSelectsTheLayerTileAndFrameOfTheChange)
{
    put_tile(1, 0, 0);
    put_tile(1, 100, 100, 2);
    active_layer = 1;
    selected_tile = 1;
    active_frame = 1;
    edit_mode = 7;
    type_digit('4');
    active_layer = 3;
    selected_tile = 0;
    active_frame = 0;
    ASSERT_TRUE(undo_change());
    EXPECT_EQ(active_layer, 1);
    EXPECT_EQ(selected_tile, 1);
    EXPECT_EQ(active_frame, 1);
    EXPECT_EQ(level.layers[1].tiles[1].setx[1], 0);
    active_layer = 0;
    ASSERT_TRUE(redo_change());
    EXPECT_EQ(active_layer, 1);
    EXPECT_EQ(level.layers[1].tiles[1].setx[1], 40000000);
}

TEST_F(ChangeHistoryTest, ANewChangeDropsWhatWasUndone)
{
    click(1, 10, 10);
    click(1, 200, 200);
    ASSERT_TRUE(undo_change());
    click(1, 300, 300);
    EXPECT_FALSE(redo_change());
    ASSERT_TRUE(undo_change());
    ASSERT_TRUE(undo_change());
    EXPECT_EQ(level.layers[0].tile_count, 0);
    EXPECT_FALSE(undo_change());
}

TEST_F(ChangeHistoryTest, ASaveMarksTheLevelSavedWithoutClearingTheHistory)
{
    click(1, 10, 10);
    mark_level_saved();
    EXPECT_FALSE(level_unsaved());
    click(1, 200, 200);
    EXPECT_TRUE(level_unsaved());
    ASSERT_TRUE(undo_change());
    EXPECT_FALSE(level_unsaved()) << "back at what was saved";
    ASSERT_TRUE(undo_change());
    EXPECT_TRUE(level_unsaved()) << "before what was saved";
}

TEST_F(ChangeHistoryTest, KeepsThousandsOfStepsOnASmallLevel)
{
    const int steps = 3000;
    put_tile(0, 100, 100);
    for (int i = 0; i < steps; i++)
        click(1, 110, 110);
    EXPECT_EQ(undo_steps(), size_t(steps));
    for (int i = 0; i < steps; i++)
        ASSERT_TRUE(undo_change());
    EXPECT_EQ(level.layers[0].tiles[0].type, 1);
}

TEST_F(ChangeHistoryTest, DropsTheOldestStepsBeyondTheByteLimit)
{
    // Each copy of this tile takes 1.6 MB (100,000 frames): the limit holds
    // some of them.
    const int32_t frames = 100000;
    put_tile(0, 0, 0);
    put_tile(0, 100, 100, frames);
    const size_t saved_limit = history_byte_limit;
    history_byte_limit = size_t(8) << 20;
    const int steps = 30;
    for (int i = 0; i < steps; i++)
        click(1, 110, 110);
    EXPECT_LT(undo_steps(), size_t(steps));
    EXPECT_GT(undo_steps(), 1u);
    EXPECT_LE(history_bytes(), history_byte_limit);
    const int kept = int(undo_steps());
    while (undo_change()) {
    }
    history_byte_limit = saved_limit;
    EXPECT_EQ(level.layers[0].tiles[1].type, 1 + steps - kept) << "the oldest steps are gone";
}

// The address sanitizer keeps its own heap, which mallinfo2 does not see.
#if defined(__SANITIZE_ADDRESS__)
#define HEAP_IS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAP_IS_SANITIZED 1
#endif
#endif

// Bytes the program holds from the allocator, mapped blocks included.
static size_t heap_in_use()
{
    struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

TEST_F(ChangeHistoryTest, CountsTheMemoryItsCopiesHold)
{
#ifdef HEAP_IS_SANITIZED
    GTEST_SKIP() << "the heap is the sanitizer's";
#endif
    // Many small steps: the case where the allocations behind each step
    // weigh as much as the tiles it holds.
    for (int i = 0; i < 1600; i++)
        put_tile(0, 100 + i, 100);
    // The first change settles the allocator after what earlier tests freed.
    // Each click raises a type, so that the level itself takes nothing more.
    click(1, 116, 110);
    const size_t heap_before = heap_in_use();
    const size_t counted_before = history_bytes();
    const int steps = 3000;
    for (int i = 0; i < steps; i++)
        click(1, 116, 110);
    const size_t held = heap_in_use() - heap_before;
    const size_t counted = history_bytes() - counted_before;
    ASSERT_EQ(undo_steps(), size_t(steps + 1));
    EXPECT_LE(held, counted + counted / 20)
        << "the history holds " << held << " bytes and counts " << counted;
    EXPECT_GE(held + held / 20, counted)
        << "the history holds " << held << " bytes and counts " << counted;
    EXPECT_LE(counted / steps, 400u) << "a click on a layer of 1,600 tiles holds one tile";
}

TEST_F(ChangeHistoryTest, ASmallerLimitKeepsFewerSteps)
{
    put_tile(0, 0, 0);
    put_tile(0, 100, 100, 8000);  // each copy takes 128,000 bytes
    const size_t saved_limit = history_byte_limit;
    history_byte_limit = size_t(1) << 20;
    for (int i = 0; i < 50; i++)
        click(1, 110, 110);
    history_byte_limit = saved_limit;
    EXPECT_LE(history_bytes(), size_t(1) << 20);
    EXPECT_GE(undo_steps(), 7u) << "each step takes about 128 kB";
    EXPECT_LT(undo_steps(), 10u);
}

// The limit holds every copy, undo and redo together: a change whose copy
// alone would pass it is made, but cannot be undone, nor can the changes
// before it, and standard error says so once.
TEST_F(ChangeHistoryTest, AChangeLargerThanTheLimitIsMadeButNotKept)
{
    put_tile(0, 100, 100, 100000);  // a copy of it takes 1.6 MB
    put_tile(1, 100, 100);
    const size_t saved_limit = history_byte_limit;
    history_byte_limit = size_t(1) << 20;
    active_layer = 1;
    click(1, 300, 300);
    ASSERT_EQ(undo_steps(), 1u) << "a small change is kept";
    active_layer = 0;
    testing::internal::CaptureStderr();
    click(1, 110, 110);
    click(1, 110, 110);
    std::string said = testing::internal::GetCapturedStderr();
    history_byte_limit = saved_limit;
    EXPECT_EQ(level.layers[0].tiles[0].type, 3) << "both changes were made";
    EXPECT_EQ(undo_steps(), 0u) << "neither they nor the change before them can be undone";
    EXPECT_EQ(history_bytes(), 0u);
    EXPECT_FALSE(undo_change());
    EXPECT_EQ(said,
              "plotwright: a copy of layer 1 for undo would take 2 MiB, more than the 1 MiB the "
              "history may hold, so the changes made so far cannot be undone or redone; the "
              "level itself keeps every change\n");
}

// The address space the process holds now, in bytes.
static size_t address_space()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmSize:" && status >> word)
            return size_t(std::stoull(word)) << 10;
    return 0;
}

// Leaves the process (a death test's child) 16 MB more address space, then
// raises the tile twice; ends with status 0 when both changes were made and
// no step is kept.
static void raise_twice_with_little_memory()
{
    const rlim_t room = rlim_t(16) << 20;
    rlimit limit = {rlim_t(address_space()) + room, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    click(1, 110, 110);
    click(1, 110, 110);
    bool kept_nothing = undo_steps() == 0 && history_bytes() == 0 && !undo_change();
    std::exit(level.layers[0].tiles[0].type == 3 && kept_nothing ? 0 : 1);
}

// Without the memory for a copy the change is made all the same, and the
// steps before it go, since they would put tiles back into a level that
// never was.
TEST_F(ChangeHistoryTest, AChangeWhoseCopyFindsNoMemoryIsMadeButNotKept)
{
#ifdef HEAP_IS_SANITIZED
    GTEST_SKIP() << "the sanitizer stops at once when the address space it reserves is taken away";
#endif
    put_tile(0, 100, 100, 2000000);  // a copy of it takes 32 MB
    click(1, 300, 300);
    ASSERT_EQ(undo_steps(), 1u);
    EXPECT_EXIT(raise_twice_with_little_memory(), testing::ExitedWithCode(0),
        "^plotwright: there is not enough memory to keep a copy of layer 1 for undo, so the "
        "changes made so far cannot be undone or redone; the level itself keeps every change\n$");
}

// Tiles that differ in every field, frames included, so that a tile put
// back in the wrong place or with another's frames shows in the level's text.
static void put_varied_tiles(int layer, int count)
{
    for (int i = 0; i < count; i++) {
        Tile &tile = put_tile(layer, 40 * i, 30 * (i % 3), 1 + i % 3);
        tile.type = i % 4;
        tile.d1 = 0.5f * float(i);
        tile.d2 = -float(i);
        tile.d4 = float(i) * 1e-3f;
        for (int32_t k = 0; k < tile.frames; k++) {
            tile.setx[k] = 32 * (i + k);
            tile.sety[k] = 7 * k;
            tile.sizex[k] = 16 + k;
            tile.sizey[k] = 20 + i;
        }
    }
}

TEST_F(ChangeHistoryTest, EachKindOfSpliceIsUndoneAndRedoneToTheByte)
{
    struct Case {
        const char *what;
        void (*change)(Layer &layer);
    };
    const Case cases[] = {
        {"a value", [](Layer &layer) { record_splice(2, 1, 1); layer.tiles[2].d3 = 9; }},
        {"frames added",
         [](Layer &layer) {
             record_splice(1, 1, 1);
             resize_frames(layer.tiles[1], 5);
             layer.tiles[1].sety[4] = 99;
         }},
        {"frames taken away",
         [](Layer &layer) { record_splice(5, 1, 1); resize_frames(layer.tiles[5], 1); }},
        {"a tile appended",
         [](Layer &layer) { record_splice(layer.tile_count, 0, 1); add(layer, new_block(7, 8)); }},
        {"the first tile removed", [](Layer &layer) { record_splice(0, 1, 0); remove(layer, 0); }},
        {"a middle tile removed", [](Layer &layer) { record_splice(3, 1, 0); remove(layer, 3); }},
        {"the last tile removed", [](Layer &layer) { record_splice(5, 1, 0); remove(layer, 5); }},
        {"tiles removed in one pass",
         [](Layer &layer) {
             record_tiles_removal({0, 2, 5});
             remove_tiles(layer, {0, 2, 5});
         }},
        {"neighbours removed in one pass",
         [](Layer &layer) {
             record_tiles_removal({1, 2, 3});
             remove_tiles(layer, {1, 2, 3});
         }},
        {"every tile removed in one pass",
         [](Layer &layer) {
             record_tiles_removal({0, 1, 2, 3, 4, 5});
             remove_tiles(layer, {0, 1, 2, 3, 4, 5});
         }},
        {"a tile appended and one removed in one step",
         [](Layer &layer) {
             record_splice(layer.tile_count, 0, 1);
             add(layer, new_block(7, 8));
             record_further_splice(0, 1, 0);
             remove(layer, 0);
         }},
        {"tiles moved",
         [](Layer &layer) {
             record_tiles_change({1, 4});
             place_tiles(layer, {1, 4}, positions_of(layer, {1, 4}), WorldPoint{-3, 50});
         }},
        {"stamps, then a value, in one step",
         [](Layer &layer) {
             record_splice(layer.tile_count, 0, 2);
             stamp(layer, brush_of(layer, {1, 2}, 0), WorldPoint{500, 500});
             record_further_splice(layer.tile_count, 0, 2);
             stamp(layer, brush_of(layer, {1, 2}, 0), WorldPoint{600, 500});
             record_further_splice(4, 1, 1);
             layer.tiles[4].type = 70;
             record_further_splice(layer.tile_count, 0, 1);
             stamp(layer, brush_of(layer, {4}, 0), WorldPoint{700, 500});
         }},
    };
    for (const Case &c : cases) {
        clear_history();
        free_map(level);
        put_varied_tiles(0, 2);
        put_varied_tiles(2, 6);
        active_layer = 2;
        selected_tile = 4;
        active_frame = 1;
        const std::string start = level_text(level);
        c.change(level.layers[2]);
        level_changes++;
        const std::string changed = level_text(level);
        ASSERT_NE(changed, start) << c.what;
        ASSERT_EQ(undo_steps(), 1u) << c.what;
        active_layer = 0;
        selected_tile = 0;
        active_frame = 0;
        ASSERT_TRUE(undo_change()) << c.what;
        EXPECT_EQ(level_text(level), start) << c.what;
        EXPECT_EQ(active_layer, 2) << c.what;
        EXPECT_EQ(selected_tile, 4) << c.what;
        EXPECT_EQ(active_frame, 1) << c.what;
        ASSERT_TRUE(redo_change()) << c.what;
        EXPECT_EQ(level_text(level), changed) << c.what;
        ASSERT_TRUE(undo_change()) << c.what;
        EXPECT_EQ(level_text(level), start) << c.what << ", undone a second time";
        EXPECT_FALSE(undo_change()) << c.what;
    }
}

// One frame of the steps that change the level, with the pointer at window
// pixel (x, y) and the buttons as given.
// A further splice made on another layer than the step begun last belongs
// to a step of its own: added to that step, its indices would be put back
// into the wrong layer.
TEST_F(ChangeHistoryTest, AFurtherSpliceOnAnotherLayerBeginsAStepOfItsOwn)
{
    put_varied_tiles(0, 3);
    put_varied_tiles(1, 5);
    const std::string start = level_text(level);
    active_layer = 0;
    record_splice(level.layers[0].tile_count, 0, 1);
    add(level.layers[0], new_block(1, 2));
    const std::string first_stamp = level_text(level);
    active_layer = 1;
    record_further_splice(level.layers[1].tile_count, 0, 1);
    add(level.layers[1], new_block(3, 4));
    EXPECT_EQ(undo_steps(), 2u);
    ASSERT_TRUE(undo_change());
    EXPECT_EQ(level_text(level), first_stamp);
    ASSERT_TRUE(undo_change());
    EXPECT_EQ(level_text(level), start);
}

TEST_F(ChangeHistoryTest, AMixedSequenceUndoneWholeGivesTheStartAndRedoneTheEnd)
{
    put_varied_tiles(0, 8);
    put_varied_tiles(1, 3);
    edit_mode = 0;
    std::vector<std::string> texts{level_text(level)};
    auto after = [&texts] { texts.push_back(level_text(level)); };
    frame(500, 400, 1), after();                  // a block placed
    frame(45, 35, 1), after();                    // a type raised
    frame(85, 65, 2), after();                    // a type lowered
    key[KEY_LCONTROL] = 1;
    frame(125, 5, 2), after();                    // a tile removed
    key[KEY_LCONTROL] = 0;
    frame(600, 100, middle);                      // a stroke of the selected tile
    frame(700, 100, middle);
    frame(700, 160, middle);
    frame(700, 160, 0), after();
    frame(165, 35, middle);                       // a tile moved
    frame(200, 40, middle);
    frame(210, 60, middle);
    frame(210, 60, 0), after();
    key[KEY_D] = 1;
    frame(700, 500, 0), after();                  // a nudge
    selected_tile = 2;
    key[KEY_DEL] = 1;
    frame(700, 500, 0), after();                  // a deletion
    edit_mode = 5;
    entry_cursor = 2;
    type_digit('4'), after();                     // frames
    edit_mode = 8;
    entry_cursor = 3;
    type_digit('7'), after();                     // a frame value
    edit_mode = 0;
    active_layer = 1;
    frame(600, 500, 1), after();                  // a block on another layer
    ASSERT_EQ(undo_steps(), texts.size() - 1);
    for (size_t i = texts.size() - 1; i-- > 0;) {
        ASSERT_TRUE(undo_change());
        ASSERT_EQ(level_text(level), texts[i]) << "undoing back to state " << i;
    }
    EXPECT_FALSE(undo_change());
    for (size_t i = 1; i < texts.size(); i++) {
        ASSERT_TRUE(redo_change());
        ASSERT_EQ(level_text(level), texts[i]) << "redoing up to state " << i;
    }
    EXPECT_FALSE(redo_change());
}

TEST_F(ChangeHistoryTest, AStrokeIsOneStepThatHoldsNothingMoreForEachStamp)
{
    put_varied_tiles(0, 3);
    selected_tile = 2;
    edit_mode = 0;
    const std::string start = level_text(level);
    frame(400, 300, middle);
    const size_t after_first_stamp = history_bytes();
    for (int x = 420; x <= 780; x += 20)
        frame(x, 300, middle);
    frame(780, 300, 0);
    ASSERT_GT(level.layers[0].tile_count, 10);
    EXPECT_EQ(undo_steps(), 1u);
    EXPECT_EQ(history_bytes(), after_first_stamp);
    const std::string painted = level_text(level);
    ASSERT_TRUE(undo_change());
    EXPECT_EQ(level_text(level), start);
    ASSERT_TRUE(redo_change());
    EXPECT_EQ(level_text(level), painted);
}

// A layer of count one-frame blocks in rows far below the window, then one
// block under the pointer at (100, 100) as its last tile.
static void fill_large_layer(int32_t count)
{
    Layer &layer = level.layers[0];
    layer.tiles = static_cast<Tile *>(resize_array(nullptr, sizeof(Tile) * count));
    layer.tile_count = count - 1;
    for (int32_t i = 0; i < count - 1; i++)
        layer.tiles[i] = new_block(i % 1000 * 32, 10000 + i / 1000 * 32);
    add(layer, new_block(100, 100));
}

TEST_F(ChangeHistoryTest, AChangeOnAMillionTileLayerHoldsOnlyWhatItTouched)
{
    const int32_t tiles = 1000000;
    fill_large_layer(tiles);
    const size_t few_hundred = 1000;
    click(1, 110, 110);  // a type raised
    EXPECT_LE(history_bytes(), few_hundred);
    click(1, 500, 500);  // a block placed
    EXPECT_LE(history_bytes(), 2 * few_hundred);
    key[KEY_LCONTROL] = 1;
    click(2, 110, 110);  // the raised tile removed
    key[KEY_LCONTROL] = 0;
    EXPECT_LE(history_bytes(), 3 * few_hundred);
    const Layer &layer = level.layers[0];
    ASSERT_EQ(layer.tile_count, tiles);
    EXPECT_EQ(layer.tiles[tiles - 1].x, 500);
    ASSERT_TRUE(undo_change());
    ASSERT_TRUE(undo_change());
    ASSERT_TRUE(undo_change());
    ASSERT_EQ(layer.tile_count, tiles);
    EXPECT_EQ(layer.tiles[tiles - 1].type, 1);
    EXPECT_EQ(layer.tiles[tiles - 1].x, 100);
    EXPECT_EQ(layer.tiles[tiles - 2].y, 10000 + (tiles - 2) / 1000 * 32);
}
