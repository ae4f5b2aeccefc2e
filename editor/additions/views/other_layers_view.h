// A view for placing tiles against the rest of the level: the four layers
// other than the active one, drawn dimmed under it. Off at start, when the
// editor shows the active layer alone.
#pragma once

extern bool other_layers_shown;

// Draws the other layers into the back buffer, from layer 4 to layer 0 as the
// game stacks them, at a third of their brightness; nothing while the view
// is off. Call before the active layer's tiles are drawn; while the view is
// on, the origin overlay goes between the two, over the dimmed layers.
void draw_other_layers();
