#pragma once
// The sample level's special effects: a warm corona above the figure (one placed corona
// on the glass texture), a scorch decal on the hall's floor (a decal material and set,
// and one static batch), and the composite "Sample.Burst": a group of the sparks effect,
// a corona and the click sound. Written after the level's look, whose texture list the
// corona's texture index points into.

#include "tools/chunks/Kovan_ChunkWriter.h"

inline constexpr float kKovanSFXSampleCoronaPosition[3] = {5.0f, -2.6f, 6.0f};
inline constexpr float kKovanSFXSampleCoronaSize = 0.6f;
inline constexpr float kKovanSFXSampleCoronaColour[3] = {1.0f, 0.8f, 0.5f};
inline constexpr const char* kKovanSFXSampleComposite = "Sample.Burst";
// A breakable pane: a group holding one counter, which starts (and tops out) at this.
inline constexpr const char* kKovanSFXSampleGlassPane = "Sample.GlassPane";
inline constexpr float kKovanSFXSampleGlassStrength = 20.0f;

void Kovan_SFXSample_AddEffects(Kovan_ChunkWriter& chunks);
