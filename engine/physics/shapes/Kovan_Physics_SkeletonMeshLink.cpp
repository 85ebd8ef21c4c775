#include "engine/physics/shapes/Kovan_Physics_SkeletonMeshLink.h"

#include <memory>

#include "engine/anim/Kovan_AnimationChunkLoaders.h"
#include "engine/physics/shapes/Kovan_PolyMesh.h"

namespace {

// A mesh that is refused is logged by its reader under the hierarchy's chunk and kept by nobody.
std::unique_ptr<Kovan_BoxVolume> ReadSkeletonMesh(Kovan_Stream& stream, int64_t bytesLeft) {
  auto mesh = std::make_unique<Kovan_PolyMesh>();
  int32_t version = 0;
  if (!mesh->Read(stream, bytesLeft, false, &version, "HSKN")) return nullptr;
  return mesh;
}

const Kovan_Anim_PhysicsLink kLink{ReadSkeletonMesh};

}  // namespace

void Kovan_Physics_InstallSkeletonMeshLink() { Kovan_Animation_SetPhysicsLink(&kLink); }

void Kovan_Physics_RemoveSkeletonMeshLink() { Kovan_Animation_SetPhysicsLink(nullptr); }
