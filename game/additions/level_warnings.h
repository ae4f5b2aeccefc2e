// The warnings of tarrow --check: what loads without a message but will not
// play as the designer meant.
#pragma once

// Given the status of the level check, run in the level folder: the same
// for a level that could not be read; otherwise the warnings about map.txt,
// each one line on standard error that begins with "warning:" and names its
// line, and status 1 when there is any.
int warn_about_level(int check_status);
