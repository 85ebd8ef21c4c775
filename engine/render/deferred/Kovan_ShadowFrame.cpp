/*
 * Gathers the frame's shadow casters, ranks them against the view of camera 0 and gives the
 * foremost the limited maps and cube turns. BeginFrame runs the whole sequence: entity requests,
 * the culling view, light and projector casters, ranking, sorting, then slots, with
 * two-dimensional maps drawn as they are given out. One static struct holds the state and owns the
 * casters. They and the targets pointing at them last until EndFrame, a level reset or shutdown
 * clears the list.
 */
#include "engine/render/deferred/Kovan_ShadowFrame.h"

#include <algorithm>
#include <cmath>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_Visibility.h"
#include "engine/render/deferred/Kovan_DeferredRuns.h"
#include "engine/render/deferred/Kovan_Projector.h"
#include "engine/render/deferred/Kovan_ShadowCaster.h"
#include "engine/render/lighting/Kovan_Light.h"
#include "engine/render/lighting/Kovan_Shadows.h"

namespace {

constexpr int32_t kMapSizes[kKovanShadowMapSizes] = {512, 256, 128};
constexpr float kCullingNear = 0.1f;
constexpr float kCullingFar = 10000.0f;
constexpr float kFullTurn = 6.2831855f;
// Other flags in a light's or projector's shadow settings are dropped before its caster is made.
constexpr uint32_t kEnvironmentFlagsKept = kKovanShadowDarkening | kKovanShadowNoise;

struct ShadowFrame {
  Kovan_ShadowCaster* m_apxCasters[kKovanMaxShadowCasters] = {};
  int32_t m_iCount = 0;
  Kovan_ShadowTarget m_axTargets[kKovanShadowSlotCount];
  // Cube turns count here but not in m_iMaps, so this is never the smaller of the two.
  int32_t m_iTargets = 0;
  int32_t m_iMaps = 0;
  // Set while the step ranks and draws the list, which must not grow under it.
  bool m_bWalking = false;
  Kovan_ShadowCullingView m_xView;
  Kovan_ShadowVariables m_xVariables;
  Kovan_ShadowRequestFunctions m_xRequests;
};

ShadowFrame& Frame() {
  static ShadowFrame s_xFrame;
  return s_xFrame;
}

// The console gets addresses inside the frame's static struct, which stay valid for the rest of
// the run.
void RegisterVariables(Kovan_ShadowVariables& v) {
  Kovan_Console_RegisterBoolVar(u"Render.Shadows.Enable", &Kovan_Shadows_Enabled(), 0, 0);
  Kovan_Console_RegisterBoolVar(u"Render.Shadows.DisplayStats", &v.m_bDisplayStats, 0, 0);
  Kovan_Console_RegisterIntVar(u"Render.Shadows.DebugLevel", &v.m_iDebugLevel, 0, 4, 0, 0);
  Kovan_Console_RegisterFloatVar(u"Render.Shadows.GIShadowSoftness", &v.m_fGISoftness, 0.0f, 8.0f, 0, 0);
  Kovan_Console_RegisterFloatVar(u"Render.Shadows.GIShadowStrength", &v.m_fGIStrength, 0.0f, 4.0f, 0, 0);
  Kovan_Console_RegisterFloatVar(u"Render.Shadows.GIShadowCutoff", &v.m_fGICutoff, 0.0f, 1.0f, 0, 0);
  Kovan_Console_RegisterFloatVar(u"Render.Shadows.MaxShadowDistance", &v.m_fMaxShadowDistance, 0.0f, 1e30f, 0,
                                 0);
  Kovan_Console_RegisterFloatVar(u"Render.Shadows.MaxFilterDistance", &v.m_fMaxFilterDistance, 0.0f, 1e30f, 0,
                                 0);
  Kovan_Console_RegisterFloatVar(u"Render.Shadows.MinAveragedShadowDarkness", &v.m_fMinAveragedDarkness, 0.0f,
                                 1.0f, 0, 0);
  Kovan_Console_RegisterFloatVar(u"Render.Shadows.AveragedShadowCutoff", &v.m_fAveragedCutoff, 0.0f, 1.0f, 0,
                                 0);
}

// Fills what lights and projectors share; the callers add the direction, the range and the view
// fields. The source is raised by the height offset: y 3 with an offset of 0.5 gives 3.5.
Kovan_ShadowRequest EnvironmentRequest(int32_t kind, int32_t handle, const Kovan_Vector3& position,
                                       const Kovan_ShadowSettings& shadow) {
  Kovan_ShadowRequest request;
  request.m_iKind = kind;
  request.m_iHandle = handle;
  request.m_xPosition = {position.x, position.y + shadow.m_fHeightOffset, position.z};
  request.m_fStrength = shadow.m_fStrength;
  request.m_fSoftness = shadow.m_fSoftness;
  request.m_uFlags = shadow.m_uFlags & kEnvironmentFlagsKept;
  return request;
}

void AddLightCasters() {
  Kovan_Light_ForEachDynamic(
      [](Kovan_Light& light, void*) {
        if ((light.m_xShadow.m_uFlags & kKovanShadowEnvironment) == 0 ||
            !Kovan_Deferred_IsLightVisible(light))
          return;
        Kovan_ShadowRequest request =
            EnvironmentRequest(kKovanShadowLightKind, light.m_iHandle, light.m_xPosition, light.m_xShadow);
        request.m_xDirection = {0.0f, 0.0f, 1.0f};
        request.m_fRange = light.m_fRadius;
        request.m_bCube = true;
        request.m_fFieldOfView = kFullTurn;
        request.m_fNear = kCullingNear;
        request.m_fFar = light.m_fRadius;
        // A failed allocation gives null, which AddCaster refuses, so the light merely casts no
        // level shadow this frame.
        Kovan_Shadow_AddCaster(new (std::nothrow) Kovan_ShadowCaster_Light(request));
      },
      nullptr);
}

void AddProjectorCasters() {
  Kovan_Projector_ForEach(
      [](Kovan_Projector& p, void*) {
        if ((p.m_xShadow.m_uFlags & kKovanShadowEnvironment) == 0 ||
            !Kovan_Deferred_IsBoxInView(p.m_xBox, &p.m_uVisibilityCell))
          return;
        Kovan_ShadowRequest request =
            EnvironmentRequest(kKovanShadowProjectorKind, p.m_iHandle, p.m_xPosition, p.m_xShadow);
        request.m_xDirection = -p.Direction();
        request.m_fRange = p.m_fFar;
        request.m_fFieldOfView = p.m_fFieldOfView;
        // Holds the near plane at 0.1 or less: 0.5 becomes 0.1, while 0.05 stays.
        request.m_fNear = std::min(p.m_fNear, kCullingNear);
        request.m_fFar = p.m_fFar;
        request.m_xOrientation = p.m_xOrientation;
        Kovan_Shadow_AddCaster(new (std::nothrow) Kovan_ShadowCaster_Light(request));
      },
      nullptr);
}

// A shadow camera placed at its own object (no axis) or from broken data ranks as not a
// number, which the sort cannot order: such a caster is not drawn.
void RankCaster(Kovan_ShadowCaster& caster) {
  caster.UpdateDistance();
  if (std::isnan(caster.m_fPriority)) caster.m_fPriority = kKovanShadowNoPriority;
}

// Slots in priority order: the non-cube casters take the maps largest first and draw into them
// at once, the cube casters their turns at the shared cube (drawn when each is applied); the
// rest cast nothing this frame.
void AssignSlots() {
  ShadowFrame& f = Frame();
  int32_t cubes = 0;
  for (int32_t i = 0; i < f.m_iCount && f.m_iTargets < kKovanShadowSlotCount; ++i) {
    Kovan_ShadowCaster* caster = f.m_apxCasters[i];
    // The list is in ascending order, so no caster after the first one at the limit can qualify.
    if (!(caster->m_fPriority < kKovanShadowPriorityLimit)) break;
    const bool cube = caster->IsCube();
    // Skips rather than stops: with the maps used up, a later cube caster can still take a turn,
    // and the other way round.
    if (cube ? cubes >= kKovanCubeShadowSlots : f.m_iMaps >= kKovanShadowMapCount) continue;
    Kovan_ShadowTarget& target = f.m_axTargets[f.m_iTargets++];
    target = Kovan_ShadowTarget{caster, -1, 0};
    if (cube) {
      ++cubes;
      continue;
    }
    const Kovan_ShadowDrawFunctions& draw = Kovan_Shadow_GetDrawFunctions();
    // Maps go out in index order, so the first kKovanShadowMapsPerSize casters get 512, the next
    // as many 256, then 128. kKovanShadowMapCount must not exceed kKovanShadowMapSizes times that
    // number, or the index leaves kMapSizes. Both fields are set before the draw calls, which are
    // handed the target.
    target.m_iMap = f.m_iMaps++;
    target.m_iMapSize = kMapSizes[target.m_iMap / kKovanShadowMapsPerSize];
    if (draw.beginMap != nullptr) draw.beginMap(*caster, target);
    caster->RenderToTarget(target);
  }
}

}  // namespace

Kovan_ShadowVariables& Kovan_Shadow_GetVariables() { return Frame().m_xVariables; }

void Kovan_Shadow_Init() { RegisterVariables(Frame().m_xVariables); }

void Kovan_Shadow_Shutdown() { Kovan_Shadow_ClearCasters(); }

void Kovan_Shadow_LevelReset() { Kovan_Shadow_ClearCasters(); }

// Takes ownership whatever the result: a refused caster is deleted here, so callers must not touch
// it after false.
bool Kovan_Shadow_AddCaster(Kovan_ShadowCaster* caster) {
  ShadowFrame& f = Frame();
  if (caster == nullptr) return false;
  if (f.m_iCount >= kKovanMaxShadowCasters || f.m_bWalking) {
    delete caster;
    return false;
  }
  f.m_apxCasters[f.m_iCount++] = caster;
  return true;
}

int32_t Kovan_Shadow_CountCasters() { return Frame().m_iCount; }

Kovan_ShadowCaster* Kovan_Shadow_GetCaster(int32_t index) {
  return index >= 0 && index < Frame().m_iCount ? Frame().m_apxCasters[index] : nullptr;
}

// Casters flagged as darkening are passed over, so a source with only those answers false.
bool Kovan_Shadow_HasCasterFor(int32_t kind, int32_t handle) {
  const ShadowFrame& f = Frame();
  return std::any_of(f.m_apxCasters, f.m_apxCasters + f.m_iCount,
                     [kind, handle](const Kovan_ShadowCaster* c) {
                       return c->m_iKind == kind && c->m_iHandle == handle &&
                              (c->m_uShadowFlags & kKovanShadowDarkening) == 0;
                     });
}

// The target count is zeroed along with the casters because the targets point at them. Stale
// pointers stay in the arrays, so readers must go by the counts.
void Kovan_Shadow_ClearCasters() {
  ShadowFrame& f = Frame();
  for (int32_t i = 0; i < f.m_iCount; ++i) delete f.m_apxCasters[i];
  f.m_iCount = 0;
  f.m_iTargets = 0;
  f.m_iMaps = 0;
}

// With no such camera the earlier view is kept. The conjugate is stored beside the orientation
// because ranking uses it to turn world points and shadow cameras into this view's frame.
void Kovan_Shadow_SetCullingView(int32_t cameraIndex, float farDistance) {
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetView(cameraIndex);
  if (camera == nullptr) return;
  Kovan_ShadowCullingView& view = Frame().m_xView;
  view.m_xPosition = {camera->m_afPosition[0], camera->m_afPosition[1], camera->m_afPosition[2]};
  Kovan_Matrix33 orientation;
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t column = 0; column < 3; ++column)
      orientation.m[row][column] = camera->m_afOrientation[row][column];
  view.m_xOrientation = Kovan_Quaternion::FromMatrix33(orientation);
  view.m_xConjugate = view.m_xOrientation.Conjugate();
  view.m_xFrustum.Set(kCullingNear, farDistance, camera->m_fHorizontalTangent, camera->m_fVerticalTangent);
}

const Kovan_ShadowCullingView& Kovan_Shadow_GetCullingView() { return Frame().m_xView; }

void Kovan_Shadow_SetRequestFunctions(const Kovan_ShadowRequestFunctions& functions) {
  Frame().m_xRequests = functions;
}

void Kovan_Shadow_BeginFrame() {
  ShadowFrame& f = Frame();
  // With either switch off this leaves before any request, so no caster is added and no slot
  // given.
  if (!Kovan_Shadows_Enabled() || !Kovan_Render_IsSwitchOn(kKovanSwitchShadows)) return;
  // Entity casters are asked for first and so have first claim on the kKovanMaxShadowCasters
  // places; a light that finds the list full gets none.
  if (f.m_xRequests.requestEntityShadows != nullptr) f.m_xRequests.requestEntityShadows();
  Kovan_Shadow_SetCullingView(0, kCullingFar);
  AddLightCasters();
  AddProjectorCasters();
  f.m_bWalking = true;
  // Ranking also places each object caster's shadow camera, so it has to finish before any map is
  // drawn.
  for (int32_t i = 0; i < f.m_iCount; ++i) RankCaster(*f.m_apxCasters[i]);
  // Smallest first, as in -1, 0, 12, 1e30. Equal priorities come out in no fixed order, since
  // std::sort is not stable.
  std::sort(f.m_apxCasters, f.m_apxCasters + f.m_iCount,
            [](const Kovan_ShadowCaster* a, const Kovan_ShadowCaster* b) {
              return a->m_fPriority < b->m_fPriority;
            });
  f.m_iTargets = 0;
  f.m_iMaps = 0;
  AssignSlots();
  f.m_bWalking = false;
}

// Pointers obtained from GetCaster or through a target must not be used after this.
void Kovan_Shadow_EndFrame() { Kovan_Shadow_ClearCasters(); }

int32_t Kovan_Shadow_CountTargets() { return Frame().m_iTargets; }
// The index is not checked here, unlike GetCaster's: it must be 0 or more and below
// Kovan_Shadow_CountTargets().
const Kovan_ShadowTarget& Kovan_Shadow_GetTarget(int32_t index) { return Frame().m_axTargets[index]; }
int32_t Kovan_Shadow_CountMapsUsed() { return Frame().m_iMaps; }
