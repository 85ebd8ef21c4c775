#pragma once
// Coronas: camera-facing glow sprites at points (lamp halos, muzzle glows). They live in
// one pool addressed by integer handles (-1 none) that grows by blocks of 16; entity
// code, model attachments, composite effects and the level's placed coronas create
// them, move them every frame through the setters and release them. Every setter does
// nothing for -1 or a handle that is not allocated, so handles that outlive a reset
// are harmless. Main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"

inline constexpr int32_t kKovanNoCorona = -1;
inline constexpr uint32_t kKovanCoronaHidden = 0x1;
inline constexpr uint32_t kKovanCoronaOnlyWhenMoved = 0x2;
inline constexpr uint32_t kKovanCoronaMoved = 0x4;
inline constexpr uint32_t kKovanCoronaDirectional = 0x8;
inline constexpr uint32_t kKovanCoronaNoDistanceCull = 0x20;
inline constexpr uint32_t kKovanCoronaNoNearFade = 0x40;
inline constexpr uint32_t kKovanCoronaCellTest = 0x80;

struct Kovan_Corona {
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xDirection;
  uint32_t m_uFlags = 0;
  float m_fSize = 0.0f;
  int32_t m_iTexture = 0;
  float m_afColour[3] = {};
  float m_fDepthPull = 0.0f;
  int32_t m_iCell = 0;
};

// -1 when no block can be added; the record is zeroed.
int32_t Kovan_CoronaPool_Create();
// A new corona with the source's position, direction, flags, size, texture, colour and pull.
int32_t Kovan_CoronaPool_CreateCopy(int32_t source);
void Kovan_CoronaPool_Release(int32_t& handle);
// Engine reset: every corona released, the blocks kept.
void Kovan_CoronaPool_Clear();
void Kovan_CoronaPool_Destroy();
// The record of a live handle, or null.
Kovan_Corona* Kovan_CoronaPool_Find(int32_t handle);
int32_t Kovan_CoronaPool_LiveCount();
// Every live corona in pool order.
template <typename Visit>
void Kovan_CoronaPool_ForEach(Visit visit);

void Kovan_Corona_SetPosition(int32_t handle, const Kovan_Vector3& position);
void Kovan_Corona_SetDirection(int32_t handle, const Kovan_Vector3& direction);
bool Kovan_Corona_GetSize(int32_t handle, float* size);
void Kovan_Corona_SetOnlyWhenMoved(int32_t handle, bool on);
void Kovan_Corona_SetSize(int32_t handle, float size);
void Kovan_Corona_SetTexture(int32_t handle, int32_t texture);
void Kovan_Corona_SetColour(int32_t handle, float red, float green, float blue);
void Kovan_Corona_SetDirectional(int32_t handle, bool on);
void Kovan_Corona_SetNoDistanceCull(int32_t handle, bool on);
void Kovan_Corona_SetNoNearFade(int32_t handle, bool on);
void Kovan_Corona_SetCellTest(int32_t handle, bool on);
void Kovan_Corona_SetDepthPull(int32_t handle, float pull);

// ---- the pool's storage, for the iteration above
struct Kovan_CoronaSlot {
  Kovan_Corona m_xCorona;
  bool m_bLive = false;
};
std::vector<Kovan_CoronaSlot>& Kovan_CoronaPool_Slots();

template <typename Visit>
void Kovan_CoronaPool_ForEach(Visit visit) {
  for (Kovan_CoronaSlot& slot : Kovan_CoronaPool_Slots()) {
    if (slot.m_bLive) visit(slot.m_xCorona);
  }
}
