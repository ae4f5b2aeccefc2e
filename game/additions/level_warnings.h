// The warnings of tarrow --check: what loads without a message but will not
// play as the designer meant.
#pragma once

#include "level/entity.h"
#include "twin/map_tokens.h"

// Prints the warnings about the level the check loaded, given the tokens of
// its read of map.txt back at their start: each one line on standard error
// that begins with "warning:" and names its line. The check calls it as
// look_at_checked_level. The level is indexed while it is looked at, and
// left as it was.
void warn_about_level(Map &map, MapTokens &tokens);
// The status of tarrow --check: the check's own for a level that could not
// be read, otherwise 1 when there was any warning.
int status_with_warnings(int check_status);
