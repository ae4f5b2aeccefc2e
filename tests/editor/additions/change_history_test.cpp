// Undo and redo through the real frame steps: clicks and field entry record
// their changes, undo puts back the tiles and where they were made, redo
// puts the change back, and the revision tells whether the level is saved.
#include <malloc.h>

#include <string>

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
    // Each copy of this layer takes about 32 MB (tiles of many frames, so
    // that building it takes few allocations): the limit holds some of them.
    const int tiles = 1000;
    const int32_t frames = 2000;
    for (int i = 0; i < tiles; i++)
        put_tile(0, 100, 100, frames);
    const int steps = 30;
    for (int i = 0; i < steps; i++)
        click(1, 110, 110);
    EXPECT_LT(undo_steps(), size_t(steps));
    EXPECT_GT(undo_steps(), 1u);
    EXPECT_LE(history_bytes(), history_byte_limit);
    const int kept = int(undo_steps());
    while (undo_change()) {
    }
    EXPECT_EQ(level.layers[0].tiles[tiles - 1].type, 1 + steps - kept)
        << "the oldest steps are gone";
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
    // Many one-frame tiles: the case where small allocations per tile would
    // cost more than the bytes they hold.
    for (int i = 0; i < 1600; i++)
        put_tile(0, 100 + i, 100);
    // The first change settles the allocator after what earlier tests freed.
    click(1, 100, 110);
    const size_t heap_before = heap_in_use();
    const size_t counted_before = history_bytes();
    const int steps = 50;
    for (int i = 0; i < steps; i++)
        click(1, 100, 110);
    const size_t held = heap_in_use() - heap_before;
    const size_t counted = history_bytes() - counted_before;
    ASSERT_EQ(undo_steps(), size_t(steps + 1));
    EXPECT_LE(held, counted + counted / 20)
        << "the history holds " << held << " bytes and counts " << counted;
    EXPECT_LE(counted / steps, size_t(1600 * 80 + 4096))
        << "a copy of 1,600 one-frame tiles fits 1,000 times in the default limit";
}

TEST_F(ChangeHistoryTest, ASmallerLimitKeepsFewerSteps)
{
    for (int i = 0; i < 1600; i++)
        put_tile(0, 100 + i, 100);
    const size_t saved_limit = history_byte_limit;
    history_byte_limit = size_t(1) << 20;
    for (int i = 0; i < 50; i++)
        click(1, 100, 110);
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
    for (int i = 0; i < 20000; i++)
        put_tile(0, 100 + i, 100);
    put_tile(1, 100, 100);
    const size_t saved_limit = history_byte_limit;
    history_byte_limit = size_t(1) << 20;  // a copy of the first layer takes about 1.6 MB
    active_layer = 1;
    click(1, 300, 300);
    ASSERT_EQ(undo_steps(), 1u) << "a small layer's change is kept";
    active_layer = 0;
    testing::internal::CaptureStderr();
    click(1, 110, 110);
    click(1, 110, 110);
    std::string said = testing::internal::GetCapturedStderr();
    history_byte_limit = saved_limit;
    EXPECT_EQ(level.layers[0].tiles[9].type, 3) << "both changes were made";
    EXPECT_EQ(undo_steps(), 0u) << "neither they nor the change before them can be undone";
    EXPECT_EQ(history_bytes(), 0u);
    EXPECT_FALSE(undo_change());
    EXPECT_EQ(said,
              "plotwright: a copy of layer 1 for undo would take 2 MiB, more than the 1 MiB the "
              "history may hold, so the changes made so far cannot be undone or redone; the "
              "level itself keeps every change\n");
}
