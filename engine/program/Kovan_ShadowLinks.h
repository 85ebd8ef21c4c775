#pragma once
// The shadow system's links to the layers above the renderer: animated instances'
// casters (the render objects' instance requests and the model layer's lighting link),
// the model layer's projector attachments, the cutscene actors' model requests, and the
// frame step's light-entity and entity walks.

#include <cstdint>

class Kovan_Animation_HierarchyInstance;
struct Kovan_Model_EffectsLink;
struct Kovan_Model_LightingLink;

void Kovan_ShadowLinks_FillLighting(Kovan_Model_LightingLink& link);
void Kovan_ShadowLinks_FillProjectors(Kovan_Model_EffectsLink& link);
// The render objects' request for an animated instance; the casters taken.
int32_t Kovan_ShadowLinks_RequestInstanceShadows(Kovan_Animation_HierarchyInstance* instance,
                                                 const float position[3], bool followRoot);
