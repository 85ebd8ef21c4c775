// Surface impact records against materials and effect tables, and foliage disturbances
// over a few patches: what plays, which instances are met, and records that are refused.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/objects/BH_DamageRecords.h"
#include "game/objects/BH_GameChunks.h"
#include "game/objects/BH_PhysicsObject.h"
#include "game/options/BH_ImpactEffects.h"
#include "game/options/BH_SurfaceEffects.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

namespace {

// Feeds hand-built byte records and messages to the impact, foliage and prop code and compares
// what reaches a recording sink and a small foliage source. A surface impact is resolved in steps:
// the material's name hash finds the render material, its surface set together with the impact
// kind finds an effect set in the game's table, and that set's properties name the sound, decal
// and particles. SetUp fills the links of that chain and installs the sink and foliage; TearDown
// empties the shared tables again, so no test sees another's entries.
uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }
constexpr uint32_t kStone = 0x5701u;

// Writes each call down as text in the order it comes, so one comparison of lists checks what was
// played, with which values and in which order.
class RecordingSink final : public BH_SurfaceEffectSink {
 public:
  std::vector<std::string> calls;
  void PlaySound(uint32_t sound, const Kovan_Vector3&, float, int32_t*) override {
    calls.push_back("sound " + std::to_string(sound));
  }
  void PlaceDecal(int32_t decal, const Kovan_Vector3&, const Kovan_Vector3&) override {
    calls.push_back("decal " + std::to_string(decal));
  }
  void SpawnParticles(uint32_t effect, const Kovan_Vector3&, const Kovan_Vector3&) override {
    calls.push_back("pfx " + std::to_string(effect));
  }
  int32_t SpawnAttachable(uint32_t effect, const Kovan_Vector3&, const Kovan_Vector3&, uint32_t flags,
                          uint32_t user) override {
    // Noted before the outcome is decided, so a refused spawn still leaves its line; 7 is the
    // handle an attach must hand back, -1 stands for nothing spawned.
    calls.push_back("spawn " + std::to_string(effect) + " flags " + std::to_string(flags) + " user " +
                    std::to_string(user));
    return spawnable ? 7 : -1;
  }
  bool AttachToBone(int32_t spawned, BH_ImpactModel&, int32_t bone,
                    const Kovan_Transform& placement) override {
    calls.push_back("attach " + std::to_string(spawned) + " bone " + std::to_string(bone));
    attached = placement;
    return true;
  }
  bool spawnable = true;
  Kovan_Transform attached;
};

// At (1, 0, 0), turned a quarter about z; its solve hands the local transform on as it is.
class TurnedModel final : public BH_ImpactModel {
 public:
  Kovan_Transform GetPlacement() override {
    Kovan_Transform placement;
    placement.position = {1.0f, 0.0f, 0.0f};
    // A quarter turn about z carries x onto y, so a placement left in world space differs from one
    // brought into the model's frame.
    placement.rotation.SetAxisAngle(1.5707964f, {0.0f, 0.0f, 1.0f});
    return placement;
  }
  bool SolveForBone(int32_t, const Kovan_Transform& local, Kovan_Transform* out) override {
    *out = local;
    return solves;
  }
  bool solves = true;
};

// A damage outcome struck at (1, 1, 0) with the normal +z, owned by entity 44.
std::vector<uint8_t> DamageOutcome(int32_t bone, uint32_t length = 92) {
  std::vector<uint8_t> record(length, 0);
  if (length < 92) return record;
  const uint32_t owner = 44;
  const float hit[3] = {1.0f, 1.0f, 0.0f}, normal[3] = {0.0f, 0.0f, 1.0f};
  // Copied by memcpy, since fields at byte offsets need not be aligned for their types. The hit
  // takes bytes 20 to 31, the normal 44 to 55 and the bone 72 to 75.
  std::memcpy(&record[8], &owner, 4);
  std::memcpy(&record[20], hit, sizeof(hit));
  std::memcpy(&record[44], normal, sizeof(normal));
  std::memcpy(&record[72], &bone, 4);
  return record;
}

// Three patches along x, one instance radius 0.5 each: the second only touches x = 5.
class ThreePatches final : public BH_FoliageSource {
 public:
  int32_t GetPatchCount() override { return 3; }
  bool GetPatch(int32_t patch, BH_Box* box, int32_t* instances, float* radius) override {
    const float x = 5.0f * static_cast<float>(patch);
    *box = {{x, 0.0f, 0.0f}, {x + 1.0f, 1.0f, 1.0f}};
    *instances = patch == 2 ? 0 : 2;  // the last patch is empty
    *radius = 0.5f;
    return true;
  }
  Kovan_Vector3 GetInstancePosition(int32_t patch, int32_t instance) override {
    // The first patch has instances at x 0.5 and 0.75, the second at 5.5 and 5.75; y and z agree
    // with those of the test spheres, so x alone decides a hit.
    return {5.0f * static_cast<float>(patch) + 0.5f + static_cast<float>(instance) * 0.25f, 0.5f, 0.5f};
  }
  bool Disturb(int32_t patch, int32_t instance, const uint8_t*, uint32_t) override {
    // Patch and instance in one number: 10 is the first instance of the second patch, 1 the second
    // of the first.
    visited.push_back(patch * 10 + instance);
    return true;
  }
  std::vector<int32_t> visited;
};

// The position at byte 20 is left at zero. A length under 68 gives a blank record, as the fields
// would not be sure to fit.
std::vector<uint8_t> SurfaceImpact(uint32_t material, uint32_t kind, uint8_t full, uint32_t length = 68) {
  std::vector<uint8_t> record(length, 0);
  if (length < 68) return record;
  std::memcpy(&record[4], &kind, 4);
  const float normal[3] = {0.0f, 1.0f, 0.0f};
  std::memcpy(&record[44], normal, sizeof(normal));
  std::memcpy(&record[56], &material, 4);
  record[62] = full;
  return record;
}

std::vector<uint8_t> Sphere(float x, float radius) {
  std::vector<uint8_t> record(48, 0);
  const float centre[3] = {x, 0.5f, 0.5f};
  std::memcpy(&record[20], centre, sizeof(centre));
  std::memcpy(&record[36], &radius, 4);
  return record;
}

class BH_ImpactEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BH_SurfaceEffects_SetSink(&m_xSink);
    BH_ImpactEffects_SetFoliage(&m_xFoliage);
    Kovan_PropertySetDesc full;
    full.m_uSetHash = H("StoneHit");
    for (const auto& [key, value] : std::vector<std::pair<const char*, uint32_t>>{
             {"Sound", 5}, {"Decal", 6}, {"PrimaryPFX", 8}, {"SecondaryPFX", 9}})
      full.m_axEntries.push_back(Kovan_PropertyEntry_Make(H(key), Kovan_PropertyVariant::FromHash(value)));
    Kovan_PropertyCategoryDesc category;
    category.m_uHash = kBHSurfaceEffectCategory;
    category.m_axSets = {full};
    const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, {category});
    Kovan_BufferStream in(body.data(), body.size());
    Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));
    // The key pairs surface set and impact kind: 2 has an effect, so the same stone struck with
    // kind 3 finds nothing.
    BH_GameChunks_State().m_xImpactEffects[{kStone, 2}] = H("StoneHit");
    Kovan_RenderMaterial* granite = Kovan_RenderMaterial_Find(H("Granite"), false);
    if (granite == nullptr) granite = Kovan_RenderMaterial_Create(H("Granite"));
    ASSERT_NE(granite, nullptr);
    granite->m_uSurfaceSet = kStone;
  }
  void TearDown() override {
    BH_SurfaceEffects_SetSink(nullptr);
    BH_ImpactEffects_SetFoliage(nullptr);
    BH_GameChunks_Reset();
    Kovan_PropertyDatabase_Clear();
    Kovan_RenderMaterial_Reset();
  }
  RecordingSink m_xSink;
  ThreePatches m_xFoliage;
};

TEST_F(BH_ImpactEffectsTest, ASurfaceImpactPlaysByItsMaterialAndFlag) {
  std::vector<uint8_t> notANumber = SurfaceImpact(H("Granite"), 2, 1);
  const float nan = std::nanf("");
  // The first float of the position, where a value that is not a number has to get the whole
  // record refused.
  std::memcpy(&notANumber[20], &nan, 4);
  // Taken and played are separate answers: an impact of kind 3 is accepted although nothing plays,
  // while an unknown material or a bad record is turned down.
  const struct {
    const char* what;
    std::vector<uint8_t> record;
    bool taken;
    std::vector<std::string> calls;
  } cases[] = {
      {"the full effect, particles first",
       SurfaceImpact(H("Granite"), 2, 1),
       true,
       {"pfx 8", "pfx 9", "decal 6", "sound 5"}},
      {"flag 0: the primary particles only", SurfaceImpact(H("Granite"), 2, 0), true, {"pfx 8"}},
      {"another kind: nothing in the table", SurfaceImpact(H("Granite"), 3, 1), true, {}},
      {"an unknown material", SurfaceImpact(H("Marble"), 2, 1), false, {}},
      {"a short record", SurfaceImpact(H("Granite"), 2, 1, 64), false, {}},
      {"a position that is not a number", notANumber, false, {}},
  };
  for (const auto& c : cases) {
    m_xSink.calls.clear();
    EXPECT_EQ(BH_ImpactEffects_OnSurfaceImpact(c.record.data(), static_cast<uint32_t>(c.record.size())),
              c.taken)
        << c.what;
    EXPECT_EQ(m_xSink.calls, c.calls) << c.what;
  }
}

TEST_F(BH_ImpactEffectsTest, ADisturbanceVisitsTheInstancesOfEveryPatchItMeets) {
  // At x 4 with radius 1 the sphere reaches 5.0, the second patch's edge. The instance at 5.5 with
  // its own radius of 0.5 is just met, 1.5 away; the one at 5.75 is 1.75 away and is not.
  const struct {
    const char* what;
    float x;
    float radius;
    std::vector<int32_t> visited;
  } cases[] = {
      {"inside the first patch", 0.5f, 0.1f, {0, 1}},
      {"touching the second patch's edge only", 4.0f, 1.0f, {10}},
      {"between patches", 2.5f, 0.5f, {}},
      {"over the empty patch", 10.5f, 0.5f, {}},
  };
  for (const auto& c : cases) {
    m_xFoliage.visited.clear();
    const std::vector<uint8_t> record = Sphere(c.x, c.radius);
    EXPECT_EQ(BH_FoliageDisturb_Sphere(record.data(), 48), static_cast<int32_t>(c.visited.size())) << c.what;
    EXPECT_EQ(m_xFoliage.visited, c.visited) << c.what;
  }
  // Too short a record answers -1, which keeps it apart from 0 for a sphere that meets nothing.
  EXPECT_EQ(BH_FoliageDisturb_Sphere(Sphere(0.5f, 1.0f).data(), 44), -1);
  std::vector<uint8_t> segment(52, 0);
  // The second vector is a direction with length, not an end point: from x 6 it leads back to 0
  // through both patches and all four instances.
  const float start[3] = {6.0f, 0.5f, 0.5f}, along[3] = {-6.0f, 0.0f, 0.0f};
  std::memcpy(&segment[20], start, sizeof(start));
  std::memcpy(&segment[32], along, sizeof(along));
  m_xFoliage.visited.clear();
  EXPECT_EQ(BH_FoliageDisturb_Segment(segment.data(), 52), 4);
}

// The hit is carried by the struck bone in the model's own frame: (1, 1, 0) is one unit
// along the model's x once its quarter turn is undone, and the effect still faces +z.
TEST_F(BH_ImpactEffectsTest, AnImpactOnAModelFollowsTheStruckBoneInTheModelsFrame) {
  TurnedModel model;
  // The effect is spawned before the bone is solved, so a bone that fails leaves the spawn line
  // and still answers false. Without a bone or a model there is nothing to attach to and the spawn
  // alone is a success.
  const struct {
    const char* what;
    std::vector<uint8_t> record;
    bool withModel;
    bool solves;
    bool spawnable;
    bool result;
    std::vector<std::string> calls;
  } cases[] = {
      {"on bone 3",
       DamageOutcome(3),
       true,
       true,
       true,
       true,
       {"spawn 9 flags 15 user 44", "attach 7 bone 3"}},
      {"no bone: free-standing", DamageOutcome(-1), true, true, true, true, {"spawn 9 flags 15 user 44"}},
      {"no model: free-standing", DamageOutcome(3), false, true, true, true, {"spawn 9 flags 15 user 44"}},
      {"the bone cannot be solved", DamageOutcome(3), true, false, true, false, {"spawn 9 flags 15 user 44"}},
      {"nothing spawned", DamageOutcome(3), true, true, false, false, {"spawn 9 flags 15 user 44"}},
      {"a short record", DamageOutcome(3, 91), true, true, true, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_xSink.calls.clear();
    m_xSink.spawnable = c.spawnable;
    model.solves = c.solves;
    EXPECT_EQ(BH_ImpactEffects_SpawnOnModel(c.record.data(), static_cast<uint32_t>(c.record.size()), 9,
                                            c.withModel ? &model : nullptr),
              c.result);
    EXPECT_EQ(m_xSink.calls, c.calls);
  }
  m_xSink.calls.clear();
  // This call counts on the last case having left spawnable and solves true.
  BH_ImpactEffects_SpawnOnModel(DamageOutcome(3).data(), 92, 9, &model);
  EXPECT_NEAR(m_xSink.attached.position.x, 1.0f, 1e-5f);
  EXPECT_NEAR(m_xSink.attached.position.y, 0.0f, 1e-5f);
  const Kovan_Vector3 facing = m_xSink.attached.rotation.RotateVector({0.0f, 0.0f, 1.0f});
  EXPECT_NEAR(facing.z, 1.0f, 1e-5f) << "the normal is the model's z as well";
  std::vector<uint8_t> notFinite = DamageOutcome(3);
  const float nan = std::nanf("");
  // Byte 48 is the normal's second float; the record is refused before the sink hears of it.
  std::memcpy(&notFinite[48], &nan, 4);
  m_xSink.calls.clear();
  EXPECT_FALSE(BH_ImpactEffects_SpawnOnModel(notFinite.data(), 92, 9, &model));
  EXPECT_TRUE(m_xSink.calls.empty());
}

// A prop's client struck by a damage outcome plays the impact effect of the struck
// material: sound and decal at the hit, both particle effects spawned for the attacker.
TEST_F(BH_ImpactEffectsTest, APropStruckByADamageOutcomePlaysTheMaterialsImpactEffect) {
  // Unlike a surface impact, sound and decal come before the particles here, and the particles are
  // spawned as attachable effects for user 44.
  const struct {
    const char* what;
    uint32_t material;
    uint32_t type;
    std::vector<std::string> calls;
  } cases[] = {
      {"granite, kind 2",
       H("Granite"),
       2,
       {"sound 5", "decal 6", "spawn 8 flags 15 user 44", "spawn 9 flags 15 user 44"}},
      {"granite, a damage type without an effect", H("Granite"), 3, {}},
      {"a material that does not exist", H("Marble"), 2, {}},
  };
  BH_PhysicsObjectClient prop;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BH_DamageEvent event;
    event.m_uType = c.type;
    event.m_auIds[0] = 44;
    event.m_xPosition = {1.0f, 1.0f, 0.0f};
    event.m_xSecond = {0.0f, 0.0f, 1.0f};
    event.m_fHealth = 50.0f;
    event.m_uMaterial = c.material;
    uint8_t payload[kBHDamagePayloadBytes];
    event.ToPayload(payload);
    Kovan_Message message{};
    message.m_uId = kBHMsgDamageEvent;
    // The message points into the array above, which has to live until it is handled.
    message.m_pPayload = payload;
    message.m_uLength = kBHDamagePayloadBytes;
    m_xSink.calls.clear();
    // The message counts as handled even when its material or type plays nothing.
    EXPECT_TRUE(prop.HandleMessage(&message));
    EXPECT_EQ(m_xSink.calls, c.calls);
  }
}

}  // namespace
