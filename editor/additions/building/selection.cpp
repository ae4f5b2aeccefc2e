#include "additions/building/selection.h"

#include <algorithm>

#include "frame/editor.h"

std::vector<int32_t> selection;

// The layer the selection's indices are in: the active layer when building
// last looked.
static int32_t selection_layer = 0;

bool band_touches(const Band &band, const Tile &tile)
{
    int64_t band_left = std::min(band.from.x, band.to.x);
    int64_t band_right = std::max(band.from.x, band.to.x);
    int64_t band_top = std::min(band.from.y, band.to.y);
    int64_t band_bottom = std::max(band.from.y, band.to.y);
    int64_t right = int64_t(tile.x) + std::max(tile.sizex[0], 1) - 1;
    int64_t bottom = int64_t(tile.y) + std::max(tile.sizey[0], 1) - 1;
    return tile.x <= band_right && band_left <= right && tile.y <= band_bottom &&
           band_top <= bottom;
}

void select_band(const Band &band)
{
    const Layer &layer = level.layers[active_layer];
    selection.clear();
    for (int32_t i = 0; i < layer.tile_count; i++)
        if (band_touches(band, layer.tiles[i]))
            selection.push_back(i);
}

bool is_selected(int32_t index)
{
    return std::binary_search(selection.begin(), selection.end(), index);
}

void toggle_selected(int32_t index)
{
    auto place = std::lower_bound(selection.begin(), selection.end(), index);
    if (place != selection.end() && *place == index)
        selection.erase(place);
    else
        selection.insert(place, index);
}

void clear_selection()
{
    selection.clear();
}

void keep_selection_valid()
{
    if (active_layer != selection_layer)
        selection.clear();
    selection_layer = active_layer;
}

// Moves the selection's indices past a run of splices that each lie wholly
// below the one before, all numbered as the layer was before the first,
// lowest first: one pass over the selection for the whole run.
static void follow_run(const std::vector<TileSplice> &run)
{
    std::vector<int32_t> followed;
    followed.reserve(selection.size());
    size_t next = 0;
    int32_t shift = 0;
    for (int32_t index : selection) {
        while (next < run.size() && run[next].first + run[next].old_count <= index) {
            shift += run[next].new_count - run[next].old_count;
            next++;
        }
        if (next == run.size() || index < run[next].first)
            followed.push_back(index + shift);
    }
    selection.swap(followed);
}

// The runs of splices that each lie wholly below the one before follow in
// one pass each, so that a group taken out or put back, however large,
// costs one pass over the selection. A splice that replaces tiles one for
// one keeps them selected, and one that begins past the selection's last
// tile moves none of it (building's own stamps).
void selection_follows(int32_t layer, const std::vector<TileSplice> &splices)
{
    if (layer != selection_layer)
        return;
    std::vector<TileSplice> run;
    auto follow = [&run] {
        if (!run.empty() && !selection.empty() && run.back().first <= selection.back()) {
            std::reverse(run.begin(), run.end());
            follow_run(run);
        }
        run.clear();
    };
    for (const TileSplice &splice : splices) {
        if (splice.old_count == splice.new_count)
            continue;
        if (!run.empty() && splice.first + splice.old_count > run.back().first)
            follow();
        run.push_back(splice);
    }
    follow();
}

std::vector<int32_t> building_targets()
{
    if (!selection.empty())
        return selection;
    if (level.layers[active_layer].tile_count == 0)
        return {};
    return {selected_tile};
}
