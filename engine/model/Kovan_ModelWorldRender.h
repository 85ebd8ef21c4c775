#pragma once
// The world's model objects drawn by the renderer. The entity layer's model render
// objects (engine/world_types) reach their instances, draws and ray tests through the
// link filled here: each animated model becomes a render object instance that owns an
// animation instance of the model, placed, flagged and tinted from the entity's render
// object at every draw, so that the skinned submission and the sorted list draw it.
// Installed by the program's late start-up after the model layer's own links (the
// render objects' animated side); removed at shutdown.

void Kovan_ModelWorldRender_Install();
void Kovan_ModelWorldRender_Remove();
