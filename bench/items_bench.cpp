// A weapon's shot through the multi-hit ray beside one plain ray on the same world: 16
// thin props laid across the line of fire every metre from 2 m, then a wall at 40 m. The
// shot is a whole frame of automatic fire (one shot: the aim ray, the multi-hit ray with
// its 12 hits, the damage of each hit to a counting sink); the baseline casts one
// single-hit ray along the same line.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/items/BH_Inventory.h"
#include "game/items/BH_ItemHolder.h"
#include "game/items/BH_ItemMessages.h"
#include "game/items/BH_Weapon.h"
#include "game/objects/BH_DamageRecords.h"
#include "tools/items/Kovan_ItemSetWriter.h"

namespace {

constexpr uint32_t kPropType = 7;
constexpr int32_t kProps = 16;

// A target that fills the whole plane at one z, with no bounds in x or y, so where a ray passes
// sideways does not matter.
class Plane : public Kovan_Collision_RayTarget {
 public:
  Plane(uint32_t id, float z) : m_uId(id), m_fZ(z) {}
  // Tests the ray and, on a hit, lowers the result's distance. The caller must have set that
  // distance first, since it is the limit to beat. On a miss the result is left untouched.
  bool RayTest(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) override {
    // Rays running level with the plane or backwards are rejected here, which also keeps the
    // division below from dividing by zero.
    if (ray.m_xDirection.z <= 0.0f) return false;
    const float t = (m_fZ - ray.m_xStart.z) / ray.m_xDirection.z;
    // The distance test is strict, so a plane exactly as far as the current hit does not replace
    // it, and its negated form also turns away a NaN.
    if (t < 0.0f || !(t < result.m_fDistance) || t > ray.m_fMaxLength) return false;
    result.m_fDistance = t;
    result.m_uEntityId = m_uId;
    return true;
  }
  uint32_t GetEntityTypeId() const override { return kPropType; }

 private:
  uint32_t m_uId;
  float m_fZ;
};

class Line : public Kovan_Collision_EntityRayPass {
 public:
  Line() {
    // Props get ids 7000 to 7015 at z = 2 to 17, then the wall gets 8000. They are stored nearest
    // first.
    for (int32_t i = 0; i < kProps; ++i) m_axPlanes.emplace_back(7000 + i, 2.0f + static_cast<float>(i));
    m_axPlanes.emplace_back(8000, 40.0f);
  }
  void RayCastAll(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) override {
    // Each accepted hit tightens the distance that the next plane must beat, so the nearest plane
    // wins in whatever order they are tested.
    for (Plane& plane : m_axPlanes) plane.RayTest(ray, result);
  }
  void RayCastMulti(const Kovan_Collision_Ray& ray, Kovan_Collision_MultiHitContext& context) override {
    for (Plane& plane : m_axPlanes) {
      // Asked before each plane, so a full or ended context costs no further tests. As the planes
      // run nearest first, a stop leaves out only farther ones.
      if (context.IsStopped()) return;
      context.TestEntity(plane, ray);
    }
  }

 private:
  std::vector<Plane> m_axPlanes;
};

class Shooter final : public BH_ItemHolder {
 public:
  uint32_t GetGuid() const override { return 1200; }
  bool IsPlayerCharacter() const override { return true; }
  bool IsCrouching() const override { return true; }
  bool GetCameraRay(Kovan_Vector3* origin, Kovan_Vector3* direction) const override {
    *origin = {0.0f, 1.6f, 0.0f};
    *direction = {0.0f, 0.0f, 1.0f};
    return true;
  }
};

int64_t g_iDamaged = 0;
bool CountDamage(const BH_DamageRecord&) { return ++g_iDamaged > 0; }
// The sender has to dispose of the message it is handed. Freeing it at once keeps the pool from
// filling up over many shots.
void Discard(Kovan_Message* message) { Kovan_Message_Free(message); }

struct World {
  World() {
    Kovan_Message_CreatePool();
    BH_ItemMessages_SetSender(Discard);
    BH_Weapon_SetDamageSink(CountDamage);
    // Registers the address of a member, which is already built when this body runs and must be
    // unregistered before it goes.
    Kovan_Collision_SetEntityRayPass(&m_xLine);
    Kovan_WeaponDesc rifle;
    rifle.m_sName = "Rifle";
    rifle.m_fRate = 16.0f;  // one shot in each frame of 1/16 s
    rifle.m_bAutomatic = true;
    rifle.m_fClipSize = 1e9f;
    // The name must match the bullet set below, as the item name hashed for CreateItem must match
    // "Rifle".
    rifle.m_sBullet = "Round";
    Kovan_PropertyCategoryDesc category;
    category.m_uHash = kKovanItemsCategoryHash;
    category.m_axSets = {Kovan_ItemSet_Weapon(rifle), Kovan_ItemSet_Bullet({"Round", 4})};
    const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, {category});
    Kovan_BufferStream in(body.data(), body.size());
    Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));
    m_pxInventory = std::make_unique<BH_Inventory>(&m_xShooter, BH_InventorySide::Client);
    m_pxInventory->SetLocal(true);
    auto group = std::make_unique<BH_WeaponGroup>(m_pxInventory.get());
    // The raw pointer is taken before the move, because the inventory owns the group from the next
    // line on.
    BH_WeaponGroup* weapons = group.get();
    m_pxInventory->AddGroup(kBHWeaponGroupKey, std::move(group));
    m_pxWeapon = static_cast<BH_Weapon*>(weapons->CreateItem(Kovan_Hash_NameNoCase("Rifle"), 0.0f, 0));
    weapons->Select(m_pxWeapon->GetKey(), true, false);
    m_pxInventory->Update(0.0f);
    // Fire is pressed once and not released, so the automatic weapon goes on firing in the timed
    // updates. The zero-length updates around it pass no time.
    m_pxWeapon->DoLocalAction(kBHActionFire, 0);
    m_pxInventory->Update(0.0f);
  }
  ~World() {
    // The inventory goes first, while the ray pass, the properties and the message pool that its
    // items use still exist.
    m_pxInventory.reset();
    Kovan_Collision_SetEntityRayPass(nullptr);
    Kovan_PropertyDatabase_Clear();
    Kovan_Message_DestroyPool();
  }
  Line m_xLine;
  Shooter m_xShooter;
  std::unique_ptr<BH_Inventory> m_pxInventory;
  BH_Weapon* m_pxWeapon = nullptr;
};

void BM_WeaponShotMultiHit(benchmark::State& state) {
  World world;
  // Shots fired during setup are subtracted, so the counter covers the timed loop alone.
  const int32_t before = world.m_pxWeapon->GetShotCount();
  // At 16 shots a second, 0.0625 s is exactly one shot interval: 16 * 0.0625 = 1.
  for (auto _ : state) world.m_pxInventory->Update(0.0625f);
  state.counters["hits/shot"] = static_cast<double>(world.m_pxWeapon->GetLastShot().m_iHits);
  state.counters["shots"] = static_cast<double>(world.m_pxWeapon->GetShotCount() - before);
}
BENCHMARK(BM_WeaponShotMultiHit);

void BM_PlainRayBaseline(benchmark::State& state) {
  // Built for its ray pass; the weapon is not updated here.
  World world;
  const Kovan_Collision_Ray ray({0.3f, 1.4f, 0.5f}, {0.0f, 0.0f, 1.0f}, 1200, 1000.0f);
  // The result is dereferenced directly, which relies on a hit: from z = 0.5 the first plane, at z
  // = 2, lies 1.5 m away, well inside the 1000 m limit.
  for (auto _ : state) benchmark::DoNotOptimize(Kovan_Collision_RayCast(ray)->m_fDistance);
}
BENCHMARK(BM_PlainRayBaseline);

}  // namespace

BENCHMARK_MAIN();
