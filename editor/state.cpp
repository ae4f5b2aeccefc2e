// Definitions of the editor's program-wide state, with the values it starts with.
#include "frame/editor.h"

Map level;
BITMAP *buffer = nullptr;
int32_t scroll_x = 0;
int32_t scroll_y = 0;
int32_t active_layer = 0;
int32_t selected_tile = 0;
int32_t edit_mode = 6;  // opens on the "Active frame" field
int32_t active_frame = 0;
char entry_buffer[9] = "00000000";
int32_t entry_cursor = 0;
uint32_t level_changes = 0;

static void nothing_to_do(int32_t, int32_t, int32_t) {}
void (*before_level_change)(int32_t, int32_t, int32_t) = nothing_to_do;

static int32_t as_pointed(int32_t world)
{
    return world;
}
int32_t (*placement_position)(int32_t world) = as_pointed;
