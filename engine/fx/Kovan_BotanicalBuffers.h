#pragma once
// The foliage's device buffers and the declarations that read them: the one- and
// dual-sided mesh batches (76-byte vertices), the billboard batches (84 bytes), every
// group's imposter quads (76 bytes, four vertices and six indices an instance) and their
// sway offsets (16 bytes a vertex, written by the update while it holds them locked). The
// meshes and billboards are drawn instanced beside a stream of 112-byte instance records.
// Built from the data the system holds after a load and after a device reset, released
// when the device is lost; main thread only.

#include <cstdint>

#include "platform/gfx/Kovan_D3D9Device.h"

struct Kovan_BotanicalMeshVertex {
  float m_afPosition[3];
  float m_afNormal[3];
  float m_afTangent[4];
  float m_afBinormal[4];
  float m_afTexcoord[4];
  uint32_t m_uColour;
};
static_assert(sizeof(Kovan_BotanicalMeshVertex) == 76);

struct Kovan_BotanicalBillboardVertex {
  Kovan_BotanicalMeshVertex m_xMesh;
  float m_afCorner[2];
};
static_assert(sizeof(Kovan_BotanicalBillboardVertex) == 84);

// One drawn instance of one batch: its 3x4 world matrix as rows, its three prelighting
// colours, its tip's spring offset and the batch's fade value.
struct Kovan_BotanicalInstanceData {
  float m_afRows[3][4];
  float m_afColours[3][4];
  float m_afSpring[3];
  float m_fFade;
};
static_assert(sizeof(Kovan_BotanicalInstanceData) == 112);

struct Kovan_BotanicalImposterVertex {
  float m_afPosition[3];
  float m_afUp[3];  // the plant's up axis: its matrix's second column
  float m_afColours[3][4];
  uint8_t m_auCorner[4];  // corner number 0..3 in the first byte
};
static_assert(sizeof(Kovan_BotanicalImposterVertex) == 76);

enum Kovan_BotanicalRecord : int32_t {
  kKovanBotanicalMeshRecord = 0,
  kKovanBotanicalBillboardRecord = 1,
  kKovanBotanicalImposterRecord = 2,
  kKovanBotanicalSwayRecord = 3,
  kKovanBotanicalRecordCount = 4,
};

enum Kovan_BotanicalDeclaration : int32_t {
  kKovanBotanicalMeshDeclaration = 0,
  kKovanBotanicalBillboardDeclaration = 1,
  kKovanBotanicalImposterDeclaration = 2,
  kKovanBotanicalSwayingImposterDeclaration = 3,
  kKovanBotanicalDeclarationCount = 4,
};

struct Kovan_BotanicalBuffer {
  uint32_t m_uVertices = 0;
  uint32_t m_uIndices = 0;
  IDirect3DVertexBuffer9* m_pxVertices = nullptr;
  IDirect3DIndexBuffer9* m_pxIndices = nullptr;
};

// The six indices of the imposter quad whose first vertex is `a` (from its run's base).
void Kovan_Botanical_QuadIndices(uint32_t a, uint32_t (&out)[6]);

// Releases what exists and builds every buffer from the system's sets and groups, with
// the batches' and groups' places in them; nothing without a device. Indices are 16-bit
// unless a mesh batch or one group's quads reach 65,536 vertices: such a record gets
// 32-bit indices rather than cut ones.
void Kovan_Botanical_BuildBuffers();
// Every buffer and declaration released, the groups' places zeroed.
void Kovan_Botanical_ReleaseBuffers();
const Kovan_BotanicalBuffer& Kovan_Botanical_GetBuffer(Kovan_BotanicalRecord record);
IDirect3DVertexDeclaration9* Kovan_Botanical_GetDeclaration(Kovan_BotanicalDeclaration declaration);
// Vertex stride of a record.
UINT Kovan_Botanical_RecordStride(Kovan_BotanicalRecord record);

// The sway offsets, locked without overwriting (null when there is no such buffer); the
// update writes a drawn instance's world offset into its four entries.
uint8_t* Kovan_Botanical_LockSwayOffsets();
void Kovan_Botanical_UnlockSwayOffsets();
uint8_t* Kovan_Botanical_GetLockedSwayOffsets();

// Builds on a reset and releases on a loss from now on.
void Kovan_Botanical_FollowDevice(bool follow);
