/*
 * Keeps a level's lights in two groups and picks the strongest ones near a point. Static lights
 * are made from the definitions in the "LITE" chunk and indexed once in a box list; dynamic lights
 * are pool records that callers create and destroy, indexed in a tree brought up to date when it
 * is asked for. A gather runs both groups into one shared result list, so its result lasts until
 * the next gather. It also leaves behind a darkening factor that the ambient getters apply. A
 * level reset has to come between two levels, since the loader refuses a chunk while definitions
 * are held.
 */
#include "engine/render/lighting/Kovan_Light.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "engine/core/containers/Kovan_HandlePool.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/boxtree/Kovan_ClassifiedList.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_Render_LoadLog.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"

namespace {

constexpr float kHeaderDefault = 20.0f;
// Bytes read ahead of the definitions: three ambient floats, three stored floats and one flag
// word, 7 x 4 = 28.
constexpr uint32_t kLiteBodyHead = 28;
// Limits how long the dynamic tree lives on refits alone: built in frame 0 and used every frame,
// it is refitted in frames 1 to 100 and rebuilt in frame 101.
constexpr int32_t kRefitsBeforeRebuild = 100;

struct LightSet {
  float m_afHeader[3] = {kHeaderDefault, kHeaderDefault, kHeaderDefault};
  Kovan_Vector3 m_xAmbient;
  uint32_t m_uAmbientPacked = 0;
  float m_afStored[3] = {};
  bool m_bStoredFlag = false;
  std::vector<Kovan_LightDefinition> m_axDefinitions;
  // Starts true, so replacing the whole set, as a reset or a chunk load does, also forces a
  // rebuild of the dynamic tree.
  bool m_bChanged = true;
  bool m_bStaticsExcluded = false;
  // 1 means no darkening; GatherStatic lowers it towards 0.
  float m_fGlobalFactor = 1.0f;
};

struct LightSystem {
  Kovan_HandlePool<Kovan_Light, kKovanLightBlockCapacity, Kovan_HandleRecordLife::kPerBlock> m_xPool;
  LightSet m_xSet;
  std::vector<Kovan_Light> m_axStatic;
  // Reports indices into m_axStatic, so the two must be rebuilt together and in the same order.
  Kovan_ClassifiedList m_xStaticTree;
  Kovan_LightTree m_xTree;
  uint32_t m_uTreeFrame = 0;
  // Needed beside the frame number: without it, frame 0 would match the initial m_uTreeFrame and
  // an unbuilt tree would pass as current.
  bool m_bTreeFrameValid = false;
  int32_t m_iRefits = 0;
  Kovan_NearestLightList m_xNearest;
};

LightSystem& System() {
  static LightSystem s_xSystem;
  return s_xSystem;
}

uint32_t PackChannel(float value, int32_t shift) {
  const float clamped = std::clamp(value, 0.0f, 1.0f);
  return static_cast<uint32_t>(std::lround(clamped * 255.0f)) << shift;
}

// Red in bits 16 to 23, green in 8 to 15, blue in 0 to 7, the top byte 0: (1, 0.5, 0) gives
// 0x00FF8000.
uint32_t Pack(const Kovan_Vector3& colour) {
  return PackChannel(colour.x, 16) | PackChannel(colour.y, 8) | PackChannel(colour.z, 0);
}

// The box collapsed onto itself where min passed max, so no axis is inverted.
void CollapseEmpty(float& minimum, float& maximum) {
  if (maximum < minimum) minimum = maximum = 0.5f * (minimum + maximum);
}

Kovan_Bounds Intersect(const Kovan_Bounds& a, const Kovan_Bounds& b) {
  Kovan_Bounds box{std::max(a.minX, b.minX), std::min(a.maxX, b.maxX), std::max(a.minY, b.minY),
                   std::min(a.maxY, b.maxY), std::max(a.minZ, b.minZ), std::min(a.maxZ, b.maxZ)};
  CollapseEmpty(box.minX, box.maxX);
  CollapseEmpty(box.minY, box.maxY);
  CollapseEmpty(box.minZ, box.maxZ);
  return box;
}

Kovan_Light StaticLightFrom(const Kovan_LightDefinition& definition) {
  Kovan_Light light;
  light.m_xPosition = definition.m_xPosition;
  light.m_fRadius = definition.m_fRadius;
  light.m_uFlags = kKovanLightOn | kKovanLightScaledByFactor;
  // Definition colours run on a 0..255 scale and are halved: a channel of 255 at intensity 1
  // becomes 0.5, at intensity 2 it becomes 1.
  const float scale = definition.m_fIntensity * (1.0f / 255.0f) * 0.5f;
  light.m_xColour = {definition.m_xColour.x * scale, definition.m_xColour.y * scale,
                     definition.m_xColour.z * scale};
  if ((definition.m_uFlags & kKovanLightDefinitionBoxed) != 0) {
    light.m_uFlags |= kKovanLightBoxed;
    light.m_xBox = definition.m_xBox;
  }
  if ((definition.m_uFlags & kKovanLightDefinitionDarkening) != 0) {
    light.m_uFlags |= kKovanLightDarkening;
    const float strength = definition.m_fDarkeningStrength;
    // Replaces the colour set above: for a darkening light the channels carry its strength, which
    // GatherStatic reads back from x.
    light.m_xColour = {strength, strength, strength};
  }
  return light;
}

// Also serves to empty the static lights when there are no definitions. Pointers to static lights,
// from Kovan_Light_GetStatic or an earlier gather, do not survive this call. Definitions with a
// radius of 0 or less are dropped because Falloff divides by the radius.
void BuildStaticLights() {
  LightSystem& s = System();
  s.m_axStatic.clear();
  s.m_xStaticTree.Free();
  for (const Kovan_LightDefinition& definition : s.m_xSet.m_axDefinitions)
    if ((definition.m_uFlags & kKovanLightDefinitionStatic) != 0 && definition.m_fRadius > 0.0f)
      s.m_axStatic.push_back(StaticLightFrom(definition));
  if (s.m_axStatic.empty()) return;
  std::vector<Kovan_Bounds> boxes;
  boxes.reserve(s.m_axStatic.size());
  for (const Kovan_Light& light : s.m_axStatic) {
    const Kovan_Bounds sphere = light.SphereBox();
    // A boxed light is indexed by the part of its box that its sphere reaches, which gives fewer
    // hits than either alone.
    boxes.push_back((light.m_uFlags & kKovanLightBoxed) != 0 ? Intersect(sphere, light.m_xBox) : sphere);
  }
  s.m_xStaticTree.Build(static_cast<uint32_t>(boxes.size()), boxes.data(), nullptr);
}

void ReadVector(Kovan_Stream& stream, Kovan_Vector3& v) {
  stream.ReadFloat(v.x).ReadFloat(v.y).ReadFloat(v.z);
}

// Moves the stream on by 108 bytes, skipped ones included. The loader's size check counts
// kKovanLightDefinitionBytes per record, so a change to the fields or skips here must keep the two
// in step.
void ReadDefinition(Kovan_Stream& stream, Kovan_LightDefinition& d) {
  ReadVector(stream, d.m_xPosition);
  stream.SkipBytes(12);
  ReadVector(stream, d.m_xColour);
  stream.ReadFloat(d.m_fIntensity).ReadFloat(d.m_fRadius);
  stream.SkipBytes(8);
  stream.ReadFloat(d.m_fDarkeningStrength);
  Kovan_Bounds& b = d.m_xBox;
  // The box is stored as a min and max pair per axis, not as two corner vectors.
  stream.ReadFloat(b.minX).ReadFloat(b.maxX).ReadFloat(b.minY).ReadFloat(b.maxY).ReadFloat(b.minZ).ReadFloat(
      b.maxZ);
  stream.ReadUInt32(d.m_uFlags);
  stream.SkipBytes(24);
}

// Linear from 1 at the centre to 0 at the radius and beyond: radius 10 at distance 4 gives 0.6.
// The radius must be above 0; both gathers see to that before calling.
float Falloff(const Kovan_Light& light, const Kovan_Vector3& point) {
  const float distance = (point - light.m_xPosition).Length();
  return std::max(0.0f, 1.0f - distance / light.m_fRadius);
}

float Brightness(const Kovan_Light& light) {
  return light.m_xColour.x + light.m_xColour.y + light.m_xColour.z;
}

// Keeps the strongest lights seen so far, unsorted. Once the list is full, a newcomer replaces the
// weakest entry and the total moves by the difference: 0.5 replacing 0.2 adds 0.3. On equal weight
// the entry already there stays.
void Insert(Kovan_NearestLightList& list, const Kovan_Light* light, float weight) {
  if (list.m_iCount < kKovanMaxNearestLights) {
    list.m_axEntries[list.m_iCount++] = {light, weight};
    list.m_fTotalWeight += weight;
    return;
  }
  int32_t weakest = 0;
  for (int32_t i = 1; i < list.m_iCount; ++i)
    if (list.m_axEntries[i].m_fWeight < list.m_axEntries[weakest].m_fWeight) weakest = i;
  if (weight <= list.m_axEntries[weakest].m_fWeight) return;
  list.m_fTotalWeight += weight - list.m_axEntries[weakest].m_fWeight;
  list.m_axEntries[weakest] = {light, weight};
}

void GatherDynamic(Kovan_NearestLightList& list, bool staticsExcluded) {
  Kovan_Light_GetTree().QueryBox(list.m_xBox, [&](const Kovan_Light* light) {
    // Switched-off lights are in the tree too, so turning one on or off needs no rebuild.
    if ((light->m_uFlags & kKovanLightOn) == 0) return;
    if (staticsExcluded && (light->m_uFlags & kKovanLightStaticQueriesOnly) != 0) return;
    // The sphere is tested here because TreeBox leaves it out for a boxed light; the radius test
    // also guards the division in Falloff.
    if (light->m_fRadius <= 0.0f || !light->SphereBox().Overlaps(list.m_xBox)) return;
    Insert(list, light, Brightness(*light) * Falloff(*light, list.m_xPoint));
  });
}

// Darkening lights take no place in the list. They lower the global factor instead, and the
// strongest one wins rather than the product: strength 0.8 at falloff 0.5 gives 1 - 0.4 = 0.6, and
// another light giving 0.9 leaves it at 0.6.
void GatherStatic(Kovan_NearestLightList& list) {
  LightSystem& s = System();
  s.m_xSet.m_fGlobalFactor = 1.0f;
  s.m_xStaticTree.Query(list.m_xBox, [&](uint32_t index) {
    const Kovan_Light& light = s.m_axStatic[index];
    if ((light.m_uFlags & kKovanLightBoxed) != 0 && !light.m_xBox.Overlaps(list.m_xBox)) return true;
    const float f = Falloff(light, list.m_xPoint);
    if ((light.m_uFlags & kKovanLightDarkening) != 0) {
      float& factor = s.m_xSet.m_fGlobalFactor;
      factor = std::min(factor, std::max(0.0f, 1.0f - light.m_xColour.x * f));
      return true;
    }
    Insert(list, &light, Brightness(light) * f);
    return true;
  });
}

void ClearDefinitions() {
  LightSet& set = System().m_xSet;
  set.m_axDefinitions.clear();
  set.m_axDefinitions.shrink_to_fit();
}

}  // namespace

Kovan_Bounds Kovan_Light::SphereBox() const {
  const Kovan_Vector3 r{m_fRadius, m_fRadius, m_fRadius};
  return Kovan_Bounds::FromMinMax(m_xPosition - r, m_xPosition + r);
}

// A boxed light gives its whole box, not cut down to the sphere as in BuildStaticLights.
Kovan_Bounds Kovan_Light::TreeBox() const {
  return (m_uFlags & kKovanLightBoxed) != 0 ? m_xBox : SphereBox();
}

void Kovan_Light_SystemInit() {
  LightSystem& s = System();
  s.m_xPool.Restart();
  s.m_axStatic.clear();
  s.m_xStaticTree.Free();
  // The tree points at pool records, so it is emptied whenever the pool is.
  s.m_xTree.Clear();
  s.m_xSet.m_bChanged = true;
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("LITE"), Kovan_ChunkLoader_LITE);
}

void Kovan_Light_LevelReset() {
  LightSystem& s = System();
  ClearDefinitions();
  // Has to come before BuildStaticLights, which then finds no definitions and just frees the
  // static lights and their index.
  s.m_xSet = LightSet{};
  BuildStaticLights();
  Kovan_Render_SetLevelLightColour(0);
  s.m_xPool.Clear();
  s.m_xTree.Clear();
  s.m_bTreeFrameValid = false;
  s.m_iRefits = 0;
}

void Kovan_Light_SystemShutdown() {
  Kovan_Light_LevelReset();
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("LITE"), nullptr);
}

// Position, radius, colour and box are not set here, so the caller must fill them in. Until the
// radius is above 0, gathers pass the light over.
Kovan_Light* Kovan_Light_Create() {
  LightSystem& s = System();
  const int32_t handle = s.m_xPool.Take();
  Kovan_Light* light = s.m_xPool.Find(handle);
  if (light == nullptr) return nullptr;
  light->m_iHandle = handle;
  light->m_uFlags = kKovanLightOn;
  light->m_xShadow = Kovan_ShadowSettings{};
  light->m_afFalloff[0] = light->m_afFalloff[1] = 1.0f;
  light->m_fFadeStart = light->m_fFadeRange = 0.0f;
  light->m_bFadeEnabled = false;
  light->m_fConeInnerCosine = light->m_fConeOuterCosine = 0.0f;
  light->m_iProjectedCube = light->m_iBlurredCube = -1;
  light->m_fCubeBlendDistance = 0.0f;
  s.m_xSet.m_bChanged = true;
  return light;
}

void Kovan_Light_Destroy(Kovan_Light* light) {
  if (light == nullptr) return;
  LightSystem& s = System();
  if (light->m_iHandle != -1) s.m_xPool.Release(light->m_iHandle);
  // Makes the next tree request rebuild, even within the same frame, so a gather does not reach
  // the released record through the old tree.
  s.m_xSet.m_bChanged = true;
}

Kovan_Light* Kovan_Light_Find(int32_t handle) { return System().m_xPool.Find(handle); }

int32_t Kovan_Light_CountPoolBlocks() { return System().m_xPool.CountBlocks(); }

void Kovan_Light_ForEachDynamic(void (*visit)(Kovan_Light& light, void* user), void* user) {
  System().m_xPool.ForEach([visit, user](int32_t, Kovan_Light& light) { visit(light, user); });
}

int32_t Kovan_Light_CountDynamic() { return System().m_xPool.CountTaken(); }

bool Kovan_ChunkLoader_LITE(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  LightSystem& s = System();
  const uint32_t count = header.Word(4);
  // Tests for definitions held, not for an earlier load: a chunk with a count of 0 does not block
  // a later one.
  if (!s.m_xSet.m_axDefinitions.empty()) {
    Kovan_Render_LoadLog("LITE", "refused: the level's lights are loaded already");
    return false;
  }
  // Past the cap the definitions that fit are read and kept, and the load still fails
  // without building the static lights: the level is told, and lights only what it had room for.
  const uint32_t kept = std::min(count, kKovanMaxLightDefinitions);
  const uint64_t needed = kLiteBodyHead + static_cast<uint64_t>(kept) * kKovanLightDefinitionBytes;
  if (static_cast<uint64_t>(Kovan_Resource_GetChunkBytesLeft(fileIndex)) < needed) {
    Kovan_Render_LoadLog("LITE", "refused: %u light definitions of %u bytes each past the chunk's end", count,
                         kKovanLightDefinitionBytes);
    return false;
  }
  Kovan_FileInputStream stream(fileIndex);
  // Filled on the side and moved in at the end, so a stream error leaves the current set as it
  // was.
  LightSet read;
  // These three come from header words 5 to 7 as raw float bits, not from the stream, and so are
  // not part of kLiteBodyHead.
  for (int32_t i = 0; i < 3; ++i)
    read.m_afHeader[i] = std::bit_cast<float>(header.Word(5 + static_cast<size_t>(i)));
  ReadVector(stream, read.m_xAmbient);
  stream.ReadFloat(read.m_afStored[0]).ReadFloat(read.m_afStored[1]).ReadFloat(read.m_afStored[2]);
  uint32_t flag = 0;
  stream.ReadUInt32(flag);
  read.m_bStoredFlag = flag != 0;
  read.m_axDefinitions.resize(kept);
  for (Kovan_LightDefinition& definition : read.m_axDefinitions) ReadDefinition(stream, definition);
  if (stream.IsInError()) return false;
  read.m_uAmbientPacked = Pack(read.m_xAmbient);
  // Carried over because the fresh set would put it back to 1; it belongs to the last static
  // gather, not to the chunk.
  read.m_fGlobalFactor = s.m_xSet.m_fGlobalFactor;
  s.m_xSet = std::move(read);
  if (count > kept) {
    Kovan_Render_LoadLog("LITE", "%u light definitions: the first %u kept, the static lights not built", count,
                         kKovanMaxLightDefinitions);
    return false;
  }
  BuildStaticLights();
  Kovan_Render_SetLevelLightColour(s.m_xSet.m_uAmbientPacked);
  return true;
}

int32_t Kovan_Light_CountDefinitions() {
  return static_cast<int32_t>(System().m_xSet.m_axDefinitions.size());
}
int32_t Kovan_Light_CountStatic() { return static_cast<int32_t>(System().m_axStatic.size()); }

const Kovan_Light* Kovan_Light_GetStatic(int32_t index) {
  const std::vector<Kovan_Light>& lights = System().m_axStatic;
  return index >= 0 && index < static_cast<int32_t>(lights.size()) ? &lights[static_cast<size_t>(index)]
                                                                   : nullptr;
}

uint32_t Kovan_Light_GetAmbientPacked() { return System().m_xSet.m_uAmbientPacked; }

// The ambient getters follow the last static gather: ambient 0.5 with a factor of 0.6 reads 0.3.
// The packed ambient is not scaled.
float Kovan_Light_GetAmbientRed() { return System().m_xSet.m_xAmbient.x * System().m_xSet.m_fGlobalFactor; }
float Kovan_Light_GetAmbientGreen() { return System().m_xSet.m_xAmbient.y * System().m_xSet.m_fGlobalFactor; }
float Kovan_Light_GetAmbientBlue() { return System().m_xSet.m_xAmbient.z * System().m_xSet.m_fGlobalFactor; }
float Kovan_Light_GetGlobalFactor() { return System().m_xSet.m_fGlobalFactor; }

const Kovan_NearestLightList& Kovan_Light_GatherNearest(const Kovan_Bounds& box, const Kovan_Vector3& point,
                                                        bool includeStatic, bool includeDynamic,
                                                        int32_t maximum) {
  LightSystem& s = System();
  Kovan_NearestLightList& list = s.m_xNearest;
  list.m_iCount = 0;
  list.m_fTotalWeight = 0.0f;
  list.m_xBox = box;
  list.m_xPoint = point;
  s.m_xSet.m_bStaticsExcluded = !includeStatic;
  if (includeDynamic) GatherDynamic(list, !includeStatic);
  // When this is skipped the global factor keeps its value from the previous static gather.
  if (includeStatic && !s.m_axStatic.empty()) GatherStatic(list);
  std::stable_sort(
      list.m_axEntries, list.m_axEntries + list.m_iCount,
      [](const Kovan_NearestLight& a, const Kovan_NearestLight& b) { return a.m_fWeight > b.m_fWeight; });
  // Cut after the sort, so the strongest stay; a negative maximum gives an empty list.
  list.m_iCount = std::min(list.m_iCount, std::max(0, maximum));
  return list;
}

// Refreshes on demand. A second request in the same frame returns the tree as it is, so a light
// moved in between is picked up in the next frame, while a created or destroyed one forces a
// rebuild at once.
const Kovan_LightTree& Kovan_Light_GetTree() {
  LightSystem& s = System();
  const uint32_t frame = Kovan_Render_GetFrameStats().m_uFrameCounter;
  const bool unchanged = !s.m_xSet.m_bChanged;
  if (unchanged && s.m_bTreeFrameValid && frame == s.m_uTreeFrame) return s.m_xTree;
  if (unchanged && s.m_iRefits < kRefitsBeforeRebuild) {
    s.m_xTree.Refit();
    ++s.m_iRefits;
  } else {
    std::vector<Kovan_Light*> lights;
    s.m_xPool.ForEach([&lights](int32_t, Kovan_Light& light) { lights.push_back(&light); });
    s.m_xTree.Build(lights.data(), static_cast<int32_t>(lights.size()));
    s.m_xSet.m_bChanged = false;
    s.m_iRefits = 0;
  }
  s.m_uTreeFrame = frame;
  s.m_bTreeFrameValid = true;
  return s.m_xTree;
}
