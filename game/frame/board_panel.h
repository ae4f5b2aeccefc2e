// The panel a message board draws: this size from the board's position,
// whatever its frames. Its frame 0 plays a part only in whether the board is
// in view (and, as every entity's box, in collisions).
#pragma once

const int board_width = 611;
const int board_height = 111;
