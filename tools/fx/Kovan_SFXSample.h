#pragma once
// The sample level's special effects: a warm corona above the figure (one placed corona
// on the glass texture), a scorch decal on the hall's floor (a decal material and set,
// and one static batch), and the composite "Sample.Burst": a group of the sparks effect,
// a corona, the click sound, a light shaft, a small spot projector and its stone case,
// the corona, the shaft and the spot warmed up by a modulator. Written after the level's look, whose texture list the
// corona's texture index points into.

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/textures/Kovan_TextureWriter.h"

inline constexpr float kKovanSFXSampleCoronaPosition[3] = {5.0f, -2.6f, 6.0f};
inline constexpr float kKovanSFXSampleCoronaSize = 0.6f;
inline constexpr float kKovanSFXSampleCoronaColour[3] = {1.0f, 0.8f, 0.5f};
// The burst's corona draws this round glow (a square texture would show the quad's edges),
// the last of the look's textures.
inline constexpr const char* kKovanSFXSampleGlowTexture = "\\Textures\\glow.dds";
inline constexpr uint32_t kKovanSFXSampleGlowTextureSize = 32;
inline constexpr const char* kKovanSFXSampleComposite = "Sample.Burst";
// The burst's shaft: near radius, far radius, near distance, far distance; its colours;
// glow flags 0x1E (hidden with the element, colour and intensity from the modulator).
inline constexpr float kKovanSFXSampleBeamCone[4] = {0.05f, 0.35f, 0.0f, 1.5f};
inline constexpr float kKovanSFXSampleBeamNearColour[4] = {1.0f, 0.9f, 0.6f, 0.6f};
inline constexpr float kKovanSFXSampleBeamFarColour[4] = {1.0f, 0.7f, 0.3f, 0.0f};
inline constexpr uint32_t kKovanSFXSampleBeamGlowFlags = 0x1E;
// The burst's spot: a light projector whose reach (near, far) stays inside the burst, so
// that it lights nothing of the level around it; its colour warms with the glow.
inline constexpr float kKovanSFXSampleSpotReach[2] = {0.1f, 0.5f};
inline constexpr uint32_t kKovanSFXSampleSpotMode = 0x1802;
// The warm-up's colour curve, from its start to its end (red, green, blue, alpha each),
// over its period; the burst's corona takes its colour (glow flags 0x0E).
inline constexpr float kKovanSFXSampleWarmUpSeconds = 0.5f;
inline constexpr float kKovanSFXSampleWarmUpColours[8] = {0.4f, 0.1f, 0.1f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr uint32_t kKovanSFXSampleBurstGlowFlags = 0x0E;
// The burst's case, a small stone box on one bone (its box about the bone: min x, max x,
// min y, max y, min z, max z), written apart from the effects as a model of its own.
inline constexpr const char* kKovanSFXSampleBurstCaseModel = "SampleBurstCase";
inline constexpr float kKovanSFXSampleBurstCaseBox[6] = {-0.12f, 0.12f, -0.12f, 0.12f, -0.12f, 0.12f};
// How far below the burst's centre the case hangs, clear of the glow.
inline constexpr float kKovanSFXSampleBurstCaseDrop = 0.75f;
// A loose stone behind the start point: a composite whose one model (the case's) is a
// replicated body, simulated by the machine that runs the server and sent to the others.
inline constexpr const char* kKovanSFXSampleRubble = "Sample.Rubble";
inline constexpr float kKovanSFXSampleRubblePosition[3] = {2.0f, -0.12f, -3.0f};
// A breakable pane: a group holding one counter, which starts (and tops out) at this.
inline constexpr const char* kKovanSFXSampleGlassPane = "Sample.GlassPane";
inline constexpr float kKovanSFXSampleGlassStrength = 20.0f;

void Kovan_SFXSample_AddEffects(Kovan_ChunkWriter& chunks);
// The glow: white, its alpha falling from full at the centre to nothing at the rim as the
// square of the distance left, so that the additive draw fades out before the quad's edge.
Kovan_TextureImage Kovan_SFXSample_GlowImage();
// The case's skeleton, bone box and model.
void Kovan_SFXSample_AddBurstCase(Kovan_ChunkWriter& chunks);
