#pragma once
// Applying the frame's shadow maps to the scene, caster by caster, each through the volume its
// shadow can fall in: a two-dimensional map's caster through its shadow camera's frustum (the
// box of its clip space, -1..1 across and 0..1 deep, taken back into the world), a cube caster
// (a point light's view of the level) through the light pass's sphere around its source at its
// far plane's radius, after the shared cube was drawn from that source. The pixel routine
// reads the covered pixel's scene point and gives the share of light the map takes there,
// darkness x shadow (docs/LIGHTING.md, "Shadow maps").
//
// Two runs, as the "ApplyShadows" techniques draw them (0 float map, 1 float map filtered, 2
// depth texture, 3 depth texture filtered, 4 cube, 5 cube filtered):
// - the darkening between the deferred frame's two light runs: the casters of the averaged
//   shadows and those whose flags darken the scene as a whole, black blended by that share
//   (source alpha / inverse source alpha), so each multiplies the scene by 1 - share;
// - a source's own shadow mask: the casters of one light or projector (not those that darken
//   the scene), the share written into target 0's alpha with blend operation maximum, so the
//   mask holds the largest share at each pixel; the source's pass cleared the mask over its
//   volume first and adds its light weighted by the inverse destination alpha.
// Nothing without the "ApplyShadows" effect.
//
// Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "engine/render/deferred/Kovan_PhotonPass.h"
#include "engine/render/deferred/Kovan_ScenePoint.h"
#include "engine/render/deferred/Kovan_ShadowMaps.h"

class Kovan_ShadowCaster;

// The deferred frame's darkening step (a Kovan_DeferredFunctions::applyDarkening).
void Kovan_ShadowApply_Darken();
// The own shadow mask of source `handle` of `kind` (kKovanShadowLightKind, kKovanShadowProjectorKind)
// in target 0's alpha, over the mask its pass cleared.
void Kovan_ShadowApply_ForSource(int32_t kind, int32_t handle);
// Lets the "ApplyShadows" effect's parameter set go (made on the first caster applied).
void Kovan_ShadowApply_Remove();
// How many casters' shadows were applied since last asked.
int32_t Kovan_ShadowApply_TakeAppliedCount();
// How many of them turned their filter's taps by the kernel texture's noise since last asked.
int32_t Kovan_ShadowApply_TakeNoisyCount();
// Whether a caster is applied by the run of (kind, handle): kind 0 the darkening run.
bool Kovan_ShadowApply_Passes(const Kovan_ShadowCaster& caster, int32_t kind, int32_t handle);
// The technique of "ApplyShadows" a caster is applied with.
uint32_t Kovan_ShadowApply_Technique(const Kovan_ShadowCaster& caster);

// A cube caster's sphere seen from `camera`: the sphere mesh of level int(distance / far x
// 0.5), held to 0..3, around its source.
Kovan_PhotonVolume Kovan_ShadowApply_CubeVolume(const Kovan_ShadowCaster& caster, const Kovan_Vector3& camera);
// A two-dimensional caster's frustum as a box volume: the clip-space corners (-1..1, -1..1,
// 0..1) of its shadow camera in the world, in the light pass's corner order and winding.
Kovan_PhotonVolume Kovan_ShadowApply_FrustumVolume(const Kovan_ShadowCaster& caster);

// Clears a source's mask before its shadows are applied: alpha 0 (no shadow) alone written over
// the pixels `geometry` covers inside `rectangle` (null: the quad over the viewport), as the
// source's pass will draw them.
void Kovan_ShadowApply_ClearMask(const RECT* rectangle, Kovan_ScenePointGeometry geometry, const void* context);

// The apply routines by name (a map's, a cube's) and the pixel registers they read past the scene
// point's: the maps' (or the cube's, as Kovan_ShadowMaps_Bind / BindCube set them), then the
// screen's and the camera's values (Kovan_ScenePoint_RayFloatBindings) and a cube's view-to-world
// matrix. Each stands beside a row routine of the same name giving the same alphas.
inline constexpr const char* kKovanShadowApplyRoutine = "ps_deferred_apply_shadow";
inline constexpr const char* kKovanShadowApplyCubeRoutine = "ps_deferred_apply_shadow_cube";
inline constexpr unsigned kKovanShadowApplyMapsRegister = kKovanScenePointTargetRegister + 1;
inline constexpr unsigned kKovanShadowApplyRaysRegister = kKovanShadowApplyMapsRegister + kKovanShadowCubeRegisters;
inline constexpr unsigned kKovanShadowApplyViewToWorldRegister = kKovanShadowApplyRaysRegister + 4;
// Registers both routines and their constant tables (done before each caster is applied).
void Kovan_ShadowApply_RegisterRoutines();
