// The sleep is cut into the remaining time as the counter measures it, and
// measured again after waking: a sleep may end early or late, and the
// counter alone says when the pass has lasted long enough.
#include <chrono>
#include <thread>

#include "additions/frame_cap.h"
#include "frame/clock.h"
#include "frame/game.h"

void hold_to_frame_cap(int64_t pass_start, int passes_per_second)
{
    double period = 1.0 / passes_per_second;
    for (;;) {
        double elapsed = static_cast<double>(read_counter() - pass_start) / counter_frequency;
        if (elapsed >= period)
            return;
        std::this_thread::sleep_for(std::chrono::duration<double>(period - elapsed));
    }
}
