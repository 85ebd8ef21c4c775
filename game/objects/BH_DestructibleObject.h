#pragma once
// Type 0x8018: a prop that reacts to damage in two stages. A hit of at least the skin
// threshold swaps it, once, to the damaged form of the side that was hit (shape, model,
// model word and animation, one set per face "+X", "+Y", "+Z", "-X", "-Y", "-Z"); a hit
// of at least the dynamic threshold turns a static prop into a dynamic body. A negative
// threshold never applies. Its client is a physics object client with the type's id.
//
// Level record: version (3 written; 0 to 3 read, a later one reads nothing more), the
// BH_PhysicsObject record, then by version the begins-static byte, the skin threshold,
// the dynamic threshold and the six damaged forms (see Read).

#include <cstdint>

#include "game/objects/BH_PhysicsObject.h"

inline constexpr uint16_t kBHTypeDestructible = 0x8018;
inline constexpr uint32_t kBHDestructibleVersion = 3;
inline constexpr int32_t kBHDestructibleFaces = 6;

struct BH_DamagedForm {
  uint32_t m_uShape = 0;
  uint32_t m_uModel = 0;
  uint32_t m_uModelWord = 0;
  uint32_t m_uAnimation = 0;
};

class BH_DestructibleObject : public BH_PhysicsObject {
 public:
  explicit BH_DestructibleObject(uint32_t guid);
  ~BH_DestructibleObject() override;

  void ApplyDamage(const BH_DamageRecord& request, bool forceKill) override;
  void ApplyProperties(const Kovan_PropertySet& properties) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void Update() override;

  // The face (0 "+X", 1 "+Y", 2 "+Z", 3 "-X", 4 "-Y", 5 "-Z") whose form a hit with this
  // surface vector (in the world) shows, in the body's frame.
  int32_t FaceHitFrom(const Kovan_Vector3& surface) const;

  float GetSkinThreshold() const { return m_fSkinThreshold; }
  float GetDynamicThreshold() const { return m_fDynamicThreshold; }
  bool BeginsStatic() const { return m_bBeginsStatic; }
  bool IsDamaged() const { return m_bDamaged; }
  const BH_DamagedForm& GetForm(int32_t face) const { return m_axForms[face]; }

 private:
  void ApplyDamagedForm(int32_t face);
  void ReadThresholdsAndForms(Kovan_Stream& stream, uint32_t version);
  void ReadForms(Kovan_Stream& stream);

  float m_fSkinThreshold = 5.0f;
  float m_fDynamicThreshold = 20.0f;
  bool m_bBeginsStatic = false;
  bool m_bDamaged = false;
  BH_DamagedForm m_axForms[kBHDestructibleFaces];
};

class BH_DestructibleObjectClient : public BH_PhysicsObjectClient {
 public:
  BH_DestructibleObjectClient();
  ~BH_DestructibleObjectClient() override;
};

BH_DestructibleObject* BH_DestructibleObject_Find(uint32_t guid);
void BH_DestructibleObject_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
// The client of a 92-byte message 122 from a 0x8018 source; null otherwise.
Kovan_Entity* BH_DestructibleObjectClient_Create(Kovan_Message* message);
