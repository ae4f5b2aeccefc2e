// The copy of the level that a lost display rescues: after every frame step
// that edits the level it is the level's text, a frame without an edit
// leaves it as it is, a saved level leaves nothing to rescue, and another
// thread taking it while the main thread edits always gets a whole level
// that the editor held.
#include <atomic>
#include <deque>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "additions/change_history.h"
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
