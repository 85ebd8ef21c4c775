// The attributes the game object bases read from their tuning sets: on the server the
// model, animation flags, body coefficients, physics flags, health, surface type and the
// damage multipliers; on the client the surface type, a flag, the health and the shadow.
// An absent key leaves its value as it is unless said otherwise.

#include <cstdio>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "game/objects/BH_ClientObject.h"
#include "game/objects/BH_PropertyValues.h"
#include "game/objects/BH_ServerObject.h"

namespace {

constexpr uint32_t kSkinKey = 0x0035E57D;
constexpr uint32_t kAnimationKey = 0x002DC211;
constexpr uint32_t kDestructibleKey = 0xA0D3F1F3;
constexpr uint32_t kAttributeSurfaceTypeKey = 0xAC705D67;
constexpr uint32_t kHealthKey = 0xB735025C;
constexpr uint32_t kObjectFlagKey = 0x0563D267;
constexpr uint32_t kHighlightKey = 0x2418E388;
constexpr uint32_t kDamageCategory = 0xB02E8B6F;
constexpr uint32_t kDamageTypeKey = 0x9643CB29;
constexpr uint32_t kMultiplierKey = 0xD64DCA70;
constexpr int32_t kLoopingBit = 0x1;
constexpr int32_t kReversedBit = 0x4;
constexpr int32_t kAnimMovementBit = 0x200;

uint32_t Key(const char* name) { return Kovan_Hash_NameNoCase(name); }

bool Lookup(const Kovan_PropertySet& set, uint32_t key, Kovan_PropertyVariant* value) {
  return set.Lookup(key, value);
}

struct FlagKey {
  const char* m_pszName;
  uint32_t m_uHash;  // used when the name is null
  uint32_t m_uFlag;
};
constexpr FlagKey kPhysicsFlagKeys[] = {
    {"NoShadow", 0, kKovanPhysNoShadow},
    {"Hidden", 0, kKovanPhysHidden},
    {"IgnoreForLOS", 0, kKovanPhysNoRayTests},
    {"IgnoreModuleLinking", 0, kKovanPhysRender40},
    {"FullBright", 0, kKovanPhysRender80},
    {"BlockWaypointLinks", 0, kKovanPhysBlocksRoutes},
    {"BlockWaypointExpansion", 0, kKovanPhysStaticMotion},
    {"MergeWithEnvironment", 0, 0x8},
    {nullptr, kHighlightKey, kKovanPhysHighlighted},
};

// A mass of zero or below has no inverse a body can move by: the body keeps the mass
// its record gave, and the tuning's fault is said.
void ApplyMass(Kovan_Physics_Object& body, float mass) {
  if (!(mass > 0.0f)) {
    std::fprintf(stderr, "objects: a \"Mass\" of %g is refused; the body keeps its own\n", mass);
    return;
  }
  body.SetInverseMass(1.0f / mass);
}

// The body coefficient keys, each applied to the body when there is one.
struct BodyKey {
  const char* m_pszName;
  void (*m_pfnApply)(Kovan_Physics_Object& body, const Kovan_PropertyVariant& value);
};
constexpr BodyKey kBodyKeys[] = {
    {"CollisionProxy", [](Kovan_Physics_Object& b, const Kovan_PropertyVariant& v) { b.SetShapeMode(v.AsInt()); }},
    {"GravityScale", [](Kovan_Physics_Object& b, const Kovan_PropertyVariant& v) { b.SetGravityScale(v.AsFloat()); }},
    {"Elasticity", [](Kovan_Physics_Object& b, const Kovan_PropertyVariant& v) { b.SetRestitution(v.AsFloat()); }},
    {"Friction", [](Kovan_Physics_Object& b, const Kovan_PropertyVariant& v) { b.SetFriction(v.AsFloat()); }},
    {"Drag", [](Kovan_Physics_Object& b, const Kovan_PropertyVariant& v) { b.SetLinearDamping(v.AsFloat()); }},
    {"AngularDrag",
     [](Kovan_Physics_Object& b, const Kovan_PropertyVariant& v) { b.SetAngularDamping(v.AsFloat()); }},
    {"Mass", [](Kovan_Physics_Object& b, const Kovan_PropertyVariant& v) { ApplyMass(b, v.AsFloat()); }},
};

// The numbered "DamageMultiplierNN" walk: each names a set of category "Damage" with a
// damage type and its multiplier; the walk stops at a missing set, type or repeated type.
class MultiplierWalk : public Kovan_PropertySet_NumberedKeyVisitor {
 public:
  explicit MultiplierWalk(std::map<uint32_t, float>* multipliers) : m_pxMultipliers(multipliers) {}
  bool Visit(int32_t, const char*, const Kovan_PropertyVariant& value) override {
    const uint32_t setHash = value.AsHash();
    if (setHash == 0) return true;
    const Kovan_PropertySet* set = Kovan_PropertySet_Find(kDamageCategory, setHash);
    if (set == nullptr) return false;
    const uint32_t type = BH_Property_Word(*set, kDamageTypeKey, 0);
    if (type == 0 || m_pxMultipliers->count(type) != 0) return false;
    m_pxMultipliers->emplace(type, set->GetFloat(kMultiplierKey, 1.0f));
    return true;
  }

 private:
  std::map<uint32_t, float>* m_pxMultipliers;
};

}  // namespace

void BH_ServerObject::ReadDamageMultipliers(const Kovan_PropertySet& properties) {
  MultiplierWalk walk(&m_xMultipliers);
  properties.CountNumberedText("DamageMultiplier", 2, walk);
}

void BH_ServerObject::ApplyProperties(const Kovan_PropertySet& properties) {
  Kovan_RigidBodyEntity::ApplyProperties(properties);
  Kovan_PropertyVariant value;
  m_uModelId = Lookup(properties, kSkinKey, &value) ? value.AsHash() : 0;
  SetFlags(GetPhysicsFlags());
  m_uAnimationId = Lookup(properties, kAnimationKey, &value) ? value.AsHash() : 0;
  RefreshBody();
  int32_t animationFlags = m_uAnimationId != 0 ? m_iAnimationFlags : 0;
  const std::pair<const char*, int32_t> animationKeys[] = {
      {"Looping", kLoopingBit}, {"Reversed", kReversedBit}, {"UseAnimMovement", kAnimMovementBit}};
  for (const auto& [name, bit] : animationKeys) {
    if (Lookup(properties, Key(name), &value)) animationFlags = value.AsBool() ? (animationFlags | bit) : (animationFlags & ~bit);
  }
  m_iAnimationFlags = animationFlags;
  if (Lookup(properties, kDestructibleKey, &value)) {
    SetObjectFlags(value.AsBool() ? (GetObjectFlags() | kKovanObjDestructible)
                                  : (GetObjectFlags() & ~kKovanObjDestructible));
  }
  if (Lookup(properties, Key("NoCollisions"), &value)) SetNoCollisions(value.AsBool());
  for (const BodyKey& key : kBodyKeys) {
    if (m_pxBody != nullptr && Lookup(properties, Key(key.m_pszName), &value)) key.m_pfnApply(*m_pxBody, value);
  }
  for (const FlagKey& key : kPhysicsFlagKeys) {
    const uint32_t hash = key.m_pszName != nullptr ? Key(key.m_pszName) : key.m_uHash;
    if (Lookup(properties, hash, &value)) SetFlagBit(key.m_uFlag, value.AsBool());
  }
  if (Lookup(properties, kAttributeSurfaceTypeKey, &value)) m_iSurfaceType = value.AsInt();
  if (Lookup(properties, kHealthKey, &value)) {
    SetMaxHealth(value.AsNumber());
    SetHealth(value.AsNumber());
  }
  if (Lookup(properties, kObjectFlagKey, &value)) {
    m_uGameFlags = value.AsBool() ? (m_uGameFlags | kBHObjPropertyFlag) : (m_uGameFlags & ~kBHObjPropertyFlag);
  }
  ReadDamageMultipliers(properties);
}

void BH_ClientObject::ApplyProperties(const Kovan_PropertySet& properties) {
  Kovan_PropertyVariant value;
  if (Lookup(properties, kAttributeSurfaceTypeKey, &value)) m_iSurfaceType = value.AsInt();
  if (Lookup(properties, kObjectFlagKey, &value)) m_uClientFlags = value.AsBool() ? (m_uClientFlags | 1) : (m_uClientFlags & ~1u);
  if (Lookup(properties, kHealthKey, &value)) m_fAttributeHealth = value.AsNumber();
  if (Lookup(properties, Key("NoShadow"), &value)) SetCastsShadow(!value.AsBool());
}
