// Building's rules as plain functions of tiles and layers (the cells a
// painting stroke enters, what a band touches, whole copies, taking a group
// out), then the middle button's step driven frame by frame the way the
// library would fill mouse_b, key_shifts and the pointer.
#include <algorithm>
#include <ostream>
#include <random>
#include <set>
#include <vector>

#include "additions/building/brush.h"
#include "additions/building/building_keys.h"
#include "additions/building/group_edits.h"
#include "additions/building/selection.h"
#include "additions/building/snap_grid.h"
#include "building_frame.h"
#include "frame_step_fixture.h"
#include "walker_fixture.h"

// Cells read as (column, row) in a failure.
void PrintTo(const Cell &cell, std::ostream *out)
{
    *out << "(" << cell.column << ", " << cell.row << ")";
}

TEST(PaintingCells, PathEntersEachCellItCrossesOnceInOrder)
{
    struct Case {
        WorldPoint from, to;
        std::vector<Cell> cells;
    };
    // Cells 32 x 16 from (100, 300).
    const Case cases[] = {
        {{100, 300}, {100, 300}, {{0, 0}}},
        {{100, 300}, {131, 315}, {{0, 0}}},
        {{100, 300}, {227, 300}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {{227, 300}, {100, 300}, {{3, 0}, {2, 0}, {1, 0}, {0, 0}}},
        {{100, 300}, {99, 299}, {{0, 0}, {-1, -1}}},
        {{100, 300}, {100, 347}, {{0, 0}, {0, 1}, {0, 2}}},
        {{100, 300}, {150, 330}, {{0, 0}, {0, 1}, {1, 1}}},  // down first, then across
        {{0, 0}, {int64_t(1) << 40, 0}, {{-4, -19}, {34359738364, -19}}},  // a jump: its ends
    };
    for (const Case &c : cases)
        EXPECT_EQ(cells_on_path(c.from, c.to, WorldPoint{100, 300}, 32, 16), c.cells)
            << "from (" << c.from.x << ", " << c.from.y << ") to (" << c.to.x << ", " << c.to.y
            << ")";
}

TEST(Selection, BandTouchesWhatOverlapsTheTilesFrameZero)
{
    struct Case {
        Band band;
        bool touches;
    };
    // The tile covers world pixels 100..131 x 50..65 in frame 0.
    const Case cases[] = {
        {{{90, 40}, {100, 50}}, true},    // its top-left pixel
        {{{90, 40}, {99, 70}}, false},    // just left of it
        {{{131, 65}, {200, 200}}, true},  // its bottom-right pixel, band drawn either way
        {{{200, 200}, {132, 66}}, false},
        {{{110, 0}, {120, 49}}, false},   // just above
        {{{110, 60}, {111, 61}}, true},   // inside
        {{{0, 0}, {1000, 1000}}, true},   // all around
    };
    Tile tile(100, 50, 1, 0, 0, 0, 0, 2);
    tile.sizey[0] = 16;
    tile.sizex[1] = 500;  // other frames do not count
    for (const Case &c : cases)
        EXPECT_EQ(band_touches(c.band, tile), c.touches)
            << "band (" << c.band.from.x << ", " << c.band.from.y << ") to (" << c.band.to.x
            << ", " << c.band.to.y << ")";
    free_frames(tile);
}

using BuildingTest = FrameStepTest;

TEST_F(BuildingTest, SelectionFollowsTheSplicesToTheTilesTheyKeep)
{
    struct Case {
        const char *what;
        int32_t layer;
        std::vector<TileSplice> splices;
        std::vector<int32_t> selection;
    };
    // The selection is {2, 5, 8} of layer 0 before each.
    const Case cases[] = {
        {"a tile put in first", 0, {{0, 0, 1}}, {3, 6, 9}},
        {"a selected tile taken out", 0, {{5, 1, 0}}, {2, 7}},
        {"tiles appended", 0, {{9, 0, 3}}, {2, 5, 8}},
        {"a selected tile changed in place", 0, {{5, 1, 1}}, {2, 5, 8}},
        {"two tiles become three over a selected one", 0, {{4, 2, 3}}, {2, 9}},
        {"a group taken out from the top down", 0, {{8, 1, 0}, {5, 1, 0}, {0, 1, 0}}, {1}},
        {"taken out from the bottom up, each as the layer then is", 0,
         {{0, 1, 0}, {4, 1, 0}}, {1, 6}},
        {"one taken out and one put in its place", 0, {{5, 1, 0}, {5, 0, 1}}, {2, 8}},
        {"another layer", 1, {{0, 1, 0}}, {2, 5, 8}},
    };
    for (const Case &c : cases) {
        selection = {2, 5, 8};
        selection_follows(c.layer, c.splices);
        EXPECT_EQ(selection, c.selection) << c.what;
    }
}

TEST_F(BuildingTest, StampCopiesEveryTileWholeWithTheGroupsTopLeftAtThePoint)
{
    walker(100, 60);
    put_tile(0, 500, 500);
    walker(80, 90);
    Layer &layer = level.layers[0];
    Brush brush = brush_of(layer, {0, 2}, 0);
    EXPECT_EQ(brush.left, 80);
    EXPECT_EQ(brush.top, 60);
    EXPECT_EQ(brush.width, 52);   // to 100 + 32
    EXPECT_EQ(brush.height, 46);  // to 90 + 16
    stamp(layer, brush, WorldPoint{-7, 2000});
    ASSERT_EQ(layer.tile_count, 5);
    expect_same_tile(layer.tiles[3], layer.tiles[0], 13, 2000);
    expect_same_tile(layer.tiles[4], layer.tiles[2], -7, 2030);
}

TEST_F(BuildingTest, OneTileBrushIsMeasuredByTheFrameItIsDrawnWith)
{
    walker(0, 0);
    Brush brush = brush_of(level.layers[0], {0}, 2);
    EXPECT_EQ(brush.width, 34);
    EXPECT_EQ(brush.height, 18);
}

TEST_F(BuildingTest, StampsStayInsideThe32BitWorld)
{
    put_tile(0, 0, 0);
    put_tile(0, 100, 100);
    Layer &layer = level.layers[0];
    stamp(layer, brush_of(layer, {0, 1}, 0), WorldPoint{int64_t(INT32_MAX) - 10, INT32_MIN});
    EXPECT_EQ(layer.tiles[2].x, INT32_MAX - 10);
    EXPECT_EQ(layer.tiles[3].x, INT32_MAX);
    EXPECT_EQ(layer.tiles[3].y, INT32_MIN + 100);
}

TEST_F(BuildingTest, RemovingAGroupKeepsTheOthersInOrder)
{
    for (int i = 0; i < 5; i++)
        put_tile(0, i, 0);
    Layer &layer = level.layers[0];
    remove_tiles(layer, {0, 2, 4});
    ASSERT_EQ(layer.tile_count, 2);
    EXPECT_EQ(layer.tiles[0].x, 1);
    EXPECT_EQ(layer.tiles[1].x, 3);
    remove_tiles(layer, {0, 1});
    EXPECT_EQ(layer.tile_count, 0);
    EXPECT_EQ(layer.tiles, nullptr);
}

TEST_F(BuildingTest, MiddleButtonAloneLeavesTheSpecifiedButtonsAlone)
{
    put_tile(0, 100, 100);
    frame(110, 110, middle);
    EXPECT_EQ(wait_turns, 0) << "the middle button waited for a release";
    EXPECT_EQ(level.layers[0].tiles[0].type, 1);
    frame(110, 110, 0);
    EXPECT_EQ(level.layers[0].tile_count, 1);
    EXPECT_EQ(undo_steps(), 0u);
}

TEST_F(BuildingTest, PaintingStrokeIsOneUndoStepAndCountsEachStamp)
{
    put_tile(0, 0, 0);
    edit_mode = 0;
    uint32_t changes = level_changes;
    frame(100, 300, middle);
    frame(150, 310, middle);
    frame(227, 300, middle);
    frame(120, 300, middle);
    frame(120, 300, 0);
    const Layer &layer = level.layers[0];
    ASSERT_EQ(layer.tile_count, 5);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(layer.tiles[1 + i].x, 100 + 32 * i);
    EXPECT_EQ(level_changes - changes, 4u);
    EXPECT_EQ(undo_steps(), 1u);
    EXPECT_TRUE(level_unsaved());
    undo_change();
    EXPECT_EQ(level.layers[0].tile_count, 1);
}

TEST_F(BuildingTest, OnTheGridAClickStampsOnceAndADragPaintsFromThePress)
{
    struct GridOffAfter {
        ~GridOffAfter() { snap_grid_on = false; }
    } grid_off_after;
    put_tile(0, 0, 0);
    edit_mode = 0;
    snap_grid_on = true;
    snap_grid_step = 32;
    frame(90, 90, middle);  // the stamp goes to (96, 96), right of and below the pointer
    frame(90, 90, middle);
    frame(90, 90, 0);
    Layer &layer = level.layers[0];
    ASSERT_EQ(layer.tile_count, 2) << "a click stamped more than once";
    EXPECT_EQ(layer.tiles[1].x, 96);
    EXPECT_EQ(layer.tiles[1].y, 96);
    frame(90, 200, middle);  // a drag 60 right: two cells, at 96 and 128
    frame(150, 200, middle);
    frame(150, 200, 0);
    ASSERT_EQ(layer.tile_count, 4);
    EXPECT_EQ(layer.tiles[2].x, 96);
    EXPECT_EQ(layer.tiles[3].x, 128);
    EXPECT_EQ(layer.tiles[3].y, 192);
}

TEST_F(BuildingTest, GestureEndsWhenSomethingElseChangesTheLevel)
{
    put_tile(0, 0, 0);
    release_wait_turn = [] { mouse_b &= ~1; };  // the left button alone is let go
    frame(100, 300, middle);
    frame(100, 300, middle | 1);  // a left click places a block meanwhile
    frame(300, 300, middle);
    frame(300, 300, 0);
    EXPECT_EQ(level.layers[0].tile_count, 3) << "painting went on after the click";
}

// A save while the middle button is still down: every later frame of the
// gesture that changes the level makes it unsaved again, for the title and
// Ctrl+Q (level_unsaved) and for the rescue copy alike, and undo and redo
// then lead to states that are not the one saved either.
TEST_F(BuildingTest, EveryFrameOfAGestureAfterASaveMakesTheLevelUnsavedAgain)
{
    struct Case {
        const char *gesture;
        bool band_first;  // the two tiles selected, to move them together
        int press_x, press_y, saved_x, end_x;
        int32_t tiles_at_end;
    };
    const Case cases[] = {
        {"a move", false, 110, 110, 160, 230, 2},
        {"a move of the selection", true, 110, 110, 160, 230, 2},
        {"a painting stroke", false, 400, 400, 432, 500, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gesture);
        free_map(level);
        clear_history();
        clear_selection();
        put_tile(0, 100, 100);
        put_tile(0, 100, 200);
        if (c.band_first) {
            frame(90, 90, middle, true);
            frame(120, 220, middle, true);
            frame(120, 220, 0);
            ASSERT_EQ(selection, (std::vector<int32_t>{0, 1}));
        }
        frame(c.press_x, c.press_y, middle);
        frame(c.saved_x, c.press_y, middle);
        mark_level_saved();  // Ctrl+S with the button held
        mark_rescue_copy_saved();
        std::string saved = level_text(level);
        frame(c.saved_x, c.press_y, middle);
        keep_rescue_copy_current();
        EXPECT_FALSE(level_unsaved()) << "a frame that changes nothing";
        EXPECT_EQ(take_rescue_copy().state, Rescue::saved);
        frame(c.end_x, c.press_y, middle);
        keep_rescue_copy_current();
        EXPECT_TRUE(level_unsaved()) << "the frame after the save";
        RescueCopy copy = take_rescue_copy();
        EXPECT_EQ(copy.state, Rescue::level);
        EXPECT_EQ(copy.text, level_text(level));
        frame(c.end_x, c.press_y, 0);
        EXPECT_EQ(level.layers[0].tile_count, c.tiles_at_end);
        EXPECT_NE(level_text(level), saved);
        EXPECT_EQ(undo_steps(), 1u);
        undo_change();
        EXPECT_TRUE(level_unsaved()) << "back before the gesture";
        redo_change();
        EXPECT_TRUE(level_unsaved()) << "the whole gesture again";
    }
}

TEST_F(BuildingTest, SelectionFollowsItsTilesWhenTheLayerChangesUnderIt)
{
    put_tile(0, 100, 100);
    put_tile(0, 200, 100);
    put_tile(0, 300, 100);
    frame(190, 90, middle, true);
    frame(400, 120, middle, true);
    frame(400, 120, 0);
    EXPECT_EQ(selection, (std::vector<int32_t>{1, 2}));
    frame(500, 500, middle);  // a stamp of the pair keeps it
    frame(500, 500, 0);
    EXPECT_EQ(selection, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(level.layers[0].tile_count, 5);
    for (int click = 0; click < 2; click++) {  // two right clicks take out tile 0
        frame(110, 110, 2);
        frame(110, 110, 0);
    }
    EXPECT_EQ(selection, (std::vector<int32_t>{0, 1}));
    undo_change();
    frame(600, 600, 0);
    EXPECT_EQ(selection, (std::vector<int32_t>{1, 2})) << "tile 0 put back under the pair";
    for (int click = 0; click < 2; click++) {  // and the first of the pair out
        frame(210, 110, 2);
        frame(210, 110, 0);
    }
    ASSERT_EQ(selection, std::vector<int32_t>{1});
    EXPECT_EQ(level.layers[0].tiles[1].x, 300);
}

// Two undos in one frame (a held Ctrl+Z on a slow frame) that bring the
// layer back to the count it had: the selection still names the tiles the
// band took, wherever the undos put them.
TEST_F(BuildingTest, SelectionFollowsItsTilesThroughUndosThatKeepTheCount)
{
    for (int i = 0; i < 4; i++)
        put_tile(0, 100 * (i + 1), 100);  // A, B, C, D
    frame(210, 110, 0);                   // B selected by hovering
    key[KEY_DEL] = 1;
    frame(210, 110, 0);                   // A, C, D
    frame(600, 500, 1);                   // A, C, D and a new block
    frame(600, 500, 0);
    frame(290, 90, middle, true);         // C and D
    frame(420, 120, middle, true);
    frame(420, 120, 0);
    ASSERT_EQ(selection, (std::vector<int32_t>{1, 2}));
    undo_change();
    undo_change();                        // A, B, C, D again
    ASSERT_EQ(level.layers[0].tile_count, 4);
    key[KEY_DEL] = 1;
    frame(700, 550, 0);
    const Layer &layer = level.layers[0];
    ASSERT_EQ(layer.tile_count, 2);
    EXPECT_EQ(layer.tiles[0].x, 100);
    EXPECT_EQ(layer.tiles[1].x, 200) << "Delete took out other tiles than those selected";
}

// Random changes of every kind building and the buttons make, with undo and
// redo among them and a new selection now and then. Each tile bears a mark
// of its own in d4: after each change the selection is the marked tiles it
// held before, less those the change took out.
TEST_F(BuildingTest, SelectionFollowsItsTilesThroughRandomChanges)
{
    std::mt19937 random(41);
    auto below = [&random](int32_t n) { return int32_t(random() % uint32_t(n)); };
    Layer &layer = level.layers[0];
    float next_mark = 1;
    auto mark_new_tiles = [&](int32_t from) {
        for (int32_t i = from; i < layer.tile_count; i++)
            layer.tiles[i].d4 = next_mark++;
    };
    for (int i = 0; i < 200; i++)
        put_tile(0, below(800), below(600));
    mark_new_tiles(0);
    auto some_tiles = [&](int32_t count) {
        std::set<int32_t> chosen;
        for (int32_t j = 0; j < count && layer.tile_count > 0; j++)
            chosen.insert(below(layer.tile_count));
        return std::vector<int32_t>(chosen.begin(), chosen.end());
    };
    auto marks_of = [&](const std::vector<int32_t> &indices) {
        std::set<float> marks;
        for (int32_t index : indices)
            marks.insert(layer.tiles[index].d4);
        return marks;
    };
    std::set<float> selected;
    bool stroke = false;
    for (int step = 0; step < 600; step++) {
        int32_t count_before = layer.tile_count;
        int kind = below(9);
        if (kind != 7)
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
        case 2: {  // a group taken out
            std::vector<int32_t> group = some_tiles(1 + below(30));
            if (group.empty())
                continue;
            record_tiles_removal(group);
            remove_tiles(layer, group);
            level_changes++;
            break;
        }
        case 3: {  // a nudge of a group
            std::vector<int32_t> group = some_tiles(1 + below(30));
            if (group.empty())
                continue;
            record_tiles_change(group);
            place_tiles(layer, group, positions_of(layer, group), WorldPoint{1, -1});
            level_changes++;
            break;
        }
        case 4: {  // a paste of a copy of a group
            std::vector<int32_t> group = some_tiles(1 + below(30));
            if (group.empty())
                continue;
            Layer copy;
            copy_group(layer, group, copy);
            record_splice(layer.tile_count, 0, copy.tile_count);
            paste_group(layer, copy, WorldPoint{below(800), below(600)});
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
        case 7:  // one stamp of a painting stroke
            if (stroke)
                record_further_splice(layer.tile_count, 0, 1);
            else
                record_splice(layer.tile_count, 0, 1);
            stroke = true;
            add(layer, new_block(below(800), below(600)));
            level_changes++;
            break;
        case 8:  // a new selection
            selection = some_tiles(1 + below(60));
            selected = marks_of(selection);
            break;
        }
        if (kind <= 4 || kind == 7)
            mark_new_tiles(count_before);  // blocks placed, pasted or stamped
        std::set<float> present;
        for (int32_t i = 0; i < layer.tile_count; i++)
            present.insert(layer.tiles[i].d4);
        for (auto mark = selected.begin(); mark != selected.end();)
            mark = present.count(*mark) ? std::next(mark) : selected.erase(mark);
        ASSERT_TRUE(std::is_sorted(selection.begin(), selection.end())) << "step " << step;
        ASSERT_TRUE(selection.empty() || selection.back() < layer.tile_count) << "step " << step;
        ASSERT_EQ(marks_of(selection), selected) << "step " << step << ", change kind " << kind;
        ASSERT_EQ(selection.size(), selected.size()) << "step " << step;
    }
}

TEST_F(BuildingTest, UndoToAnotherLayerClearsTheSelection)
{
    put_tile(0, 100, 100);
    put_tile(1, 100, 100);
    active_layer = 1;
    frame(500, 500, 1);  // a block placed on layer 2
    frame(500, 500, 0);
    active_layer = 0;
    frame(90, 90, middle, true);
    frame(300, 120, middle, true);
    frame(300, 120, 0);
    EXPECT_EQ(selection, std::vector<int32_t>{0});
    undo_change();  // back on layer 2
    frame(300, 120, 0);
    EXPECT_TRUE(selection.empty());
}

TEST_F(BuildingTest, DeleteRemovesTheSelectionInOneUndoStep)
{
    for (int i = 0; i < 4; i++)
        put_tile(0, 100 * i, 100);
    frame(120, 90, middle, true);
    frame(250, 120, middle, true);
    frame(250, 120, 0);
    ASSERT_EQ(selection, (std::vector<int32_t>{1, 2}));
    key[KEY_DEL] = 1;
    frame(600, 500, 0);
    EXPECT_EQ(wait_turns, 1) << "Delete acts once per press";
    const Layer &layer = level.layers[0];
    ASSERT_EQ(layer.tile_count, 2);
    EXPECT_EQ(layer.tiles[1].x, 300);
    EXPECT_TRUE(selection.empty());
    EXPECT_EQ(undo_steps(), 1u);
    undo_change();
    EXPECT_EQ(level.layers[0].tile_count, 4);
}

TEST_F(BuildingTest, LettersNudgeOnlyInNavigationModeAndNotWithCtrl)
{
    // A press taken with Ctrl is no nudge even when the frame first sees the
    // letter after Ctrl is let go (Ctrl, S, Ctrl up, S up within a frame).
    struct Case {
        int key_code;
        int32_t edit_mode;
        bool ctrl_seen;
        bool pressed_with_ctrl;
        int32_t dx, dy;
    };
    const Case cases[] = {
        {KEY_W, 0, false, false, 0, -1}, {KEY_A, 0, false, false, -1, 0},
        {KEY_S, 0, false, false, 0, 1},  {KEY_D, 0, false, false, 1, 0},
        {KEY_W, 1, false, false, 0, 0},  {KEY_D, 6, false, false, 0, 0},
        {KEY_S, 0, true, true, 0, 0},    {KEY_S, 0, false, true, 0, 0},
    };
    put_tile(0, 100, 100);
    for (const Case &c : cases) {
        level.layers[0].tiles[0].x = 100;
        level.layers[0].tiles[0].y = 100;
        edit_mode = c.edit_mode;
        note_nudge_letter_press(c.key_code, c.pressed_with_ctrl);
        key[c.key_code] = 1;
        key_shifts = c.ctrl_seen ? KB_CTRL_FLAG : 0;
        building_keys();
        // Ctrl let go before the letter: still no nudge.
        key_shifts = 0;
        building_keys();
        key[c.key_code] = 0;
        building_keys();
        EXPECT_EQ(level.layers[0].tiles[0].x, 100 + c.dx) << "key " << c.key_code;
        EXPECT_EQ(level.layers[0].tiles[0].y, 100 + c.dy) << "key " << c.key_code;
    }
}
