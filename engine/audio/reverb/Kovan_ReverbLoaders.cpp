// The reverb chunks: presets (RVBP) and the value per environment module (MRVB).

#include <vector>

#include "engine/audio/reverb/Kovan_Reverb.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"

namespace {

// Size of the buffer on the stack that receives a preset's name.
constexpr size_t kNameBuffer = 512;
// A preset's record after its name.
constexpr size_t kPresetBytes = 44;
// Bounds the count read from a chunk: 4 bytes for the shortest padded name plus the record make
// 48, so 10 presets need at least 480 bytes.
constexpr int64_t kSmallestPreset = 4 + kPresetBytes;

// In values, -1 marks a module without a value of its own, which then gets defaultValue.
struct ModuleTable {
  int32_t defaultValue = 0;
  std::vector<int32_t> values;
};
ModuleTable g_xModules;
Kovan_AudioModuleFinder g_xFinder;

// The eleven fields of four bytes must add up to kPresetBytes, because the loader skips that many
// for a preset it does not read. The record has no reverb delay, so m_fReverbDelay keeps its
// default.
void ReadPreset(Kovan_Stream& stream, Kovan_ReverbPreset* p) {
  stream.ReadInt32(p->m_iRoom)
      .ReadInt32(p->m_iRoomHf)
      .ReadFloat(p->m_fRoomRolloff)
      .ReadFloat(p->m_fDecayTime);
  stream.ReadFloat(p->m_fDecayHfRatio).ReadInt32(p->m_iReflections).ReadFloat(p->m_fReflectionsDelay);
  stream.ReadInt32(p->m_iReverb)
      .ReadFloat(p->m_fDiffusion)
      .ReadFloat(p->m_fDensity)
      .ReadFloat(p->m_fHfReference);
}

}  // namespace

void Kovan_AudioModuleTable_Resize(int32_t count) {
  // Old values are dropped, not carried over, and a negative count gives an empty table.
  g_xModules.values.assign(static_cast<size_t>(std::max(0, count)), -1);
}

void Kovan_AudioModuleTable_Set(int32_t index, int32_t value) {
  if (index >= 0 && static_cast<size_t>(index) < g_xModules.values.size()) g_xModules.values[index] = value;
}

int32_t Kovan_AudioModuleTable_Get(int32_t index) {
  // Lookup relies on -1 for an index out of range, since the finder answers -1 for a point in no
  // module.
  return index >= 0 && static_cast<size_t>(index) < g_xModules.values.size() ? g_xModules.values[index] : -1;
}

int32_t Kovan_AudioModuleTable_GetDefault() { return g_xModules.defaultValue; }

void Kovan_AudioModuleTable_SetDefault(int32_t value) { g_xModules.defaultValue = value; }

// Resets the default value to 0 along with the values; the installed finder stays.
void Kovan_AudioModuleTable_Free() { g_xModules = ModuleTable{}; }

void Kovan_AudioModuleTable_SetFinder(const Kovan_AudioModuleFinder& finder) { g_xFinder = finder; }

bool Kovan_AudioModuleTable_HasFinder() { return g_xFinder.find != nullptr && g_xFinder.count != nullptr; }

int32_t Kovan_AudioModuleTable_Lookup(const Kovan_Vector3& point) {
  const std::vector<int32_t>& values = g_xModules.values;
  if (values.empty() || !Kovan_AudioModuleTable_HasFinder()) return g_xModules.defaultValue;
  // A differing count means the table does not describe the current modules, so its indices cannot
  // be used.
  if (g_xFinder.count() != static_cast<int32_t>(values.size())) return g_xModules.defaultValue;
  const int32_t module = g_xFinder.find(point);
  const int32_t value = Kovan_AudioModuleTable_Get(module);
  // With values {3, -1} and a default of 7, a point in module 0 gives 3 and one in module 1 gives
  // 7.
  return value == -1 ? g_xModules.defaultValue : value;
}

bool Kovan_ChunkLoader_RVBP(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  if (header.Version() != 0) return false;
  Kovan_FileInputStream stream(fileIndex);
  uint32_t count = 0;
  stream.ReadUInt32(count);
  if (stream.IsInError() || !Kovan_Resource_ChunkHolds(fileIndex, count, kSmallestPreset)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    char name[kNameBuffer] = {};
    stream.ReadPaddedText(name, sizeof(name));
    if (stream.IsInError()) return false;
    bool existed = false;
    Kovan_ReverbPreset* preset = Kovan_ReverbPreset_Create(name, &existed);
    if (preset == nullptr || existed) {
      // The first definition of a name wins. Skipping the record keeps the stream at the start of
      // the next name.
      stream.Skip(kPresetBytes);
    } else {
      ReadPreset(stream, preset);
    }
  }
  return !stream.IsInError();
}

// Entries go to the modules in the order of the level's module set; the renderer's
// remapping of modules is not seen from here, so entry i is module i.
bool Kovan_ChunkLoader_MRVB(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  const uint32_t count = header.Word(4);
  // Set before the count is looked at, so a chunk with no entries still changes the default; it
  // leaves the existing values alone.
  Kovan_AudioModuleTable_SetDefault(static_cast<int32_t>(header.Word(5)));
  if (count == 0) return true;
  // Checked before the resize, so a wrong count cannot cause a huge allocation.
  if (!Kovan_Resource_ChunkHolds(fileIndex, count, sizeof(int32_t))) return false;
  Kovan_FileInputStream stream(fileIndex);
  Kovan_AudioModuleTable_Resize(static_cast<int32_t>(count));
  for (uint32_t i = 0; i < count; ++i) {
    int32_t value = -1;
    stream.ReadInt32(value);
    Kovan_AudioModuleTable_Set(static_cast<int32_t>(i), value);
  }
  return !stream.IsInError();
}

// Has to run before a file with these chunks is loaded.
void Kovan_Reverb_InstallLoaders() {
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("RVBP"), &Kovan_ChunkLoader_RVBP);
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("MRVB"), &Kovan_ChunkLoader_MRVB);
}
