// Feeds arbitrary bytes to the eight animation chunk readers: a type byte, the header
// words, then the body (the layout is in tools/anim/Kovan_AnimFuzzSeeds.h). Whatever
// loads is then sampled, bound to an instance and evaluated, so an accepted resource
// that a later query would overrun is caught too.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/anim/Kovan_AnimationChunkLoaders.h"
#include "engine/anim/Kovan_AnimationLoadLog.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/anim/Kovan_Animation_UvAnimations.h"
#include "engine/core/Kovan_Hash.h"
#include "tools/anim/Kovan_AnimFuzzSeeds.h"

namespace {

constexpr size_t kPrefix = 1 + 4 * kKovanAnimFuzzHeaderWords;

void Exercise() {
  static const char* const kNames[] = {"Rig", "Walk", "Run"};
  Kovan_Animation_Registry& registry = Kovan_Animation_GetRegistry();
  for (const char* name : kNames) {
    const Kovan_Animation_Template* animation = registry.FindTemplate(Kovan_Hash_NameNoCase(name));
    if (animation == nullptr) continue;
    for (int32_t track = 0; track < animation->GetStoredTrackCount(); ++track) {
      Kovan_Animation_SampleCache cache;
      for (float t : {0.0f, 0.3f, 0.7f, 1.0f}) {
        Kovan_Vector3 position;
        Kovan_Quaternion rotation;
        animation->SampleTrack(track, t, &position, &rotation, &cache);
      }
    }
    Kovan_Vector3 velocity;
    animation->GetRootVelocity(nullptr, 0.5f, 1.0f, &velocity, false, false);
  }
  Kovan_Animation_HierarchyInstance instance("Rig");
  instance.Play().Play(Kovan_Hash_NameNoCase("Walk"), 0x1, 0.0f, 0.0f);
  instance.Play().PlayWeighted(Kovan_Hash_NameNoCase("Run"), 0.5f, 0.0f, 1.0f, 0x201);
  instance.Advance(0.1f, true);
  instance.EvaluatePose(0, 254);
  Kovan_Vector3 hand;
  instance.GetMarkerTransform(Kovan_Hash_NameNoCase("Hand"), &hand, nullptr, true);
  instance.UpdatePartBounds();
  float u = 0, v = 0;
  Kovan_Animation_GetUvAnimations().GetOffset(Kovan_Hash_NameNoCase("Water"), nullptr, &u, &v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kPrefix) return 0;
  Kovan_Animation_SetLoadLogQuiet(true);
  Kovan_ChunkHeader header;
  const char* type = kKovanAnimFuzzTypes[data[0] % 8];
  std::memcpy(&header.m_auWords[0], type, 4);
  std::memcpy(&header.m_auWords[2], data + 1, 4);
  std::memcpy(&header.m_auWords[3], data + 5, 4 * (kKovanAnimFuzzHeaderWords - 1));
  // A skeleton first, so that the chunks that complete one have something to complete.
  for (const auto& seed : Kovan_AnimFuzz_ChunkSeeds()) {
    if (seed.first != "hskn" || data[0] % 8 == 0) continue;
    Kovan_ChunkHeader rig;
    std::memcpy(&rig.m_auWords[0], "HSKN", 4);
    std::memcpy(&rig.m_auWords[2], seed.second.data() + 1, 4 * kKovanAnimFuzzHeaderWords);
    Kovan_Animation_LoadChunkBody(rig, seed.second.data() + kPrefix, seed.second.size() - kPrefix);
  }
  header.m_auWords[1] = static_cast<uint32_t>(size - kPrefix);
  if (Kovan_Animation_LoadChunkBody(header, data + kPrefix, size - kPrefix)) Exercise();
  Kovan_Animation_GetRegistry().Clear();
  Kovan_Animation_GetUvAnimations().Clear();
  return 0;
}
