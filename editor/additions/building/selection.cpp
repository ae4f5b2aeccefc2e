#include "additions/building/selection.h"

#include <algorithm>

#include "frame/editor.h"

std::vector<int32_t> selection;

// What the layer was when the selection was last known to be good.
static int32_t known_layer = 0;
static int32_t known_tile_count = 0;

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
    int32_t tile_count = level.layers[active_layer].tile_count;
    if (active_layer != known_layer || tile_count != known_tile_count)
        selection.clear();
    known_layer = active_layer;
    known_tile_count = tile_count;
}

void selection_follows_layer()
{
    known_layer = active_layer;
    known_tile_count = level.layers[active_layer].tile_count;
}

std::vector<int32_t> building_targets()
{
    if (!selection.empty())
        return selection;
    if (level.layers[active_layer].tile_count == 0)
        return {};
    return {selected_tile};
}
