/*
 * Builds a body's shape from a box and frees it again; CreateFromBox and Destroy belong together
 * because the shape owns its polyhedron but only borrows the mesh.
 */
#include "engine/physics/dynamics/Kovan_Physics_ShapeInstance.h"

#include <algorithm>
#include <new>

Kovan_Physics_ShapeInstance* Kovan_Physics_ShapeInstance::CreateFromBox(const Kovan_Bounds& box,
                                                                        const Kovan_PolyMesh* mesh) {
  Kovan_Physics_ShapeInstance* shape = new (std::nothrow) Kovan_Physics_ShapeInstance();
  if (shape == nullptr) return nullptr;
  shape->m_pPolyhedron = Kovan_Physics_Polyhedron::CreateBox(box);
  if (shape->m_pPolyhedron == nullptr) {
    // Plain delete is enough here, as there is no polyhedron to free yet.
    delete shape;
    return nullptr;
  }
  const Kovan_Vector3 size = box.Size();
  const Kovan_Vector3 centre = box.Centre();
  // A box from (0, 0, 0) to (2, 4, 6) gives half extents and centre offset both (1, 2, 3).
  shape->m_xHalfExtents = {0.5f * size.x, 0.5f * size.y, 0.5f * size.z, 0.0f};
  shape->m_xCentreOffset = {centre.x, centre.y, centre.z, 0.0f};
  shape->m_pMesh = mesh;
  return shape;
}

void Kovan_Physics_ShapeInstance::Destroy(Kovan_Physics_ShapeInstance* shape) {
  if (shape == nullptr) return;
  // The mesh is left alone: it must outlive the shape.
  delete shape->m_pPolyhedron;
  delete shape;
}

float Kovan_Physics_ShapeInstance::SmallestHalfExtent() const {
  return std::min({m_xHalfExtents.x, m_xHalfExtents.y, m_xHalfExtents.z});
}

float Kovan_Physics_ShapeInstance::LargestHalfExtent() const {
  return std::max({m_xHalfExtents.x, m_xHalfExtents.y, m_xHalfExtents.z});
}
