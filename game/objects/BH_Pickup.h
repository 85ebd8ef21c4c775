#pragma once
// A pickup (game type 0x8044): an item lying in the world on a dynamic body, named by an
// item hash whose definition comes from the property database. It may respawn at its
// rest transform some time after being taken and may have a lifetime. Its client object
// (BH_PickupClient) is made from the announcement, message 123 (108 bytes: the 92-byte
// record, byte 92 zero, byte 93 permanent, the item hash at 96); updates are message 122
// (96 bytes: the record, byte 92 taken).
//
// Level record: version (0 or 1; 1 written), the BH_ServerObject record, item hash,
// respawn delay, amount, value A, flags (bit 0 respawns), version 1: the keep byte.

#include <cstdint>

#include "game/objects/BH_ClientObject.h"
#include "game/objects/BH_ServerObject.h"

inline constexpr uint32_t kBHPickupRespawns = 0x1;
// Set on a pickup a character dropped.
inline constexpr uint32_t kBHPickupDropped = 0x2;
inline constexpr uint32_t kBHPickupTaken = 0x4;
inline constexpr uint32_t kBHPickupAnnounceBytes = 108;
inline constexpr uint32_t kBHPickupUpdateBytes = 96;
inline constexpr uint32_t kBHPickupCategory = 0xDD8C4577;
inline constexpr uint32_t kBHWeaponCategory = 0xFE9347E4;
inline constexpr uint32_t kBHMsgAnnounce = 123;

inline constexpr int32_t kBHPickupDefinitionWeapon = 0;
inline constexpr int32_t kBHPickupDefinitionAmmunition = 2;

// What the item is, from its set in the pickup category.
struct BH_PickupDefinition {
  int32_t m_iKind = 0;  // 0 weapon (the item value its id), 2 ammunition (the value its kind)
  uint32_t m_uItemValue = 0;
  float m_fRadius = 0.0f;
  // Reach is tested against squared distances.
  float m_fRadiusSquared = 0.0f;
  uint8_t m_uListByte = 0;
  uint32_t m_uModel = 0;  // 0: none
  // The weapon's most ammunition, for weapon pickups; -1 without a limit.
  int32_t m_iMaximum = -1;
  // The kind's hash, by which characters tell weapons from ammunition; 0 for a kind
  // without one.
  uint32_t KindHash() const;
};
// False when the set or its kind key is missing.
bool BH_PickupDefinition_Make(uint32_t itemHash, BH_PickupDefinition* out);

class BH_Pickup : public BH_ServerObject {
 public:
  explicit BH_Pickup(uint32_t guid);
  ~BH_Pickup() override;

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void FrameUpdate() override;
  void SendToMachine(uint32_t playerGuid, bool reliable) override;
  void Update() override;

  // The player takes it: deleted, or hidden until it respawns.
  void Take();
  void StoreRestTransform();
  void Step(float seconds);
  // Names the item it holds, with its definition and model, as its record would.
  void SetItem(uint32_t itemHash);
  // What a character's drop request leaves: marked dropped, holding its amount.
  void MarkDropped(int32_t amount);

  uint32_t GetItemHash() const { return m_uItemHash; }
  int32_t GetAmount() const { return m_iAmount; }
  uint32_t GetPickupFlags() const { return m_uPickupFlags; }
  float GetLifetime() const { return m_fLifetime; }
  void SetLifetime(float seconds) { m_fLifetime = seconds; }
  bool HasDefinition() const { return m_bHasDefinition; }
  // Null when the item has no definition.
  const BH_PickupDefinition* GetDefinition() const { return m_bHasDefinition ? &m_xDefinition : nullptr; }
  bool IsTaken() const { return (m_uPickupFlags & kBHPickupTaken) != 0; }
  // The keep byte of version-1 records: the pickup switch leaves such pickups alone.
  bool IsKept() const { return m_uKeep != 0; }

 private:
  void RefuseBulletsAndBlasts();
  void ApplyDefinition();
  void Respawn();
  void ComeToRest();
  void FillAnnouncement(uint8_t* extra) const;

  uint32_t m_uItemHash = 0;
  float m_fRespawnDelay = 0.0f;
  int32_t m_iValueA = 0;
  int32_t m_iAmount = 1;
  uint32_t m_uPickupFlags = 0;
  float m_fTakenTime = 0.0f;
  Kovan_Vector3 m_xRestPosition;
  Kovan_Matrix33 m_xRestOrientation;
  float m_fLifetime = -1.0f;
  uint8_t m_uKeep = 0;
  bool m_bHasDefinition = false;
  bool m_bAnnounced = false;
  BH_PickupDefinition m_xDefinition;
};

// In a multiplayer game a permanent pickup turns about the vertical axis at
// "BH.Pickups.SpinSpeed" radians a second and bobs by "BH.Pickups.BobHeight" below its
// place, 0.15 under where it lies.
class BH_PickupClient : public BH_ClientObject {
 public:
  BH_PickupClient();
  ~BH_PickupClient() override;

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  // The display of `seconds` more at the game time `time`: the glow pulses on every
  // pickup; what a multiplayer game shows of a permanent one spins about its model's
  // "spin" marker and bobs.
  void StepDisplay(float seconds, float time);

  uint32_t GetItemHash() const { return m_uItemHash; }
  bool IsTaken() const { return m_bTaken; }
  bool IsPermanent() const { return m_bPermanent; }
  float GetSpinAngle() const { return m_fSpinAngle; }
  // The glow its model is given, 0..10.
  float GetGlow() const { return m_fGlow; }
  const Kovan_Vector3& GetDisplayOffset() const { return m_xDisplayOffset; }
  const Kovan_Vector3& GetPivot() const { return m_xPivot; }

 private:
  void StepSpin(float seconds);
  void SeekPivot();
  bool m_bGlowReported = false;
  uint32_t m_uItemHash = 0;
  bool m_bTaken = false;
  bool m_bPermanent = false;
  Kovan_Vector3 m_xRestPosition;
  Kovan_Matrix33 m_xRestOrientation;
  float m_fSpinAngle = 0.0f;
  float m_fBobAngle = 0.0f;
  float m_fGlow = 0.0f;
  // The point the pickup turns about (its model's "spin" marker, else where it rests) and
  // the turned offset from there to the model's origin.
  bool m_bPivotSought = false;
  Kovan_Vector3 m_xPivot;
  Kovan_Vector3 m_xDisplayOffset;
};

// The pickup glow's pulse at the game time `time`: a burst of one sine period (peaking at
// 4, dark below zero) each 2 pi / 6.6 seconds, then dark for the rest of the cycle;
// item 0xCDCA69D5 glows at a fifth of the strength. Clamped to 0..10.
float BH_Pickup_GlowAt(float time, uint32_t itemHash);
// The orientation turned back by its pitch (from the third element of its second row) and
// its roll (from that row's first two), so that its second axis stands upright.
Kovan_Matrix33 BH_Pickup_Levelled(const Kovan_Matrix33& orientation);

// The display's console variables (floats, 0..100): spin speed 2, bob height 0 and bob
// speed 0, which nothing reads (the bob goes with the frame time alone).
void BH_Pickups_RegisterVariables();
float BH_Pickups_GetSpinSpeed();

BH_Pickup* BH_Pickup_Find(uint32_t guid);
BH_PickupClient* BH_PickupClient_Find(uint32_t guid);
// Every live pickup in table order.
void BH_Pickup_ForEach(void (*visit)(BH_Pickup& pickup));
// Every pickup this machine shows, in table order.
void BH_PickupClient_ForEach(void (*visit)(BH_PickupClient& pickup));
void BH_Pickup_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
// A pickup made in play, such as the weapon a character drops: it lies 1.4 above the
// given point (y grows downwards; from a standing character's place, about where its
// hands are; a drop request made crouching or lying gives a point lower down), moving at
// `velocity`, and it respawns there when taken. Null for item 0. Characters give -1 for
// the lifetime, so their drops stay.
BH_Pickup* BH_SpawnPickup(uint32_t guid, const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                          const Kovan_Vector3& velocity, uint32_t itemHash, float lifetime);
// The pickup a character's 44-byte drop request asks for (0 the point, 24 the hand's
// angles x, y, z in radians, 36 the item, 40 the amount), under a new run-time guid,
// marked dropped. Null for a shorter payload or item 0.
BH_Pickup* BH_SpawnDroppedPickup(const uint8_t* payload, uint32_t length);
Kovan_Entity* BH_PickupClient_Create(Kovan_Message* message);
