// The player is put where it would have been read: its position before the
// latest step is the same, so that its first pass starts from rest there.
#include <cstdio>

#include "additions/runs/start_position.h"

StartPosition start_position;

static Entity *first_player(Map &map)
{
    for (Layer &layer : map.layers)
        for (int32_t i = 0; i < layer.entity_count; i++)
            if (layer.entities[i].type == 0)
                return &layer.entities[i];
    return nullptr;
}

void place_at_start(Map &map, bool say_missing)
{
    if (!start_position.given)
        return;
    Entity *player = first_player(map);
    if (!player) {
        if (say_missing)
            fprintf(stderr, "tarrow: the level has no player to start at %d,%d; it starts as usual\n",
                    start_position.x, start_position.y);
        return;
    }
    player->x = player->old_x = static_cast<float>(start_position.x);
    player->y = player->old_y = static_cast<float>(start_position.y);
}
