/*
 * Casts ground rays, keeps lighting samples and requests shadow casters for animated instances.
 * The ground queries share one cached result in the top-most instance, filled by Probe and guarded
 * by a valid flag. Lighting runs from Kovan_Model_UpdateLighting, which picks a point, to
 * Kovan_Model_SetLightingPosition, which creates, moves and applies the sample. Shadow requests
 * refresh that lighting first, then take one callback for each chosen light. Entries of the
 * lighting table may be null, so each is tested before it is called.
 */
#include "engine/model/Kovan_ModelLighting.h"

#include <algorithm>

#include "engine/anim/Kovan_Animation_Attachment.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Pose.h"
#include "engine/model/Kovan_ModelServices.h"
#include "engine/model/Kovan_ModelSkinning.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_Visibility.h"

namespace {

// 36 floats: three blocks of 12, each with three channels of four coefficients.
constexpr int32_t kAmbientFloats = 3 * 3 * 4;

// While the valid flag is set the stored result stands, whatever maxLength is asked for; the
// length counts only for the call that casts.
void Probe(Kovan_Animation_HierarchyInstance& top, float maxLength) {
  if ((top.m_uFlags & kKovanInstanceGroundValid) != 0) return;
  Kovan_Animation_GroundProbe& ground = top.m_xGround;
  // Up is -y, so subtracting the lead raises the start, and the ray is lengthened by the same
  // amount to keep its reach below the position. With y = 5 the ray starts at 4; ground at 7 is
  // hit at distance 3 and stored as height 2. Ground at 4.5 gives -0.5, so a height can be
  // negative.
  const Kovan_Vector3 start{top.m_xPosition.x, top.m_xPosition.y - kKovanGroundProbeLead, top.m_xPosition.z};
  Kovan_Collision_Ray ray;
  ray.InitWithMasks(start, {0.0f, 1.0f, 0.0f}, kKovanRayIgnoreNone, maxLength + kKovanGroundProbeLead, 0,
                    ground.m_uExcludedMask, ground.m_uRequiredMask);
  const Kovan_Collision_RayResult* hit = Kovan_Collision_RayCastEnvironment(ray);
  // Stands in for the result when the ray returns null, so the surface, material and normal fields
  // below have initialised values to copy.
  Kovan_Collision_RayResult missed;
  missed.Init(ray.m_fMaxLength);
  const Kovan_Collision_RayResult& result = hit != nullptr ? *hit : missed;
  const bool found = hit != nullptr && hit->m_bHitEnvironment != 0;
  // A miss, or a hit on something other than the environment, stores the 10000 limit even if
  // maxLength was shorter. The other fields are still copied from the result.
  ground.m_fHeight = found ? result.m_fDistance - kKovanGroundProbeLead : kKovanGroundMaxLength;
  ground.m_uSurfaceHash = result.m_uSurfaceHash;
  ground.m_iMaterialId = result.m_iMaterialId;
  ground.m_xNormal = result.m_xNormal;
  top.m_uFlags |= kKovanInstanceGroundValid;
}

// The probe of the top-most instance, cast when it is not valid.
Kovan_Animation_HierarchyInstance& Probed(Kovan_Animation_HierarchyInstance& instance,
                                          const Kovan_Vector3* position, float maxLength) {
  Kovan_Animation_HierarchyInstance& top = instance.TopMost();
  // Stored before the probe because the ray starts from the instance's own position. For a child
  // the given position is ignored.
  if (position != nullptr && &top == &instance) top.SetPosition(*position);
  Probe(top, maxLength);
  return top;
}

void FlatAmbient(const Kovan_Animation_HierarchyInstance& instance) {
  const Kovan_Model_LightingLink& lighting = Kovan_Model_GetLighting();
  float* blocks = lighting.GetAmbientCoefficients != nullptr ? lighting.GetAmbientCoefficients() : nullptr;
  if (blocks == nullptr) return;
  std::fill(blocks, blocks + kAmbientFloats, 0.0f);
  // Blocks 0 and 1 carry the colour as the first coefficient of each channel.
  for (int32_t block = 0; block < 2; ++block) {
    // Each channel takes four floats, so block 1, channel 2 writes index 20. Block 2 and the other
    // coefficients stay zero, which leaves no directional variation.
    for (int32_t channel = 0; channel < 3; ++channel)
      blocks[block * 12 + channel * 4] = instance.GetColour()[channel];
  }
}

// Passed through the callback's void pointer. It lives on the stack of Kovan_Model_RequestShadows,
// so it is valid only until RequestLights returns.
struct ShadowRequest {
  Kovan_Animation_HierarchyInstance* instance;
};

void AddCaster(void* context, Kovan_Model_ShadowLight* light) {
  Kovan_Animation_HierarchyInstance& instance = *static_cast<ShadowRequest*>(context)->instance;
  const Kovan_Model_LightingLink& lighting = Kovan_Model_GetLighting();
  Kovan_Vector3 point;
  float reach = 0.0f;
  // Point and reach are used only when the caster was added; a refused one leaves the shadow
  // radius as it was.
  if (lighting.AddInstanceCaster != nullptr && lighting.AddInstanceCaster(light, instance, &point, &reach)) {
    instance.GrowShadowRadius(reach, point);
  }
}

}  // namespace

bool Kovan_Model_IsVisible(Kovan_Animation_HierarchyInstance& instance, bool potentiallyVisible) {
  const Kovan_Vector3& c = instance.GetSphereCentre();
  // A negative radius would swap the box's minimum and maximum, so it is raised to zero and the
  // box shrinks to a point.
  const float r = std::max(instance.GetVisibilityRadius(), 0.0f);
  // Minimum and maximum alternate per axis: centre (1, 2, 3) with radius 2 gives -1, 3, 0, 4, 1,
  // 5.
  const float box[6] = {c.x - r, c.x + r, c.y - r, c.y + r, c.z - r, c.z + r};
  if (potentiallyVisible) {
    return Kovan_Visibility_IsBoxPotentiallyVisible(box, &instance.m_uVisibilityCell,
                                                    Kovan_RenderCamera_GetCurrentMask(), true);
  }
  return Kovan_Visibility_IsBoxVisibleInCurrentViews(box, &instance.m_uVisibilityCell);
}

// The stored height is relative to the top-most instance: y = 5 and height 2 return 7. Missing
// ground has no separate signal; it returns y + 10000.
float Kovan_Model_GetGroundHeight(Kovan_Animation_HierarchyInstance& instance, const Kovan_Vector3* position,
                                  float* height, float maxLength) {
  Kovan_Animation_HierarchyInstance& top = Probed(instance, position, maxLength);
  if (height != nullptr) *height = top.m_xGround.m_fHeight;
  return top.m_xPosition.y + top.m_xGround.m_fHeight;
}

uint32_t Kovan_Model_GetGroundSurfaceHash(Kovan_Animation_HierarchyInstance& instance,
                                          const Kovan_Vector3* position) {
  return Probed(instance, position, kKovanGroundMaxLength).m_xGround.m_uSurfaceHash;
}

int16_t Kovan_Model_GetGroundMaterialId(Kovan_Animation_HierarchyInstance& instance,
                                        const Kovan_Vector3* position) {
  return Probed(instance, position, kKovanGroundMaxLength).m_xGround.m_iMaterialId;
}

Kovan_Vector3 Kovan_Model_GetGroundNormal(Kovan_Animation_HierarchyInstance& instance,
                                          const Kovan_Vector3* position) {
  return Probed(instance, position, kKovanGroundMaxLength).m_xGround.m_xNormal;
}

void Kovan_Model_UpdateLighting(Kovan_Animation_HierarchyInstance& instance, uint32_t flags) {
  // A child hands over to the top of its chain, so the whole chain is lit from one sample.
  if (instance.m_pxParent != nullptr) {
    Kovan_Model_UpdateLighting(instance.TopMost(), flags);
    return;
  }
  if ((flags & kKovanDrawFlatAmbient) != 0) {
    FlatAmbient(instance);
    return;
  }
  const Kovan_Animation_Hierarchy* skeleton = instance.GetHierarchy(0);
  const Kovan_Animation_Pose& pose = instance.GetPose();
  // Without a usable pose there is no root to light from, so the lighting already applied is left
  // alone.
  if (skeleton == nullptr || (pose.GetFlags() & kKovanPoseValid) == 0 || pose.GetBoneCount() == 0) return;
  const Kovan_Vector3& bone = pose.Bone(0).position;
  // A pose not in world space has its root bone turned and moved by the instance's placement.
  const Kovan_Vector3 root = (pose.GetFlags() & kKovanPoseWorldSpace) != 0
                                 ? bone
                                 : instance.m_xPosition + instance.m_xOrientation.RotateVector(bone);
  Kovan_Bounds parts;
  for (int32_t slot = 0; slot < kKovanHierarchySlots; ++slot) {
    if (const Kovan_Animation_Hierarchy* h = instance.GetHierarchy(slot)) parts.Merge(h->m_xBounds);
  }
  const Kovan_Vector3 bindRoot =
      skeleton->GetBoneCount() > 0 ? skeleton->GetBindTransform(0).position : Kovan_Vector3{};
  // Moves the light point from the root bone to the middle of the merged parts. With root (10, 0,
  // 0), centre (0, -3, 0) and bind root (0, -2, 0) the point is (10, -1, 0). The offset is added
  // without the instance's rotation.
  Kovan_Model_SetLightingPosition(instance, root + parts.Centre() - bindRoot);
}

void Kovan_Model_SetLightingPosition(Kovan_Animation_HierarchyInstance& instance,
                                     const Kovan_Vector3& point) {
  const Kovan_Model_LightingLink& lighting = Kovan_Model_GetLighting();
  // Fixed lighting is placed once, when its sample is created; later calls apply it again without
  // moving it. It is created without indirect coefficients, so the indirect part is not requested
  // for it either.
  const bool fixed = (instance.m_uFlags & kKovanInstanceFixedLighting) != 0;
  if (instance.m_pLightingSample == nullptr) {
    if (lighting.CreateProbeSample == nullptr) return;
    instance.m_pLightingSample = lighting.CreateProbeSample(!fixed);
    if (instance.m_pLightingSample == nullptr) return;
    if (lighting.SetProbePosition != nullptr) lighting.SetProbePosition(instance.m_pLightingSample, point);
  } else if (!fixed && lighting.SetProbePosition != nullptr) {
    lighting.SetProbePosition(instance.m_pLightingSample, point);
  }
  const bool indirect = !fixed && lighting.IsIndirectEnabled != nullptr && lighting.IsIndirectEnabled();
  if (lighting.ApplyProbeSample != nullptr) lighting.ApplyProbeSample(instance.m_pLightingSample, indirect);
}

void Kovan_Model_InvalidateLighting(Kovan_Animation_HierarchyInstance& instance) {
  const Kovan_Model_LightingLink& lighting = Kovan_Model_GetLighting();
  if (instance.m_pLightingSample != nullptr && lighting.ClearAppliedMark != nullptr) {
    lighting.ClearAppliedMark(instance.m_pLightingSample);
  }
}

void Kovan_Model_RequestShadows(Kovan_Animation_HierarchyInstance& instance, uint32_t flags) {
  if ((flags & kKovanUpdateNoShadow) != 0) return;
  // Must precede the update, since the apply inside it gathers again only once the mark is
  // cleared.
  Kovan_Model_InvalidateLighting(instance);
  Kovan_Model_UpdateLighting(instance, 0);
  Kovan_Vector3 bone;
  const Kovan_Model_LightingLink& lighting = Kovan_Model_GetLighting();
  if (!instance.GetBoneTransform(0, &bone, nullptr, true) || lighting.RequestLights == nullptr) return;
  ShadowRequest request{&instance};
  lighting.RequestLights(bone, &request, AddCaster);
}

// The placement given applies to the instance alone and the flags go to its attachments alone.
void Kovan_Model_RenderShadow(Kovan_Animation_HierarchyInstance& instance, Kovan_ShadowCasterContext* context,
                              const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                              uint32_t flags) {
  Kovan_Animation_DrawInstanceForShadow(instance, context, position, orientation);
  for (Kovan_Animation_Attachment* a = instance.GetFirstAttachment(); a != nullptr; a = a->m_pxNext) {
    a->RenderShadowWithFlags(context, flags);
  }
}

void Kovan_Model_ReleaseLighting(Kovan_Animation_HierarchyInstance& instance) {
  const Kovan_Model_LightingLink& lighting = Kovan_Model_GetLighting();
  if (instance.m_pLightingSample != nullptr && lighting.DestroyProbeSample != nullptr) {
    lighting.DestroyProbeSample(instance.m_pLightingSample);
  }
  // Cleared so that a second release does nothing and a later lighting update would create a new
  // sample.
  instance.m_pLightingSample = nullptr;
}
