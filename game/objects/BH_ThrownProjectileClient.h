#pragma once
// What each machine shows of a thrown object: BH_ThrownProjectileClient (type 0x8022)
// and BH_GrenadeClient (0x8043), both made from the 108-byte announcement of message 122.
// The client takes its template from the record's property set hash and its scale from
// the strength (at 100), shows the template's model playing its loop animation, and
// keeps the template's trail effect at the trail marker while it flies. The stuck byte
// (104) and the second flag (105) follow the record; damage notifications are taken and
// dropped, as a thrown object shows no hits. When the object sticks or goes off (its
// server object deleted) the client runs its effect: the grenade's starts its template's
// camera shake and ends the trail.

#include <cstdint>
#include <vector>

#include "game/objects/BH_OwnedClientObject.h"
#include "game/objects/BH_ThrownObjectTemplate.h"

inline constexpr uint32_t kBHThrownClientStrengthOffset = 100;
inline constexpr uint32_t kBHThrownClientStuckOffset = 104;
inline constexpr uint32_t kBHThrownClientSecondOffset = 105;

class BH_ThrownProjectileClient : public BH_OwnedClientObject {
 public:
  // The template and strength of the 108-byte announcement (null record: none).
  explicit BH_ThrownProjectileClient(const uint8_t* record);
  ~BH_ThrownProjectileClient() override;

  bool HandleMessage(Kovan_Message* message) override;
  // The trail, then the client object's update.
  void FrameUpdate() override;
  // What the object shows when it sticks or goes off; the plain projectile shows nothing
  // but ends its trail.
  virtual void PlayThrownEffect();

  const BH_ThrownObjectTemplate* GetTemplate() const { return m_pxTemplate; }
  float GetStrength() const { return m_fStrength; }
  bool IsStuck() const { return m_bStuck; }
  bool GetSecondFlag() const { return m_bSecondFlag; }
  // The trail effect's handle, 0 while none runs.
  uint32_t GetTrailEffect() const { return m_uTrail; }

 protected:
  void StopTrail();

 private:
  void UpdateTrail();
  void ApplyFlags(const uint8_t* record);
  void ShowTemplateModel();

  const BH_ThrownObjectTemplate* m_pxTemplate = nullptr;
  float m_fStrength = 1.0f;
  uint32_t m_uTrail = 0;
  bool m_bStuck = false;
  bool m_bSecondFlag = false;
  bool m_bTrailReported = false;
};

class BH_GrenadeClient : public BH_ThrownProjectileClient {
 public:
  explicit BH_GrenadeClient(const uint8_t* record);
  ~BH_GrenadeClient() override;

  // The template's camera shake at the grenade, and the trail ends.
  void PlayThrownEffect() override;
};

BH_ThrownProjectileClient* BH_ThrownProjectileClient_Find(uint32_t guid);
BH_GrenadeClient* BH_GrenadeClient_Find(uint32_t guid);
// The live grenades' clients, in table order.
std::vector<BH_GrenadeClient*> BH_GrenadeClient_All();
// The client of a 108-byte 122 from a projectile (0x8022) or a grenade (0x8043); null
// otherwise. A grenade still in its thrower's hand tells the thrower's human client that
// it holds it, and the local player's own is hidden until it is thrown (while neither
// stuck nor in one of the two throw moves), so that the player does not see it in hand.
Kovan_Entity* BH_ThrownObjectClient_Create(Kovan_Message* message);
