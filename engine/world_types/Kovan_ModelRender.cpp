/*
 * Holds what one entity shows and passes the work of drawing, shadows and model ray casts to an
 * installed table of functions. SetShape and SetAnimation each undo the other's choice, so an
 * object has a shape or a model, and SetTransform then places it. The table and its entries may be
 * missing: draws and shadow requests are then just counted, and rays fall back to the stored box.
 */
#include "engine/world_types/Kovan_ModelRender.h"

#include "engine/world/volume/Kovan_Collision_Primitives.h"

namespace {

// Just the pointer is kept, so the table must outlive its use here.
const Kovan_ModelRenderLink* g_pxLink = nullptr;

}  // namespace

void Kovan_ModelRender_Install(const Kovan_ModelRenderLink* link) { g_pxLink = link; }

const Kovan_ModelRenderLink* Kovan_ModelRender_GetLink() { return g_pxLink; }

void Kovan_ModelRenderObject::ClearInstance() {
  delete m_pxInstance;
  m_pxInstance = nullptr;
}

void Kovan_ModelRenderObject::SetShape(uint32_t shape) {
  ClearInstance();
  m_uShape = shape;
  m_uModel = 0;
  m_uAnimation = 0;
}

void Kovan_ModelRenderObject::SetAnimation(uint32_t model, uint32_t animation, int32_t flags, float elapsed) {
  // A new animation on the same model keeps the instance and what hangs on it; a null instance is
  // asked for again at each call.
  if (model != m_uModel || m_pxInstance == nullptr) {
    ClearInstance();
    if (g_pxLink != nullptr && g_pxLink->CreateInstance != nullptr) m_pxInstance = g_pxLink->CreateInstance(model);
  }
  m_uShape = 0;
  m_uModel = model;
  m_uAnimation = animation;
  m_iAnimationFlags = flags;
  m_fElapsed = elapsed;
}

void Kovan_ModelRenderObject::SetTransform(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  m_xWorldBox = Kovan_Bounds::FromMinMax(m_xLocalBox.Min() + position, m_xLocalBox.Max() + position);
  m_xPosition = position;
  m_xOrientation = orientation;
}

void Kovan_ModelRenderObject::Draw() {
  ++m_iDrawCount;
  if (g_pxLink != nullptr && g_pxLink->Draw != nullptr) g_pxLink->Draw(*this);
}

void Kovan_ModelRenderObject::RequestShadows() {
  ++m_iShadowRequests;
  if (g_pxLink != nullptr && g_pxLink->RequestShadows != nullptr) g_pxLink->RequestShadows(*this);
}

bool Kovan_ModelRenderObject::RayCast(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) const {
  // The renderer tests what a model instance shows; a shape is tested by its box.
  if (m_pxInstance != nullptr && g_pxLink != nullptr && g_pxLink->RayCast != nullptr)
    return g_pxLink->RayCast(*this, ray, result);
  float distance = 0.0f;
  Kovan_Vector3 normal;
  // A hit must be strictly nearer than the one in the result, so one result can be passed through
  // many objects and ends with the nearest. A miss leaves it untouched.
  if (!Kovan_Collision_RayBox(ray.m_xStart, ray.m_xDirection, m_xWorldBox, &distance, nullptr, nullptr, &normal) ||
      distance >= result.m_fDistance || distance > ray.m_fMaxLength) {
    return false;
  }
  result.m_fDistance = distance;
  result.m_xNormal = normal;
  return true;
}
