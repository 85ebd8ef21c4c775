#pragma once
// Type 0x801F: a lever, button or valve with two states. A use request (0x807A with
// {word, user, wanted state}) toggles it and fires the level's on or off event; a single-
// use switch then becomes unusable and tells its client. Level logic switches it on (5,
// 15) or off (10, 16) without events and makes it usable (0x8025) or not (0x8026). Up to
// three volumes (a box and two oriented boxes) say where a user stands; the use code reads
// them from the client object. The client makes a user its machine shows play the use
// move.
//
// Level record: version (1 or 2; 2 written; another leaves the defaults after the base
// record), the BH_ServerObject record, the on and off events (16 bits each), the flags
// (version 1 forces usable), then by flag the box (6 floats and a quaternion) and each
// oriented box (two vectors and a quaternion). The client's announcement (123) is 216
// bytes: the 92-byte record, the box at 92 (min, max) and 116 (quaternion), oriented box A
// at 132, B at 172, and at 212 the 16-bit flags (bits 0 to 2 the volumes present, 3 on, 4
// usable, 5 to 7 the server's bits 5 to 7).

#include <cstdint>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "game/objects/BH_ClientObject.h"
#include "game/objects/BH_ServerObject.h"

inline constexpr uint16_t kBHTypeSwitch = 0x801F;
inline constexpr uint32_t kBHSwitchVersion = 2;
inline constexpr uint32_t kBHSwitchAnnounceBytes = 216;
inline constexpr uint16_t kBHMsgSwitchUsable = 0x8025;
inline constexpr uint16_t kBHMsgSwitchUnusable = 0x8026;
inline constexpr uint16_t kBHMsgSwitchUse = 0x807A;
inline constexpr uint32_t kBHSwitchUseBytes = 12;

// Server flags.
inline constexpr uint32_t kBHSwitchSingleUse = 0x1;
inline constexpr uint32_t kBHSwitchHasBox = 0x2;
inline constexpr uint32_t kBHSwitchHasBoxA = 0x4;
inline constexpr uint32_t kBHSwitchHasBoxB = 0x8;
inline constexpr uint32_t kBHSwitchOn = 0x10;
inline constexpr uint32_t kBHSwitchKeptBits = 0xE0;
inline constexpr uint32_t kBHSwitchUsable = 0x100;

// The client's property keys of its two state animations, and how they play.
inline constexpr uint32_t kBHSwitchOnAnimationKey = 0x6E416D75;
inline constexpr uint32_t kBHSwitchOffAnimationKey = 0x59EC4099;
inline constexpr int32_t kBHSwitchAnimationFlags = 13;
// The move a character found as a switch's user plays.
inline constexpr uint32_t kBHSwitchUseMove = 0xFFB9CF88;

// A volume as the record gives it: the box's two corners or an oriented box's two
// vectors, and a rotation.
struct BH_SwitchVolume {
  Kovan_Vector3 m_axVectors[2];
  Kovan_Quaternion m_xRotation;
};

class BH_Switch : public BH_ServerObject {
 public:
  explicit BH_Switch(uint32_t guid);
  ~BH_Switch() override;

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void SendToMachine(uint32_t playerGuid, bool reliable) override;
  void Update() override;

  void Toggle();
  uint32_t GetSwitchFlags() const { return m_uFlags; }
  bool IsOn() const { return (m_uFlags & kBHSwitchOn) != 0; }
  bool IsUsable() const { return (m_uFlags & kBHSwitchUsable) != 0; }
  uint16_t GetOnEvent() const { return m_uOnEvent; }
  uint16_t GetOffEvent() const { return m_uOffEvent; }
  // The whole announcement: the 92-byte record and the switch's part.
  void FillAnnouncement(uint8_t (&record)[kBHSwitchAnnounceBytes]) const;

 private:
  void SetState(bool on);
  void TellClient(uint16_t id, const uint8_t* payload, uint32_t length);

  uint16_t m_uOnEvent = 0xFFFF;
  uint16_t m_uOffEvent = 0xFFFF;
  uint32_t m_uFlags = kBHSwitchUsable;
  BH_SwitchVolume m_axVolumes[3];
  bool m_bAnnounced = false;
};

class BH_SwitchClient : public BH_ClientObject {
 public:
  BH_SwitchClient();
  ~BH_SwitchClient() override;

  bool HandleMessage(Kovan_Message* message) override;
  // The switch-on and switch-off animations, after the client object's attributes.
  void ApplyProperties(const Kovan_PropertySet& properties) override;
  bool IsOn() const { return (m_uClientFlags & 0x1) != 0; }
  bool IsUsable() const { return (m_uClientFlags & 0x2) != 0; }
  // The server's replicated bits 5 to 7, as bits 0 to 2.
  uint32_t GetKeptBits() const { return (m_uClientFlags >> 2) & 0x7; }
  bool HasVolume(int32_t index) const { return m_abVolumes[index]; }
  const BH_SwitchVolume& GetVolume(int32_t index) const { return m_axVolumes[index]; }
  int32_t GetToggleCount() const { return m_iToggles; }

 private:
  void ApplyAnnouncement(const uint8_t* record);
  // Plays the transition's animation once (at its end straight away when `jump`, as for
  // a switch nobody is seen using), then shows the other state.
  void Toggle(bool jump);
  // Asks the user's character, when this machine shows it, to play the use move (161 from
  // this switch); its answer, or true when the character is not here.
  bool StartUseMove(uint32_t user) const;

  uint32_t m_uClientFlags = 0;
  uint32_t m_uOnAnimation = 0;
  uint32_t m_uOffAnimation = 0;
  bool m_abVolumes[3] = {false, false, false};
  BH_SwitchVolume m_axVolumes[3];
  int32_t m_iToggles = 0;
};

BH_Switch* BH_Switch_Find(uint32_t guid);
BH_SwitchClient* BH_SwitchClient_Find(uint32_t guid);
void BH_Switch_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
// The client of a 216-byte announcement from a switch; null otherwise.
Kovan_Entity* BH_SwitchClient_Create(Kovan_Message* message);
