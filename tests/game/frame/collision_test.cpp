// The four collision rules as plain geometry: which edge must have passed
// which, strict overlaps, the previous position's edge admitted, and where
// each rule puts the mover.
#include <gtest/gtest.h>

#include "frame/collision.h"

namespace {

struct Rule {
    const char *name;
    bool (*fires)(const Box &mover, double previous, const Box &obstacle);
    // The mover's new y (ceiling, landing) or new x (sides) when it fires.
    double (*places)(const Box &mover, const Box &obstacle);
};

const Rule ceiling = {"ceiling", hits_ceiling,
                      [](const Box &, const Box &obstacle) { return below(obstacle); }};
const Rule landing = {"landing", lands_on, on_top};
const Rule right_side = {"right side", hits_right_side, left_of};
const Rule left_side = {"left side", hits_left_side,
                        [](const Box &, const Box &obstacle) { return right_of(obstacle); }};

TEST(Collision, RuleFiresWhenAnEdgePassedTheFacingEdgeWhileTheBoxesOverlap)
{
    // Most cases use a 32 x 32 block spanning x 0 to 32 and y 100 to 132.
    const Box block = {0, 100, 32, 32};
    struct Case {
        const char *name;
        const Rule &rule;
        Box mover;
        double previous;  // y for the ceiling and landing, x for the sides
        Box obstacle;
        bool fires;
        double placed;  // the new y or x when it fires
    } cases[] = {
        // Top edge at 130 rose through the bottom edge at 132.
        {"top rose through", ceiling, {0, 130, 32, 32}, 140, block, true, 132},
        {"top was on the edge", ceiling, {0, 130, 32, 32}, 132, block, true, 132},
        {"top was already inside", ceiling, {0, 130, 32, 32}, 131, block, false, 0},
        {"top only reaches the edge", ceiling, {0, 132, 32, 32}, 140, block, false, 0},
        {"beside it, touching", ceiling, {32, 130, 32, 32}, 140, block, false, 0},
        {"half a pixel of overlap", ceiling, {31.5, 130, 32, 32}, 140, block, true, 132},
        {"under a wide one", ceiling, {40, 150, 16, 48}, 170, {-100, 60, 200, 100}, true, 160},

        // Bottom edge at 102 fell through the top edge at 100: 100 - 32 = 68.
        {"bottom fell through", landing, {0, 70, 32, 32}, 60, block, true, 68},
        {"bottom was on the edge", landing, {0, 70, 32, 32}, 68, block, true, 68},
        {"bottom was already inside", landing, {0, 70, 32, 32}, 69, block, false, 0},
        {"bottom only reaches the edge", landing, {0, 68, 32, 32}, 60, block, false, 0},
        {"beside it, touching", landing, {-32, 70, 32, 32}, 60, block, false, 0},
        {"half a pixel of overlap", landing, {-31.5, 70, 32, 32}, 60, block, true, 68},
        {"a tall mover", landing, {10, 60, 16, 48}, 52, block, true, 100 - 48},
        // A step of its own height: the mover against its own box.
        {"on itself", landing, {0, 100, 32, 32}, 68, {0, 100, 32, 32}, true, 68},

        // Right edge at 2 passed the left edge at 0: 0 - 32 = -32.
        {"right edge passed", right_side, {-30, 100, 32, 32}, -40, block, true, -32},
        {"right edge was on the edge", right_side, {-30, 100, 32, 32}, -32, block, true, -32},
        {"right edge was already inside", right_side, {-30, 100, 32, 32}, -31, block, false, 0},
        {"right edge only reaches the edge", right_side, {-32, 100, 32, 32}, -40, block, false, 0},
        {"above it, touching", right_side, {-30, 68, 32, 32}, -40, block, false, 0},
        {"below it, touching", right_side, {-30, 132, 32, 32}, -40, block, false, 0},
        {"a pixel of overlap", right_side, {-30, 131, 32, 32}, -40, block, true, -32},
        {"a narrow mover", right_side, {-10, 90, 16, 48}, -20, block, true, -16},

        // Left edge at 30 passed the right edge at 32.
        {"left edge passed", left_side, {30, 100, 32, 32}, 40, block, true, 32},
        {"left edge was on the edge", left_side, {30, 100, 32, 32}, 32, block, true, 32},
        {"left edge was already inside", left_side, {30, 100, 32, 32}, 31, block, false, 0},
        {"left edge only reaches the edge", left_side, {32, 100, 32, 32}, 40, block, false, 0},
        {"above it, touching", left_side, {30, 68, 32, 32}, 40, block, false, 0},
        {"below it, touching", left_side, {30, 132, 32, 32}, 40, block, false, 0},
        {"a wide obstacle", left_side, {190, 100, 32, 32}, 210, {0, 80, 200, 40}, true, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rule.name << ": " << c.name);
        EXPECT_EQ(c.rule.fires(c.mover, c.previous, c.obstacle), c.fires);
        if (c.fires) {
            EXPECT_DOUBLE_EQ(c.rule.places(c.mover, c.obstacle), c.placed);
        }
    }
}

}  // namespace
