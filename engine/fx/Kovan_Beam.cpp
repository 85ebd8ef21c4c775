/*
 * Simulates and draws beams: lines with a width and colour that fade, travel and grow. Spawning
 * takes a record from a fixed pool, Kovan_Beam_Update ages and moves the live ones and drops those
 * whose life has run out, and Kovan_Beam_RenderAll builds their geometry anew for each view. A
 * beam can also be packed into a message for other machines and spawned from such a record. The
 * pool, the id counter and the vertex declaration share one static object; drawing needs
 * Kovan_Beam_Init to have made the declaration.
 */
#include "engine/fx/Kovan_Beam.h"

#include <cmath>
#include <cstring>

#include "engine/fx/Kovan_PFX_Time.h"
#include "engine/fx/Kovan_SFX_Routines.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_TextureTile.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"

namespace {

// Compared with a squared length, so a beam must be at least 0.001 long.
constexpr float kLeastSquaredLength = 1e-6f;
constexpr float kCameraInset = 0.25f;
constexpr int32_t kAdditiveBlend = 5;
constexpr int32_t kDefaultBlend = 1;

// The list points at the records from the start, so that a beam message or a spawn that
// comes before the manager's init finds records to take.
struct List {
  // The pointer array is always a permutation of the records: the first m_iCount entries are live
  // and the rest are free. Records stay in place and only the pointers are swapped, so a beam's
  // address holds for its whole life.
  List() {
    for (int32_t i = 0; i < kKovanBeamCapacity; ++i) m_apxActive[i] = &m_axRecords[i];
  }
  Kovan_Beam m_axRecords[kKovanBeamCapacity];
  Kovan_Beam* m_apxActive[kKovanBeamCapacity] = {};
  int32_t m_iCount = 0;
  uint32_t m_uNextId = 1;
  int32_t m_iTexture = -1;
  IDirect3DVertexDeclaration9* m_pxDeclaration = nullptr;
};

List& TheList() {
  static List list;
  return list;
}

// Sent to the device as raw memory with sizeof(Vertex), 11 floats or 44 bytes, as the stride, so
// the fields must keep the layout that the vertex declaration describes.
struct Vertex {
  float m_afPosition[3];
  float m_afColour[4];
  float m_afTexcoord[4];
};

void Lerp(const float (&zero)[4], const float (&full)[4], float life, float alphaScale, float (&out)[4]) {
  for (int c = 0; c < 4; ++c) out[c] = zero[c] + (full[c] - zero[c]) * life;
  out[3] *= alphaScale;
}

struct Tile {
  float m_afU[2] = {0.0f, 1.0f};
  float m_afV[2] = {0.0f, 1.0f};
};

Tile TileOf(const Kovan_BeamType& type) {
  Tile tile;
  const Kovan_TextureTile* atlas = Kovan_TextureTile_Get(type.m_iTile);
  // Without an atlas entry the beam uses the whole texture, 0 to 1 both ways.
  if (atlas == nullptr) return tile;
  tile.m_afU[0] = atlas->m_fStartU;
  tile.m_afU[1] = atlas->m_fEndU;
  tile.m_afV[0] = atlas->m_fStartV;
  tile.m_afV[1] = atlas->m_fEndV;
  return tile;
}

Vertex MakeVertex(const Kovan_Vector3& p, const float (&colour)[4], float u, float v) {
  return {{p.x, p.y, p.z}, {colour[0], colour[1], colour[2], colour[3]}, {u, v, 0.0f, 0.0f}};
}

void DrawQuad(IDirect3DDevice9* device, const Kovan_Vector3& centre, float half, const Kovan_Vector3& right,
              const Kovan_Vector3& up, const float (&colour)[4], const Tile& tile) {
  // The corners go round the square, as a triangle fan needs; swapping two neighbours would fold
  // it over.
  const Vertex quad[4] = {
      MakeVertex(centre - right * half - up * half, colour, tile.m_afU[0], tile.m_afV[0]),
      MakeVertex(centre + right * half - up * half, colour, tile.m_afU[1], tile.m_afV[0]),
      MakeVertex(centre + right * half + up * half, colour, tile.m_afU[1], tile.m_afV[1]),
      MakeVertex(centre - right * half + up * half, colour, tile.m_afU[0], tile.m_afV[1])};
  device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(Vertex));
}

Kovan_Vector3 Axis(const Kovan_RenderCamera& camera, int column) {
  return {camera.m_afOrientation[0][column], camera.m_afOrientation[1][column],
          camera.m_afOrientation[2][column]};
}

void DrawBeam(IDirect3DDevice9* device, const Kovan_Beam& beam, const Kovan_RenderCamera& camera) {
  const Kovan_BeamType& type = *beam.m_pxType;
  // The width follows life: from 1 at zero to 3 at full, half a life gives 2. The result is used
  // as a half width, so the beam is drawn twice as wide as this.
  const float base = type.m_fWidthZero + (type.m_fWidthFull - type.m_fWidthZero) * beam.m_fLife;
  const float startHalf = beam.m_fStartWidthScale * base, endHalf = beam.m_fEndWidthScale * base;
  float startColour[4], endColour[4];
  Lerp(type.m_afStartZero, type.m_afStartFull, beam.m_fLife, beam.m_fStartAlphaScale, startColour);
  Lerp(type.m_afEndZero, type.m_afEndFull, beam.m_fLife, beam.m_fEndAlphaScale, endColour);
  const Tile tile = TileOf(type);
  const Kovan_Vector3 eye{camera.m_afPosition[0], camera.m_afPosition[1], camera.m_afPosition[2]};
  Kovan_Vector3 start = beam.m_xStart;
  Kovan_Vector3 end = beam.m_xStart + beam.m_xDirection * beam.m_fLength;
  // s is how far along the beam's line the point nearest the eye lies, and d2 is the squared
  // distance from the eye to it. This needs a unit direction. With the start at the origin,
  // direction (0, 0, 1) and eye (3, 4, 10), s is 10 and d2 is 25.
  const float s = Kovan_Dot(beam.m_xDirection, eye - start);
  const float d2 = (eye - (start + beam.m_xDirection * s)).LengthSquared();
  const Kovan_Vector3 forward = Axis(camera, 2);
  // The eye is so close to the beam's line that a flat strip would be seen almost end on, so a
  // camera-facing square is drawn at each end instead. With a half width of 2 this applies while
  // d2 is below 2, about 1.41 units from the line.
  if (startHalf * startHalf * 0.5f > d2) {
    // With the eye between the two ends, one end lies behind the viewer. That end is moved to 0.25
    // in front of the eye: the start when looking along the beam, the end when looking against it.
    if (s > 0.0f && s < beam.m_fLength) {
      if (Kovan_Dot(beam.m_xDirection, forward) > 0.0f)
        start = eye + beam.m_xDirection * kCameraInset;
      else
        end = eye - beam.m_xDirection * kCameraInset;
    }
    DrawQuad(device, start, startHalf, Axis(camera, 0), Axis(camera, 1), startColour, tile);
    DrawQuad(device, end, endHalf, Axis(camera, 0), Axis(camera, 1), endColour, tile);
    return;
  }
  // Perpendicular to both the beam and the line of sight, so the strip turns about its own axis to
  // face the viewer.
  Kovan_Vector3 side = Kovan_Cross(beam.m_xDirection, eye - start);
  side.Normalise();
  const float middle = (tile.m_afV[0] + tile.m_afV[1]) * 0.5f;
  // Three rows of two vertices: one edge, the centre line and the other edge, which make four
  // triangles. The centre row takes the middle of the tile's V range.
  const Vertex strip[6] = {MakeVertex(start + side * startHalf, startColour, tile.m_afU[0], tile.m_afV[0]),
                           MakeVertex(end + side * endHalf, endColour, tile.m_afU[1], tile.m_afV[0]),
                           MakeVertex(start, startColour, tile.m_afU[0], middle),
                           MakeVertex(end, endColour, tile.m_afU[1], middle),
                           MakeVertex(start - side * startHalf, startColour, tile.m_afU[0], tile.m_afV[1]),
                           MakeVertex(end - side * endHalf, endColour, tile.m_afU[1], tile.m_afV[1])};
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 4, strip, sizeof(Vertex));
}

void CreateDeclaration() { Kovan_SFX_MakeColouredTexturedDeclaration(&TheList().m_pxDeclaration); }

}  // namespace

void Kovan_Beam_Init() {
  CreateDeclaration();
  Kovan_Beam_Clear();
}

void Kovan_Beam_Clear() {
  List& list = TheList();
  for (int32_t i = 0; i < kKovanBeamCapacity; ++i) {
    list.m_axRecords[i].m_uId = 0;
    list.m_apxActive[i] = &list.m_axRecords[i];
  }
  list.m_iCount = 0;
  // Ids start at 1 again, so ids kept from before a clear must be dropped, or they would match
  // later beams.
  list.m_uNextId = 1;
}

void Kovan_Beam_Shutdown() {
  Kovan_Beam_Clear();
  Kovan_SFX_ReleaseDeclaration(&TheList().m_pxDeclaration);
}

Kovan_Beam* Kovan_Beam_Spawn(const Kovan_Vector3& start, const Kovan_Vector3& end,
                             const Kovan_BeamType& type) {
  List& list = TheList();
  const Kovan_Vector3 line = end - start;
  if (list.m_iCount == kKovanBeamCapacity || type.m_iTile == -1 || line.LengthSquared() < kLeastSquaredLength)
    return nullptr;
  Kovan_Beam& beam = *list.m_apxActive[list.m_iCount++];
  // The type argument may be this record's own m_xOwnType, as it is when called from SpawnCopy.
  // Resetting the record would wipe it, so it is saved and put back before the type is read again.
  const Kovan_BeamType own = beam.m_xOwnType;
  beam = {};
  beam.m_xOwnType = own;
  // Only the pointer is kept, so the caller's type must outlive the beam. SpawnCopy is for types
  // that do not.
  beam.m_pxType = &type;
  beam.m_xStart = start;
  beam.m_xDirection = line;
  // Normalise makes the direction a unit vector and returns the length it had before.
  beam.m_fLength = beam.m_xDirection.Normalise();
  beam.m_fFadeRate = type.m_fFadeRate;
  beam.m_uId = list.m_uNextId++;
  return &beam;
}

Kovan_Beam* Kovan_Beam_SpawnCopy(const Kovan_Vector3& start, const Kovan_Vector3& end,
                                 const Kovan_BeamType& type) {
  List& list = TheList();
  // Must come before the next line, as a full list has no entry at m_iCount.
  if (list.m_iCount == kKovanBeamCapacity) return nullptr;
  // The record the spawn takes next keeps the type for the beam's life.
  Kovan_Beam& next = *list.m_apxActive[list.m_iCount];
  next.m_xOwnType = type;
  return Kovan_Beam_Spawn(start, end, next.m_xOwnType);
}

int32_t Kovan_Beam_FindIndex(uint32_t id) {
  if (id == 0) return -1;
  const List& list = TheList();
  for (int32_t i = 0; i < list.m_iCount; ++i) {
    if (list.m_apxActive[i]->m_uId == id) return i;
  }
  return -1;
}

Kovan_Beam* Kovan_Beam_Find(uint32_t id) {
  const int32_t index = Kovan_Beam_FindIndex(id);
  return index >= 0 ? TheList().m_apxActive[index] : nullptr;
}

void Kovan_Beam_Remove(uint32_t id) {
  const int32_t index = Kovan_Beam_FindIndex(id);
  if (index < 0) return;
  List& list = TheList();
  // The last live beam fills the gap and the removed record becomes the first free one. Removing B
  // from A B C D leaves A D C live with B behind them. The order changes, so indices found earlier
  // no longer hold.
  --list.m_iCount;
  Kovan_Beam* removed = list.m_apxActive[index];
  list.m_apxActive[index] = list.m_apxActive[list.m_iCount];
  list.m_apxActive[list.m_iCount] = removed;
}

void Kovan_Beam_AddTime(uint32_t id, float seconds) {
  Kovan_Beam* beam = Kovan_Beam_Find(id);
  if (beam == nullptr) return;
  // A negative value means no time is pending. It is raised to 0 first so that the marker is not
  // added in: calls with 0.02 and 0.01 give 0.03.
  if (beam->m_fPendingTime < 0.0f) beam->m_fPendingTime = 0.0f;
  beam->m_fPendingTime += seconds;
}

void Kovan_Beam_SetLine(Kovan_Beam& beam, const Kovan_Vector3& start, const Kovan_Vector3& direction,
                        float length) {
  beam.m_xStart = start;
  // Stored as given: the direction must already have unit length, since the end point is computed
  // as direction times length.
  beam.m_xDirection = direction;
  beam.m_fLength = length;
}

int32_t Kovan_Beam_LiveCount() { return TheList().m_iCount; }

void Kovan_BeamType_ResolveTextures(Kovan_BeamType* types, int32_t count) {
  // Has to run before a type is used, because Spawn refuses a tile index of -1.
  for (int32_t i = 0; i < count; ++i) types[i].m_iTile = Kovan_TextureTile_FindIndex(types[i].m_uTileHash);
}

void Kovan_BeamType_ClearTextures(Kovan_BeamType* types, int32_t count) {
  for (int32_t i = 0; i < count; ++i) types[i].m_iTile = -1;
}

bool Kovan_Beam_SpawnFromRecord(const uint8_t* payload, uint32_t bytes) {
  if (payload == nullptr || bytes != kKovanBeamMessageBytes) return false;
  float ends[6];
  Kovan_BeamType type;
  float fadeOverride = 0.0f;
  // The payload is six floats (24 bytes), then the type, then the fade override, in the order
  // Kovan_Beam_Send writes them. Copying avoids any need for the payload to be aligned.
  std::memcpy(ends, payload, sizeof(ends));
  std::memcpy(&type, payload + sizeof(ends), kKovanBeamTypeBytes);
  std::memcpy(&fadeOverride, payload + sizeof(ends) + kKovanBeamTypeBytes, sizeof(fadeOverride));
  Kovan_Beam* beam = Kovan_Beam_SpawnCopy({ends[0], ends[1], ends[2]}, {ends[3], ends[4], ends[5]}, type);
  if (beam == nullptr) return false;
  // An override of 0 or less keeps the type's own fade rate.
  if (fadeOverride > 0.0f) beam->m_fFadeRate = fadeOverride;
  return true;
}

bool Kovan_Beam_Send(const Kovan_Vector3& start, const Kovan_Vector3& end, const Kovan_BeamType& type,
                     uint32_t sourceGuid, float fadeOverride) {
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgBeam, kKovanBeamMessageBytes, 0, nullptr);
  if (message == nullptr) return false;
  const float ends[6] = {start.x, start.y, start.z, end.x, end.y, end.z};
  std::memcpy(message->m_pPayload, ends, sizeof(ends));
  std::memcpy(message->m_pPayload + sizeof(ends), &type, kKovanBeamTypeBytes);
  std::memcpy(message->m_pPayload + sizeof(ends) + kKovanBeamTypeBytes, &fadeOverride, sizeof(fadeOverride));
  message->m_uDestination = kKovanRouteOtherMachines;
  message->m_uSource = sourceGuid;
  Kovan_Message_Send(message, true, true);
  return true;
}

void Kovan_Beam_Update(float frameTime) {
  List& list = TheList();
  for (int32_t i = 0; i < list.m_iCount;) {
    Kovan_Beam& beam = *list.m_apxActive[i];
    float t = frameTime;
    // Pending time replaces the frame time for one update, after which the beam follows the frame
    // time again. A pending time of exactly 0 holds the beam still for that update.
    if (beam.m_fPendingTime >= 0.0f) {
      t = beam.m_fPendingTime;
      beam.m_fPendingTime = -1.0f;
    }
    beam.m_fLife -= beam.m_fFadeRate * t;
    if (beam.m_fLife <= 0.0f) {
      // Removal moves another live beam to index i, so i is not advanced; otherwise that beam
      // would miss this update.
      Kovan_Beam_Remove(beam.m_uId);
      continue;
    }
    const float travel = beam.m_pxType->m_fTravelSpeed * beam.m_fTravelScale * t;
    beam.m_xStart = beam.m_xStart + beam.m_xDirection * travel;
    // Taking travel off the length keeps the far end in place while the start moves; only growth
    // moves the far end. With length 10, travel 3 and growth 1 the start advances by 3, the length
    // becomes 8 and the end moves from 10 to 11.
    beam.m_fLength += beam.m_pxType->m_fGrowth * beam.m_fTravelScale * t - travel;
    ++i;
  }
}

void Kovan_Beam_AdvanceAll() { Kovan_Beam_Update(Kovan_PFX_GetFrameTimes().m_fDelta); }

void Kovan_Beam_RenderAll() {
  List& list = TheList();
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (list.m_iCount == 0 || !Kovan_Render_IsSwitchOn(kKovanSwitchBeams) || device == nullptr ||
      list.m_pxDeclaration == nullptr)
    return;
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetDepthTest(true);
  // Beams are still hidden by nearer solid surfaces, but do not hide each other or what is drawn
  // later.
  states.SetDepthWrite(false);
  states.SetCullMode(0);
  states.SetBlendMode(kAdditiveBlend);
  device->SetTexture(0, Kovan_PC_GetTexture(list.m_iTexture));
  device->SetVertexDeclaration(list.m_pxDeclaration);
  // Turns off writing to the second render target; the mask is set back to all four channels after
  // drawing.
  device->SetRenderState(D3DRS_COLORWRITEENABLE1, 0);
  {
    const Kovan_SFX_Programs programs(device, Kovan_SFX_VertexProgram::World);
    Kovan_SFX_ForEachView([&](int32_t, const Kovan_RenderCamera& camera) {
      programs.SetView();
      // The geometry depends on the camera, so it is built again for every view rather than shared
      // between them.
      for (int32_t i = 0; i < list.m_iCount; ++i) DrawBeam(device, *list.m_apxActive[i], camera);
    });
  }
  device->SetRenderState(D3DRS_COLORWRITEENABLE1, 0xF);
  states.SetBlendMode(kDefaultBlend);
  states.SetDepthWrite(true);
}
