#pragma once
// Spawn points (type 41): a place, a position and an orientation, that the game picks by
// the boolean keys of its property set. The server entity sits in the spawn point table
// and never updates; the client copy, made from the same level record, sits in the
// client spawn point list and knows the property set too.
//
// Record (written version 2): version; the server record (version above 0); the position
// and the orientation (version 2 and below); an enabled word (version 1 and below).
// The client reads the same bytes but only peeks the server record.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/entity/Kovan_ClientEntity.h"
#include "engine/world/types/Kovan_StartableEntity.h"

inline constexpr uint16_t kKovanTypeSpawnPoint = 41;
inline constexpr uint32_t kKovanSpawnPointVersion = 2;

// The place a spawn point record gives; the defaults stay where the record has none.
struct Kovan_SpawnPlace {
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;  // the identity
};

class Kovan_SpawnPointEntity : public Kovan_WithoutMemoryRecord<Kovan_ServerEntity> {
 public:
  explicit Kovan_SpawnPointEntity(uint32_t guid);
  ~Kovan_SpawnPointEntity() override;

  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsSaveable() const override { return true; }

  const Kovan_SpawnPlace& GetPlace() const { return m_xPlace; }

 private:
  Kovan_SpawnPlace m_xPlace;
};

class Kovan_SpawnPointClientEntity : public Kovan_ClientEntity {
 public:
  explicit Kovan_SpawnPointClientEntity(uint32_t guid);
  ~Kovan_SpawnPointClientEntity() override;

  void Read(Kovan_Stream& stream) override;

  const Kovan_SpawnPlace& GetPlace() const { return m_xPlace; }

 private:
  Kovan_SpawnPlace m_xPlace;
};

void Kovan_SpawnPointEntity_Create(uint32_t guid, Kovan_Stream& record);
void Kovan_SpawnPointClientEntity_Create(uint32_t guid, Kovan_Stream& record);
Kovan_SpawnPointEntity* Kovan_SpawnPoint_Find(uint32_t guid);
int32_t Kovan_SpawnPoint_Count();
Kovan_SpawnPointClientEntity* Kovan_SpawnPointClient_Find(uint32_t guid);
