// The level's frame steps do not run while the list is open: the pointer
// selects no tile and a click places none. Presses read by the list are
// dropped from the key buffer, so that field entry does not read them once
// the list has closed. An undo or a redo while the list is open works the
// list out again, so that it always names tiles that exist.
#include "additions/warnings/warnings_list.h"

#include <allegro.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "additions/designer_keys.h"
#include "additions/views/key_help.h"
#include "additions/views/window_title.h"
#include "additions/warnings/level_warnings.h"
#include "desktop/window_scale.h"
#include "frame/editor.h"

bool warnings_list_open = false;

static std::vector<LevelWarning> warnings;
static uint32_t changes_listed = 0;  // level_changes when the list was worked out
static int chosen = 0;               // the highlighted warning
static int first_shown = 0;          // the warning at the top of the box

const int left_button = 1;
const int box_left = 10, box_top = 20, box_right = 790, box_bottom = 580;
const int margin = 8, line_height = 10, char_width = 8;
const int heading_lines = 2;  // the heading and a blank line
const int line_chars = (box_right - box_left - 2 * margin) / char_width;
const int text_lines = (box_bottom - box_top - 2 * margin) / line_height - heading_lines;

static void work_out_list()
{
    warnings = level_warnings(level);
    changes_listed = level_changes;
    chosen = std::min(chosen, std::max(int(warnings.size()) - 1, 0));
    first_shown = std::min(first_shown, chosen);
}

void toggle_warnings_list()
{
    if (!key[KEY_F8])
        return;
    warnings_list_open = true;
    chosen = 0;
    first_shown = 0;
    work_out_list();
    wait_key_release(KEY_F8);
}

// The text cut into lines that fit the box, between words where it can; the
// lines after the first are indented, so that each warning stands out.
static std::vector<std::string> wrapped(const std::string &text)
{
    const std::string indent = "  ";
    std::vector<std::string> lines;
    size_t start = 0;
    size_t width = line_chars;
    while (text.size() - start > width) {
        size_t cut = text.rfind(' ', start + width);
        if (cut == std::string::npos || cut <= start)
            cut = start + width;
        lines.push_back((lines.empty() ? "" : indent) + text.substr(start, cut - start));
        start = text[cut] == ' ' ? cut + 1 : cut;
        width = line_chars - indent.size();
    }
    lines.push_back((lines.empty() ? "" : indent) + text.substr(start));
    return lines;
}

static int lines_of(int warning)
{
    return int(wrapped(warnings[warning].text).size());
}

// Moves the top of the box so that the chosen warning shows whole.
static void keep_chosen_shown()
{
    first_shown = std::min(first_shown, chosen);
    auto lines_from_top = [] {
        int lines = 0;
        for (int w = first_shown; w <= chosen; w++)
            lines += lines_of(w);
        return lines;
    };
    while (first_shown < chosen && lines_from_top() > text_lines)
        first_shown++;
}

// The warnings from first_shown that fit the box, each cut into its lines.
static std::vector<std::vector<std::string>> shown_warnings()
{
    std::vector<std::vector<std::string>> shown;
    int lines = 0;
    for (int w = first_shown; w < int(warnings.size()); w++) {
        std::vector<std::string> text = wrapped(warnings[w].text);
        lines += int(text.size());
        if (lines > text_lines)
            break;
        shown.push_back(text);
    }
    return shown;
}

// The warning drawn at back-buffer row y, or -1.
static int warning_at(int y)
{
    int top = box_top + margin + heading_lines * line_height;
    std::vector<std::vector<std::string>> shown = shown_warnings();
    for (size_t s = 0; s < shown.size(); s++) {
        int bottom = top + int(shown[s].size()) * line_height;
        if (y >= top && y < bottom)
            return first_shown + int(s);
        top = bottom;
    }
    return -1;
}

// Takes the user to the warning's tile, and closes the list.
static void go_to(const LevelWarning &warning)
{
    warnings_list_open = false;
    if (warning.tile < 0 || warning.tile >= level.layers[warning.layer].tile_count)
        return;
    active_layer = warning.layer;
    selected_tile = warning.tile;
    active_frame = 0;
    const Tile &tile = level.layers[active_layer].tiles[selected_tile];
    int64_t middle_x = int64_t(tile.x) + std::max(tile.sizex[0], 0) / 2;
    int64_t middle_y = int64_t(tile.y) + std::max(tile.sizey[0], 0) / 2;
    scroll_x = int32_t(std::clamp<int64_t>(middle_x - view_width() / 2, INT32_MIN, INT32_MAX));
    scroll_y = int32_t(std::clamp<int64_t>(middle_y - view_height() / 2, INT32_MIN, INT32_MAX));
    fill_entry_from_field();
}

static void choose()
{
    if (warnings.empty())
        warnings_list_open = false;
    else
        go_to(warnings[chosen]);
}

static void list_keys()
{
    if (key[KEY_F8]) {
        warnings_list_open = false;
        wait_key_release(KEY_F8);
        return;
    }
    if (key[KEY_UP]) {
        chosen = std::max(chosen - 1, 0);
        wait_key_release(KEY_UP);
    }
    if (key[KEY_DOWN]) {
        chosen = std::min(chosen + 1, std::max(int(warnings.size()) - 1, 0));
        wait_key_release(KEY_DOWN);
    }
    if (key[KEY_ENTER]) {
        wait_key_release(KEY_ENTER);
        choose();
    }
}

static void list_click()
{
    int held = mouse_b;
    if (held & left_button) {
        int w = warning_at(pointer_y());
        if (w >= 0 && pointer_x() >= box_left && pointer_x() <= box_right)
            go_to(warnings[w]);
    }
    wait_button_release(held);
}

// The box fits its lines, as the key list's does; the chosen warning lies
// on a coloured band.
static void draw_list()
{
    const int white = makecol(255, 255, 255);
    const int highlight = makecol(40, 70, 150);
    std::vector<std::vector<std::string>> shown = shown_warnings();
    int lines = warnings.empty() ? 1 : 0;
    for (const std::vector<std::string> &text : shown)
        lines += int(text.size());
    int bottom = box_top + 2 * margin + (heading_lines + lines) * line_height;
    rectfill(buffer, box_left, box_top, box_right, bottom, makecol(0, 0, 0));
    rect(buffer, box_left, box_top, box_right, bottom, white);
    int x = box_left + margin, y = box_top + margin;
    textprintf_ex(buffer, font, x, y, white, -1,
                  "Level warnings (F8 closes; Up, Down, then Enter or a click: go to the tile)");
    y += heading_lines * line_height;
    if (warnings.empty())
        textprintf_ex(buffer, font, x, y, white, -1, "no warnings");
    for (size_t s = 0; s < shown.size(); s++) {
        if (first_shown + int(s) == chosen)
            rectfill(buffer, box_left + 1, y - 1, box_right - 1,
                     y + int(shown[s].size()) * line_height - 2, highlight);
        for (const std::string &line : shown[s]) {
            textprintf_ex(buffer, font, x, y, white, -1, "%s", line.c_str());
            y += line_height;
        }
    }
}

void warnings_list_frame(const char *level_file)
{
    if (mouse_b)
        list_click();
    if (warnings_list_open)
        list_keys();
    clear_keybuf();
    designer_keys(level_file);
    if (level_changes != changes_listed)
        work_out_list();
    keep_chosen_shown();
    draw_tiles();
    draw_text();
    if (warnings_list_open)
        draw_list();
    draw_key_help();
    present_frame();
    show_window_title();
}
