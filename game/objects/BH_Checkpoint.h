#pragma once
// BH_Checkpoint (0x8023): where the player's character is put back. Triggered by level
// logic (message 5) it becomes the checkpoint of the local player's living character
// and the game saves a checkpoint; a dead character's trigger saves nothing, and with no
// character the save runs without naming one. While saves are suppressed a trigger does
// nothing. The checkpoint each character passed is what the game flow restores to.
//
// Level record (written at version 1): version (0 to 2), the server entity record unless
// the version is 0, then below version 2 the position (3 floats) and the orientation
// (quaternion, 4 floats).

#include <cstdint>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/entity/Kovan_ServerEntity.h"

inline constexpr uint16_t kBHTypeCheckpoint = 0x8023;

class BH_Checkpoint : public Kovan_ServerEntity {
 public:
  explicit BH_Checkpoint(uint32_t guid);
  ~BH_Checkpoint() override;

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsNetworked() const override { return false; }
  bool SavesMemoryRecord() const override { return false; }

  const Kovan_Vector3& GetPosition() const { return m_xPosition; }
  const Kovan_Quaternion& GetOrientation() const { return m_xOrientation; }

 private:
  void Reached();

  Kovan_Vector3 m_xPosition;
  Kovan_Quaternion m_xOrientation;
};

void BH_Checkpoint_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
BH_Checkpoint* BH_Checkpoint_Find(uint32_t guid);

// The checkpoint the character passed last (999 none); the game flow's checkpoint source.
uint32_t BH_Checkpoint_OfCharacter(uint32_t character);
// The checkpoint being saved or saved last (999 none), read by the checkpoint save.
uint32_t BH_Checkpoint_GetCurrent();
bool BH_Checkpoint_IsSaving();
void BH_Checkpoint_SetSuppressed(bool suppressed);
// Forgets the characters' checkpoints and the current one (a new level).
void BH_Checkpoint_Reset();
// Whom a trigger asks for the local player's character and which save it runs; null
// entries keep the game's own (BH_Game_GetLocalPlayerCharacterId, BH_Snapshot_SaveCheckpoint).
void BH_Checkpoint_SetServices(uint32_t (*localCharacter)(), bool (*save)());
