/*
 * Loads the tuning of thrown objects from property sets and keeps one record per template hash in
 * a map. BH_ThrownObjectTemplate_GetOrCreate looks in the map and calls Load on a miss, so a hash
 * is read once until the map is cleared. Most reads in Load pass the member's present value as the
 * fallback, which keeps the header's default for a missing key. Server objects and clients hold
 * plain pointers to these records, so clearing the map must wait until none of them is in use.
 */
#include "game/objects/BH_ThrownObjectTemplate.h"

#include <cmath>
#include <map>
#include <memory>
#include <new>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"

namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;
// Minimum and maximum alternate, axis by axis: x, then y, then z.
constexpr uint32_t kBoundsKeys[6] = {0x47E96FB3, 0x47E96EC5, 0x47E9E412, 0x47E9E324, 0x47EA5871, 0x47EA5783};
// A key's index is its bit in m_uFlags, so the third one sets kBHThrownSweepsHits (0x4).
// Reordering them changes what the flags mean.
constexpr uint32_t kFlagKeys[5] = {0x59C43147, 0xFCB8D489, 0x80CF4C26, 0x45819193, 0xCDC0C752};
// One row per blast, in the order ReadBlast takes them: damage type, damage, push, inner radius,
// outer radius.
constexpr uint32_t kBlastKeys[2][5] = {{0xDE875A88, 0x3E470834, 0x66D5678C, 0xEAE512D6, 0x5C3EDFA5},
                                       {0x2DC263FC, 0x63483440, 0xE1F9BD00, 0xC4290AE2, 0xB5D5B619}};

std::map<uint32_t, std::unique_ptr<BH_ThrownObjectTemplate>>& Records() {
  // Built on first use, so a call during another file's static initialisation still finds a valid
  // map.
  static std::map<uint32_t, std::unique_ptr<BH_ThrownObjectTemplate>> records;
  return records;
}

uint32_t H(const char* key) { return Kovan_Hash_NameNoCase(key); }

void ReadBlast(const Kovan_PropertySet& set, const uint32_t (&keys)[5], BH_ThrownBlast& blast) {
  blast.m_uDamageType = set.GetHash(keys[0], blast.m_uDamageType);
  blast.m_fDamage = set.GetFloat(keys[1], blast.m_fDamage);
  blast.m_fPush = set.GetFloat(keys[2], blast.m_fPush);
  blast.m_fInnerRadius = set.GetFloat(keys[3], blast.m_fInnerRadius);
  blast.m_fOuterRadius = set.GetFloat(keys[4], blast.m_fOuterRadius);
}

void ReadBounds(const Kovan_PropertySet& set, Kovan_Bounds& box) {
  float v[6];
  // A missing key counts as 0 here, unlike the other values, which keep their defaults.
  for (int32_t i = 0; i < 6; ++i) v[i] = set.GetFloat(kBoundsKeys[i], 0.0f);
  box = Kovan_Bounds::FromMinMax({v[0], v[2], v[4]}, {v[1], v[3], v[5]});
}

}  // namespace

void BH_ThrownObjectTemplate::Load(uint32_t templateHash) {
  m_uHash = templateHash;
  const Kovan_PropertySet* set = Kovan_PropertySet_Find(kBHThrownObjectCategory, templateHash);
  // Without a set m_bHasBounds stays false, and BindTemplate then leaves the body's shape as it
  // is.
  if (set == nullptr) return;
  ReadBounds(*set, m_xBounds);
  m_bHasBounds = true;
  m_uModel = set->GetHash(H("Skin"), m_uModel);
  m_uTrailEffect = set->GetHash(0x599CBA04, m_uTrailEffect);
  m_uTrailMarker = set->GetHash(0x0054AA30, m_uTrailMarker);
  m_iAttachValue = set->GetInt(0x29494A90, m_iAttachValue);
  m_uLoopAnimation = set->GetHash(0xD0A1AD65, m_uLoopAnimation);
  m_uHitDamageType = set->GetHash(0xFF85A8EF, m_uHitDamageType);
  for (int32_t i = 0; i < 2; ++i) ReadBlast(*set, kBlastKeys[i], m_axBlasts[i]);
  m_uCameraShake = set->GetHash(0xC76DDD6C, m_uCameraShake);
  m_fHitAmount = set->GetFloat(0x0ACE07ED, m_fHitAmount);
  m_fHitSecond = set->GetFloat(0x2B2E5EF3, m_fHitSecond);
  m_fElasticity = set->GetFloat(H("Elasticity"), m_fElasticity);
  m_fAngularDrag = set->GetFloat(H("AngularDrag"), m_fAngularDrag);
  m_fDrag = set->GetFloat(H("Drag"), m_fDrag);
  m_fFriction = set->GetFloat(H("Friction"), m_fFriction);
  m_fGravityScale = set->GetFloat(H("GravityScale"), m_fGravityScale);
  m_fMass = set->GetFloat(H("Mass"), m_fMass);
  m_fLaunchSpeed = set->GetFloat(0xDA28923E, m_fLaunchSpeed);
  m_fFuse = set->GetFloat(0x06940745, m_fFuse);
  // The set gives degrees and the record keeps the cosine: 60 becomes 0.5, which sticks at
  // shallower hits, and 30 becomes about 0.87, which needs a more head-on one. Without the key the
  // default 0.707 stays, the cosine of 45 degrees.
  if (set->FindEntry(0xD554899A, true) != nullptr)
    m_fStickCosine = std::cos(set->GetFloat(0xD554899A, 45.0f) * kDegrees);
  m_iCollisionProxy = set->GetInt(H("CollisionProxy"), m_iCollisionProxy);
  m_iImpactMode = set->GetInt(0x808BB980, m_iImpactMode);
  for (uint32_t bit = 0; bit < 5; ++bit) {
    // Just the lowest bit of the value counts: 1 or 3 sets the flag and 2 clears it. A missing key
    // gives back the bit's present state.
    const bool on = (set->GetInt(kFlagKeys[bit], (m_uFlags >> bit) & 1) & 1) != 0;
    m_uFlags = on ? (m_uFlags | (1u << bit)) : (m_uFlags & ~(1u << bit));
  }
}

const BH_ThrownObjectTemplate* BH_ThrownObjectTemplate_GetOrCreate(uint32_t templateHash) {
  auto& records = Records();
  const auto found = records.find(templateHash);
  if (found != records.end()) return found->second.get();
  std::unique_ptr<BH_ThrownObjectTemplate> record(new (std::nothrow) BH_ThrownObjectTemplate());
  // A failed allocation is not stored, so the next request for the hash tries again.
  if (record == nullptr) return nullptr;
  record->Load(templateHash);
  return records.emplace(templateHash, std::move(record)).first->second.get();
}

int32_t BH_ThrownObjectTemplate_Count() { return static_cast<int32_t>(Records().size()); }
void BH_ThrownObjectTemplate_Clear() { Records().clear(); }
