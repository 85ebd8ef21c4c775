#include "game/characters/BH_FastRopeProp.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "engine/core/Kovan_Hash.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "game/characters/BH_Human.h"
#include "game/objects/BH_PhysicsObject.h"

namespace {

// Body templates of ropes shorter than 3.5, 4.0, ... 10.0 units; longer ones share the last.
constexpr float kShortestStep = 3.5f;
constexpr float kStep = 0.5f;
constexpr uint32_t kTemplates[] = {0x82e0b2da, 0x82e0b2df, 0x82e0b69b, 0x82e0b6a0, 0x82e0ba5c,
                                   0x82e0ba61, 0x82e0be1d, 0x82e0be22, 0x82e0c1de, 0x82e0c1e3,
                                   0x82e0c59f, 0x82e0c5a4, 0x82e0c960, 0x82e0c965};
constexpr uint32_t kLongestTemplate = 0xd934151a;

// The prop hangs a little out along the rope's facing, its top at the hands (y points down).
constexpr float kOutAlongFacing = 0.27f;
constexpr float kUpToTheHands = 1.21f;

}  // namespace

uint32_t BH_FastRope_BodyTemplate(float length) {
  for (int32_t i = 0; i < static_cast<int32_t>(sizeof(kTemplates) / sizeof(kTemplates[0])); ++i) {
    if (length < kShortestStep + kStep * static_cast<float>(i)) return kTemplates[i];
  }
  return kLongestTemplate;
}

BH_PhysicsObject* BH_FastRope_Drop(const BH_Human& human) {
  const BH_HumanLadder& rope = human.GetLadder();
  auto* prop = new (std::nothrow) BH_PhysicsObject(Kovan_Entity_NextGuid());
  if (prop == nullptr) return nullptr;
  prop->SetPropertyHashes(Kovan_Hash_NameNoCase("fastrope"), kBHObjectCategory);
  prop->BindResource();
  // The rope hangs from the hands: nothing but its own template moves it.
  prop->SetBodyMotionType(kKovanMotionKinematic, false);
  Kovan_Vector3 at = human.GetPosition() + rope.GetFacing() * kOutAlongFacing;
  at.y -= kUpToTheHands;
  prop->SetTransform(at, human.GetOrientation(), false);
  const uint32_t body = BH_FastRope_BodyTemplate(std::fabs(rope.GetTop().y - rope.GetBottom().y));
  std::printf("humans: %u drops fast rope %u at (%.2f, %.2f, %.2f), body template 0x%08X\n", human.GetGuid(),
              prop->GetGuid(), at.x, at.y, at.z, body);
  std::fflush(stdout);
  return prop;
}
