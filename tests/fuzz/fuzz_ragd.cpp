// Feeds arbitrary bytes to the ragdoll template reader: the first byte picks the chunk
// version (9 to 16), the rest is the body after the name. Whatever is accepted must have
// every index inside its arrays, which the walk below checks by touching each record it
// names. No input may read outside the data or allocate by a count it does not hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/physics/collision/Kovan_Physics_LoadLog.h"
#include "engine/physics/ragdoll/Kovan_Physics_RagdollTemplate.h"

namespace {

void Walk(const Kovan_Physics_RagdollTemplate& ragdoll) {
  const size_t parts = ragdoll.m_axParts.size();
  const size_t bones = ragdoll.m_axBones.size();
  for (const Kovan_Physics_RagdollBoneEntry& bone : ragdoll.m_axBones) {
    if (bone.m_uPartIndex < kKovanRagdollFollowParent && bone.m_uPartIndex >= parts) std::abort();
  }
  for (const Kovan_Physics_RagdollPartTemplate& part : ragdoll.m_axParts) {
    if (part.m_uBoneIndex >= bones) std::abort();
  }
  for (const Kovan_Physics_RagdollJointTemplate& joint : ragdoll.m_axJoints) {
    if (joint.HasBothParts() && (joint.m_uPartA >= parts || joint.m_uPartB >= parts)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Kovan_Physics_SetLoadLogQuiet(true);
  const int32_t version = 9 + data[0] % 8;
  Kovan_BufferStream stream(data + 1, size - 1);
  Kovan_Physics_RagdollTemplate ragdoll;
  stream.ReadString(ragdoll.m_xName);
  if (ragdoll.Read(stream, version, static_cast<int64_t>(size - 1) - stream.Tell())) Walk(ragdoll);
  return 0;
}
