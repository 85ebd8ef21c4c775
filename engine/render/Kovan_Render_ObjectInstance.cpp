/*
 * Places, lights, draws and ray casts one object, which shows either a static shape or an animated
 * instance, through three tables of functions installed from outside. An entry is checked before
 * it is called, so an absent one turns its step into a no-op or a default result. SetTransform
 * stores the placement and the world box; Draw tests that box against the views for a shape, then
 * draws it or hands it to the sorted list, while an animated instance is coloured and updated
 * directly. The tables and the level light colour are shared by all objects.
 */
#include "engine/render/Kovan_Render_ObjectInstance.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_Render_SortedList.h"
#include "engine/render/Kovan_Visibility.h"

namespace {

constexpr uint32_t kFlatGreyColour = 0x808080;
constexpr float kFlatGreyChannel = 0.5f;
constexpr uint32_t kAnimatedFlatColourFlag = 0x4000000;
constexpr uint32_t kAnimatedNoShadowsFlag = 0x40000000;
constexpr uint32_t kAnimatedSkipVisibilityFlag = 0x20000000;

Kovan_Render_ShapeFunctions g_shapes;
Kovan_Render_AnimatedFunctions g_animated;
Kovan_Render_LightingFunctions g_lighting;
uint32_t g_uLevelLightColour = 0;

const void* FindShape(uint32_t shapeId) {
  if (shapeId == 0 || g_shapes.find == nullptr) return nullptr;
  return g_shapes.find(shapeId);
}

// The flags an animated instance's update takes from the object's flags.
uint32_t AnimatedDrawFlags(uint32_t flags) {
  // Bits outside this table are dropped. The last two pairs keep their bit while 0x400 and 0x800
  // move, so object flags 0xc00 give 0x18000000.
  static constexpr struct {
    uint32_t object, draw;
  } kPassed[] = {{kKovanObjectNoShadows, kAnimatedNoShadowsFlag},
                 {kKovanObjectSkipVisibility, kAnimatedSkipVisibilityFlag},
                 {0x400, 0x8000000},
                 {0x800, 0x10000000},
                 {0x1000000, 0x1000000},
                 {0x2000000, 0x2000000}};
  uint32_t draw = 0;
  for (const auto& pass : kPassed) {
    if ((flags & pass.object) != 0) draw |= pass.draw;
  }
  return draw;
}

}  // namespace

void Kovan_Render_SetShapeFunctions(const Kovan_Render_ShapeFunctions& functions) { g_shapes = functions; }
void Kovan_Render_SetAnimatedFunctions(const Kovan_Render_AnimatedFunctions& functions) { g_animated = functions; }
void Kovan_Render_SetLightingFunctions(const Kovan_Render_LightingFunctions& functions) { g_lighting = functions; }
// The top byte is cleared because ShapeColour puts the alpha there with an OR.
void Kovan_Render_SetLevelLightColour(uint32_t colour) { g_uLevelLightColour = colour & 0xffffff; }
uint32_t Kovan_Render_GetLevelLightColour() { return g_uLevelLightColour; }

// Objects still holding an animated instance or a lighting sample need destroying before this,
// since their destructors release both through these tables.
void Kovan_Render_ObjectInstance_ResetFunctions() {
  g_shapes = {};
  g_animated = {};
  g_lighting = {};
  g_uLevelLightColour = 0;
}

Kovan_Render_ObjectInstance::~Kovan_Render_ObjectInstance() {
  DeleteAnimated();
  if (m_pLightingSample != nullptr && g_lighting.destroySample != nullptr) g_lighting.destroySample(*this);
}

// The instance is detached from its parent before it is destroyed, and the pointer is cleared so
// that a second call does nothing.
void Kovan_Render_ObjectInstance::DeleteAnimated() {
  if (m_pxAnimated == nullptr) return;
  if (g_animated.setParent != nullptr) g_animated.setParent(m_pxAnimated, nullptr);
  if (g_animated.destroy != nullptr) g_animated.destroy(m_pxAnimated);
  m_pxAnimated = nullptr;
}

void Kovan_Render_ObjectInstance::ConstructWithShape(uint32_t shapeId) {
  m_uShapeId = shapeId;
  m_pxShape = FindShape(shapeId);
}

void Kovan_Render_ObjectInstance::SetShape(uint32_t shapeId) {
  // Comes before the id test, so that setting the same shape again still removes an animated
  // instance. An unchanged id then keeps the pointer found earlier, even a null one.
  DeleteAnimated();
  if (shapeId == m_uShapeId) return;
  m_uShapeId = shapeId;
  m_pxShape = FindShape(shapeId);
}

// The object takes ownership: the instance is destroyed when it is replaced or when the object
// dies.
void Kovan_Render_ObjectInstance::SetAnimatedInstance(Kovan_Animation_HierarchyInstance* instance) {
  // Without this test, setting the current instance again would destroy it and then store the dead
  // pointer.
  if (instance == m_pxAnimated) return;
  DeleteAnimated();
  m_pxAnimated = instance;
}

// Drops any shape, then takes one of three paths: a missing instance is created, a different model
// is bound to the existing one, and for the same model only a change of animation is played.
// Calling it again with the same model and animation therefore does not restart the playback.
void Kovan_Render_ObjectInstance::SetAnimation(uint32_t modelId, uint32_t animationId, uint32_t playFlags,
                                               float startTime) {
  constexpr float kChangeBlendSeconds = 0.2f;
  if (m_uShapeId != 0) {
    m_uShapeId = 0;
    m_pxShape = nullptr;
  }
  // Reads m_pxAnimated when called, not when defined, so it also works on an instance created
  // further down. The id is recorded for the comparison at the end of the method.
  auto play = [&](float blendSeconds) {
    if (g_animated.play != nullptr) g_animated.play(m_pxAnimated, animationId, playFlags, blendSeconds, -startTime);
    m_uAnimationId = animationId;
  };
  if (m_pxAnimated == nullptr) {
    // If nothing can be created, the object is left with neither a shape nor an instance, and Draw
    // returns early.
    if (g_animated.create == nullptr || (m_pxAnimated = g_animated.create(modelId)) == nullptr) return;
    play(0.0f);
    if (m_pxParent != nullptr && g_animated.setParent != nullptr) g_animated.setParent(m_pxAnimated, m_pxParent);
    return;
  }
  if (GetModelId() != modelId) {
    if (g_animated.bindModel != nullptr && g_animated.bindModel(m_pxAnimated, modelId)) play(0.0f);
    return;
  }
  // Only this change is blended, over 0.2 seconds; a new instance or a newly bound model starts
  // with a blend time of 0.
  if (animationId != m_uAnimationId) play(kChangeBlendSeconds);
}

// Leaves m_uAnimationId as it was, so SetAnimation goes on comparing with the id recorded before.
void Kovan_Render_ObjectInstance::PlayAnimation(uint32_t animationId, uint32_t playFlags, float blendSeconds) {
  if (m_pxAnimated != nullptr && g_animated.play != nullptr)
    g_animated.play(m_pxAnimated, animationId, playFlags, blendSeconds, 0.0f);
}

void Kovan_Render_ObjectInstance::PlayAnimationRange(uint32_t animationId, uint32_t playFlags, float blendSeconds,
                                                     float from, float to) {
  if (m_pxAnimated != nullptr && g_animated.playRange != nullptr)
    g_animated.playRange(m_pxAnimated, animationId, playFlags, blendSeconds, from, to);
}

void Kovan_Render_ObjectInstance::SetAnimationSpeed(float scale) {
  if (m_pxAnimated != nullptr && g_animated.setTimeScale != nullptr) g_animated.setTimeScale(m_pxAnimated, scale);
}

// A shape's own id serves as the model id and comes before any animated instance; 0 means neither
// can answer.
uint32_t Kovan_Render_ObjectInstance::GetModelId() const {
  if (m_pxShape != nullptr) return m_uShapeId;
  if (m_pxAnimated != nullptr && g_animated.modelId != nullptr) return g_animated.modelId(m_pxAnimated);
  return 0;
}

// The lookup goes through the current remap set, so the answer can change with it. An animated
// instance without a shape gives -1.
int32_t Kovan_Render_ObjectInstance::GetTextureId() const {
  if (m_pxShape == nullptr) return -1;
  const Kovan_RenderMaterial* material = Kovan_RenderMaterial_Find(GetShapeMaterialHash(), true);
  return material != nullptr ? material->m_aiTextureSlots[0] : -1;
}

void Kovan_Render_ObjectInstance::ResetAmbientCache() {
  if (g_lighting.forgetSample != nullptr) g_lighting.forgetSample(*this);
}

void Kovan_Render_ObjectInstance::SetInstanceLightingValue(int32_t value) {
  if (m_pxAnimated != nullptr && g_animated.setLightingValue != nullptr) g_animated.setLightingValue(m_pxAnimated, value);
}

bool Kovan_Render_ObjectInstance::GetMarkerTransform(uint32_t markerHash, float position[3], float orientation[3][3],
                                                     int32_t tag) {
  return m_pxAnimated != nullptr && g_animated.markerTransform != nullptr &&
         g_animated.markerTransform(m_pxAnimated, markerHash, position, orientation, tag);
}

// Tests a sphere around the shape's box centre; an object without a shape is reported as not in
// view.
bool Kovan_Render_ObjectInstance::IsInCurrentView() const {
  if (m_pxShape == nullptr || g_shapes.localBounds == nullptr) return false;
  float local[6] = {};
  g_shapes.localBounds(m_pxShape, local);
  // The bounds are low and high pairs for each axis: x from -1 to 3 has its centre at 1.
  const float centre[3] = {(local[0] + local[1]) * 0.5f, (local[2] + local[3]) * 0.5f, (local[4] + local[5]) * 0.5f};
  float placed[3];
  for (int32_t row = 0; row < 3; ++row)
    placed[row] = m_afPosition[row] + m_afOrientation[row][0] * centre[0] + m_afOrientation[row][1] * centre[1] +
                  m_afOrientation[row][2] * centre[2];
  // With no radius function the sphere shrinks to the centre point.
  const float radius = g_shapes.boundingRadius != nullptr ? g_shapes.boundingRadius(m_pxShape) : 0.0f;
  return Kovan_RenderCamera_SphereInFrustum(placed, radius);
}

// Picks one light source in a fixed order: flat grey, then the tint, then the parent's lighting,
// then the object's own sample. The first that applies ends the search, even if its function is
// absent.
void Kovan_Render_ObjectInstance::ApplyLighting() {
  constexpr float kFlatGreyAmbient = 0.5019608f;
  if ((m_uFlags & (kKovanObjectTinted | kKovanObjectFlatGrey)) != 0) {
    if (g_lighting.setFlatAmbient == nullptr) return;
    if ((m_uFlags & kKovanObjectFlatGrey) != 0)
      return g_lighting.setFlatAmbient(kFlatGreyAmbient, kFlatGreyAmbient, kFlatGreyAmbient);
    // The tint is 0xRRGGBB, so 0xff8000 gives about 1, 0.502 and 0.
    g_lighting.setFlatAmbient(static_cast<float>((m_uTint >> 16) & 0xFF) / 255.0f,
                              static_cast<float>((m_uTint >> 8) & 0xFF) / 255.0f,
                              static_cast<float>(m_uTint & 0xFF) / 255.0f);
    return;
  }
  if (m_pxParent != nullptr) {
    if (g_animated.applyParentLighting != nullptr) g_animated.applyParentLighting(m_pxParent);
    return;
  }
  if (g_lighting.applySample == nullptr) return;
  const bool keep = (m_uFlags & kKovanObjectKeepAmbient) != 0;
  // Keeping the ambient wins over the second pass: the last argument is false whenever keep is
  // set.
  g_lighting.applySample(*this, m_afPosition, keep, !keep && Kovan_Render_SortedList_IsSecondPass());
}

int32_t Kovan_Render_ObjectInstance::RequestShadows(int32_t argument) {
  if ((m_uFlags & kKovanObjectNoShadows) != 0) return 0;
  float position[3] = {m_afPosition[0], m_afPosition[1], m_afPosition[2]};
  // The position starts as the object's own and is replaced only when the animated instance can
  // supply one.
  if (m_pxAnimated != nullptr && g_animated.worldPosition != nullptr) g_animated.worldPosition(m_pxAnimated, position);
  // Runs before either request, so the object's lighting is already applied when shadows are
  // requested.
  ApplyLighting();
  if (m_pxAnimated != nullptr) {
    if (g_lighting.requestInstanceShadows == nullptr) return 0;
    return g_lighting.requestInstanceShadows(m_pxAnimated, position, (m_uFlags & kKovanObjectFollowRoot) != 0);
  }
  if (m_pxShape == nullptr || g_lighting.requestShapeShadows == nullptr) return 0;
  return g_lighting.requestShapeShadows(*this, position, argument);
}

// A shape is tested at the given placement as it stands; an animated instance is first moved by
// its root through FollowRoot, as it is when drawn.
bool Kovan_Render_ObjectInstance::RayCast(const float position[3], const float orientation[3][3],
                                          const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult* result) {
  if (m_pxShape != nullptr)
    return g_shapes.rayCast != nullptr && g_shapes.rayCast(m_pxShape, position, orientation, ray, result);
  if (m_pxAnimated == nullptr || g_animated.rayCast == nullptr) return false;
  float moved[3], turned[3][3];
  FollowRoot(position, orientation, moved, turned);
  return g_animated.rayCast(m_pxAnimated, moved, turned, (m_uFlags & kKovanObjectFollowRoot) != 0, ray, result);
}

void Kovan_Render_ObjectInstance::SetParent(Kovan_Animation_HierarchyInstance* parent) {
  // Stored even when there is no animated instance yet; SetAnimation passes it to the one it
  // creates.
  m_pxParent = parent;
  if (m_pxAnimated != nullptr && g_animated.setParent != nullptr) g_animated.setParent(m_pxAnimated, parent);
}

void Kovan_Render_ObjectInstance::SetTransform(const float position[3], const float orientation[3][3]) {
  std::copy(position, position + 3, m_afPosition);
  for (int32_t row = 0; row < 3; ++row) std::copy(orientation[row], orientation[row] + 3, m_afOrientation[row]);
  // BuildViewMask tests the box computed below, so a moved shape needs this call. Without a shape
  // the previous box stays.
  if (m_pxShape == nullptr || g_shapes.localBounds == nullptr) return;
  float local[6] = {};
  g_shapes.localBounds(m_pxShape, local);
  // The box of the rotated local box: each world axis gathers the extremes of its row.
  for (int32_t row = 0; row < 3; ++row) {
    float low = position[row], high = position[row];
    for (int32_t column = 0; column < 3; ++column) {
      // A negative factor swaps the ends, hence the min and max. At position 10 with a row of 0,
      // -1, 0 and local y from -1 to 3, the products are 1 and -3, so the axis spans 7 to 11.
      const float a = orientation[row][column] * local[column * 2];
      const float b = orientation[row][column] * local[column * 2 + 1];
      low += std::min(a, b);
      high += std::max(a, b);
    }
    m_afBounds[row * 2] = low;
    m_afBounds[row * 2 + 1] = high;
  }
}

uint32_t Kovan_Render_ObjectInstance::GetShapeMaterialHash() const {
  if (m_pxShape == nullptr || g_shapes.materialHash == nullptr) return 0;
  return g_shapes.materialHash(m_pxShape);
}

bool Kovan_Render_ObjectInstance::IsShapeOpaque() const {
  const Kovan_RenderMaterial* material = Kovan_RenderMaterial_Find(GetShapeMaterialHash(), true);
  // No material counts as opaque.
  return material == nullptr || !material->IsBlended();
}

// Returns one bit per view, with view 0 in bit 0. It selects each viewport in turn and leaves view
// 0 selected.
uint32_t Kovan_Render_ObjectInstance::BuildViewMask() {
  const uint32_t rootOwner =
      m_pxParent != nullptr && g_animated.rootOwnerId != nullptr ? g_animated.rootOwnerId(m_pxParent) : 0;
  uint32_t mask = 0;
  // Counting down while shifting left puts view 0 in the lowest bit: with three views, an object
  // seen in 0 and 2 gives 101 in binary, which is 5.
  for (int32_t view = Kovan_RenderCamera_GetViewCount() - 1; view >= 0; --view) {
    mask <<= 1;
    Kovan_RenderCamera_SelectViewport(view);
    const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
    const uint32_t id = camera->m_uViewId;
    // The view must be enabled, match any exclusive id, and be neither the excluded view nor the
    // one owning the parent's root. The box test comes last, so it runs only for views that passed
    // the rest, and the skip flag bypasses it.
    const bool seen = camera->m_bEnabled && (m_uExclusiveViewId == kKovanNoViewId || m_uExclusiveViewId == id) &&
                      (m_pxParent == nullptr || rootOwner != id) && m_uExcludedViewId != id &&
                      ((m_uFlags & kKovanObjectSkipVisibility) != 0 ||
                       Kovan_Visibility_IsBoxVisibleInCurrentViews(m_afBounds, &m_uNodeCache));
    if (seen) mask |= 1;
  }
  return mask;
}

uint32_t Kovan_Render_ObjectInstance::ShapeColour() const {
  // Rounds to nearest and clamps: 0.5 gives 127.5 and so 128, while 1.5 gives 255.
  const uint32_t alpha = static_cast<uint32_t>(std::clamp(std::lround(m_fAlpha * 255.0f), 0l, 255l));
  uint32_t colour = m_uTint & 0xffffff;
  // Flat grey wins over the level light, which wins over the tint.
  if ((m_uFlags & kKovanObjectFlatGrey) != 0) colour = kFlatGreyColour;
  else if ((m_uFlags & kKovanObjectLevelLight) != 0) colour = g_uLevelLightColour;
  return alpha << 24 | colour;
}

// A mask of 0 asks for the views to be worked out here; any other mask is used as given. It
// matters only for shapes.
void Kovan_Render_ObjectInstance::Draw(uint32_t viewMask) {
  if (!Kovan_Render_IsSwitchOn(kKovanSwitchObjects)) return;
  // An x of kKovanObjectNotPlaced marks an object with no position yet.
  if ((m_pxShape == nullptr && m_pxAnimated == nullptr) || m_afPosition[0] == kKovanObjectNotPlaced) return;
  if (m_pxShape == nullptr) {
    DrawAnimated();
    return;
  }
  if (g_shapes.hasRenderData == nullptr || !g_shapes.hasRenderData(m_pxShape)) return;
  if (viewMask == 0) viewMask = BuildViewMask();
  if (viewMask == 0) return;
  // While the list is collecting, the object goes to it with its finished mask and is not drawn
  // here.
  if (Kovan_Render_SortedList_IsCollecting()) {
    Kovan_Render_SortedList_AddObject(this, viewMask);
    return;
  }
  if (g_shapes.draw != nullptr) g_shapes.draw(*this, viewMask, ShapeColour());
}

void Kovan_Render_ObjectInstance::DrawAnimated() {
  uint32_t drawFlags = AnimatedDrawFlags(m_uFlags);
  // The level light flag has no effect here without the tinted flag, unlike in ShapeColour.
  if ((m_uFlags & (kKovanObjectTinted | kKovanObjectFlatGrey)) != 0) {
    float rgb[3] = {kFlatGreyChannel, kFlatGreyChannel, kFlatGreyChannel};
    if ((m_uFlags & kKovanObjectFlatGrey) == 0) {
      const uint32_t colour = (m_uFlags & kKovanObjectLevelLight) != 0 ? g_uLevelLightColour : m_uTint;
      // The shifts are 16, 8 and 0, so red comes first.
      for (int32_t channel = 0; channel < 3; ++channel) rgb[channel] = ((colour >> (16 - channel * 8)) & 0xff) / 255.0f;
    }
    if (g_animated.setColour != nullptr) g_animated.setColour(m_pxAnimated, rgb[0], rgb[1], rgb[2]);
    drawFlags |= kAnimatedFlatColourFlag;
  }
  if (g_animated.setAlpha != nullptr) g_animated.setAlpha(m_pxAnimated, m_fAlpha);
  float position[3], orientation[3][3];
  FollowRoot(m_afPosition, m_afOrientation, position, orientation);
  // Comes last, after colour and alpha are set. It also receives the time step, so the instance's
  // update is driven from drawing.
  if (g_animated.update != nullptr) g_animated.update(m_pxAnimated, position, orientation, m_fTimeStep, drawFlags);
}

// Gives the base placement combined with the instance's root transform, or the base alone when the
// flag, the instance or the transform is missing. The outputs must not be the base arrays, which
// are still read while the outputs are written.
void Kovan_Render_ObjectInstance::FollowRoot(const float base[3], const float baseOrientation[3][3], float position[3],
                                             float orientation[3][3]) const {
  std::copy(base, base + 3, position);
  for (int32_t row = 0; row < 3; ++row) std::copy(baseOrientation[row], baseOrientation[row] + 3, orientation[row]);
  float offset[3], rotation[3][3];
  if ((m_uFlags & kKovanObjectFollowRoot) == 0 || m_pxAnimated == nullptr || g_animated.rootTransform == nullptr ||
      !g_animated.rootTransform(m_pxAnimated, offset, rotation))
    return;
  for (int32_t row = 0; row < 3; ++row) {
    for (int32_t column = 0; column < 3; ++column) {
      // The root offset is in the object's own axes and is turned before it is added: base x 10,
      // row 0, -1, 0 and offset 0, 2, 0 give 8.
      position[row] += baseOrientation[row][column] * offset[column];
      orientation[row][column] = 0.0f;
      // Base times root rotation, in that order; the copied value was cleared above so that the
      // sum starts from 0.
      for (int32_t k = 0; k < 3; ++k) orientation[row][column] += baseOrientation[row][k] * rotation[k][column];
    }
  }
}
