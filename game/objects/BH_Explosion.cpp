/*
 * Loads explosion and debris templates from the property database, sets explosions off and shows
 * them. Detonate does the logic's share: it calls the damage hook, sends a message describing the
 * explosion and affects the foliage, but spawns no effects itself. Those come from the receiving
 * side, where HandleMessage checks the sender, decodes the payload and passes it to ShowEffects
 * for the effects, debris, sound and decal. Both sides look the template up by id, so the
 * templates must be loaded on each machine before an explosion can do anything there. The
 * templates, the hook and the count of refused messages share one static object.
 */
#include "game/objects/BH_Explosion.h"

#include <bit>
#include <cstring>
#include <new>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/fx/Kovan_Decal.h"
#include "engine/fx/Kovan_PFX_Effect.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/objects/BH_DamageRecords.h"
#include "game/objects/BH_ExplosionDebris.h"
#include "game/objects/BH_ExplosionFoliage.h"
#include "game/objects/BH_RunReport.h"
#include "game/objects/BH_SenderChecks.h"
#include "zell/perception/Zell_SoundRegistry.h"
#include "zell/system/Zell_System.h"

namespace {

constexpr uint16_t kEffectFlags = 15;
// The same value the message and damage structs use by default for no entity.
constexpr uint32_t kNoGuid = 999;

// Releasing or reloading replaces the two lists only; the hook and the refused count carry on
// across levels of loading.
struct Templates {
  std::vector<BH_ExplosionTemplate> m_axExplosions;
  std::vector<BH_DebrisTemplate> m_axDebris;
  void (*m_pfnAreaDamage)(const BH_AreaDamage&) = nullptr;
  uint32_t m_uRefused = 0;
};

// Built on first use, so it does not depend on the order in which static objects of other files
// are set up.
Templates& TheTemplates() {
  static Templates templates;
  return templates;
}

uint32_t H(const char* key) { return Kovan_Hash_NameNoCase(key); }

// A key none of the sets defines keeps the value read before it.
struct Reader {
  // Only a reference: the set must outlive the reader, which LoadDerived creates for a single
  // call.
  const Kovan_PropertySet& m_xSet;
  float Float(const char* key, float before) const { return m_xSet.GetFloat(H(key), before); }
  uint32_t Hash(const char* key, uint32_t before) const { return m_xSet.GetHash(H(key), before); }
  int32_t Int(const char* key, int32_t before) const { return m_xSet.GetInt(H(key), before); }
};

// Each field passes its current value as the fallback, so what t holds on entry decides what an
// undefined key yields. The id is the exception, as it comes from the set itself and is not
// inherited.
void ReadExplosion(const Reader& r, BH_ExplosionTemplate& t) {
  t.m_uId = r.m_xSet.GetSetHash();
  t.m_uEffect = r.Hash("Effect", t.m_uEffect);
  t.m_uWaterRipples = r.Hash("WaterRipples", t.m_uWaterRipples);
  t.m_uUnderwaterFlash = r.Hash("UnderwaterFlash", t.m_uUnderwaterFlash);
  // The position in this array is the slot in m_auDebris, and the order of the slots is the order
  // in which SpawnPieces throws the sets.
  const char* debris[kBHExplosionDebrisSets] = {"DebrisA", "DebrisB", "DebrisC"};
  for (int32_t i = 0; i < kBHExplosionDebrisSets; ++i) t.m_auDebris[i] = r.Hash(debris[i], t.m_auDebris[i]);
  t.m_fDamage = r.Float("Damage", t.m_fDamage);
  t.m_fForce = r.Float("Force", t.m_fForce);
  t.m_fInnerRadius = r.Float("Inner Radius", t.m_fInnerRadius);
  t.m_fOuterRadius = r.Float("Outer Radius", t.m_fOuterRadius);
  t.m_bUseOrientation = r.m_xSet.GetBool(H("UseOrientation"), t.m_bUseOrientation);
  t.m_uDecal = r.Hash("Decal", t.m_uDecal);
  t.m_fAffectorForce = r.Float("AffectorForce", t.m_fAffectorForce);
  t.m_fBotanicalDamage = r.Float("BotanicalDamage", t.m_fBotanicalDamage);
}

// Ranges are stored with the least value at index 0 and the greatest at index 1. Until a set
// defines a key, the struct's defaults hold, such as a speed of 5 to 10.
void ReadDebris(const Reader& r, BH_DebrisTemplate& t) {
  t.m_uId = r.m_xSet.GetSetHash();
  t.m_uEffect = r.Hash("PFXEffect", t.m_uEffect);
  t.m_uSkin = r.Hash("Skin", t.m_uSkin);
  t.m_iCountMin = r.Int("CountMin", t.m_iCountMin);
  t.m_iCountMax = r.Int("CountMax", t.m_iCountMax);
  t.m_afSpeed[0] = r.Float("SpeedMin", t.m_afSpeed[0]);
  t.m_afSpeed[1] = r.Float("SpeedMax", t.m_afSpeed[1]);
  t.m_afLifetime[0] = r.Float("LifetimeMin", t.m_afLifetime[0]);
  t.m_afLifetime[1] = r.Float("LifetimeMax", t.m_afLifetime[1]);
  t.m_afScale[0] = r.Float("ScaleMin", t.m_afScale[0]);
  t.m_afScale[1] = r.Float("ScaleMax", t.m_afScale[1]);
  t.m_fConeDegrees = r.Float("ConeAngle", t.m_fConeDegrees);
  t.m_fVerticalDrag = r.Float("VerticalDrag", t.m_fVerticalDrag);
  t.m_fSweepRadius = r.Float("SweepRadius", t.m_fSweepRadius);
  t.m_fSpinFactor = r.Float("SpinFactor", t.m_fSpinFactor);
  t.m_fGravityFactor = r.Float("GravityFactor", t.m_fGravityFactor);
  t.m_uDecal = r.Hash("Decal", t.m_uDecal);
  t.m_fSecondaryChance = r.Float("SecondaryChance", t.m_fSecondaryChance);
  t.m_bSecondary = r.m_xSet.GetBool(H("Secondary"), t.m_bSecondary);
  t.m_uCollisionEffect = r.Hash("CollisionEffect", t.m_uCollisionEffect);
}

// Reads every set derived from the base in database order, each starting as a copy of the one
// before. If the first set gives a Damage of 50 and the second gives none, the second gets 50 as
// well, so changing the order of the sets can change their values.
template <typename Template, typename Read>
void LoadDerived(const char* base, std::vector<Template>& out, Read read) {
  const uint32_t category = H("Explosions");
  const int32_t count = Kovan_PropertySet_CountDerived(category, H(base), false);
  out.resize(static_cast<size_t>(count));
  Template previous;
  for (int32_t i = 0; i < count; ++i) {
    out[i] = previous;
    // The set is dereferenced directly, which relies on the index staying below the count taken
    // above for the same category and base.
    read(Reader{*Kovan_PropertySet_GetDerived(category, H(base), false, i)}, out[i]);
    previous = out[i];
  }
}

// A linear search in which the first of two equal ids wins. The pointer leads into the vector, so
// it must not be kept across a release or reload.
template <typename Template>
const Template* Find(const std::vector<Template>& templates, uint32_t id) {
  for (const Template& t : templates)
    if (t.m_uId == id) return &t;
  return nullptr;
}

// Writes the bit pattern of each float in a fixed byte order, 12 bytes in all, so GetVector gets
// exactly the same values back on any machine.
void PutVector(const Kovan_Vector3& v, uint8_t* out) {
  Kovan_StoreLittleEndian32(std::bit_cast<uint32_t>(v.x), out);
  Kovan_StoreLittleEndian32(std::bit_cast<uint32_t>(v.y), out + 4);
  Kovan_StoreLittleEndian32(std::bit_cast<uint32_t>(v.z), out + 8);
}

Kovan_Vector3 GetVector(const uint8_t* in) {
  return {std::bit_cast<float>(Kovan_LoadLittleEndian32(in)), std::bit_cast<float>(Kovan_LoadLittleEndian32(in + 4)),
          std::bit_cast<float>(Kovan_LoadLittleEndian32(in + 8))};
}

// Builds the payload on the stack and copies it into the allocated message. If no message can be
// allocated, nothing is sent.
void SendShow(const BH_ExplosionMessage& show) {
  uint8_t payload[kBHExplosionPayloadBytes];
  BH_ExplosionMessage_Write(show, payload);
  // The message owns its copy: the remote machines' queues keep it past this frame.
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgExplosion, kBHExplosionPayloadBytes, 0, nullptr);
  if (message == nullptr) return;
  std::memcpy(message->m_pPayload, payload, sizeof(payload));
  message->m_uDestination = kKovanRouteAllMachines;
  message->m_uSource = 0;
  Kovan_Message_Send(message, true, true);
}

// Returns 1 or 0 rather than the handle, so that ShowEffects can add the results up. An effect id
// of 0 means the template has none.
int32_t Spawn(uint32_t effect, const Kovan_Vector3& at, const Kovan_Vector3& facing, bool groupFour = false) {
  if (effect == 0) return 0;
  const uint32_t handle = Kovan_PFX_SpawnEffectFacing(at, facing, effect, nullptr, kEffectFlags, kNoGuid);
  // The effect is looked up again by its handle and may not be found, so the render group is set
  // only on one that is still alive.
  Kovan_PFX_Effect* spawned = handle != 0 ? Kovan_PFX_GetEffectTable().FindAlive(handle) : nullptr;
  if (spawned != nullptr && groupFour) spawned->SetRenderGroup4(true);
  return handle != 0 ? 1 : 0;
}

}  // namespace

// Byte offsets are position 0, normal 12, template 24, water flag 28, water point 32, instigator
// 44 and debris word 48, which ends at 52. Any change here must be matched in
// BH_ExplosionMessage_Read.
void BH_ExplosionMessage_Write(const BH_ExplosionMessage& m, uint8_t (&out)[kBHExplosionPayloadBytes]) {
  // The caller's array is uninitialised, so without this the padding at bytes 29 to 31 and an
  // unused water point would send stray stack bytes.
  std::memset(out, 0, sizeof(out));
  PutVector(m.m_xPosition, out);
  PutVector(m.m_xNormal, out + 12);
  Kovan_StoreLittleEndian32(m.m_uTemplate, out + 24);
  out[28] = m.m_bWater ? 1 : 0;
  if (m.m_bWater) PutVector(m.m_xWater, out + 32);
  Kovan_StoreLittleEndian32(m.m_uInstigator, out + 44);
  Kovan_StoreLittleEndian32(m.m_uDebrisWord, out + 48);
}

bool BH_ExplosionMessage_Read(const uint8_t* payload, uint32_t length, BH_ExplosionMessage* out) {
  // The fixed offsets below reach byte 51 with no further checks, so the length is settled here.
  // On failure the output is left untouched.
  if (payload == nullptr || length != kBHExplosionPayloadBytes) return false;
  out->m_xPosition = GetVector(payload);
  out->m_xNormal = GetVector(payload + 12);
  out->m_uTemplate = Kovan_LoadLittleEndian32(payload + 24);
  // Only the value 1 counts as water; with any other value the water bytes are ignored and the
  // point is left at its default.
  out->m_bWater = payload[28] == 1;
  out->m_xWater = out->m_bWater ? GetVector(payload + 32) : Kovan_Vector3{};
  out->m_uInstigator = Kovan_LoadLittleEndian32(payload + 44);
  out->m_uDebrisWord = Kovan_LoadLittleEndian32(payload + 48);
  return true;
}

// Passing null turns area damage off again, since Detonate tests the hook before calling it.
void BH_Explosion_SetAreaDamageHook(void (*hook)(const BH_AreaDamage& damage)) {
  TheTemplates().m_pfnAreaDamage = hook;
}

// With an inner radius of 2 and an outer of 10, a target at 4 gets (10 - 4) / (10 - 2) = 0.75. The
// two early returns also keep the division from meeting zero: when the radii are equal, every
// distance is caught by one of them.
float BH_Explosion_DamageScale(float e, float inner, float outer) {
  if (e <= inner) return 1.0f;
  if (e >= outer) return 0.0f;
  return (outer - e) / (outer - inner);
}

// Releases first, so template pointers obtained earlier are no longer valid after this call.
void BH_Explosion_LoadTemplates() {
  BH_Explosion_Release();
  LoadDerived("BaseExplosion", TheTemplates().m_axExplosions, ReadExplosion);
  LoadDerived("BaseDebris", TheTemplates().m_axDebris, ReadDebris);
}

void BH_Explosion_Release() {
  // Foliage pushes still under way are released together with the templates.
  BH_ExplosionFoliage_ReleasePushes();
  TheTemplates().m_axExplosions.clear();
  TheTemplates().m_axDebris.clear();
}

const BH_ExplosionTemplate* BH_Explosion_FindTemplate(uint32_t id) { return Find(TheTemplates().m_axExplosions, id); }

const BH_DebrisTemplate* BH_Explosion_FindDebris(uint32_t id) { return Find(TheTemplates().m_axDebris, id); }

int32_t BH_Explosion_CountTemplates() { return static_cast<int32_t>(TheTemplates().m_axExplosions.size()); }

bool BH_Explosion_Detonate(uint32_t instigator, uint32_t second, const Kovan_Vector3& position,
                           const Kovan_Vector3& normal, uint32_t templateId, float radius, const Kovan_Vector3* water) {
  const BH_ExplosionTemplate* t = BH_Explosion_FindTemplate(templateId);
  if (t == nullptr) return false;
  // These two decide whether the hook is called and how far the foliage is reached. For a template
  // with radii 4 and 10, a radius of -1 gives a reach of (4 + 10) / 2 = 7, a radius of 6 gives (0
  // + 6) / 2 = 3, and 0 skips the hook and gives a reach of 0.
  const float inner = radius < 0.0f ? t->m_fInnerRadius : 0.0f;
  const float outer = radius < 0.0f ? t->m_fOuterRadius : radius;
  if (outer > 0.0f && TheTemplates().m_pfnAreaDamage != nullptr) {
    BH_AreaDamage damage{kBHDamageExplosive, instigator, second,          t->m_fDamage, t->m_fForce,
                         t->m_fInnerRadius,  t->m_fOuterRadius, position, kNoGuid};
    // Stays 999 when the instigator has no entity on the server side, so the damage code is not
    // given a guid that leads nowhere.
    if (Kovan_Entity_FindServer(instigator) != nullptr) damage.m_uCentredOn = instigator;
    TheTemplates().m_pfnAreaDamage(damage);
  }
  BH_ExplosionMessage show;
  show.m_xPosition = position;
  show.m_xNormal = normal;
  show.m_uTemplate = templateId;
  // The pointer only says whether there is water; the point itself is copied, so the caller's
  // vector need not outlive the call.
  show.m_bWater = water != nullptr;
  if (water != nullptr) show.m_xWater = *water;
  show.m_uInstigator = instigator;
  SendShow(show);
  const float reach = (inner + outer) * 0.5f;
  BH_ExplosionFoliage_Push(position, reach, t->m_fAffectorForce);
  BH_ExplosionFoliage_Damage(position, reach, t->m_fBotanicalDamage);
  return true;
}

namespace {

// Each of the template's debris sets: a count between its least and most pieces.
int32_t SpawnPieces(const BH_ExplosionTemplate& t, const Kovan_Vector3& at, const Kovan_Vector3& direction,
                    int32_t generation) {
  int32_t made = 0;
  for (uint32_t id : t.m_auDebris) {
    const BH_DebrisTemplate* debris = id != 0 ? BH_Explosion_FindDebris(id) : nullptr;
    // Besides skipping unknown sets, this keeps the spread below at 1 or more, so the remainder is
    // never taken by zero.
    if (debris == nullptr || debris->m_iCountMax < debris->m_iCountMin) continue;
    // The 1 makes the greatest count reachable: with 2 to 5 pieces the spread is 4, the remainder
    // runs from 0 to 3, and the count from 2 to 5.
    const uint32_t spread = static_cast<uint32_t>(debris->m_iCountMax - debris->m_iCountMin) + 1;
    const int32_t count = debris->m_iCountMin + static_cast<int32_t>(Kovan_Random_Global().Next() % spread);
    for (int32_t i = 0; i < count; ++i) {
      // A piece that cannot be allocated is left out of the total, and the loop goes on with the
      // next. The pointer is not kept here.
      if (new (std::nothrow) BH_ExplosionDebris(at, direction, *debris, generation) != nullptr) ++made;
    }
  }
  return made;
}

}  // namespace

// The AI hears every explosion within its reach; nothing while there is no AI world.
void BH_Explosion_ReportHeard(const Kovan_Vector3& position, uint32_t source, uint32_t sourceType) {
  if (Zell_System_Get() == nullptr) return;
  Zell_SoundRecord sound;
  sound.m_xPosition = position;
  sound.m_fRadius = kBHExplosionHeardRadius;
  sound.m_iKindFlags = kBHExplosionStimulusKind;
  sound.m_uSourceId = source;
  sound.m_uSourceType = sourceType;
  Zell_SoundRegistry_Add(sound);
}

// The result counts only the effects from Spawn, at most one on land and three with water; debris
// pieces and the decal are not in it.
int32_t BH_Explosion_ShowEffects(const BH_ExplosionMessage& m) {
  const BH_ExplosionTemplate* t = BH_Explosion_FindTemplate(m.m_uTemplate);
  if (t == nullptr) return 0;
  // Without UseOrientation the effects, debris and decal all face straight down, whatever normal
  // was sent.
  const Kovan_Vector3 facing = t->m_bUseOrientation ? m.m_xNormal : Kovan_Vector3{0.0f, -1.0f, 0.0f};
  int32_t spawned = 0;
  if (!m.m_bWater) {
    spawned += Spawn(t->m_uEffect, m.m_xPosition, facing);
  } else {
    // Only the height is taken from the water point. For an explosion at height -4 under water at
    // 2, the main effect and the ripples appear at 2 and the flash halfway, at -1, all directly
    // above the explosion.
    const Kovan_Vector3 surface{m.m_xPosition.x, m.m_xWater.y, m.m_xPosition.z};
    const Kovan_Vector3 flash{m.m_xPosition.x, (m.m_xPosition.y + m.m_xWater.y) * 0.5f, m.m_xPosition.z};
    spawned += Spawn(t->m_uUnderwaterFlash, flash, facing);
    spawned += Spawn(t->m_uEffect, surface, facing);
    spawned += Spawn(t->m_uWaterRipples, surface, facing, true);
  }
  // Pieces thrown by the explosion itself are generation 0, and they start from the explosion's
  // position even under water.
  if (const int32_t pieces = SpawnPieces(*t, m.m_xPosition, facing, 0); pieces > 0)
    BH_RunReport("objects: explosion 0x%08X throws %d debris pieces\n", m.m_uTemplate, pieces);
  const Kovan_Entity* instigator = Kovan_Entity_FindServer(m.m_uInstigator);
  // The instigator may not exist on this machine; the sound is still reported then, with a source
  // type of 0.
  BH_Explosion_ReportHeard(m.m_xPosition, m.m_uInstigator, instigator != nullptr ? instigator->GetType() : 0);
  if (t->m_uDecal != 0) Kovan_Decal_Place(m.m_xPosition, facing, t->m_uDecal, -1, 1.0f, 0.0f);
  return spawned;
}

// A local, reduced form of ShowEffects: no damage, message, sound or decal. The direction is used
// as given, whatever the template says about orientation, and the generation is passed on to each
// new piece.
int32_t BH_Explosion_SpawnDebris(uint32_t templateId, const Kovan_Vector3& at, const Kovan_Vector3& direction,
                                 int32_t generation) {
  const BH_ExplosionTemplate* t = BH_Explosion_FindTemplate(templateId);
  if (t == nullptr) return 0;
  Spawn(t->m_uEffect, at, direction);
  return SpawnPieces(*t, at, direction, generation);
}

bool BH_Explosion_HandleMessage(const Kovan_Message& message) {
  BH_ExplosionMessage show;
  // The sender is checked first, so a payload from a refused machine is not even decoded. Either
  // failure adds one to the refused count.
  if (!BH_SenderCheck_IsFromHostOrSelf(message.m_iSenderMachine, Kovan_Net_IsHost()) ||
      !BH_ExplosionMessage_Read(message.m_pPayload, message.m_uLength, &show)) {
    ++TheTemplates().m_uRefused;
    return false;
  }
  // The result is ignored, so a well-formed message naming an unknown template still counts as
  // handled, though nothing is shown.
  BH_Explosion_ShowEffects(show);
  return true;
}

uint32_t BH_Explosion_RefusedCount() { return TheTemplates().m_uRefused; }
