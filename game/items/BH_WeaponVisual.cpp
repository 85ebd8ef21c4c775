/*
 * Presents a weapon's firing as sounds, muzzle flashes, camera shake and tracer beams. The data
 * for each definition is read once into a shared table, and each visual keeps a pointer to its
 * entry along with its own sound handles and tracer counter. StartFire begins a run of shots by
 * resetting the counter, ShowShot presents one shot and advances it, and EndFire plays the closing
 * sound outside single mode.
 */
#include "game/items/BH_WeaponVisual.h"

#include <map>

#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/audio/events/Kovan_SoundEventDefs.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "game/flow/BH_Seams.h"
#include "game/items/BH_Item.h"
#include "game/items/BH_ItemHolder.h"
#include "game/items/BH_Weapon.h"

namespace {

// The order matters: the first three are for the local player's character and the last three for
// other holders, which PlaySound reaches by adding 3.
constexpr uint32_t kSoundKeys[kBHWeaponSounds] = {0xBC01CE0E, 0xBBC2B09F, 0x481EF380,
                                                  0x8348AFEC, 0x25491B01, 0x74D0B4DE};
constexpr uint32_t kRecoilShakeKey = 0x27B6127F;
constexpr uint32_t kMuzzleFlashKey = 0x01591369;
constexpr uint32_t kMuzzleFlashOtherKey = 0x44E4A0E0;
constexpr uint32_t kAltMuzzleKey = 0xF387E17A;
constexpr uint32_t kTracerIntervalKey = 0x533E1042;
constexpr uint32_t kTracerSetKey = 0xBC039F26;
constexpr uint16_t kPlayerFlashFlags = 32783;
constexpr uint16_t kOtherFlashFlags = 15;
// The tracer starts at the muzzle and points this far along the shot.
constexpr float kTracerReach = 2.5f;
constexpr float kTracerNearDistance = 2.0f;

// A std::map keeps its entries in place as others are added, so pointers handed out stay valid
// until the table is cleared.
std::map<uint32_t, BH_WeaponVisualDef>& Definitions() {
  static std::map<uint32_t, BH_WeaponVisualDef> definitions;
  return definitions;
}

// The top byte of the packed colour is ignored and alpha comes from the caller: 0xFF804020 with
// alpha 1 gives about 0.50, 0.25, 0.13 and 1.
void UnpackColour(uint32_t argb, float alpha, float* out) {
  constexpr float kByte = 0.003921569f;
  out[0] = static_cast<float>((argb >> 16) & 0xFF) * kByte;
  out[1] = static_cast<float>((argb >> 8) & 0xFF) * kByte;
  out[2] = static_cast<float>(argb & 0xFF) * kByte;
  out[3] = alpha;
}

uint32_t VisualKey(const char* name) { return Kovan_Hash_NameNoCase(name); }

// Reads the set named by m_uTracerSet, so that must be filled in first. Without such a set the
// beam type keeps its defaults.
void LoadTracer(BH_WeaponVisualDef& def) {
  const Kovan_PropertySet* set = Kovan_PropertySet_Find(kBHItemsCategoryKey, def.m_uTracerSet);
  if (set == nullptr) return;
  Kovan_BeamType& beam = def.m_xTracer;
  beam.m_fWidthFull = set->GetFloat(VisualKey("InitialRadius"), 0.0f);
  beam.m_fWidthZero = set->GetFloat(VisualKey("EndRadius"), 0.0f);
  beam.m_fTravelSpeed = set->GetFloat(VisualKey("NearSpeed"), 0.0f);
  beam.m_fFadeRate = set->GetFloat(VisualKey("DecayRate"), 0.0f);
  beam.m_uTileHash = set->GetHash(VisualKey("TextureTile"), 0);
  def.m_fTracerFarSpeed = set->GetFloat(VisualKey("FarSpeed"), 0.0f);
  // One alpha serves all four colours.
  const float alpha = set->GetFloat(0x5D54D9DE, 1.0f);
  UnpackColour(set->GetUInt(VisualKey("InitialNearColour"), 0), alpha, beam.m_afStartFull);
  UnpackColour(set->GetUInt(VisualKey("InitialFarColour"), 0), alpha, beam.m_afEndFull);
  UnpackColour(set->GetUInt(VisualKey("EndNearColour"), 0), alpha, beam.m_afStartZero);
  UnpackColour(set->GetUInt(VisualKey("EndFarColour"), 0), alpha, beam.m_afEndZero);
  // Comes last because it needs the tile hash stored above.
  Kovan_BeamType_ResolveTextures(&beam, 1);
}

}  // namespace

// Returns null for an unknown definition and does not remember the miss, so a later call looks
// again.
const BH_WeaponVisualDef* BH_WeaponVisualDef_Get(uint32_t definition) {
  auto& definitions = Definitions();
  const auto found = definitions.find(definition);
  if (found != definitions.end()) return &found->second;
  const Kovan_PropertySet* set = Kovan_PropertySet_Find(kBHItemsCategoryKey, definition);
  if (set == nullptr) return nullptr;
  // The entry is created only after the set is found, so a failed lookup leaves no empty entry to
  // be returned next time.
  BH_WeaponVisualDef& def = definitions[definition];
  def.m_uDefinition = definition;
  for (int32_t i = 0; i < kBHWeaponSounds; ++i) def.m_auSounds[i] = set->GetHash(kSoundKeys[i], 0);
  def.m_uRecoilShake = set->GetHash(kRecoilShakeKey, 0);
  def.m_uMuzzleFlash = set->GetHash(kMuzzleFlashKey, 0);
  def.m_uMuzzleFlashOther = set->GetHash(kMuzzleFlashOtherKey, 0);
  def.m_bAltMuzzle = set->GetBool(kAltMuzzleKey, false);
  def.m_iTracerInterval = set->GetInt(kTracerIntervalKey, 4);
  // ShowShot takes the counter modulo this interval, so zero would divide by zero.
  if (def.m_iTracerInterval < 1) def.m_iTracerInterval = 1;
  def.m_uTracerSet = set->GetHash(kTracerSetKey, 0);
  LoadTracer(def);
  return &def;
}

// Frees every entry, so pointers from BH_WeaponVisualDef_Get, including those held by visuals,
// must not be used afterwards.
void BH_WeaponVisualDef_Clear() { Definitions().clear(); }

// A far speed of 300 and a hit at 12 give 300 / 10 = 30. Hits at 2 or nearer divide by 1, which
// keeps the divisor above zero.
float BH_WeaponVisual_TracerTravel(float farSpeed, float hitDistance) {
  return farSpeed / (hitDistance > kTracerNearDistance ? hitDistance - kTracerNearDistance : 1.0f);
}

BH_WeaponVisual::BH_WeaponVisual(uint32_t definition, uint32_t holderGuid)
    : m_pxDef(BH_WeaponVisualDef_Get(definition)), m_uHolderGuid(holderGuid) {}

BH_WeaponVisual::~BH_WeaponVisual() { StopSounds(); }

void BH_WeaponVisual::StopSounds() {
  // A negative handle means no sound is held in that slot.
  for (int32_t& handle : m_aiSounds)
    if (handle >= 0) Kovan_SoundEvent_Stop(&handle, 0.0f);
}

// Takes a number from 1 to 3; number 2 becomes slot 1 for the player's character and slot 4 for
// others. Nothing plays without a definition, a sound event or a muzzle marker.
void BH_WeaponVisual::PlaySound(BH_ItemHolder& holder, int32_t number) {
  if (m_pxDef == nullptr) return;
  // Other holders than the local player's character play the second three.
  const int32_t slot = (holder.IsPlayerCharacter() ? number : number + 3) - 1;
  Kovan_SoundEvent* event = Kovan_SoundEvent_Find(m_pxDef->m_auSounds[slot]);
  Kovan_Vector3 position;
  if (event == nullptr || !holder.GetMarker(kBHWeaponMuzzleMarker, &position)) return;
  Kovan_SoundEvent_Play(event, &m_aiSounds[slot], &position, 1.0f, m_uHolderGuid);
}

void BH_WeaponVisual::StartFire(BH_ItemHolder& holder) {
  // Makes the first shot of each run due for a tracer.
  m_iTracerCounter = 0;
  PlaySound(holder, 1);
}

void BH_WeaponVisual::EndFire(BH_ItemHolder& holder, uint32_t fireMode) {
  if (fireMode != kBHFireSingle) PlaySound(holder, 3);
}

// Returns whether a tracer was due on this shot, which can be true even when no beam was spawned.
// Without a definition it does nothing and the counter stays put.
bool BH_WeaponVisual::ShowShot(BH_ItemHolder& holder, const Kovan_Vector3& origin, const Kovan_Vector3& direction,
                               float hitDistance, uint32_t fireMode) {
  if (m_pxDef == nullptr) return false;
  const bool player = holder.IsPlayerCharacter();
  // Starts at the shot's origin because the marker lookup's result is not checked.
  Kovan_Vector3 muzzle = origin;
  holder.GetMarker(m_pxDef->m_bAltMuzzle ? kBHWeaponAltMuzzleMarker : kBHWeaponMuzzleMarker, &muzzle);
  const uint32_t flash = player ? m_pxDef->m_uMuzzleFlash : m_pxDef->m_uMuzzleFlashOther;
  if (flash != 0 && Kovan_PFX_CanSpawn()) {
    Kovan_PFX_SpawnEffectFacing(muzzle, direction, flash, nullptr, player ? kPlayerFlashFlags : kOtherFlashFlags,
                                m_uHolderGuid);
    ++m_iFlashes;
  }
  if (fireMode != kBHFireSingle) PlaySound(holder, 2);
  if (m_pxDef->m_uRecoilShake != 0) {
    // The camera seam can be null, in which case the shake is skipped.
    if (BH_CameraSeam* camera = BH_Seams_Get().m_pxCamera) camera->StartShake(m_pxDef->m_uRecoilShake, m_uHolderGuid);
  }
  const bool due = m_pxDef->m_uTracerSet != 0 && m_iTracerCounter == 0;
  // A negative tile means there is no texture to draw the beam with.
  if (due && m_pxDef->m_xTracer.m_iTile >= 0) {
    const Kovan_Vector3 end{origin.x + direction.x * kTracerReach, origin.y + direction.y * kTracerReach,
                            origin.z + direction.z * kTracerReach};
    if (Kovan_Beam* beam = Kovan_Beam_Spawn(origin, end, m_pxDef->m_xTracer)) {
      beam->m_fTravelScale = BH_WeaponVisual_TracerTravel(m_pxDef->m_fTracerFarSpeed, hitDistance);
    }
  }
  // Advances on every shot, drawn or not: an interval of 4 makes shots 1, 5 and 9 of a run due.
  m_iTracerCounter = (m_iTracerCounter + 1) % m_pxDef->m_iTracerInterval;
  return due;
}
