#pragma once
// Effect groups: named recipes that scatter several things around a point at once (the
// fragments of a breaking object). Each entry gives a value the game's spawn hook
// receives (a template id or name hash), an offset and a count of copies; the engine
// works out every copy's position and velocity. A model group spawns one model entity
// instead. Groups come from "FRAG" chunks, the first definition of an id winning, and
// live until the engine reset. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

class Kovan_Stream;

enum : uint32_t {
  kKovanFXGroupEntryFixedOffset = 1u << 0,
  kKovanFXGroupEntryFlagged = 1u << 1,  // skipped when spawning, answered by FindFlagged
};

struct Kovan_FXGroupEntry {
  uint32_t m_uValue = 0;
  Kovan_Vector3 m_xOffset;
  uint32_t m_uFlags = 0;
  int32_t m_iCount = 1;
};

struct Kovan_FXGroup {
  uint32_t m_uId = 0;
  std::vector<Kovan_FXGroupEntry> m_axEntries;
  bool m_bModel = false;
};

// A spawn box in the group's local space.
struct Kovan_FXGroupBox {
  float m_fMinX, m_fMaxX, m_fMinY, m_fMaxY, m_fMinZ, m_fMaxZ;
};

// What the game does with each copy and with a model group; null entries do nothing.
struct Kovan_FXGroup_SpawnLink {
  void (*spawnEntry)(uint32_t value, const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                     const Kovan_Vector3& velocity) = nullptr;
  void (*spawnModel)(uint32_t groupId, const Kovan_Vector3& position, const Kovan_Matrix33& orientation) = nullptr;
};
void Kovan_FXGroup_SetSpawnLink(const Kovan_FXGroup_SpawnLink& link);

// What the game's table of world objects says of an entity: the group its resource names,
// the box (in the entity's own space) its copies scatter in, and where the entity stands.
struct Kovan_FXGroup_EntityResource {
  uint32_t m_uGroupId = 0;
  bool m_bHasBox = false;  // without one, unfixed offsets take the loose range
  Kovan_FXGroupBox m_xBox{};
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
};
// False for an entity the table does not know. The game installs it with its hooks.
using Kovan_FXGroup_EntityResourceLookup = bool (*)(uint32_t guid, Kovan_FXGroup_EntityResource* out);
void Kovan_FXGroup_SetEntityResourceLookup(Kovan_FXGroup_EntityResourceLookup lookup);
bool Kovan_FXGroup_HasEntityResourceLookup();

void Kovan_FXGroup_Init();
// Frees every group (engine reset and shutdown).
void Kovan_FXGroup_Reset();
void Kovan_FXGroup_Shutdown();

// The group of the id, made empty when new (`created` tells which).
Kovan_FXGroup& Kovan_FXGroup_Register(uint32_t id, bool* created);
Kovan_FXGroup* Kovan_FXGroup_Find(uint32_t id);
int32_t Kovan_FXGroup_Count();
// The value of the group's first flagged entry; 0 when the group is missing or has none.
uint32_t Kovan_FXGroup_FindFlagged(uint32_t id);
// Spawns the group at the point; nothing when it is missing. Without a box, unfixed
// offsets fall in [-0.2, 0.2) per axis. With a direction, each velocity is the direction
// plus speed times a random unit vector; without, the offset's direction jittered, times
// twice the speed, turned by the orientation. Draws from the global generator. Answers
// the copies handed to the game (a model group's one model among them), 0 when missing.
int32_t Kovan_FXGroup_Spawn(uint32_t id, const Kovan_Vector3& point, const Kovan_Matrix33& orientation,
                            const Kovan_FXGroupBox* box, const Kovan_Vector3* direction, float speed);
// Spawns the group of the entity's resource within its box, at the entity's position and
// orientation. 0 (nothing spawned) without a lookup, for an entity it does not know or
// whose resource names no group.
int32_t Kovan_FXGroup_SpawnForEntity(uint32_t guid, const Kovan_Vector3* direction, float speed);

// The "FRAG" body after its 16-byte header; `headerFlags` is the header's fourth word
// (bit 0: a model group). A known id leaves the group as it was. False (logged) when the
// entries run past the body.
bool Kovan_Frag_Read(Kovan_Stream& stream, size_t bodySize, uint32_t headerFlags);
bool Kovan_Frag_Load(const Kovan_ChunkHeader& header, int32_t fileIndex);
