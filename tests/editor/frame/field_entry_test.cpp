// Keyboard field entry. The key buffer is replaced through the library's own
// keyboard hooks by a queue the test fills; arrow keys are also held in key[]
// while their buffered entry is read, as the library does.
#include <cmath>
#include <deque>
#include <limits>

#include "additions/designer_keys.h"
#include "frame/fields.h"
#include "frame_step_fixture.h"

// Queue the fake keyboard hooks read from. Tests push keys through type and press, or fill it
// directly, and SetUp empties it before each test.
static std::deque<int> buffered_keys;

// Reports a key only while the queue holds one, so the entry step sees exactly the keys a test
// pushed.
static int fake_keypressed()
{
    return !buffered_keys.empty();
}

static int fake_readkey()
{
    // Takes the oldest entry first, so keys come out in the order they were pushed.
    int k = buffered_keys.front();
    buffered_keys.pop_front();
    return k;
}

struct FieldEntryTest : FrameStepTest {
    void SetUp() override
    {
        FrameStepTest::SetUp();
        // Installed after the base SetUp so every frame step in these tests reads keys from the
        // queue rather than from the real keyboard.
        install_keyboard_hooks(fake_keypressed, fake_readkey);
        // Emptied here so keys left from an earlier test are not read.
        buffered_keys.clear();
    }

    // One frame of field entry reading a typed digit or other character.
    void type(char c)
    {
        // A typed character is pushed as its plain code, with nothing in the high byte.
        buffered_keys.push_back(c);
        enter_field();
    }

    // One frame of field entry reading a key without character, held meanwhile.
    void press(int scancode)
    {
        // Held in key[] during the step, as the library holds a pressed arrow, and released
        // afterwards so the next frame does not see it held.
        key[scancode] = 1;
        // A key without a character carries its scancode in the high byte and zero in the low
        // byte, e.g. KEY_RIGHT becomes KEY_RIGHT << 8.
        buffered_keys.push_back(scancode << 8);
        enter_field();
        key[scancode] = 0;
    }

    void type_all(const char *digits)
    {
        // One frame per character, so each digit moves the cursor before the next is read.
        for (const char *c = digits; *c; c++)
            type(*c);
    }
};

TEST_F(FieldEntryTest, FirstDigitAtCursorZeroStoresTenMillionInSetx)
{
    put_tile(0, 0, 0);
    edit_mode = 7;
    type('1');
    // The rectangle field reads all eight places as an integer, and place 0 is the highest, so '1'
    // there gives 10000000.
    EXPECT_STREQ(entry_buffer, "10000000");
    EXPECT_EQ(level.layers[0].tiles[0].setx[0], 10000000);
    EXPECT_EQ(entry_cursor, 1);
}

TEST_F(FieldEntryTest, CursorStopsAtTheLastPlaceAndADigitThereOverwritesIt)
{
    put_tile(0, 0, 0);
    edit_mode = 7;
    // Six presses move the cursor from place 0 to place 6. '3' is written there and moves it to 7,
    // and '2' overwrites place 7 without moving further.
    for (int i = 0; i < 6; i++)
        press(KEY_RIGHT);
    type_all("32");
    EXPECT_STREQ(entry_buffer, "00000032");
    EXPECT_EQ(level.layers[0].tiles[0].setx[0], 32);
    EXPECT_EQ(entry_cursor, 7);

    press(KEY_RIGHT);
    EXPECT_EQ(entry_cursor, 7);
    type('5');
    EXPECT_STREQ(entry_buffer, "00000035");
    EXPECT_EQ(level.layers[0].tiles[0].setx[0], 35);
    EXPECT_EQ(entry_cursor, 7);
}

TEST_F(FieldEntryTest, LeftStopsAtTheFirstPlace)
{
    put_tile(0, 0, 0);
    edit_mode = 7;
    entry_cursor = 1;
    press(KEY_LEFT);
    EXPECT_EQ(entry_cursor, 0);
    press(KEY_LEFT);
    EXPECT_EQ(entry_cursor, 0);
}

TEST_F(FieldEntryTest, ParameterModesStoreTheEntryInThousandths)
{
    struct Case { int mode; float Tile::*field; };
    const Case cases[] = {
        {1, &Tile::d1}, {2, &Tile::d2}, {3, &Tile::d3}, {4, &Tile::d4},
    };
    for (const Case &c : cases) {
        free_map(level);
        put_tile(0, 0, 0);
        edit_mode = c.mode;
        // "00001000" is read as 1000 thousandths, 1.000; '5' at place 5 makes 1500 thousandths,
        // 1.5.
        strcpy(entry_buffer, "00001000");
        entry_cursor = 5;
        type('5');
        EXPECT_STREQ(entry_buffer, "00001500");
        // The member pointer picks d1 to d4 per case, so one loop checks that each parameter mode
        // stores in its own field.
        EXPECT_FLOAT_EQ(level.layers[0].tiles[0].*c.field, 1.5f) << "mode " << c.mode;
    }
}

TEST_F(FieldEntryTest, LargestParameterEntryIsOneThousandthBelowAHundredThousand)
{
    put_tile(0, 0, 0);
    edit_mode = 2;
    type_all("99999999");
    // Eight nines are 99999999 thousandths, 99999.999, which a float cannot hold exactly, so the
    // expected value is that double converted to float.
    EXPECT_EQ(level.layers[0].tiles[0].d2, static_cast<float>(99999.999));
    // d1 stays zero, showing that mode 2 writes only d2.
    EXPECT_EQ(level.layers[0].tiles[0].d1, 0);
}

TEST_F(FieldEntryTest, RectangleModesWriteTheActiveFramesField)
{
    struct Case { int mode; int32_t *Tile::*field; };
    const Case cases[] = {
        {7, &Tile::setx}, {8, &Tile::sety}, {9, &Tile::sizex}, {10, &Tile::sizey},
    };
    for (const Case &c : cases) {
        free_map(level);
        // Three frames with frame 1 active, so the write must land in index 1 and leave indexes 0
        // and 2 alone.
        put_tile(0, 0, 0, 3);
        active_frame = 1;
        edit_mode = c.mode;
        strcpy(entry_buffer, "00000000");
        // Cursor at place 6: '4' goes to place 6, the cursor moves to 7, and '8' goes there,
        // giving "00000048", which is 48.
        entry_cursor = 6;
        type('4');
        type('8');
        const Tile &tile = level.layers[0].tiles[0];
        EXPECT_EQ((tile.*c.field)[1], 48) << "mode " << c.mode;
        // Untouched frames keep the defaults a new frame gets: 0 for setx and sety (modes 7 and
        // 8), 32 for sizex and sizey (modes 9 and 10).
        int32_t untouched = c.mode <= 8 ? 0 : 32;
        EXPECT_EQ((tile.*c.field)[0], untouched) << "mode " << c.mode;
        EXPECT_EQ((tile.*c.field)[2], untouched) << "mode " << c.mode;
    }
}

TEST_F(FieldEntryTest, FrameCountEntryAddsNewFramesAndKeepsTheOldOnes)
{
    Tile &tile = put_tile(0, 0, 0);
    tile.setx[0] = 1;
    tile.sety[0] = 2;
    tile.sizex[0] = 3;
    tile.sizey[0] = 4;
    edit_mode = 5;
    // Two presses move the cursor to place 2, the last place of the frame field. '2' there makes
    // the first three places read 002, which is two frames.
    press(KEY_RIGHT);
    press(KEY_RIGHT);
    type('2');
    EXPECT_STREQ(entry_buffer, "00200000");
    const Tile &edited = level.layers[0].tiles[0];
    ASSERT_EQ(edited.frames, 2);
    EXPECT_EQ(edited.setx[0], 1);
    EXPECT_EQ(edited.sety[0], 2);
    EXPECT_EQ(edited.sizex[0], 3);
    EXPECT_EQ(edited.sizey[0], 4);
    // The added frame gets the same defaults as a freshly placed block, while frame 0 keeps 1, 2,
    // 3, 4.
    EXPECT_EQ(edited.setx[1], 0);
    EXPECT_EQ(edited.sety[1], 0);
    EXPECT_EQ(edited.sizex[1], 32);
    EXPECT_EQ(edited.sizey[1], 32);
}

TEST_F(FieldEntryTest, FrameCountEntryOfZeroKeepsOneFrameAndLowersActiveFrame)
{
    Tile &tile = put_tile(0, 0, 0, 3);
    tile.setx[0] = 7;
    active_frame = 2;
    edit_mode = 5;
    strcpy(entry_buffer, "00012345");
    // '0' at place 0 leaves "00012345", whose first three places read 000. The count is kept at
    // one frame, and active frame 2 is lowered to 0, the only index left.
    type('0');
    const Tile &edited = level.layers[0].tiles[0];
    EXPECT_EQ(edited.frames, 1);
    EXPECT_EQ(edited.setx[0], 7);
    EXPECT_EQ(active_frame, 0);
}

TEST_F(FieldEntryTest, FrameCountEntryKeepsActiveFrameThatStillExists)
{
    put_tile(0, 0, 0, 5);
    active_frame = 1;
    edit_mode = 5;
    strcpy(entry_buffer, "00300000");
    // "00300000" cuts five frames to three. Active frame 1 is below three, so it stays.
    type('0');
    EXPECT_EQ(level.layers[0].tiles[0].frames, 3);
    EXPECT_EQ(active_frame, 1);
}

TEST_F(FieldEntryTest, ActiveFrameEntryIsLoweredToTheLastFrame)
{
    struct Case { const char *entry; int32_t expected; };
    // Mode 6 reads the first three places as a frame index and lowers it to frames − 1. With three
    // frames: 005 → 2, 999 → 2, 002 → 2.
    const Case cases[] = {{"00000000", 0}, {"00100000", 1}, {"00200000", 2}, {"00599999", 2},
                          {"99900000", 2}};
    for (const Case &c : cases) {
        free_map(level);
        put_tile(0, 0, 0, 3);
        edit_mode = 6;
        strcpy(entry_buffer, c.entry);
        entry_cursor = 0;
        // Retyping the entry's own first digit at place 0 leaves the buffer as set, but still runs
        // the store for that mode.
        type(c.entry[0]);
        EXPECT_EQ(active_frame, c.expected) << c.entry;
    }
}

TEST_F(FieldEntryTest, FrameModesStopTheCursorAtTheThirdPlace)
{
    for (int mode : {5, 6}) {
        free_map(level);
        put_tile(0, 0, 0, 3);
        edit_mode = mode;
        strcpy(entry_buffer, "00000000");
        entry_cursor = 2;
        // In the frame modes a right press at place 2 does not move the cursor, and a digit there
        // does not advance it.
        press(KEY_RIGHT);
        EXPECT_EQ(entry_cursor, 2) << "mode " << mode;
        type('1');
        EXPECT_STREQ(entry_buffer, "00100000") << "mode " << mode;
        EXPECT_EQ(entry_cursor, 2) << "mode " << mode;
    }
}

TEST_F(FieldEntryTest, CursorLeftBeyondTheFrameFieldWritesThereAndOnlyMovesLeft)
{
    put_tile(0, 0, 0, 2);
    edit_mode = 5;
    entry_cursor = 7;
    // The cursor was set past the frame field. The digit still goes to place 7, but the first
    // three places read 000, so the two frames drop to one.
    type('9');
    EXPECT_STREQ(entry_buffer, "00000009");
    EXPECT_EQ(entry_cursor, 7);
    EXPECT_EQ(level.layers[0].tiles[0].frames, 1);
    // Right does not move past place 7, but left still steps back, here to 6.
    press(KEY_RIGHT);
    EXPECT_EQ(entry_cursor, 7);
    press(KEY_LEFT);
    EXPECT_EQ(entry_cursor, 6);
}

TEST_F(FieldEntryTest, UpAndDownStepTheModeWithinZeroToTenAndWaitForRelease)
{
    struct Case { int scancode; int from; int to; };
    const Case cases[] = {
        {KEY_UP, 1, 0}, {KEY_UP, 6, 5}, {KEY_DOWN, 6, 7}, {KEY_DOWN, 9, 10}, {KEY_DOWN, 10, 10},
    };
    for (const Case &c : cases) {
        edit_mode = c.from;
        wait_turns = 0;
        press(c.scancode);
        EXPECT_EQ(edit_mode, c.to) << "from " << c.from;
        // A nonzero wait count shows the step waits for the key to be released.
        EXPECT_GT(wait_turns, 0) << "from " << c.from;
    }
}

TEST_F(FieldEntryTest, KeyReadWhileUpIsHeldIsDropped)
{
    put_tile(0, 0, 0);
    edit_mode = 8;
    // Up is held while a digit is buffered: the mode steps from 8 to 7, and the digit is dropped
    // without touching the buffer or sety.
    key[KEY_UP] = 1;
    type('4');
    EXPECT_EQ(edit_mode, 7);
    EXPECT_STREQ(entry_buffer, "00000000");
    EXPECT_EQ(level.layers[0].tiles[0].sety[0], 0);
}

TEST_F(FieldEntryTest, NothingHappensWithoutABufferedKey)
{
    put_tile(0, 0, 0);
    edit_mode = 7;
    key[KEY_UP] = 1;
    key[KEY_RIGHT] = 1;
    // Held keys alone do nothing; the entry step acts only on a buffered key.
    enter_field();
    EXPECT_EQ(edit_mode, 7);
    EXPECT_EQ(entry_cursor, 0);
    EXPECT_EQ(wait_turns, 0);
}

TEST_F(FieldEntryTest, OneBufferedKeyIsReadPerFrame)
{
    put_tile(0, 0, 0);
    edit_mode = 7;
    // Three keys are queued at once, and each frame step consumes exactly one of them.
    buffered_keys = {'1', '2', '3'};
    enter_field();
    EXPECT_STREQ(entry_buffer, "10000000");
    EXPECT_EQ(buffered_keys.size(), 2u);
    enter_field();
    enter_field();
    EXPECT_STREQ(entry_buffer, "12300000");
    EXPECT_EQ(level.layers[0].tiles[0].setx[0], 12300000);
}

TEST_F(FieldEntryTest, OtherKeysChangeNothing)
{
    put_tile(0, 0, 0);
    edit_mode = 7;
    entry_cursor = 3;
    // Enter and a letter are read from the queue but change neither the buffer, the cursor nor the
    // mode.
    type('\r');
    type('a');
    EXPECT_STREQ(entry_buffer, "00000000");
    EXPECT_EQ(entry_cursor, 3);
    EXPECT_EQ(edit_mode, 7);
}

TEST_F(FieldEntryTest, EmptyLayerTakesKeysButStoresNothing)
{
    // The tile is on layer 1 while active layer 0 stays empty, so there is no selected tile to
    // write.
    put_tile(1, 0, 0, 3);
    active_frame = 1;
    edit_mode = 6;
    type('2');
    // The buffer and cursor still take the digit, and active_frame keeps 1 even though mode 6
    // would otherwise store it.
    EXPECT_STREQ(entry_buffer, "20000000");
    EXPECT_EQ(entry_cursor, 1);
    EXPECT_EQ(active_frame, 1);

    press(KEY_DOWN);
    EXPECT_EQ(edit_mode, 7);
    press(KEY_LEFT);
    EXPECT_EQ(entry_cursor, 0);
    for (int mode = 1; mode <= 10; mode++) {
        edit_mode = mode;
        type('5');
    }
    // Layer 0 gains no tile and layer 1's tile keeps its three frames and values, so no mode
    // stored anything.
    EXPECT_EQ(level.layers[0].tile_count, 0);
    EXPECT_EQ(level.layers[1].tiles[0].frames, 3);
    EXPECT_EQ(level.layers[1].tiles[0].setx[1], 0);
}

TEST_F(FieldEntryTest, EntryWritesTheSelectedTileOfTheActiveLayer)
{
    put_tile(0, 0, 0);
    put_tile(1, 0, 0);
    put_tile(1, 100, 0);
    active_layer = 1;
    // selected_tile indexes the active layer, so only layers[1].tiles[1] may change.
    selected_tile = 1;
    edit_mode = 7;
    type('3');
    EXPECT_EQ(level.layers[1].tiles[1].setx[0], 30000000);
    EXPECT_EQ(level.layers[1].tiles[0].setx[0], 0);
    EXPECT_EQ(level.layers[0].tiles[0].setx[0], 0);
}

// Ctrl and a letter, through the keyboard hook that takes the designer keys
// on the input thread, then the designer keys' frame step.
static void ctrl_key(int scancode, int character)
{
    // Ctrl is set only around the callback, so the hook sees Ctrl held and later frame steps do
    // not.
    key_shifts = KB_CTRL_FLAG;
    // Called the way the library calls its keyboard hook, with the character and a pointer to the
    // scancode.
    keyboard_ucallback(character, &scancode);
    key_shifts = 0;
    // The designer keys' frame step then acts on what the hook took.
    designer_keys("map.txt");
}

// After an undo or redo the entry holds the value that came back, in the
// digits the field reads, so the next digit edits that value and not what
// was typed before. Keys: a digit is typed, z undoes, y redoes, s selects
// tile 1 (as the pointer would), f makes frame 0 the active frame. The level
// holds tile 0 (d1 1.000, three frames, setx 10, 20, 30) and tile 1 (d1
// 2.500); tile 0 is selected with frame 2 active.
TEST_F(FieldEntryTest, UndoAndRedoRefillTheEntryWithTheValueTheyBringBack)
{
    keep_designer_keys_out_of_entry();
    struct Case { const char *what; int mode; const char *keys, *entry; double value; };
    // Case one: '5' at place 0 makes d1 50000.000, and undo brings back 1.000 as "00001000" with
    // the cursor still at 1. '7' there then gives "07001000", 7001.000.
    const Case cases[] = {
        {"a digit after undo", 1, "5z7", "07001000", 7001},
        {"a digit after redo", 1, "12zzy3", "10300000", 10300},
        {"undo selects the tile it changed", 1, "4sz9", "09001000", 9001},
        {"undo of a frame count", 5, "1z2", "02300000", 23},
        {"undo brings back the active frame", 7, "5fz1", "01000030", 1000030},
    };
    for (const Case &c : cases) {
        clear_history();
        free_map(level);
        Tile &tile = put_tile(0, 0, 0, 3);
        tile.d1 = 1;
        tile.setx[0] = 10;
        tile.setx[1] = 20;
        tile.setx[2] = 30;
        put_tile(0, 100, 0).d1 = 2.5f;
        selected_tile = 0;
        active_frame = 2;
        edit_mode = c.mode;
        strcpy(entry_buffer, "00000000");
        entry_cursor = 0;
        for (const char *k = c.keys; *k; k++) {
            if (*k == 'z')
                ctrl_key(KEY_Z, 'z' & 0x1f);
            else if (*k == 'y')
                ctrl_key(KEY_Y, 'y' & 0x1f);
            else if (*k == 's')
                selected_tile = 1;
            else if (*k == 'f')
                active_frame = 0;
            else
                type(*k);
        }
        const Tile &selected = level.layers[0].tiles[selected_tile];
        const Field &field = field_of_mode(edit_mode);
        // The value is read back through the current mode's field descriptor: a float member, the
        // frame count, or the rectangle array at the active frame.
        double value = field.store == Store::parameter   ? selected.*field.parameter
                       : field.store == Store::frame_count ? selected.frames
                                                           : (selected.*field.rectangle)[active_frame];
        EXPECT_STREQ(entry_buffer, c.entry) << c.what;
        EXPECT_EQ(value, c.value) << c.what;
        // Every case ends with tile 0 selected, including the one where s selected tile 1 before
        // the undo.
        EXPECT_EQ(selected_tile, 0) << c.what;
    }
    // Clears the library's keyboard hook so later tests' keys do not go through it.
    keyboard_ucallback = nullptr;
}

// Values the entry's digits cannot hold are kept to the nearest they can.
TEST_F(FieldEntryTest, EntryTakesTheNearestValueItsDigitsHold)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { int mode; double value; const char *entry; };
    const Case cases[] = {
        {1, 1.5, "00001500"},
        {1, 12345.678f, "12345678"},
        {1, 0.0004, "00000000"},
        {1, -2, "00000000"},
        {1, 1e9, "99999999"},
        {1, nan, "00000000"},
        {5, 3, "00345678"},
        {6, 1500, "99945678"},
        {7, 32, "00000032"},
        {10, -5, "00000000"},
        {8, 2147483647, "99999999"},
    };
    for (const Case &c : cases) {
        // Each case starts from "12345678" so places the field does not write stay visible.
        char entry[9] = "12345678";
        put_entry_value(field_of_mode(c.mode), c.value, entry);
        EXPECT_STREQ(entry, c.entry) << "mode " << c.mode << ", value " << c.value;
    }
}
