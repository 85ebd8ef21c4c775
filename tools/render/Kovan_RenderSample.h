#pragma once
// The sample level's look: a texture list, its level and render materials, two linked
// environment modules with their box tree, a two-bone model and the visibility of two
// cells, written after the level's other chunks.

#include <cstdint>

#include "tools/chunks/Kovan_ChunkWriter.h"

// The look's render materials: opaque stone and plaster, translucent glass, the pool's
// water (its surface set, "Water", is the surface category's water), and the hall's lamp
// panel: plaster glowing warm through a round self-illumination map, blinking by its
// texture-coordinate animation (lit for the first half of each period, dark for the second).
inline constexpr uint32_t kKovanSampleStoneMaterial = 0x5A3E0001;
inline constexpr uint32_t kKovanSampleGlassMaterial = 0x5A3E0002;
inline constexpr uint32_t kKovanSamplePlasterMaterial = 0x5A3E0003;
inline constexpr uint32_t kKovanSampleWaterMaterial = 0x5A3E0004;
inline constexpr uint32_t kKovanSampleLampMaterial = 0x5A3E0005;
inline constexpr const char* kKovanSampleLampAnimation = "Sample.LampBlink";
inline constexpr float kKovanSampleLampPeriod = 3.0f;
// The two-bone model, drawn on the skeleton of the same name.
inline constexpr const char* kKovanSampleTwoBonesModel = "SampleTwoBones";
// Its two quads in the bind pose, facing -z: the left one on bone 0, the right one on bone 1.
inline constexpr float kKovanSampleTwoBonesCorners[8][3] = {
    {-1.6f, -0.8f, 0}, {-0.2f, -0.8f, 0}, {-0.2f, 0.8f, 0}, {-1.6f, 0.8f, 0},
    {0.2f, -0.6f, 0},  {1.4f, -0.6f, 0},  {1.4f, 0.7f, 0},  {0.2f, 0.7f, 0}};
// The marker at the tip of its second bone.
inline constexpr const char* kKovanSampleTwoBonesTip = "Tip";

void Kovan_RenderSample_AddLook(Kovan_ChunkWriter& chunks);
