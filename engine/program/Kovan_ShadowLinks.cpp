/*
 * Connects the shadow requests to animated instances, render objects and the model layer's
 * projectors. A request for a position walks the shadow requests found for it and offers each one
 * a caster, which draws the instance when it is asked to render to a target. The model layer comes
 * in through filled function tables and sees requests and projectors only as its own types, so
 * casts at this border turn them back. Projector placements pass through one shared record, copied
 * out on a find and written back on a frustum update.
 */
#include "engine/program/Kovan_ShadowLinks.h"

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/model/Kovan_ModelLighting.h"
#include "engine/model/Kovan_ModelServices.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"
#include "engine/render/deferred/Kovan_Projector.h"
#include "engine/render/deferred/Kovan_ShadowFrame.h"
#include "engine/render/deferred/Kovan_ShadowMaps.h"
#include "engine/render/deferred/Kovan_ShadowRequests.h"

namespace {

// Both are multiples of the radius given to GetAveragedSource: radius 2 puts the source 8 units
// from bone 0 along m_xDirection, with a reach of 12.
constexpr float kAveragedLeadRadii = 4.0f;
constexpr float kAveragedReachRadii = 6.0f;

// The shadow of an animated instance, drawn with its attachments at its placement (with
// root motion the animated root's offset and turn on top of the instance's own).
class InstanceCaster final : public Kovan_ShadowCaster_Object {
 public:
  InstanceCaster(const Kovan_ShadowRequest& request, Kovan_Animation_HierarchyInstance& instance,
                 bool followRoot)
      : Kovan_ShadowCaster_Object(request), m_xInstance(instance), m_bFollowRoot(followRoot) {}

  // The instance's own placement stands unless followRoot is set and a root transform is
  // available; only then are position and orientation replaced, for this draw alone and not in the
  // instance.
  void RenderToTarget(Kovan_ShadowTarget& target) override {
    Kovan_Vector3 position = m_xInstance.m_xPosition;
    Kovan_Matrix33 orientation = m_xInstance.m_xOrientation.ToMatrix33();
    Kovan_Vector3 rootOffset;
    Kovan_Quaternion rootTurn;
    if (m_bFollowRoot) {
      m_xInstance.UpdatePartBounds();
      if (m_xInstance.Play().GetRootTransform(&rootOffset, &rootTurn)) {
        Kovan_ShadowCaster_FollowRoot(m_xInstance.m_xPosition, m_xInstance.m_xOrientation, rootOffset,
                                      rootTurn, &position, &orientation);
      }
    }
    Kovan_ShadowCasterContext context(*this, target);
    Kovan_Model_RenderShadow(m_xInstance, &context, position, orientation, 0);
  }

 protected:
  bool GetSphere(Kovan_Vector3* centre, float* radius) const override {
    if ((m_xInstance.m_uFlags & kKovanInstanceNoShadow) != 0) return false;
    *centre = m_xInstance.GetSphereCentre();
    *radius = m_xInstance.GetRadius();
    return true;
  }
  bool GetAveragedSource(const Kovan_Vector3&, float radius, Kovan_Vector3* source,
                         float* reach) const override {
    Kovan_Vector3 bone;
    // Bone 0 anchors the source; without its transform there is no averaged source and both
    // outputs stay unset.
    if (!m_xInstance.GetBoneTransform(0, &bone, nullptr, true)) return false;
    *source = bone + m_xDirection * (kAveragedLeadRadii * radius);
    *reach = kAveragedReachRadii * radius;
    return true;
  }

 private:
  // Held by reference, so the instance has to stay alive for as long as the caster may still draw.
  Kovan_Animation_HierarchyInstance& m_xInstance;
  bool m_bFollowRoot;
};

// Adds the instance's caster; an added caster ranks itself at once and the instance's
// shadow radius grows to hold the shadow camera's view.
bool AddInstanceCaster(const Kovan_ShadowRequest& request, Kovan_Animation_HierarchyInstance& instance,
                       bool followRoot, Kovan_Vector3* point, float* reach) {
  auto* caster = new (std::nothrow) InstanceCaster(request, instance, followRoot);
  // On refusal point and reach are left unset, so a caller may use them only after true.
  if (!Kovan_Shadow_AddCaster(caster)) return false;
  caster->UpdateDistance();
  *reach = caster->GetWorldSphere(point);
  return true;
}

struct InstanceRequest {
  Kovan_Animation_HierarchyInstance* m_pxInstance;
  bool m_bFollowRoot;
  int32_t m_iTaken;
};

// Runs once per shadow request; a refused caster neither grows the radius nor counts, so three
// requests with one refusal leave m_iTaken at 2.
void OfferInstanceCaster(const Kovan_ShadowRequest& request, void* context) {
  auto& r = *static_cast<InstanceRequest*>(context);
  Kovan_Vector3 point;
  float reach = 0.0f;
  if (!AddInstanceCaster(request, *r.m_pxInstance, r.m_bFollowRoot, &point, &reach)) return;
  r.m_pxInstance->GrowShadowRadius(reach, point);
  ++r.m_iTaken;
}

// The model layer's requests see each request as an opaque light.
const Kovan_ShadowRequest& AsRequest(const Kovan_Model_ShadowLight* light) {
  // Valid only for pointers that began as a Kovan_ShadowRequest, as those from RequestLights do.
  return *reinterpret_cast<const Kovan_ShadowRequest*>(light);
}

struct LightRequest {
  void* m_pContext;
  void (*m_pfnCallback)(void* context, Kovan_Model_ShadowLight* light);
};

void RequestLights(const Kovan_Vector3& position, void* context,
                   void (*callback)(void* context, Kovan_Model_ShadowLight* light)) {
  // The callback and its context travel in a local record because the lambda captures nothing,
  // which lets it convert to a plain function pointer. The record lives on this stack frame, so
  // the requests have to be walked before the call returns.
  LightRequest request{context, callback};
  Kovan_Shadow_RequestForPosition(position, &request, [](const Kovan_ShadowRequest& shadow, void* user) {
    auto& r = *static_cast<LightRequest*>(user);
    r.m_pfnCallback(r.m_pContext,
                    reinterpret_cast<Kovan_Model_ShadowLight*>(const_cast<Kovan_ShadowRequest*>(&shadow)));
  });
}

bool AddModelInstanceCaster(Kovan_Model_ShadowLight* light, Kovan_Animation_HierarchyInstance& instance,
                            Kovan_Vector3* point, float* reach) {
  return AddInstanceCaster(AsRequest(light), instance, false, point, reach);
}

void RequestObjectShadows(Kovan_Render_ObjectInstance& object) { object.RequestShadows(0); }

// The model layer keeps a projector's placement in its own record: one view of the
// projector it asked for last, written back by the frustum update.
struct ProjectorView : Kovan_Model_ProjectorRecord {
  int32_t m_iHandle = -1;
};
// One record serves all finds: finding projector 7 after projector 3 overwrites what the pointer
// for 3 shows, so a caller must finish with one before asking for the next.
ProjectorView g_xProjectorView;

void Refresh(ProjectorView& view, const Kovan_Projector& projector) {
  view.m_iHandle = projector.m_iHandle;
  view.m_xPosition = projector.m_xPosition;
  view.m_xRotation = projector.m_xOrientation;
  view.m_xBounds = projector.m_xBox;
}

Kovan_Model_ProjectorRecord* FindProjector(int32_t handle) {
  const Kovan_Projector* projector = Kovan_Projector_Find(handle);
  if (projector == nullptr) return nullptr;
  Refresh(g_xProjectorView, *projector);
  return &g_xProjectorView;
}

void UpdateProjectorFrustum(Kovan_Model_ProjectorRecord* record) {
  // The downcast holds only for the record that FindProjector handed out, since the handle sits in
  // the derived part.
  auto& view = static_cast<ProjectorView&>(*record);
  // Looked up again by handle, as the projector may be gone since the find; the edited placement
  // is then dropped.
  Kovan_Projector* projector = Kovan_Projector_Find(view.m_iHandle);
  if (projector == nullptr) return;
  projector->m_xPosition = view.m_xPosition;
  projector->m_xOrientation = view.m_xRotation;
  projector->UpdateFrustum();
  // The second copy brings back the box as it stands after the frustum update.
  Refresh(view, *projector);
}

void DestroyProjector(int32_t handle) { Kovan_Projector_Destroy(Kovan_Projector_Find(handle)); }

}  // namespace

void Kovan_ShadowLinks_FillLighting(Kovan_Model_LightingLink& link) {
  link.RequestLights = RequestLights;
  link.AddInstanceCaster = AddModelInstanceCaster;
  link.RequestObjectShadows = RequestObjectShadows;
  link.DrawObjectShadow = Kovan_ShadowMaps_DrawObject;
  link.DrawSkinnedShadow = Kovan_ShadowMaps_DrawSkinned;
}

void Kovan_ShadowLinks_FillProjectors(Kovan_Model_EffectsLink& link) {
  link.FindProjector = FindProjector;
  link.UpdateProjectorFrustum = UpdateProjectorFrustum;
  link.DestroyProjector = DestroyProjector;
}

int32_t Kovan_ShadowLinks_RequestInstanceShadows(Kovan_Animation_HierarchyInstance* instance,
                                                 const float position[3], bool followRoot) {
  InstanceRequest request{instance, followRoot, 0};
  Kovan_Shadow_RequestForPosition({position[0], position[1], position[2]}, &request, OfferInstanceCaster);
  return request.m_iTaken;
}
