// The frame clock on CLOCK_MONOTONIC, which counts nanoseconds and is never
// set back.
#include "frame/clock.h"

#include <time.h>

const int64_t nanoseconds_per_second = 1000000000;

double read_counter_frequency()
{
    return static_cast<double>(nanoseconds_per_second);
}

int64_t read_counter()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * nanoseconds_per_second + now.tv_nsec;
}
