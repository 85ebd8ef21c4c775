#pragma once
// BH_ThrownExplosiveMP: the thrown explosive of a networked match. Its throw goes over the
// network from the machine where its holder is local: entering 5 always takes one (the
// infinite-ammunition cheat is a single player's), and only the local holder asks for the
// object in hand, from its camera; the others wait for that (at most 10 s) before the use
// goes on. The release, local only, sends the spawn request (0x8075, the identity
// orientation, along the camera's forward axis lifted about its horizontal perpendicular)
// and then, reliably, the holder's throw line (0x80CC, a 4-byte line number). Only the
// local player's character throws: no aim is taken for any other holder.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "game/items/BH_ThrownExplosive.h"

inline constexpr uint16_t kBHMsgSpeechRequest = 0x80CC;
inline constexpr uint32_t kBHSpeechRequestBytes = 4;

class BH_ThrownExplosiveMP : public BH_ThrownExplosive {
 public:
  BH_ThrownExplosiveMP(BH_ItemGroup* group, uint32_t key, uint32_t definition, const char* name);

  // The local player's aim in a match: the camera's forward axis lifted about its
  // horizontal perpendicular.
  static Kovan_Vector3 PlayerAim(const Kovan_Matrix33& camera);
  // The camera position of the last in-hand request.
  const Kovan_Vector3& GetThrowOrigin() const { return m_xThrowOrigin; }

 protected:
  void OnStateChanged(uint32_t from, uint32_t to) override;
  bool CanUse(uint32_t action, uint32_t argument) const override;
  void BeginThrow(BH_ItemHolder& holder) override;
  void Release(BH_ItemHolder& holder) const override;

 private:
  Kovan_Vector3 m_xThrowOrigin;
  bool m_bCounted = false;
};
