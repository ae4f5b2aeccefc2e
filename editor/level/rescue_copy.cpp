// The rescue copy is the level's text in pieces: the head, and per layer its
// tile count and runs of consecutive tiles, a text each. Edits name the
// tiles they are about to change (level_tiles_changing), so the main thread
// remakes only the pieces that hold them: a click on a layer of a million
// tiles remakes a few hundred tiles' text, not the level's. An edit that
// names nothing makes the whole copy again, so a change that forgets to
// name its tiles costs time, never a wrong copy.
//
// The pieces' texts are made outside the lock and swapped in under it, so
// the lock is held only to move strings or join them, never across a call
// to the X server: the thread that finds the display gone may hold the
// library's X lock while it takes the copy. Nothing is remade after a frame
// whose steps counted no edit in level_changes. A copy that finds no memory
// is tried once more whole without the stale one, then not again until the
// next edit: the save at exit needs the memory more.
#include "level/rescue_copy.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "level/level.h"

namespace {

const int32_t piece_tiles = 256;  // the tiles a piece is made with

// A run of consecutive tiles of a layer and its text. The count follows the
// level at once, as edits are named; the text is the run as it was made
// last, which is what the rescue reads.
struct Piece {
    int32_t count;     // main thread only
    bool stale;        // main thread only: the level has changed under it
    std::string text;  // under copy_lock
};

// A layer's pieces, in the layer's order. Never empty once made, so naming
// an edit never grows the array; the array itself changes under copy_lock.
struct LayerCopy {
    std::string count_text;  // under copy_lock
    std::vector<Piece> pieces;
};

std::mutex copy_lock;
std::string head_text;  // under copy_lock
LayerCopy layer_copies[layer_count];
std::atomic<Rescue> copy_state{Rescue::nothing_loaded};
static_assert(std::atomic<Rescue>::is_always_lock_free, "a signal handler reads the state");

// Main thread only.
bool whole_copy_needed = true;  // the pieces do not follow the level
uint32_t copied_changes = 0;    // level_changes when the copy was last brought up to date
uint32_t edits_named = 0;       // edits since then that named their tiles
int64_t last_edit_named = -1;   // the level_changes of the last edit that named tiles

bool always() { return true; }

// Tiles [first, first + count) of the layer in pieces of piece_tiles at the
// most; none for no tiles.
std::vector<Piece> pieces_of(const Layer &layer, int32_t first, int32_t count)
{
    std::vector<Piece> pieces;
    for (int32_t start = first; start < first + count; start += piece_tiles) {
        int32_t n = std::min(piece_tiles, first + count - start);
        pieces.push_back(Piece{n, false, tiles_text(layer, start, n)});
    }
    return pieces;
}

// Makes every piece again from the level.
void make_whole_copy()
{
    std::string head = level_head_text(level);
    LayerCopy made[layer_count];
    for (int i = 0; i < layer_count; i++) {
        const Layer &layer = level.layers[i];
        made[i].count_text = tile_count_text(layer.tile_count);
        made[i].pieces = pieces_of(layer, 0, layer.tile_count);
        if (made[i].pieces.empty())
            made[i].pieces.push_back(Piece{0, false, std::string()});
    }
    {
        std::lock_guard<std::mutex> hold(copy_lock);
        head_text.swap(head);
        for (int i = 0; i < layer_count; i++) {
            layer_copies[i].count_text.swap(made[i].count_text);
            layer_copies[i].pieces.swap(made[i].pieces);
        }
        copy_state.store(Rescue::level);
    }
    whole_copy_needed = false;
}

// Whether the pieces' counts add up to the level's tiles, layer by layer.
bool pieces_fit_level()
{
    for (int i = 0; i < layer_count; i++) {
        int64_t total = 0;
        for (const Piece &piece : layer_copies[i].pieces)
            total += piece.count;
        if (total != level.layers[i].tile_count)
            return false;
    }
    return true;
}

// Makes the stale pieces again from the level: a piece grown past the usual
// size is cut into usual ones, and one left with no tiles goes.
void remake_stale_pieces()
{
    for (int i = 0; i < layer_count; i++) {
        LayerCopy &copy = layer_copies[i];
        const Layer &layer = level.layers[i];
        // Outside the lock: the new texts, for each stale piece in turn.
        std::vector<std::vector<Piece>> remade;
        size_t kept = 0;
        int32_t start = 0;
        for (const Piece &piece : copy.pieces) {
            if (piece.stale) {
                remade.push_back(pieces_of(layer, start, piece.count));
                kept += remade.back().size();
            } else {
                kept++;
            }
            start += piece.count;
        }
        if (remade.empty())
            continue;
        std::string count_text = tile_count_text(layer.tile_count);
        std::vector<Piece> pieces;
        pieces.reserve(std::max<size_t>(kept, 1));
        {
            std::lock_guard<std::mutex> hold(copy_lock);
            size_t next = 0;
            for (Piece &piece : copy.pieces) {
                if (!piece.stale) {
                    pieces.push_back(std::move(piece));
                    continue;
                }
                for (Piece &made : remade[next++])
                    pieces.push_back(std::move(made));
            }
            if (pieces.empty())
                pieces.push_back(Piece{0, false, std::string()});
            copy.pieces.swap(pieces);
            copy.count_text.swap(count_text);
        }
    }
    std::string head = level_head_text(level);
    std::lock_guard<std::mutex> hold(copy_lock);
    head_text.swap(head);
    copy_state.store(Rescue::level);
}

// Lets every piece go; the next copy is made whole.
void drop_pieces()
{
    std::lock_guard<std::mutex> hold(copy_lock);
    std::string().swap(head_text);
    for (LayerCopy &copy : layer_copies) {
        std::string().swap(copy.count_text);
        std::vector<Piece>().swap(copy.pieces);
    }
    whole_copy_needed = true;
}

}  // namespace

bool (*level_differs_from_file)() = always;

void level_tiles_changing(int layer_index, int32_t first, int32_t old_count, int32_t new_count)
{
    if (int64_t(level_changes) != last_edit_named) {
        last_edit_named = level_changes;
        edits_named++;
    }
    if (whole_copy_needed)
        return;
    std::vector<Piece> *pieces =
        layer_index >= 0 && layer_index < layer_count ? &layer_copies[layer_index].pieces : nullptr;
    if (!pieces || first < 0 || old_count < 0 || new_count < 0) {
        whole_copy_needed = true;
        return;
    }
    // The piece that holds tile first, or the last one when first is the end.
    size_t k = 0;
    int32_t start = 0;
    while (k + 1 < pieces->size() && start + (*pieces)[k].count <= first)
        start += (*pieces)[k++].count;
    Piece &piece = (*pieces)[k];
    int32_t taken = std::min(old_count, std::max(0, start + piece.count - first));
    piece.count += new_count - taken;
    piece.stale = true;
    // Tiles taken out past its end come out of the pieces after it.
    for (int32_t left = old_count - taken; left > 0;) {
        if (++k == pieces->size()) {
            whole_copy_needed = true;
            return;
        }
        Piece &next = (*pieces)[k];
        int32_t from_next = std::min(left, next.count);
        next.count -= from_next;
        next.stale = true;
        left -= from_next;
    }
}

void keep_rescue_copy_current()
{
    if (copy_state.load() != Rescue::nothing_loaded && copied_changes == level_changes)
        return;
    if (level_changes - copied_changes != edits_named || !pieces_fit_level())
        whole_copy_needed = true;
    copied_changes = level_changes;
    edits_named = 0;
    last_edit_named = -1;
    if (!level_differs_from_file()) {
        mark_rescue_copy_saved();
        return;
    }
    try {
        if (whole_copy_needed)
            make_whole_copy();
        else
            remake_stale_pieces();
    } catch (const std::bad_alloc &) {
        drop_pieces();
        copy_state.store(Rescue::no_memory);
        try {
            make_whole_copy();
        } catch (const std::bad_alloc &) {
            drop_pieces();
        }
    }
}

void release_rescue_copy()
{
    drop_pieces();
    Rescue held = Rescue::level;
    copy_state.compare_exchange_strong(held, Rescue::no_memory);
    copied_changes = level_changes;
    edits_named = 0;
    last_edit_named = -1;
}

void mark_rescue_copy_saved()
{
    std::lock_guard<std::mutex> hold(copy_lock);
    copy_state.store(Rescue::saved);
}

RescueCopy take_rescue_copy()
{
    std::lock_guard<std::mutex> hold(copy_lock);
    RescueCopy copy{copy_state.load(), std::string()};
    if (copy.state != Rescue::level)
        return copy;
    size_t length = head_text.size();
    for (const LayerCopy &layer : layer_copies) {
        length += layer.count_text.size();
        for (const Piece &piece : layer.pieces)
            length += piece.text.size();
    }
    copy.text.reserve(length);
    copy.text += head_text;
    for (const LayerCopy &layer : layer_copies) {
        copy.text += layer.count_text;
        for (const Piece &piece : layer.pieces)
            copy.text += piece.text;
    }
    return copy;
}

bool level_loaded()
{
    return copy_state.load() != Rescue::nothing_loaded;
}
