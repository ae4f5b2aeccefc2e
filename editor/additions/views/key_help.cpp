// A black box right of the property panel, so that the panel stays readable.
#include "additions/views/key_help.h"

#include <allegro.h>

#include "frame/editor.h"

// Off at start; while it is false, draw_key_help draws nothing.
bool key_help_shown = false;

// One string per drawn row: an empty string leaves a blank row, and a line that starts with spaces
// continues the row above under its description column. The box grows with the count of strings,
// but each line must fit the box's width, since nothing is wrapped or cut.
static const char *const key_lines[] = {
    "Plotwright keys (F1 hides this list)",
    "",
    "Escape                save and quit",
    "Ctrl+S                save and go on",
    "Ctrl+Z                undo",
    "Ctrl+Y, Ctrl+Shift+Z  redo",
    "Ctrl+Q                quit without saving",
    "                      (twice with changes)",
    "Left click            raise the type, or place a block",
    "Left Ctrl+left click  place a block",
    "Right click           lower the type (below 0 removes)",
    "Left Ctrl+right click remove the tile",
    "Keypad +, Page Down   next layer",
    "Keypad -, Page Up     previous layer",
    "Enter                 edit mode on or off",
    "C (held)              mark the world origin",
    "Wheel, Shift+wheel    scroll 32 pixels",
    "Middle click          stamp the brush: the selection,",
    "                      or else the selected tile",
    "Middle drag           from empty space: paint the brush;",
    "                      from a tile: move it (or the",
    "                      selection it is in)",
    "Shift+middle drag     select the tiles the band touches",
    "Shift+middle click    a tile in or out of the selection;",
    "                      on empty space: select nothing",
    "Delete                remove the selection or the tile",
    "Ctrl+C, Ctrl+X        copy, cut the selection or tile",
    "Ctrl+V                paste it at the pointer",
    "F5                    save and play in Tarrow",
    "F6                    the same, from the pointer",
    "F7                    the last run's path",
    "F8                    the level's warnings: Up, Down,",
    "                      Enter or a click goes to the tile",
    "",
    "Navigation mode:",
    "Arrows                scroll; Shift, Ctrl faster",
    "W, A, S, D            nudge the selection or the tile",
    "                      up, left, down, right: a pixel,",
    "                      a grid step while snapping",
    "L                     the other layers, dimmed",
    "T                     tile picker: click a picture",
    "                      or cell, drag a rectangle;",
    "                      T returns",
    "X, Y, P (in picker)   grid offset x, y, spacing +1;",
    "                      with Shift -1",
    "G                     snap to a grid, or not",
    "H                     grid step 8, 16, 32, 64",
    "",
    "Edit mode:",
    "Up, Down              choose the field",
    "Left, Right           move the cursor",
    "0 to 9                type into the field",
};

void draw_key_help()
{
    if (!key_help_shown)
        return;
    // The box spans x 220 to 680, and rows are 10 pixels apart inside an 8-pixel margin.
    const int left = 220, top = 20, width = 460, margin = 8, row_height = 10;
    // The row count comes from the array itself, so adding a line needs no other change. For
    // example, 50 rows make the box 2 * 8 + 50 * 10 = 516 pixels tall.
    const int rows = sizeof key_lines / sizeof key_lines[0];
    const int white = makecol(255, 255, 255);
    // The black fill goes first, so the white outline drawn on the same corners stays on top and
    // the view beneath is hidden.
    rectfill(buffer, left, top, left + width, top + 2 * margin + rows * row_height, makecol(0, 0, 0));
    rect(buffer, left, top, left + width, top + 2 * margin + rows * row_height, white);
    // A background of -1 leaves the text's background transparent over the black fill, and "%s"
    // prints any '%' in a line as it stands.
    for (int i = 0; i < rows; i++)
        textprintf_ex(buffer, font, left + margin, top + margin + i * row_height, white, -1, "%s",
                      key_lines[i]);
}
