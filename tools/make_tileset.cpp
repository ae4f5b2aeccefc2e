// make_tileset OUTPUT.bmp: draws the demo tileset and writes it as a 24-bit
// BMP, and beside it OUTPUT.bmp.atlas, the editor's list of where each
// picture lies, from the same rectangles. Usage from the repository:
// ./run assets.
//
// The bitmap starts all magenta, the mask colour that the game leaves out
// when it draws the player and the walkers. Sprites are pixel art held here
// as text, one character per pixel ('.' is the mask colour); blocks and
// decoration are drawn with primitives. Textures use a fixed hash instead
// of rand(), so every run writes the same bytes.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "tileset_layout.h"

// An RGB triple with components from 0 to 255. It stays a plain triple and only becomes a pixel
// value in colour_of, so the same table serves whatever colour depth is current when drawing
// starts.
struct Colour {
    int r, g, b;
};

// The mask colour. The whole bitmap is cleared to it, '.' in the pixel art maps to it, and mirror
// clears each destination to it, so transparent areas of sprites read back as this exact value.
const Colour magenta = {255, 0, 255};
// The opaque background behind every decoration picture. It is also painted into the cut-away
// corners of grass_left and the rounded plank end, so those corners show sky rather than mask.
const Colour sky_blue = {108, 180, 240};
// The dark line colour, key 'K' in the art; the tree trunk's outline reuses it.
const Colour outline = {28, 24, 36};

// One character per pixel of the pixel art.
struct PaletteEntry {
    // Matched against each character of an art row by draw_art.
    char key;
    Colour colour;
};

// draw_art scans this whole table for every pixel and keeps the last entry whose key matches, so a
// repeated key would silently take the later colour.
const PaletteEntry palette[] = {
    {'.', magenta},
    {'K', outline},
    // the player
    {'R', {208, 48, 40}},    // cap
    {'w', {244, 128, 112}},  // shine on the cap
    {'r', {150, 30, 30}},    // visor
    {'H', {112, 64, 24}},    // hair
    {'S', {248, 200, 160}},  // skin
    {'s', {220, 156, 120}},  // skin in shadow
    {'B', {56, 104, 200}},   // tunic
    {'b', {36, 68, 150}},    // tunic in shadow
    {'Y', {240, 200, 64}},   // belt
    {'P', {92, 84, 80}},     // trousers
    {'N', {84, 44, 20}},     // boots: no other picture uses this colour
    // the beetle
    {'G', {128, 72, 168}},   // shell
    {'g', {88, 44, 120}},    // shell in shadow
    {'O', {240, 208, 80}},   // horn
    {'E', {250, 250, 250}},  // eye
    {'L', {64, 44, 72}},     // legs
    // the slime
    {'M', {70, 190, 170}},   // body
    {'m', {40, 130, 120}},   // body in shadow
    {'h', {196, 246, 236}},  // shine
};

// makecol converts to the pixel format of the current colour depth, so this gives correct values
// only after main has called set_color_depth(32); magenta becomes the mask value that
// draw_sprite_h_flip skips.
static int colour_of(const Colour &c)
{
    return makecol(c.r, c.g, c.b);
}

// The two parts are printed with nothing between them, so callers end `what` with ": " or a space,
// or pass "" as detail. Exit status 1 sets these failures apart from the usage error, which
// returns 2.
static void fail(const char *what, const char *detail)
{
    fprintf(stderr, "make_tileset: %s%s\n", what, detail);
    exit(1);
}

// Draws text rows at (x, y); every row must be `width` pixels long. A typo
// in the art stops the tool rather than writing a broken tileset.
template <size_t row_count>
static void draw_art(BITMAP *bmp, int x, int y, int width, const char *const (&rows)[row_count],
                     const char *name)
{
    // row_count comes from the array's type through the template, so adding or removing a row of
    // art needs no count kept in step.
    for (size_t row = 0; row < row_count; row++) {
        // Rows above this one are already drawn when a bad row is found, but fail exits before
        // main saves anything, so a partly drawn tileset never reaches the disk.
        if (static_cast<int>(strlen(rows[row])) != width)
            fail("a row of the pixel art has the wrong width: ", name);
        for (int col = 0; col < width; col++) {
            // No break: the search runs to the end of the palette and the last matching entry
            // wins.
            const PaletteEntry *entry = nullptr;
            for (const PaletteEntry &candidate : palette)
                if (candidate.key == rows[row][col])
                    entry = &candidate;
            // Any character missing from the palette, a stray space for example, stops the tool
            // with the picture's name.
            if (!entry)
                fail("the pixel art uses a character that is not in the palette: ", name);
            // row is size_t from the loop and is cast back to int for Allegro's coordinates.
            putpixel(bmp, x + col, y + static_cast<int>(row), colour_of(entry->colour));
        }
    }
}

// Copies the picture in `from` mirrored left to right into `to`.
static void mirror(BITMAP *bmp, const Rect &from, const Rect &to)
{
    // A separate bitmap at the current depth, used as draw_sprite_h_flip's source; it is sized
    // from `from`.
    BITMAP *copy = create_bitmap(from.w, from.h);
    blit(bmp, copy, from.x, from.y, 0, 0, from.w, from.h);
    // draw_sprite_h_flip skips mask pixels, so without clearing `to` to magenta first, whatever
    // was there before would show through the transparent parts of the flipped copy. Opaque sky
    // pixels, as in grass_left, are copied like any other colour.
    rectfill(bmp, to.x, to.y, to.x + to.w - 1, to.y + to.h - 1, colour_of(magenta));
    draw_sprite_h_flip(bmp, copy, to.x, to.y);
    // The temporary copy is freed at once; nothing keeps a pointer to it.
    destroy_bitmap(copy);
}

// A fixed hash of a pixel position: the same texture on every run.
static unsigned noise(int x, int y, unsigned seed)
{
    // Each coordinate and the seed are scaled by a large odd constant and summed with unsigned
    // arithmetic, which wraps modulo 2^32. Different seeds (1 to 7 in this file) make unrelated
    // patterns for the same position, so dirt, grass, stone, planks and flowers do not share
    // specks.
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
                 seed * 2246822519u;
    // The xor-shifts fold high bits down into the low bits, which is what the callers' small
    // moduli (% 3, % 5, % 100 and so on) read.
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Primitives drawn for one picture stay inside its rectangle.
static void clip_to(BITMAP *bmp, const Rect &r)
{
    // Allegro's clip corners are inclusive, hence the - 1. The clip stays set on the bitmap, so
    // every caller resets it to the whole bitmap when done, as draw_brick, draw_puffs, draw_hill
    // and draw_town do.
    set_clip_rect(bmp, r.x, r.y, r.x + r.w - 1, r.y + r.h - 1);
}

static void fill(BITMAP *bmp, const Rect &r, const Colour &c)
{
    // Inclusive corners again: a rect at x 0 with w 32 fills columns 0 to 31.
    rectfill(bmp, r.x, r.y, r.x + r.w - 1, r.y + r.h - 1, colour_of(c));
}

// ---------------------------------------------------------------- sprites

static const char *const player_standing[] = {
    "........................",
    ".........KKKKKK.........",
    ".......KKRRRRRRKK.......",
    "......KRRRRwRRRRRK......",
    "......KRRRRRRRRRRK......",
    ".....KrrrrrrrrrrrrK.....",
    ".....KKKKKKKKKKKKKK.....",
    "......KHHSSSSSSHHK......",
    "......KHSSSSSSSSHK......",
    "......KSSKSSSSKSSK......",
    "......KSSKSSSSKSSK......",
    "......KsSSSSSSSSsK......",
    ".......KSSSKKSSSK.......",
    "........KKSSSSKK........",
    ".......KBBKSSKBBK.......",
    ".....KKBBBBKKBBBBKK.....",
    "....KBBBBBBBBBBBBBBK....",
    "....KBBKBBBBBBBBKBBK....",
    "....KBBKBBBBBBBBKBBK....",
    "....KbbKBBBBBBBBKbbK....",
    "....KSSKYYYYYYYYKSSK....",
    "....KSSKbbbbbbbbKSSK....",
    ".....KK.KPPPPPPK.KK.....",
    "........KPPPPPPK........",
    "........KPPKKPPK........",
    "........KPPKKPPK........",
    "........KPPKKPPK........",
    "........KPPKKPPK........",
    ".......KNNNKKNNNK.......",
    "......KNNNNKKNNNNK......",
    "......KNNNNKKNNNNK......",
    "......KKKKKKKKKKKK......",
};

// The passing step: a pixel lower than standing, knees bent.
static const char *const player_passing[] = {
    "........................",
    "........................",
    ".........KKKKKK.........",
    ".......KKRRRRRRKK.......",
    "......KRRRRwRRRRRK......",
    "......KRRRRRRRRRRK......",
    ".....KrrrrrrrrrrrrK.....",
    ".....KKKKKKKKKKKKKK.....",
    "......KHHSSSSSSHHK......",
    "......KHSSSSSSSSHK......",
    "......KSSKSSSSKSSK......",
    "......KSSKSSSSKSSK......",
    "......KsSSSSSSSSsK......",
    ".......KSSSKKSSSK.......",
    "........KKSSSSKK........",
    ".......KBBKSSKBBK.......",
    ".....KKBBBBKKBBBBKK.....",
    "....KBBBBBBBBBBBBBBK....",
    "....KBBKBBBBBBBBKBBK....",
    "....KbbKBBBBBBBBKbbK....",
    "....KSSKYYYYYYYYKSSK....",
    "....KSSKbbbbbbbbKSSK....",
    ".....KK.KPPPPPPK.KK.....",
    "........KPPPPPPK........",
    "........KPPKKPPK........",
    ".......KPPK..KPPK.......",
    ".......KPPK..KPPK.......",
    "........KPPKKPPK........",
    ".......KNNNKKNNNK.......",
    "......KNNNNKKNNNNK......",
    "......KNNNNKKNNNNK......",
    "......KKKKKKKKKKKK......",
};

// A stride seen from the side, facing right; mirrored for the left.
static const char *const player_step_right[] = {
    "........................",
    "..........KKKKKK........",
    "........KKRRRRRRKK......",
    ".......KRRRRRRRwRRK.....",
    ".......KRRRRRRRRRRK.....",
    ".......KRRRRrrrrrrrrK...",
    ".......KKKKKKKKKKKKKKK..",
    ".......KHHHSSSSSSSK.....",
    ".......KHHSSSSSKSSK.....",
    ".......KHHSSSSSKSSK.....",
    ".......KHSSSSSSSSSSK....",
    "........KSSSSSSSSSK.....",
    "........KSSSSSSKKK......",
    ".........KKSSSSK........",
    "........KBBBKKBBK.......",
    ".......KBBBBBBBBBK......",
    ".......KBBBBBBBBBBK.....",
    ".......KBBbBBBBBBBKK....",
    ".......KBBbKBBBBBKSSK...",
    ".......KBBbKBBBBBKSSK...",
    ".......KYYYYYYYYYKKK....",
    ".......KbbbbbbbbbK......",
    "......KPPPPPPPPPPPK.....",
    ".....KPPPPK..KPPPPK.....",
    "....KPPPPK....KPPPPK....",
    "...KPPPPK......KPPPK....",
    "..KPPPK.........KPPPK...",
    "..KPPK...........KPPK...",
    ".KNNK............KNNNNK.",
    "KNNNK............KNNNNNK",
    "KNNNNK...........KNNNNNK",
    "KKKKKK...........KKKKKKK",
};

// Eighteen rows; draw_walkers draws a legs picture from row 18 on, right under the last row here,
// making the beetle 24 rows tall.
static const char *const beetle_body[] = {
    "................................",
    "...............KK...............",
    "..............KOOK..............",
    "..............KOOK..............",
    "..........KKKKKOOKKKKK..........",
    "........KKGGGGGKKGGGGGKK........",
    ".......KGGGGGGGGGGGGGGGGK.......",
    "......KGGgGGGGGGGGGGGGgGGK......",
    ".....KGGGGGGGGGGGGGGGGGGGGK.....",
    ".....KGGGKKKKGGGGGGKKKKGGGK.....",
    "....KGGGKEEEEKGGGGKEEEEKGGGK....",
    "....KGGGKEKKEKGGGGKEKKEKGGGK....",
    "....KGGGKEKKEKGGGGKEKKEKGGGK....",
    "....KGGGKEEEEKGGGGKEEEEKGGGK....",
    "....KgGGGKKKKGGGGGGKKKKGGGgK....",
    "....KggGGGGGGGKKKKGGGGGGGggK....",
    ".....KggggGGGGGGGGGGGGggggK.....",
    "......KKggggggggggggggggKK......",
};

// Six rows, all ending in a 'K' row, so the beetle's feet sit on the last of its 24 rows.
static const char *const beetle_legs_upright[] = {
    "......KLK...KLK..KLK...KLK......",
    "......KLK...KLK..KLK...KLK......",
    "......KLK...KLK..KLK...KLK......",
    ".....KLLK..KLLK..KLLK..KLLK.....",
    ".....KLLK..KLLK..KLLK..KLLK.....",
    ".....KKKK..KKKK..KKKK..KKKK.....",
};

// Legs swung to the left; mirrored for the right.
static const char *const beetle_legs_swung[] = {
    "......KLK...KLK..KLK...KLK......",
    ".....KLK...KLK..KLK...KLK.......",
    ".....KLK...KLK..KLK...KLK.......",
    "...KLLK..KLLK..KLLK..KLLK.......",
    "...KLLK..KLLK..KLLK..KLLK.......",
    "...KKKK..KKKK..KKKK..KKKK.......",
};

// Twenty-four rows, with the outline on the last row so the slime stands on the same line as the
// squashed frame.
static const char *const slime_tall[] = {
    "................................",
    "................................",
    "................................",
    "............KKKKKKKK............",
    "..........KKMMMMMMMMKK..........",
    ".........KMMMMMMMMMMMMK.........",
    "........KMMhhMMMMMMMMMMK........",
    ".......KMMhhMMMMMMMMMMMMK.......",
    ".......KMMMMMMMMMMMMMMMMK.......",
    "......KMMMMKKMMMMMMKKMMMMK......",
    "......KMMMKEEKMMMMKEEKMMMK......",
    "......KMMMKEKKMMMMKEKKMMMK......",
    ".....KMMMMMKKMMMMMMKKMMMMMK.....",
    ".....KMMMMMMMMMMMMMMMMMMMMK.....",
    ".....KMMMMMMMKKKKKKMMMMMMMK.....",
    "....KMMMMMMMMMMMMMMMMMMMMMMK....",
    "....KMMMMMMMMMMMMMMMMMMMMMMK....",
    "....KMMMMMMMMMMMMMMMMMMMMMMK....",
    "...KMMMMMMMMMMMMMMMMMMMMMMMMK...",
    "...KMMMMMMMMMMMMMMMMMMMMMMMMK...",
    "...KmMMMMMMMMMMMMMMMMMMMMMMmK...",
    "...KmmMMMMMMMMMMMMMMMMMMMMmmK...",
    "...KmmmmmmmmmmmmmmmmmmmmmmmmK...",
    "....KKKKKKKKKKKKKKKKKKKKKKKK....",
};

// Also 24 rows. The extra empty rows at the top lower the body, while the bottom outline stays on
// the last row.
static const char *const slime_squashed[] = {
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "...........KKKKKKKKKK...........",
    ".........KKMMMMMMMMMMKK.........",
    ".......KKMMhhMMMMMMMMMMKK.......",
    "......KMMMhhMMMMMMMMMMMMMK......",
    ".....KMMMMKKMMMMMMMMKKMMMMK.....",
    ".....KMMMKEEKMMMMMMKEEKMMMK.....",
    "....KMMMMKEKKMMMMMMKEKKMMMMK....",
    "....KMMMMMKKMMMMMMMMKKMMMMMK....",
    "...KMMMMMMMMMKKKKKKMMMMMMMMMK...",
    "...KMMMMMMMMMMMMMMMMMMMMMMMMK...",
    "..KMMMMMMMMMMMMMMMMMMMMMMMMMMK..",
    "..KMMMMMMMMMMMMMMMMMMMMMMMMMMK..",
    ".KMMMMMMMMMMMMMMMMMMMMMMMMMMMMK.",
    ".KMMMMMMMMMMMMMMMMMMMMMMMMMMMMK.",
    ".KmMMMMMMMMMMMMMMMMMMMMMMMMMMmK.",
    ".KmmMMMMMMMMMMMMMMMMMMMMMMMMmmK.",
    ".KmmmmmmmmmmmmmmmmmmmmmmmmmmmmK.",
    "..KKKKKKKKKKKKKKKKKKKKKKKKKKKK..",
};

// Frame order in player_frames: 0 passing, 1 stepping right, 2 stepping left, 3 standing. The
// width 24 passed here is the one every art row is checked against.
static void draw_player(BITMAP *bmp)
{
    draw_art(bmp, player_frames[0].x, player_frames[0].y, 24, player_passing, "passing");
    draw_art(bmp, player_frames[1].x, player_frames[1].y, 24, player_step_right, "step");
    // This must come after frame 1 is drawn, because mirror copies whatever pixels frame 1 holds
    // at that moment.
    mirror(bmp, player_frames[1], player_frames[2]);
    draw_art(bmp, player_frames[3].x, player_frames[3].y, 24, player_standing, "standing");
}

static void draw_walkers(BITMAP *bmp)
{
    // Equal to the number of rows in beetle_body.
    const int legs_top = 18;
    // Frames 0 and 1 share one body and differ only in their legs: upright for 0, swung left for
    // 1.
    for (int i = 0; i < 2; i++) {
        const Rect &r = beetle_frames[i];
        draw_art(bmp, r.x, r.y, 32, beetle_body, "beetle");
        if (i == 0)
            draw_art(bmp, r.x, r.y + legs_top, 32, beetle_legs_upright, "beetle legs");
        else
            draw_art(bmp, r.x, r.y + legs_top, 32, beetle_legs_swung, "beetle legs");
    }
    // Frame 2 is frame 1 flipped, legs swung right; it has to follow the loop that drew frame 1.
    mirror(bmp, beetle_frames[1], beetle_frames[2]);
    draw_art(bmp, slime_frames[0].x, slime_frames[0].y, 32, slime_tall, "slime");
    draw_art(bmp, slime_frames[1].x, slime_frames[1].y, 32, slime_squashed, "slime");
}

// ------------------------------------------------------------ ground blocks

const Colour dirt_brown = {150, 96, 52};
// Also used for the line under the grass and the inner column of the left edge.
const Colour dirt_speck = {112, 68, 36};
const Colour dirt_pebble = {186, 140, 96};
const Colour dirt_edge = {84, 52, 28};
const Colour grass_shine = {152, 220, 88};
const Colour grass_green = {96, 184, 56};
const Colour grass_blade = {64, 148, 44};
const Colour grass_edge = {44, 112, 36};

// Brown earth with dark specks and light pebbles; the pattern repeats every
// 32 pixels so that blocks side by side join without a seam.
static void draw_dirt(BITMAP *bmp, int x0, int y0, int w, int h)
{
    // Noise is taken on local coordinates wrapped at 32, so the texture depends only on the
    // position inside the block, never on where the block lies in the tileset. Every dirt tile
    // therefore has the same pattern and tiles side by side join.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // n runs from 0 to 99, which makes the thresholds on the next line read as
            // percentages.
            unsigned n = noise(x % 32, y % 32, 1) % 100;
            // 0 to 6 gives a speck (7 in 100), 7 and 8 a pebble (2 in 100), and the rest plain
            // brown.
            Colour c = n < 7 ? dirt_speck : n < 9 ? dirt_pebble : dirt_brown;
            putpixel(bmp, x0 + x, y0 + y, colour_of(c));
        }
}

// A grass top 7 to 9 pixels deep over earth.
static void draw_grass(BITMAP *bmp, const Rect &r)
{
    // Earth fills the whole rectangle first; the grass below overwrites only its top rows.
    draw_dirt(bmp, r.x, r.y, r.w, r.h);
    for (int x = 0; x < r.w; x++) {
        // One depth for each column, from 7 to 9, using row 0 and seed 2 so the grass line is
        // ragged but fixed.
        int depth = 7 + static_cast<int>(noise(x, 0, 2) % 3);
        for (int y = 0; y < depth; y++) {
            // Row 0 is always the light shine; below it about one pixel in six is a darker blade.
            Colour c = y == 0 ? grass_shine : noise(x, y, 3) % 6 == 0 ? grass_blade : grass_green;
            putpixel(bmp, r.x + x, r.y + y, colour_of(c));
        }
        // A dark edge and then a speck row close off each column. With depth 9, green covers rows
        // 0 to 8, the edge row 9 and the speck row 10, so the grass band never goes deeper than
        // row 10.
        putpixel(bmp, r.x + x, r.y + depth, colour_of(grass_edge));
        putpixel(bmp, r.x + x, r.y + depth + 1, colour_of(dirt_speck));
    }
}

// The left side of raised ground: a dark edge down the left column.
static void draw_left_edge(BITMAP *bmp, const Rect &r)
{
    // Two columns: the darkest edge outside, with a speck-coloured column just inside it.
    vline(bmp, r.x, r.y, r.y + r.h - 1, colour_of(dirt_edge));
    vline(bmp, r.x + 1, r.y, r.y + r.h - 1, colour_of(dirt_speck));
}

// The top-left corner of raised ground, rounded off into the sky.
static void draw_grass_corner(BITMAP *bmp, const Rect &r)
{
    // Radius of the rounded corner, which is cut from the top-left radius by radius square.
    const int radius = 6;
    // Grass and edge go first; the corner pixels below overwrite both.
    draw_grass(bmp, r);
    draw_left_edge(bmp, r);
    for (int y = 0; y < radius; y++)
        for (int x = 0; x < radius; x++) {
            // Distances from the circle's centre at (r.x + 6, r.y + 6). For example x = 0, y = 0
            // gives 36 + 36 = 72 > 36, so that pixel becomes sky; x = y = 2 gives 16 + 16 = 32,
            // inside 36 but over 25, so it becomes outline; x = y = 3 gives 18 and keeps its
            // grass.
            int dx = radius - x, dy = radius - y;
            if (dx * dx + dy * dy > radius * radius)
                putpixel(bmp, r.x + x, r.y + y, colour_of(sky_blue));
            else if (dx * dx + dy * dy > (radius - 1) * (radius - 1))
                putpixel(bmp, r.x + x, r.y + y, colour_of(grass_edge));
        }
    // draw_left_edge painted this column dirt-coloured through the grass. Rows 6 to 9 are
    // repainted in the grass edge colour so the outline runs on from the curve down past the
    // grass.
    vline(bmp, r.x, r.y + radius, r.y + 9, colour_of(grass_edge));
}

// Bricks 16 by 8 in mortar, every other row shifted by half a brick.
static void draw_brick(BITMAP *bmp, const Rect &r)
{
    // Local colours, used only by the bricks.
    const Colour mortar = {206, 186, 160};
    const Colour face = {178, 70, 44};
    const Colour shine = {214, 104, 72};
    const Colour shadow = {130, 48, 30};
    // Bricks start up to 16 pixels left of the rectangle and the last one runs past its right
    // side, so drawing is clipped to keep them out of neighbouring pictures.
    clip_to(bmp, r);
    fill(bmp, r, mortar);
    // Four courses 8 pixels apart cover 32 rows.
    for (int row = 0; row < 4; row++) {
        int y = r.y + row * 8;
        // Even courses start 16 pixels left of the rectangle and odd ones 8 left, which gives the
        // half-brick offset. For course 1, x starts at r.x - 8, so its first brick spans r.x - 8
        // to r.x + 6 and is clipped to r.x to r.x + 6.
        for (int x = r.x + (row % 2) * 8 - 16; x < r.x + r.w; x += 16) {
            // A brick face is 15 by 7 pixels, leaving one column and one row of mortar before the
            // next brick at x + 16 and the next course at y + 8.
            rectfill(bmp, x, y, x + 14, y + 6, colour_of(face));
            hline(bmp, x, y, x + 14, colour_of(shine));
            hline(bmp, x + 1, y + 6, x + 14, colour_of(shadow));
            vline(bmp, x + 14, y + 1, y + 6, colour_of(shadow));
        }
    }
    // Resets the clip that clip_to left in place.
    set_clip_rect(bmp, 0, 0, bmp->w - 1, bmp->h - 1);
}

// A dressed stone with a bevelled edge and a few chips.
static void draw_stone(BITMAP *bmp, const Rect &r)
{
    const Colour face = {150, 150, 162};
    const Colour light = {198, 198, 210};
    const Colour dark = {96, 96, 110};
    const Colour seam = {60, 60, 72};
    // Inclusive far corners, used by every fill below.
    int x1 = r.x + r.w - 1, y1 = r.y + r.h - 1;
    fill(bmp, r, face);
    // Speckles stay at least 2 pixels from every side, so the 2-pixel bevel drawn after them never
    // covers one. About one pixel in 13 gets a speckle, light or dark by a second noise seed.
    for (int y = 2; y < r.h - 2; y++)
        for (int x = 2; x < r.w - 2; x++)
            if (noise(x, y, 4) % 13 == 0)
                putpixel(bmp, r.x + x, r.y + y, colour_of(noise(x, y, 5) % 2 ? light : dark));
    // The light bevel on top and left goes first, so the dark bevel overwrites the shared corners.
    // Its bottom band starts at r.x + 1 and its right band at r.y + 1, so the bottom-left and
    // top-right corner pixels stay light.
    rectfill(bmp, r.x, r.y, x1, r.y + 1, colour_of(light));
    rectfill(bmp, r.x, r.y, r.x + 1, y1, colour_of(light));
    rectfill(bmp, r.x + 1, y1 - 1, x1, y1, colour_of(dark));
    rectfill(bmp, x1 - 1, r.y + 1, x1, y1, colour_of(dark));
    // A one-pixel seam over the outermost ring, so stones placed side by side show a joint.
    rect(bmp, r.x, r.y, x1, y1, colour_of(seam));
    // These two lines form a single crack at fixed offsets inside the stone.
    line(bmp, r.x + 9, r.y + 12, r.x + 13, r.y + 17, colour_of(dark));
    line(bmp, r.x + 13, r.y + 17, r.x + 12, r.y + 21, colour_of(dark));
}

// A wooden plank with a rivet near each end; the left end is rounded.
static void draw_plank(BITMAP *bmp, const Rect &r, bool left_end)
{
    const Colour edge = {80, 50, 24};
    const Colour shine = {226, 170, 100};
    const Colour wood = {194, 134, 72};
    const Colour grain = {160, 104, 52};
    const Colour shadow = {130, 84, 40};
    const Colour rivet = {70, 60, 60};
    int x1 = r.x + r.w - 1, y1 = r.y + r.h - 1;
    fill(bmp, r, wood);
    // From the top down: an edge row, a shine row, then at the bottom two shadow rows and an edge
    // row.
    hline(bmp, r.x, r.y, x1, colour_of(edge));
    hline(bmp, r.x, r.y + 1, x1, colour_of(shine));
    hline(bmp, r.x, y1 - 2, x1, colour_of(shadow));
    hline(bmp, r.x, y1 - 1, x1, colour_of(shadow));
    hline(bmp, r.x, y1, x1, colour_of(edge));
    // Grain runs along rows 5 and 9, with about one pixel in five left out. A different y in the
    // noise gives the two rows different gaps.
    for (int x = 0; x < r.w; x++) {
        if (noise(x, 5, 6) % 5 != 0)
            putpixel(bmp, r.x + x, r.y + 5, colour_of(grain));
        if (noise(x, 9, 6) % 5 != 0)
            putpixel(bmp, r.x + x, r.y + 9, colour_of(grain));
    }
    // Rivets sit at fixed columns 5 and 26, on row 7.
    putpixel(bmp, r.x + 5, r.y + 7, colour_of(rivet));
    putpixel(bmp, r.x + 26, r.y + 7, colour_of(rivet));
    // Only plank_left is drawn with a rounded end. Its outer column and two corner pixels become
    // sky, the outline moves one column in, and two diagonal pixels round it off. plank_right is
    // this picture mirrored.
    if (left_end) {
        vline(bmp, r.x, r.y, y1, colour_of(sky_blue));
        vline(bmp, r.x + 1, r.y + 1, y1 - 1, colour_of(edge));
        putpixel(bmp, r.x + 1, r.y, colour_of(sky_blue));
        putpixel(bmp, r.x + 1, y1, colour_of(sky_blue));
        putpixel(bmp, r.x + 2, r.y + 1, colour_of(edge));
        putpixel(bmp, r.x + 2, y1 - 1, colour_of(edge));
    } else {
        // A grain-coloured line down the right column of the middle plank, short of the edge rows,
        // marks where it meets the next plank.
        vline(bmp, x1, r.y + 2, y1 - 3, colour_of(grain));
    }
}

static void draw_blocks(BITMAP *bmp)
{
    // Each mirrored picture is made after its source is fully drawn; grass_right, dirt_right and
    // plank_right copy the left pictures at the moment mirror runs.
    draw_grass_corner(bmp, grass_left);
    mirror(bmp, grass_left, grass_right);
    draw_grass(bmp, grass_middle);
    draw_dirt(bmp, dirt.x, dirt.y, dirt.w, dirt.h);
    // dirt_left is plain dirt with the left edge added, and dirt_right is its mirror.
    draw_dirt(bmp, dirt_left.x, dirt_left.y, dirt_left.w, dirt_left.h);
    draw_left_edge(bmp, dirt_left);
    mirror(bmp, dirt_left, dirt_right);
    draw_brick(bmp, brick);
    draw_stone(bmp, stone);
    draw_plank(bmp, plank_left, true);
    draw_plank(bmp, plank_middle, false);
    mirror(bmp, plank_left, plank_right);
}

// ------------------------------------------------------------- decoration

struct Circle {
    // The centre is relative to the picture's rectangle, not to the tileset.
    int x, y, radius;
};

// Overlapping circles with an outline: the shape of clouds, bushes and
// tree tops. `shine` circles are drawn last, smaller and up to the left.
static void draw_puffs(BITMAP *bmp, const Rect &r, const Circle puffs[], int count,
                       const Colour &line_colour, const Colour &body, const Colour &shine)
{
    // Clipping keeps the circles, whose outlines reach one pixel past their radius, from spilling
    // into neighbouring pictures.
    clip_to(bmp, r);
    // Every outline circle is drawn before any body, so each body covers the outlines of the
    // circles it overlaps, and the outline survives only around the outer edge of the cluster.
    for (int i = 0; i < count; i++)
        circlefill(bmp, r.x + puffs[i].x, r.y + puffs[i].y, puffs[i].radius + 1,
                   colour_of(line_colour));
    for (int i = 0; i < count; i++)
        circlefill(bmp, r.x + puffs[i].x, r.y + puffs[i].y, puffs[i].radius, colour_of(body));
    // Integer division sets the shine: for radius 15 the centre moves 3 left and 5 up, and the
    // shine's radius is 7.
    for (int i = 0; i < count; i++)
        circlefill(bmp, r.x + puffs[i].x - puffs[i].radius / 4,
                   r.y + puffs[i].y - puffs[i].radius / 3, puffs[i].radius / 2, colour_of(shine));
    // Resets the clip to the whole bitmap, ending the clip_to at the top.
    set_clip_rect(bmp, 0, 0, bmp->w - 1, bmp->h - 1);
}

const Colour cloud_line = {176, 204, 232};
const Colour cloud_white = {250, 252, 255};
const Colour cloud_shade = {222, 234, 248};

static void draw_cloud(BITMAP *bmp, const Rect &r, const Circle puffs[], int count)
{
    // Decoration pictures are opaque: sky fills the rectangle before the puffs, unlike the
    // sprites, which keep magenta.
    fill(bmp, r, sky_blue);
    draw_puffs(bmp, r, puffs, count, cloud_line, cloud_shade, cloud_white);
}

static void draw_clouds(BITMAP *bmp)
{
    // The counts passed below, 5 and 4, must match these array lengths; draw_puffs reads exactly
    // `count` entries.
    const Circle big[] = {{18, 32, 11}, {36, 22, 15}, {58, 20, 17}, {78, 31, 12}, {48, 34, 11}};
    const Circle small[] = {{14, 21, 8}, {30, 14, 11}, {48, 20, 9}, {31, 23, 8}};
    draw_cloud(bmp, big_cloud, big, 5);
    draw_cloud(bmp, small_cloud, small, 4);
}

static void draw_bush(BITMAP *bmp)
{
    // Five puffs, matching the count passed to draw_puffs.
    const Circle puffs[] = {{14, 22, 10}, {31, 15, 14}, {49, 21, 11}, {24, 26, 8}, {40, 26, 8}};
    fill(bmp, bush, sky_blue);
    draw_puffs(bmp, bush, puffs, 5, {40, 108, 40}, {72, 160, 56}, {116, 198, 80});
}

static void draw_tree(BITMAP *bmp)
{
    // Local bark colours, used only by the tree.
    const Colour bark = {112, 74, 40};
    const Colour bark_shadow = {80, 52, 28};
    const Circle crown[] = {{24, 20, 16}, {12, 32, 10}, {36, 32, 10}, {24, 38, 12}};
    const Rect &r = tree;
    fill(bmp, r, sky_blue);
    // The trunk is an outline 10 pixels wide from row 44 to the bottom, bark 8 wide inside it, and
    // the right 3 columns in shadow.
    rectfill(bmp, r.x + 19, r.y + 44, r.x + 28, r.y + r.h - 1, colour_of(outline));
    rectfill(bmp, r.x + 20, r.y + 44, r.x + 27, r.y + r.h - 1, colour_of(bark));
    rectfill(bmp, r.x + 25, r.y + 44, r.x + 27, r.y + r.h - 1, colour_of(bark_shadow));
    putpixel(bmp, r.x + 22, r.y + 60, colour_of(bark_shadow));
    putpixel(bmp, r.x + 23, r.y + 66, colour_of(bark_shadow));
    // The crown is drawn after the trunk, so its lowest circle (centre row 38, radius 12) covers
    // the trunk's top rows.
    draw_puffs(bmp, r, crown, 4, {36, 96, 40}, {64, 148, 60}, {104, 188, 84});
}

// A rounded hill rising from the ground line at the bottom edge.
static void draw_hill(BITMAP *bmp)
{
    const Rect &r = hill;
    // The ellipse's centre lies 20 pixels below the rectangle's bottom edge, so only its upper arc
    // shows and the clip cuts off the rest; that is what makes the hill rise from the ground line.
    int cx = r.x + r.w / 2, base = r.y + r.h + 20;
    fill(bmp, r, sky_blue);
    clip_to(bmp, r);
    // The outline ellipse is 2 pixels larger in each radius than the body drawn over it.
    ellipsefill(bmp, cx, base, 62, 82, colour_of({48, 112, 56}));
    ellipsefill(bmp, cx, base, 60, 80, colour_of({88, 168, 80}));
    // A flat light ellipse up and to the left of centre as a highlight.
    ellipsefill(bmp, cx - 18, r.y + 20, 14, 6, colour_of({124, 196, 104}));
    const Circle spots[] = {{40, 40, 3}, {76, 30, 2}, {92, 48, 3}, {58, 54, 2}, {30, 58, 2}};
    for (const Circle &s : spots)
        circlefill(bmp, r.x + s.x, r.y + s.y, s.radius, colour_of({64, 140, 64}));
    // Resets the clip to the whole bitmap, ending the clip_to above.
    set_clip_rect(bmp, 0, 0, bmp->w - 1, bmp->h - 1);
}

// Two pointed posts and two rails; the rails run edge to edge so fences join.
static void draw_fence(BITMAP *bmp)
{
    const Colour wood = {236, 226, 204};
    const Colour line_colour = {120, 110, 96};
    const Rect &r = fence;
    int x1 = r.x + r.w - 1;
    fill(bmp, r, sky_blue);
    // Each rail is five rows, outline at top and bottom with wood between, and runs from the first
    // to the last column so that fences placed side by side join up.
    for (int rail_y : {12, 22}) {
        rectfill(bmp, r.x, r.y + rail_y, x1, r.y + rail_y + 4, colour_of(line_colour));
        rectfill(bmp, r.x, r.y + rail_y + 1, x1, r.y + rail_y + 3, colour_of(wood));
    }
    // Posts at columns 5 and 21, each 7 pixels wide from left to left + 6, drawn over the rails.
    for (int post_x : {5, 21}) {
        int left = r.x + post_x, right = left + 6;
        // An outline triangle for the pointed top, followed by an outline body. The wood fill is
        // inset one column on each side and starts at row 6, and one wood pixel at row 4 finishes
        // the point.
        triangle(bmp, left, r.y + 7, right, r.y + 7, left + 3, r.y + 3, colour_of(line_colour));
        rectfill(bmp, left, r.y + 7, right, r.y + r.h - 1, colour_of(line_colour));
        rectfill(bmp, left + 1, r.y + 6, right - 1, r.y + r.h - 1, colour_of(wood));
        putpixel(bmp, left + 3, r.y + 4, colour_of(wood));
        // A lighter column inside each post's right edge as shading.
        vline(bmp, right - 1, r.y + 8, r.y + r.h - 1, colour_of({200, 188, 164}));
    }
}

// A tuft of grass with three flowers, standing on the ground line.
static void draw_flowers(BITMAP *bmp)
{
    const Rect &r = flowers;
    const Colour stem = {56, 136, 44};
    struct Flower {
        int x, y;
        Colour petals;
    };
    const Flower heads[] = {{7, 5, {220, 60, 90}}, {17, 8, {250, 220, 60}}, {26, 4, {250, 250, 250}}};
    fill(bmp, r, sky_blue);
    // Grass blades cover every column except the first and last. Each is 2 to 5 pixels tall from
    // the bottom, alternating between two greens by column parity.
    for (int x = 1; x < r.w - 1; x++) {
        int height = 2 + static_cast<int>(noise(x, 0, 7) % 4);
        vline(bmp, r.x + x, r.y + r.h - height, r.y + r.h - 1,
              colour_of(x % 2 ? grass_green : stem));
    }
    for (const Flower &f : heads) {
        // Each flower's stem runs from its head down to the bottom row; its petals are a radius-2
        // disc, with one centre pixel of a fixed orange.
        vline(bmp, r.x + f.x, r.y + f.y, r.y + r.h - 1, colour_of(stem));
        circlefill(bmp, r.x + f.x, r.y + f.y, 2, colour_of(f.petals));
        putpixel(bmp, r.x + f.x, r.y + f.y, colour_of({240, 160, 40}));
    }
}

// The conquered town on the horizon: walls, towers and the invaders' flags.
static void draw_town(BITMAP *bmp)
{
    const Colour wall = {128, 120, 160};
    const Colour wall_shadow = {100, 92, 132};
    const Colour roof = {150, 70, 90};
    const Colour window = {60, 56, 80};
    const Colour pole = {70, 64, 80};
    const Colour flag = {150, 40, 170};
    struct Tower {
        int x, width, top;
    };
    // Each tower has its left offset, width and top row in the picture.
    const Tower towers[] = {{8, 24, 40}, {62, 28, 26}, {124, 24, 36}};
    const Rect &r = town;
    int bottom = r.y + r.h - 1;
    fill(bmp, r, sky_blue);
    clip_to(bmp, r);
    // The wall runs 4 pixels in from each side. A shadow band from row 56 shows above the wall
    // fill that starts at row 58.
    rectfill(bmp, r.x + 4, r.y + 56, r.x + r.w - 5, bottom, colour_of(wall_shadow));
    rectfill(bmp, r.x + 4, r.y + 58, r.x + r.w - 5, bottom, colour_of(wall));
    // Battlements 4 pixels wide every 8 pixels, rows 52 to 57, sitting on the wall's top.
    for (int x = r.x + 4; x < r.x + r.w - 6; x += 8)
        rectfill(bmp, x, r.y + 52, x + 3, r.y + 57, colour_of(wall_shadow));
    for (const Tower &t : towers) {
        // right is inclusive: a tower of width 24 covers left to left + 23.
        int left = r.x + t.x, right = left + t.width - 1;
        rectfill(bmp, left, r.y + t.top, right, bottom, colour_of(wall));
        vline(bmp, right, r.y + t.top, bottom, colour_of(wall_shadow));
        // The roof overhangs 3 pixels on each side, and its peak is 14 pixels above the tower top.
        triangle(bmp, left - 3, r.y + t.top, right + 3, r.y + t.top, (left + right) / 2,
                 r.y + t.top - 14, colour_of(roof));
        int pole_x = (left + right) / 2;
        // The pole rises 10 pixels above the roof peak, and the 8 by 6 flag hangs from its top to
        // the right.
        vline(bmp, pole_x, r.y + t.top - 24, r.y + t.top - 14, colour_of(pole));
        rectfill(bmp, pole_x + 1, r.y + t.top - 24, pole_x + 8, r.y + t.top - 19, colour_of(flag));
        // Windows every 14 pixels, starting 8 below the tower top and ending before the last 12
        // rows.
        for (int y = r.y + t.top + 8; y < bottom - 12; y += 14)
            rectfill(bmp, pole_x - 2, y, pole_x + 1, y + 5, colour_of(window));
    }
    // The gate spans columns 94 to 110, centred on 102. The circle at that centre gives it an
    // arched top.
    rectfill(bmp, r.x + 94, bottom - 18, r.x + 110, bottom, colour_of(window));
    circlefill(bmp, r.x + 102, bottom - 18, 8, colour_of(window));
    set_clip_rect(bmp, 0, 0, bmp->w - 1, bmp->h - 1);
}

// The editor's picture of a message board, in the colours of the game's panel.
static void draw_board(BITMAP *bmp)
{
    const Rect &r = board;
    // Five nested one-pixel rectangles make a border 5 pixels wide; the fill starts just inside
    // it.
    for (int i = 0; i < 5; i++)
        rect(bmp, r.x + i, r.y + i, r.x + r.w - 1 - i, r.y + r.h - 1 - i, makecol(0, 0, 192));
    rectfill(bmp, r.x + 5, r.y + 5, r.x + r.w - 6, r.y + r.h - 6, makecol(128, 64, 0));
    int white = makecol(255, 255, 255);
    // A background of -1 makes Allegro draw the text with no background box. font is Allegro's
    // built-in font.
    textprintf_ex(bmp, font, r.x + 10, r.y + 10, white, -1, "MESSAGE BOARD");
    textprintf_ex(bmp, font, r.x + 10, r.y + 30, white, -1,
                  "In the game this panel shows the story.");
}

static void draw_decoration(BITMAP *bmp)
{
    // Sky and deep_dirt are fillers a level can paint over large areas.
    fill(bmp, sky, sky_blue);
    // Deep dirt is tiled in 32-pixel steps with draw_dirt, so it carries the same texture as the
    // dirt blocks.
    for (int y = 0; y < deep_dirt.h; y += 32)
        for (int x = 0; x < deep_dirt.w; x += 32)
            draw_dirt(bmp, deep_dirt.x + x, deep_dirt.y + y, 32, 32);
    draw_clouds(bmp);
    draw_bush(bmp);
    draw_tree(bmp);
    draw_hill(bmp);
    draw_fence(bmp);
    draw_flowers(bmp);
    draw_town(bmp);
    draw_board(bmp);
}

// One atlas entry: the name shown in the picker and the layout rectangle it covers.
struct NamedPicture {
    const char *name;
    // A reference into the layout, so the atlas always writes the rectangles the drawing code
    // used.
    const Rect &rect;
};

// Every picture of the layout, by the name a level designer sees in the
// editor's picker.
const NamedPicture named_pictures[] = {
    {"player_0", player_frames[0]}, {"player_1", player_frames[1]},
    {"player_2", player_frames[2]}, {"player_3", player_frames[3]},
    {"beetle_0", beetle_frames[0]}, {"beetle_1", beetle_frames[1]},
    {"beetle_2", beetle_frames[2]}, {"slime_0", slime_frames[0]},
    {"slime_1", slime_frames[1]},   {"plank_left", plank_left},
    {"plank_middle", plank_middle}, {"plank_right", plank_right},
    {"grass_left", grass_left},     {"grass_middle", grass_middle},
    {"grass_right", grass_right},   {"dirt", dirt},
    {"dirt_left", dirt_left},       {"dirt_right", dirt_right},
    {"brick", brick},               {"stone", stone},
    {"flowers", flowers},           {"fence", fence},
    {"bush", bush},                 {"small_cloud", small_cloud},
    {"sky", sky},                   {"deep_dirt", deep_dirt},
    {"hill", hill},                 {"big_cloud", big_cloud},
    {"tree", tree},                 {"town", town},
    {"board", board},
};

// The atlas: a first line that names the format, then "x y width height name".
static void write_atlas(const char *file_name)
{
    // Text mode, since the atlas is a line-based text file.
    FILE *file = fopen(file_name, "w");
    if (!file)
        fail("cannot write ", file_name);
    // The first line names the format and its number; the second line documents the columns.
    fprintf(file, "plotwright-atlas 1\n# x y width height name\n");
    // One line per entry, in the order of named_pictures.
    for (const NamedPicture &p : named_pictures)
        fprintf(file, "%d %d %d %d %s\n", p.rect.x, p.rect.y, p.rect.w, p.rect.h, p.name);
    // The stream's error flag is read before fclose, because the stream cannot be queried after it
    // is closed. Either an earlier write error or a failed close counts as failure.
    bool failed = ferror(file);
    if (fclose(file) != 0 || failed)
        fail("cannot write ", file_name);
}

int main(int argc, char **argv)
{
    // Exactly one argument. A wrong count returns 2, apart from fail's 1.
    if (argc != 2) {
        fprintf(stderr, "usage: make_tileset OUTPUT.bmp\n");
        return 2;
    }
    // SYSTEM_NONE starts Allegro with no screen or input, which is all a tool that only draws to
    // memory bitmaps needs. Passing atexit lets Allegro shut down on exit, including exits from
    // fail.
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        fail("cannot start Allegro: ", allegro_error);
    // This must come before create_bitmap and every makecol call, since both take the current
    // colour depth.
    set_color_depth(32);
    BITMAP *tileset = create_bitmap(tileset_width, tileset_height);
    if (!tileset)
        fail("not enough memory for the tileset", "");
    // Anything no drawing step touches stays the mask colour.
    clear_to_color(tileset, colour_of(magenta));
    draw_player(tileset);
    draw_walkers(tileset);
    draw_blocks(tileset);
    draw_decoration(tileset);
    // Allegro chooses the file format from the name's extension. A null palette is given because
    // the bitmap is true colour.
    if (save_bitmap(argv[1], tileset, nullptr) != 0)
        fail("cannot write ", argv[1]);
    // The bitmap is freed before the atlas is written, since the atlas needs only the layout
    // rectangles.
    destroy_bitmap(tileset);
    // The atlas goes beside the image, named after it with ".atlas" added.
    write_atlas((std::string(argv[1]) + ".atlas").c_str());
    return 0;
}
// Allegro 4's macro that wraps main on platforms that need it; it must follow main.
END_OF_MAIN()
