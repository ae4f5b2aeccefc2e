// Ctrl+Q leaves the editor without writing anything: no level file, no
// recovery file. With changes that no save put into the level file, the
// first Ctrl+Q only warns in the window's title; a second one within three
// seconds discards them.
#pragma once

// Asks to quit without saving; unsaved says whether the level has changes
// that would be lost.
void ask_to_quit_without_saving(bool unsaved);
// Whether the frame loop is to end without saving.
bool quitting_without_saving();
// The title's warning while a second Ctrl+Q would discard the changes, or "".
const char *discard_warning();
