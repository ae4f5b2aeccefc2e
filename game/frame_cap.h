// tarrow --fps N: passes a second at most, by sleeping.
#pragma once

#include <cstdint>

// Sleeps until the frame counter has passed pass_start by 1 / passes_per_second
// seconds; returns at once when the pass took that long already. The sleep
// lies inside the pass's measured time, so the level still advances by the
// time that really passed and plays at its usual speed.
void hold_to_frame_cap(int64_t pass_start, int passes_per_second);
