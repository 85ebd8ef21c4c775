#include "engine/anim/Kovan_AnimationChunkLoaders.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/anim/Kovan_AnimationLoadLog.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/anim/Kovan_Animation_UvAnimations.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/Kovan_Memory.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/world/volume/Kovan_BoxVolume.h"

namespace {

constexpr Kovan_Memory_Category kAnimationCategory = 2;
constexpr Kovan_Memory_Category kUvAnimationCategory = 21;
constexpr Kovan_Memory_Category kTemporaryBufferCategory = 25;

constexpr size_t kPartRecordBytes = 72;
constexpr size_t kBoneRecordBytes = 28;
constexpr size_t kBoneBoxBytes = 28;
constexpr size_t kMarkerMinBytes = 12 + 36 + 4 + 4;
constexpr size_t kFlagRangeBytes = 12;
constexpr size_t kLeastTextBytes = 4;
constexpr int32_t kHsndNewestVersion = 5;
constexpr int32_t kHcanNewestVersion = 7;
constexpr float kLegacyAngleUnit = 0.0061359233f;
constexpr float kLegacyAngleLimit = 1.5708f;

const Kovan_Anim_PhysicsLink* g_pxPhysicsLink = nullptr;

// A chunk body in memory: its stream, the room left in it, and refusal reports.
class ChunkBody {
 public:
  ChunkBody(const Kovan_ChunkHeader& header, const uint8_t* data, size_t size, int32_t fileIndex)
      : m_xHeader(header), m_xStream(data, size), m_uSize(size), m_iFileIndex(fileIndex) {
    const uint32_t type = header.Type();
    std::memcpy(m_acType, &type, 4);
  }

  Kovan_BufferStream& Stream() { return m_xStream; }
  const Kovan_ChunkHeader& Header() const { return m_xHeader; }
  int32_t Version() const { return m_xHeader.Version(); }
  uint32_t Word(size_t index) const { return m_xHeader.Word(index); }
  float FloatWord(size_t index) const {
    const uint32_t word = Word(index);
    float value = 0.0f;
    std::memcpy(&value, &word, 4);
    return value;
  }
  int64_t Left() const { return static_cast<int64_t>(m_uSize) - m_xStream.Tell(); }
  // Whether `count` records of `recordBytes` each can still be in the body.
  bool Holds(uint64_t count, uint64_t recordBytes) const {
    return count <= static_cast<uint64_t>(std::max<int64_t>(Left(), 0)) / std::max<uint64_t>(recordBytes, 1);
  }
  bool Short() const { return m_xStream.IsInError() || m_bOverrun; }

  bool Refuse(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char text[200];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    Kovan_Animation_LoadLog(m_iFileIndex, m_acType, m_xStream.Tell(), "refused: %s", text);
    return false;
  }
  bool RefuseShort() { return Refuse("the chunk ends inside its data"); }
  // Refuses when a count of records does not fit what is left.
  bool CheckRoom(uint64_t count, uint64_t recordBytes, const char* what) {
    if (Holds(count, recordBytes)) return true;
    return Refuse("%llu %s do not fit the chunk", static_cast<unsigned long long>(count), what);
  }

  void Skip(uint64_t bytes) {
    if (bytes > static_cast<uint64_t>(std::max<int64_t>(Left(), 0))) {
      m_bOverrun = true;
      return;
    }
    m_xStream.SkipBytes(static_cast<size_t>(bytes));
  }

 private:
  const Kovan_ChunkHeader& m_xHeader;
  Kovan_BufferStream m_xStream;
  size_t m_uSize;
  int32_t m_iFileIndex;
  bool m_bOverrun = false;  // a skip reached past the body
  char m_acType[5] = {};
};

// Reads the rest of the chunk into memory; false (logged) when the file ends first.
bool ReadWholeBody(const Kovan_ChunkHeader& header, int32_t fileIndex, std::vector<uint8_t>* body) {
  const int64_t left = Kovan_Resource_GetChunkBytesLeft(fileIndex);
  if (left <= 0) return true;
  Kovan_Memory_CategoryScope category(kTemporaryBufferCategory);
  body->resize(static_cast<size_t>(left));
  Kovan_FileInputStream stream(fileIndex);
  if (stream.Read(body->size(), body->data()) == body->size()) return true;
  char type[5] = {};
  const uint32_t word = header.Type();
  std::memcpy(type, &word, 4);
  Kovan_Animation_LoadLog(fileIndex, type, 0, "refused: the file ends inside the chunk");
  return false;
}

bool LoadFromFile(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  std::vector<uint8_t> body;
  if (!ReadWholeBody(header, fileIndex, &body)) return false;
  return Kovan_Animation_LoadChunkBody(header, body.data(), body.size(), fileIndex);
}

void ReadPaddedName(Kovan_Stream& stream, char* buffer, size_t size) { stream.ReadPaddedText(buffer, size); }

std::unique_ptr<Kovan_BoxVolume> ReadMesh(ChunkBody& body) {
  if (g_pxPhysicsLink == nullptr || g_pxPhysicsLink->ReadPolyMesh == nullptr) {
    body.Refuse("a collision mesh cannot be read without the physics");
    return nullptr;
  }
  std::unique_ptr<Kovan_BoxVolume> mesh = g_pxPhysicsLink->ReadPolyMesh(body.Stream(), body.Left());
  if (mesh == nullptr) body.Refuse("a collision mesh does not read");
  return mesh;
}

// --- HSKN --------------------------------------------------------------------------

bool ReadBoneCollision(ChunkBody& body, Kovan_Animation_Hierarchy& hierarchy) {
  Kovan_Stream& stream = body.Stream();
  const int32_t boneCount = hierarchy.GetBoneCount();
  std::vector<std::unique_ptr<Kovan_BoxVolume>> meshes(static_cast<size_t>(boneCount));
  for (int32_t bone = 0; bone < boneCount; ++bone) {
    char ignored[200];
    ReadPaddedName(stream, ignored, sizeof(ignored));
    if (body.Version() >= 10) stream.SkipBytes(1);
    uint32_t present = 0;
    stream.ReadUInt32(present);
    if (body.Short()) return body.RefuseShort();
    if (present == 0) continue;
    meshes[static_cast<size_t>(bone)] = ReadMesh(body);
    if (meshes[static_cast<size_t>(bone)] == nullptr) return false;
  }
  hierarchy.Skeleton().m_axBoneMeshes = std::move(meshes);
  return true;
}

bool ReadSkeletonBody(ChunkBody& body, Kovan_Animation_Hierarchy& hierarchy) {
  Kovan_Stream& stream = body.Stream();
  const uint32_t flags = body.Word(3);
  const int32_t version = body.Version();
  const int32_t boneCount = hierarchy.GetBoneCount();
  Kovan_Animation_Skeleton& skeleton = hierarchy.Skeleton();
  if ((flags & 0x40u) == 0) body.Skip(uint64_t{body.Word(4)} * kPartRecordBytes);
  stream.ReadArray32(skeleton.m_aiParents.data(), skeleton.m_aiParents.size());
  for (Kovan_Transform& bind : skeleton.m_axBindPose) {
    stream.ReadVector3(bind.position);
    stream.ReadQuaternion(bind.rotation);
  }
  if (body.Short()) return body.RefuseShort();
  for (int32_t bone = 1; bone < boneCount; ++bone) {
    const int32_t parent = skeleton.m_aiParents[static_cast<size_t>(bone)];
    if (parent < 0 || parent >= bone) return body.Refuse("bone %d has the parent %d", bone, parent);
  }
  if (version >= 10) stream.SkipBytes(1);
  if ((flags & 0x01u) != 0 && !ReadBoneCollision(body, hierarchy)) return false;
  hierarchy.ComputeBindMatrices();
  if (version >= 5 && (flags & 0x02u) != 0) {
    Kovan_Bounds bounds;
    stream.ReadBounds(bounds);
    if (body.Short()) return body.RefuseShort();
    hierarchy.SetCollisionBox(bounds);
  }
  if (version >= 6 && (flags & 0x04u) != 0) {
    stream.SkipBytes(4);
    std::unique_ptr<Kovan_BoxVolume> mesh = ReadMesh(body);
    if (mesh == nullptr) return false;
    hierarchy.SetCollisionMesh(std::move(mesh));
  }
  if (version >= 7) {
    skeleton.m_aiMirrorMap.assign(static_cast<size_t>(boneCount), 0);
    stream.ReadArray32(skeleton.m_aiMirrorMap.data(), skeleton.m_aiMirrorMap.size());
    for (int32_t bone = 0; bone < boneCount; ++bone) {
      const int32_t mirror = skeleton.m_aiMirrorMap[static_cast<size_t>(bone)];
      if (mirror < 0 || mirror >= boneCount) return body.Refuse("bone %d mirrors the bone %d", bone, mirror);
    }
  }
  if (version >= 8 && (flags & 0x10u) != 0) body.Skip(uint64_t(boneCount) * kBoneRecordBytes);
  if (version >= 9 && (flags & 0x20u) != 0) body.Skip(uint64_t(boneCount) * 4);
  return body.Short() ? body.RefuseShort() : true;
}

bool LoadSkeleton(ChunkBody& body) {
  Kovan_Memory_CategoryScope category(kAnimationCategory);
  char name[100];
  ReadPaddedName(body.Stream(), name, sizeof(name));
  const uint32_t boneCount = body.Word(5);
  if (body.Short()) return body.RefuseShort();
  if (boneCount > static_cast<uint32_t>(kKovanAnimationMaxBones)) {
    return body.Refuse("%u bones, more than %d", boneCount, kKovanAnimationMaxBones);
  }
  const uint64_t partBytes = (body.Word(3) & 0x40u) == 0 ? uint64_t{body.Word(4)} * kPartRecordBytes : 0;
  if (!body.CheckRoom(1, partBytes + uint64_t{boneCount} * (4 + kBoneRecordBytes), "skeleton bodies")) return false;
  bool created = false;
  Kovan_Animation_Registry& registry = Kovan_Animation_GetRegistry();
  Kovan_Animation_Hierarchy* hierarchy = registry.GetOrCreateHierarchy(name, &created);
  if (!created) return false;
  hierarchy->m_xName.Assign(name);
  hierarchy->m_uNameHash = Kovan_Hash_NameNoCase(name);
  hierarchy->m_iPartRecordCount = static_cast<int32_t>(body.Word(4));
  hierarchy->Allocate(static_cast<int32_t>(boneCount));
  if (ReadSkeletonBody(body, *hierarchy)) return true;
  registry.RemoveHierarchy(hierarchy->m_uNameHash);
  return false;
}

// --- HSKL --------------------------------------------------------------------------

bool LoadSkeletonVariant(ChunkBody& body) {
  Kovan_Memory_CategoryScope category(kAnimationCategory);
  Kovan_Stream& stream = body.Stream();
  char baseName[100];
  ReadPaddedName(stream, baseName, sizeof(baseName));
  Kovan_Animation_Hierarchy* base = Kovan_Animation_GetRegistry().FindHierarchyByName(baseName);
  if (body.Short()) return body.RefuseShort();
  if (base == nullptr) return body.Refuse("no skeleton \"%s\" to add a variant to", baseName);
  std::unique_ptr<Kovan_Animation_Hierarchy> variant = Kovan_Animation_Hierarchy::Create();
  variant->ShareSkeleton(*base);
  stream.ReadString(variant->m_xName);
  variant->m_uNameHash = Kovan_Hash_NameNoCase(variant->m_xName.Text());
  uint32_t partCount = 0;
  stream.ReadUInt32(partCount);
  if ((body.Word(3) & 0x01u) == 0) body.Skip(uint64_t{partCount} * kPartRecordBytes);
  stream.ReadFloat(variant->m_fSwitchDistance);
  if (body.Short()) return body.RefuseShort();
  variant->m_iPartRecordCount = static_cast<int32_t>(partCount);
  base->AppendVariant(std::move(variant));
  return true;
}

// --- HSBB, HMPT --------------------------------------------------------------------

Kovan_Animation_Hierarchy* FindNamedHierarchy(ChunkBody& body, Kovan_String* name) {
  body.Stream().ReadString(*name);
  if (body.Short()) {
    body.RefuseShort();
    return nullptr;
  }
  Kovan_Animation_Hierarchy* hierarchy = Kovan_Animation_GetRegistry().FindHierarchyByName(name->TextOrEmpty());
  if (hierarchy == nullptr) body.Refuse("no skeleton \"%s\"", name->TextOrEmpty());
  return hierarchy;
}

bool LoadBoneBoxes(ChunkBody& body) {
  Kovan_Memory_CategoryScope category(kAnimationCategory);
  Kovan_String name;
  Kovan_Animation_Hierarchy* hierarchy = FindNamedHierarchy(body, &name);
  if (hierarchy == nullptr || !hierarchy->m_axBoneBoxes.empty()) return false;
  uint32_t count = 0;
  body.Stream().ReadUInt32(count);
  if (body.Short()) return body.RefuseShort();
  if (count != static_cast<uint32_t>(hierarchy->GetBoneCount())) {
    return body.Refuse("%u boxes for %d bones", count, hierarchy->GetBoneCount());
  }
  if (!body.CheckRoom(count, kBoneBoxBytes, "bone boxes")) return false;
  std::vector<Kovan_Animation_BoneBox> boxes(count);
  for (Kovan_Animation_BoneBox& box : boxes) body.Stream().ReadBounds(box.m_xBounds).ReadUInt32(box.m_uFlags);
  if (body.Short()) return body.RefuseShort();
  hierarchy->m_axBoneBoxes = std::move(boxes);
  hierarchy->ComputeBounds();
  return true;
}

bool LoadMarkers(ChunkBody& body) {
  Kovan_Memory_CategoryScope category(kAnimationCategory);
  Kovan_String name;
  Kovan_Animation_Hierarchy* hierarchy = FindNamedHierarchy(body, &name);
  if (hierarchy == nullptr || !hierarchy->Skeleton().m_axMarkers.empty()) return false;
  const uint32_t count = body.Word(4);
  if (!body.CheckRoom(count, kMarkerMinBytes, "markers")) return false;
  std::vector<Kovan_Animation_Marker> markers(count);
  Kovan_Stream& stream = body.Stream();
  for (Kovan_Animation_Marker& marker : markers) {
    stream.ReadVector3(marker.m_xPosition).ReadMatrix33(marker.m_xRotation).ReadInt32(marker.m_iBone);
    stream.ReadString(marker.m_xName);
    if (body.Short()) return body.RefuseShort();
    if (marker.m_iBone < -1 || marker.m_iBone >= hierarchy->GetBoneCount()) {
      return body.Refuse("marker \"%s\" is on the bone %d", marker.m_xName.TextOrEmpty(), marker.m_iBone);
    }
    marker.m_uNameHash = Kovan_Hash_NameNoCase(marker.m_xName.Text());
  }
  hierarchy->Skeleton().m_axMarkers = std::move(markers);
  return true;
}

// --- HSND --------------------------------------------------------------------------

size_t SoundEntryMinBytes(int32_t version) {
  size_t bytes = 4 + kLeastTextBytes;
  if (version >= 1) bytes += 4;
  if (version >= 2) bytes += 8;
  if (version >= 3) bytes += 4;
  if (version >= 4) bytes += 4;
  if (version >= 5) bytes += 4;
  return bytes;
}

void ReadSoundEntry(Kovan_Stream& stream, int32_t version, Kovan_Animation_AnimEvent& entry) {
  stream.ReadUInt32(entry.m_uEventId);
  if (version >= 1) stream.ReadFloat(entry.m_fVolume);
  if (version >= 2) stream.ReadFloat(entry.m_fNearDistance).ReadFloat(entry.m_fFarDistance);
  if (version >= 3) stream.ReadFloat(entry.m_fRate);
  if (version >= 4) stream.ReadUInt32(entry.m_uSoundEvent);
  if (version >= 5) stream.ReadUInt32(entry.m_uDialogue);
  char sample[256];
  stream.ReadPaddedText(sample, sizeof(sample));
  entry.m_uSampleKey = Kovan_Hash_NameNoCase(sample);
}

bool LoadSoundTable(ChunkBody& body) {
  Kovan_Memory_CategoryScope category(kAnimationCategory);
  const int32_t version = body.Version();
  if (version < 0 || version > kHsndNewestVersion) return body.Refuse("version %d", version);
  char name[256];
  ReadPaddedName(body.Stream(), name, sizeof(name));
  if (body.Short()) return body.RefuseShort();
  std::vector<Kovan_Animation_AnimEvent>* table = nullptr;
  Kovan_Animation_Registry& registry = Kovan_Animation_GetRegistry();
  if ((body.Word(3) & 0x1u) != 0) {
    Kovan_Animation_Template* target = registry.FindTemplate(Kovan_Hash_NameNoCase(name));
    if (target != nullptr) table = &target->m_axAnimEvents;
  } else {
    Kovan_Animation_Hierarchy* target = registry.FindHierarchyByName(name);
    if (target != nullptr) table = &target->m_axAnimEvents;
  }
  if (table == nullptr) return body.Refuse("no owner \"%s\"", name);
  if (!table->empty()) return false;
  const uint32_t count = body.Word(4);
  if (!body.CheckRoom(count, SoundEntryMinBytes(version), "sound entries")) return false;
  std::vector<Kovan_Animation_AnimEvent> entries(count);
  for (Kovan_Animation_AnimEvent& entry : entries) ReadSoundEntry(body.Stream(), version, entry);
  if (body.Short()) return body.RefuseShort();
  *table = std::move(entries);
  return true;
}

// --- HANM, HCAN shared tails ---------------------------------------------------------

bool ReadReferenceLengths(ChunkBody& body, Kovan_Animation_Template& animation) {
  if (!body.CheckRoom(static_cast<uint32_t>(animation.m_iTrackCount), 4, "reference lengths")) return false;
  animation.m_afReferenceLengths.assign(static_cast<size_t>(animation.m_iTrackCount), 0.0f);
  for (float& length : animation.m_afReferenceLengths) body.Stream().ReadFloat(length);
  animation.ChooseReferenceTrack();
  return true;
}

bool ReadFlagRanges(ChunkBody& body, uint32_t count, Kovan_Animation_Template& animation) {
  if (!body.CheckRoom(count, kFlagRangeBytes, "flag ranges")) return false;
  animation.m_axFlagRanges.resize(count);
  for (Kovan_Animation_EventFlagRange& range : animation.m_axFlagRanges) {
    body.Stream().ReadUInt32(range.m_uFlags).ReadFloat(range.m_fStart).ReadFloat(range.m_fEnd);
  }
  return true;
}

bool ReadTimedEvents(ChunkBody& body, bool hasEnd, bool hasOptions, Kovan_Animation_Template& animation) {
  uint32_t count = 0;
  body.Stream().ReadUInt32(count);
  const size_t bytes = 8 + (hasEnd ? 4 : 0) + (hasOptions ? 4 : 0);
  if (body.Short()) return body.RefuseShort();
  if (!body.CheckRoom(count, bytes, "timed events")) return false;
  animation.m_axTimedEvents.resize(count);
  for (Kovan_Animation_TimedEvent& event : animation.m_axTimedEvents) {
    body.Stream().ReadFloat(event.m_fStart).ReadUInt32(event.m_uEventId);
    event.m_fEnd = event.m_fStart;
    if (hasEnd) body.Stream().ReadFloat(event.m_fEnd);
    if (hasOptions) body.Stream().ReadUInt32(event.m_uOptions);
  }
  return true;
}

void ReadClampedValue(ChunkBody& body, Kovan_Animation_Template& animation) {
  float value = 0.0f;
  body.Stream().ReadFloat(value);
  animation.m_fClampedValue = std::clamp(value, 0.0f, 1.0f);
}

uint32_t MapFlags(uint32_t chunkFlags, uint32_t bit1, uint32_t bit2, uint32_t bit3) {
  uint32_t flags = 0;
  if ((chunkFlags & 0x02u) != 0) flags |= kKovanTemplateAdditive;
  if ((chunkFlags & bit1) != 0) flags |= kKovanTemplateRelativePositions;
  if ((chunkFlags & bit2) != 0) flags |= kKovanTemplateRelativeRotations;
  if ((chunkFlags & bit3) != 0) flags |= kKovanTemplateFlag3;
  return flags;
}

// --- HANM --------------------------------------------------------------------------

bool ReadTrack(ChunkBody& body, Kovan_Animation_Track& track) {
  Kovan_Stream& stream = body.Stream();
  uint32_t keyCount = 0;
  stream.ReadUInt32(keyCount);
  const bool interleaved = body.Version() < 3;
  if (!interleaved) stream.ReadBool(track.m_bSinglePosition);
  if (body.Short()) return body.RefuseShort();
  if (keyCount == 0) return true;
  const size_t keyBytes = interleaved ? 32 : 20 + (track.m_bSinglePosition ? 0 : 12);
  if (!body.CheckRoom(keyCount, keyBytes, "keys")) return false;
  track.m_axKeys.resize(keyCount);
  if (interleaved) {
    track.m_bSinglePosition = false;
    track.m_axPositions.resize(keyCount);
    for (uint32_t k = 0; k < keyCount; ++k) {
      stream.ReadVector3(track.m_axPositions[k]).ReadQuaternion(track.m_axKeys[k].m_xRotation);
      stream.ReadFloat(track.m_axKeys[k].m_fTime);
    }
    return true;
  }
  for (Kovan_Animation_Key& key : track.m_axKeys) stream.ReadQuaternion(key.m_xRotation).ReadFloat(key.m_fTime);
  track.m_axPositions.resize(track.m_bSinglePosition ? 1 : keyCount);
  for (Kovan_Vector3& position : track.m_axPositions) stream.ReadVector3(position);
  return true;
}

bool ReadHanmTail(ChunkBody& body, uint32_t chunkFlags, Kovan_Animation_Template& animation) {
  Kovan_Stream& stream = body.Stream();
  const int32_t version = body.Version();
  const uint64_t trackCount = static_cast<uint32_t>(animation.m_iTrackCount);
  if (version >= 2) stream.ReadFloat(animation.m_fRootSpeed).ReadFloat(animation.m_fSecondValue);
  if ((chunkFlags & 0x01u) != 0 && !ReadReferenceLengths(body, animation)) return false;
  if (version >= 5) {
    uint32_t rangeCount = 0;
    stream.ReadUInt32(rangeCount);
    if (!ReadFlagRanges(body, rangeCount, animation)) return false;
  }
  if (version >= 7 && (chunkFlags & 0x08u) != 0) {
    Kovan_Bounds bounds;
    stream.ReadBounds(bounds);
    animation.SetBounds(&bounds);
  }
  if (version >= 8) ReadClampedValue(body, animation);
  if (version >= 9 && !ReadTimedEvents(body, version >= 15, version >= 16, animation)) return false;
  if (version >= 11 && (chunkFlags & 0x40u) != 0) {
    body.Skip(trackCount * 4);
    if (!body.CheckRoom(trackCount, kLeastTextBytes, "track names")) return false;
    for (uint64_t i = 0; i < trackCount; ++i) stream.SkipString();
  }
  if (version >= 12 && (chunkFlags & 0x80u) != 0) body.Skip(trackCount * 16);
  if (version >= 13 && (chunkFlags & 0x400u) != 0) body.Skip(trackCount * 28);
  if (version >= 14 && (chunkFlags & 0x800u) != 0) body.Skip(trackCount * 28);
  if (version >= 17) body.Skip(1 + 8);
  return body.Short() ? body.RefuseShort() : true;
}

bool ReadAnimationBody(ChunkBody& body, uint32_t chunkFlags, Kovan_Animation_Template& animation) {
  animation.m_axTracks.resize(static_cast<size_t>(animation.GetStoredTrackCount()));
  for (Kovan_Animation_Track& track : animation.m_axTracks) {
    if (!ReadTrack(body, track)) return false;
  }
  return ReadHanmTail(body, chunkFlags, animation);
}

bool LoadAnimation(ChunkBody& body) {
  Kovan_Memory_CategoryScope category(kAnimationCategory);
  Kovan_Stream& stream = body.Stream();
  const uint32_t chunkFlags = body.Word(3);
  char name[256] = {};
  uint32_t trackCount = 0;
  float length = 0.0f;
  if (body.Version() < 6) {
    stream.Read(sizeof(name), name);
    name[sizeof(name) - 1] = '\0';
    stream.ReadUInt32(trackCount).ReadFloat(length);
  } else {
    stream.ReadUInt32(trackCount).ReadFloat(length);
    stream.ReadPaddedText(name, sizeof(name));
  }
  const bool hasRoot = (chunkFlags & 0x10u) != 0;
  if (body.Short()) return body.RefuseShort();
  // Every track stores at least its key count.
  if (!body.CheckRoom(uint64_t{trackCount} + (hasRoot ? 1 : 0), 4, "tracks")) return false;
  bool created = false;
  Kovan_Animation_Registry& registry = Kovan_Animation_GetRegistry();
  Kovan_Animation_Template* animation = registry.GetOrCreateTemplate(name, &created);
  if (!created) return false;
  animation->m_xName.Assign(name);
  animation->m_uNameHash = Kovan_Hash_NameNoCase(name);
  animation->m_iTrackCount = static_cast<int32_t>(trackCount);
  animation->m_fLength = length;
  animation->m_bHasRootTrack = hasRoot;
  animation->m_uFlags = MapFlags(chunkFlags, 0x100u, 0x200u, 0x1000u);
  if (ReadAnimationBody(body, chunkFlags, *animation)) return true;
  registry.RemoveTemplate(animation->m_uNameHash);
  return false;
}

// --- HCAN --------------------------------------------------------------------------

bool CheckPackedHeader(ChunkBody& body, size_t index, const Kovan_Animation_PackedTrack& header, uint32_t keyTotal,
                       uint32_t positionTotal) {
  if (header.m_uKeyCount == 0) return true;
  const uint32_t keyEnd = uint32_t{header.m_uFirstKey} + header.m_uKeyCount;
  const uint32_t positionReach = header.m_uPositionCount == 1 ? 1u : std::max<uint32_t>(header.m_uKeyCount, header.m_uPositionCount);
  if (keyEnd > keyTotal || header.m_uPositionCount == 0 ||
      uint32_t{header.m_uFirstPosition} + positionReach > positionTotal) {
    return body.Refuse("track %zu reaches past the %u keys or %u positions", index, keyTotal, positionTotal);
  }
  return true;
}

bool ReadPackedHeaders(ChunkBody& body, uint32_t chunkFlags, Kovan_Animation_Template& animation) {
  const size_t count = static_cast<size_t>(animation.GetStoredTrackCount());
  const bool narrow = (chunkFlags & 0x20u) != 0;
  if (!body.CheckRoom(count, narrow ? 8 : 16, "track headers")) return false;
  animation.m_axPackedTracks.resize(count);
  Kovan_Stream& stream = body.Stream();
  for (Kovan_Animation_PackedTrack& header : animation.m_axPackedTracks) {
    if (narrow) {
      stream.ReadUInt16(header.m_uKeyCount).ReadUInt16(header.m_uFirstKey);
      stream.ReadUInt16(header.m_uPositionCount).ReadUInt16(header.m_uFirstPosition);
      continue;
    }
    uint32_t words[4] = {};
    stream.ReadArray32(words, 4);
    if (words[0] == 0) continue;
    header = {static_cast<uint16_t>(words[0]), static_cast<uint16_t>(words[1]), static_cast<uint16_t>(words[2]),
              static_cast<uint16_t>(words[3])};
    // A key count above 16 bits would wrap to a smaller track than the data holds.
    if (header.m_uKeyCount != words[0]) return body.Refuse("a track of %u keys", words[0]);
  }
  return true;
}

bool ReadPackedKeys(ChunkBody& body, Kovan_Animation_Template& animation) {
  const uint32_t keyTotal = animation.m_uPackedKeyTotal;
  const uint32_t positionTotal = animation.m_uPackedPositionTotal;
  if (!body.CheckRoom(1, uint64_t{keyTotal} * 6 + uint64_t{positionTotal} * 12, "key blocks")) return false;
  for (size_t i = 0; i < animation.m_axPackedTracks.size(); ++i) {
    if (!CheckPackedHeader(body, i, animation.m_axPackedTracks[i], keyTotal, positionTotal)) return false;
  }
  Kovan_Stream& stream = body.Stream();
  animation.m_auPackedRotations.resize(keyTotal);
  stream.ReadArray32(animation.m_auPackedRotations.data(), keyTotal);
  if (body.Version() < 5) {
    for (uint32_t& word : animation.m_auPackedRotations) word = Kovan_Animation_DecodeLegacyRotation(word).Compress();
  }
  animation.m_auPackedTimes.resize(keyTotal);
  for (uint16_t& time : animation.m_auPackedTimes) stream.ReadUInt16(time);
  animation.m_axPackedPositions.resize(positionTotal);
  for (Kovan_Vector3& position : animation.m_axPackedPositions) stream.ReadVector3(position);
  return true;
}

bool ReadPackedTail(ChunkBody& body, uint32_t chunkFlags, Kovan_Animation_Template& animation) {
  const int32_t version = body.Version();
  if ((chunkFlags & 0x01u) != 0 && !ReadReferenceLengths(body, animation)) return false;
  if (!ReadFlagRanges(body, body.Word(10), animation)) return false;
  if (version >= 1 && (chunkFlags & 0x08u) != 0) {
    // Files cut short at the bounds load with the empty box; nothing else can follow.
    if (!body.Holds(1, 24)) {
      const Kovan_Bounds empty;
      animation.SetBounds(&empty);
      return true;
    }
    Kovan_Bounds bounds;
    body.Stream().ReadBounds(bounds);
    animation.SetBounds(&bounds);
  }
  if (version >= 2) ReadClampedValue(body, animation);
  if (version >= 3 && !ReadTimedEvents(body, version >= 6, version >= 7, animation)) return false;
  return body.Short() ? body.RefuseShort() : true;
}

bool ReadPackedBody(ChunkBody& body, uint32_t chunkFlags, Kovan_Animation_Template& animation) {
  return ReadPackedHeaders(body, chunkFlags, animation) && ReadPackedKeys(body, animation) &&
         ReadPackedTail(body, chunkFlags, animation);
}

bool LoadPackedAnimation(ChunkBody& body) {
  if (body.Version() < 0 || body.Version() > kHcanNewestVersion) return body.Refuse("version %d", body.Version());
  Kovan_Memory_CategoryScope category(kAnimationCategory);
  Kovan_String name;
  body.Stream().ReadString(name);
  if (body.Short()) return body.RefuseShort();
  const uint32_t chunkFlags = body.Word(3);
  const bool hasRoot = (chunkFlags & 0x10u) != 0;
  if (body.Word(4) > static_cast<uint32_t>(INT32_MAX - 1)) return body.Refuse("%u tracks", body.Word(4));
  bool created = false;
  Kovan_Animation_Registry& registry = Kovan_Animation_GetRegistry();
  Kovan_Animation_Template* animation = registry.GetOrCreateTemplate(name.TextOrEmpty(), &created);
  // The same packed animation in several files: the first one stays.
  if (!created) return animation != nullptr;
  animation->m_xName.Assign(name.TextOrEmpty());
  animation->m_uNameHash = Kovan_Hash_NameNoCase(name.Text());
  animation->m_iTrackCount = static_cast<int32_t>(body.Word(4));
  animation->m_fLength = body.FloatWord(5);
  animation->m_fRootSpeed = body.FloatWord(6);
  animation->m_fSecondValue = body.FloatWord(7);
  animation->m_uPackedKeyTotal = body.Word(8);
  animation->m_uPackedPositionTotal = body.Word(9);
  animation->m_bHasRootTrack = hasRoot;
  animation->m_uFlags = MapFlags(chunkFlags, 0x200u, 0x400u, 0x800u);
  if (ReadPackedBody(body, chunkFlags, *animation)) return true;
  registry.RemoveTemplate(animation->m_uNameHash);
  return false;
}

// --- TXAN --------------------------------------------------------------------------

bool ReadUvStates(ChunkBody& body, Kovan_Animation_UvAnimation& animation) {
  Kovan_Stream& stream = body.Stream();
  const int32_t version = body.Version();
  uint32_t stateCount = 0;
  stream.ReadUInt32(stateCount);
  if (body.Short()) return body.RefuseShort();
  if (!body.CheckRoom(stateCount, 12, "states")) return false;
  animation.m_axStates.resize(stateCount);
  const size_t keyBytes = version >= 1 ? 20 : 12;
  for (Kovan_Animation_UvState& state : animation.m_axStates) {
    uint32_t keyCount = 0;
    stream.ReadFloat(state.m_fPeriod).ReadUInt32(state.m_uMode).ReadUInt32(keyCount);
    if (body.Short()) return body.RefuseShort();
    if (!body.CheckRoom(keyCount, keyBytes, "keys")) return false;
    state.m_axKeys.resize(keyCount);
    for (Kovan_Animation_UvKey& key : state.m_axKeys) {
      stream.ReadFloat(key.m_fU).ReadFloat(key.m_fV).ReadFloat(key.m_fTime);
      if (version >= 1) stream.ReadUInt32(key.m_uSetFlags).ReadUInt32(key.m_uClearFlags);
      // Version 1 stored flag words that were never meant to apply.
      if (version < 2) key.m_uSetFlags = key.m_uClearFlags = 0;
    }
  }
  return body.Short() ? body.RefuseShort() : true;
}

bool LoadUvAnimation(ChunkBody& body) {
  Kovan_Memory_CategoryScope category(kUvAnimationCategory);
  Kovan_String name;
  body.Stream().ReadString(name);
  if (body.Short()) return body.RefuseShort();
  Kovan_Animation_UvAnimations& animations = Kovan_Animation_GetUvAnimations();
  Kovan_Animation_UvAnimation* animation = animations.Load(name.TextOrEmpty());
  if (animation == nullptr) return false;
  if (ReadUvStates(body, *animation)) return true;
  animations.Remove(Kovan_Hash_NameNoCase(name.TextOrEmpty()));
  return false;
}

struct LoaderRow {
  const char m_acType[5];
  bool (*m_pfnParse)(ChunkBody& body);
  Kovan_ChunkLoader m_pfnLoader;
};

const LoaderRow kLoaders[] = {
    {"HSKN", LoadSkeleton, Kovan_ChunkLoader_HSKN},     {"HSKL", LoadSkeletonVariant, Kovan_ChunkLoader_HSKL},
    {"HSBB", LoadBoneBoxes, Kovan_ChunkLoader_HSBB},    {"HMPT", LoadMarkers, Kovan_ChunkLoader_HMPT},
    {"HSND", LoadSoundTable, Kovan_ChunkLoader_HSND},   {"HANM", LoadAnimation, Kovan_ChunkLoader_HANM},
    {"HCAN", LoadPackedAnimation, Kovan_ChunkLoader_HCAN}, {"TXAN", LoadUvAnimation, Kovan_ChunkLoader_TXAN},
};

}  // namespace

void Kovan_Animation_SetPhysicsLink(const Kovan_Anim_PhysicsLink* link) { g_pxPhysicsLink = link; }
const Kovan_Anim_PhysicsLink* Kovan_Animation_GetPhysicsLink() { return g_pxPhysicsLink; }

Kovan_Quaternion Kovan_Animation_DecodeLegacyRotation(uint32_t word) {
  const float w = static_cast<float>(word & 0x7FFu) / 1024.0f;
  if (w >= 1.0f) return Kovan_Quaternion::Identity();
  const float theta = std::min(static_cast<float>((word >> 20) & 0x1FFu) * kLegacyAngleUnit, kLegacyAngleLimit);
  const float phi = std::min(static_cast<float>((word >> 11) & 0x1FFu) * kLegacyAngleUnit, kLegacyAngleLimit);
  Kovan_Vector3 direction{std::sin(theta) * std::cos(phi), std::sin(phi), std::cos(theta) * std::cos(phi)};
  if ((word & 0x80000000u) != 0) direction.x = -direction.x;
  if ((word & 0x40000000u) != 0) direction.y = -direction.y;
  if ((word & 0x20000000u) != 0) direction.z = -direction.z;
  const float scale = std::sqrt(1.0f - w * w);
  return {direction.x * scale, direction.y * scale, direction.z * scale, w};
}

bool Kovan_Animation_LoadChunkBody(const Kovan_ChunkHeader& header, const uint8_t* body, size_t size,
                                   int32_t fileIndex) {
  for (const LoaderRow& row : kLoaders) {
    if (Kovan_MakeChunkType(row.m_acType) != header.Type()) continue;
    ChunkBody chunk(header, body, size, fileIndex);
    return row.m_pfnParse(chunk);
  }
  return false;
}

bool Kovan_ChunkLoader_HSKN(const Kovan_ChunkHeader& header, int32_t fileIndex) { return LoadFromFile(header, fileIndex); }
bool Kovan_ChunkLoader_HSKL(const Kovan_ChunkHeader& header, int32_t fileIndex) { return LoadFromFile(header, fileIndex); }
bool Kovan_ChunkLoader_HSBB(const Kovan_ChunkHeader& header, int32_t fileIndex) { return LoadFromFile(header, fileIndex); }
bool Kovan_ChunkLoader_HMPT(const Kovan_ChunkHeader& header, int32_t fileIndex) { return LoadFromFile(header, fileIndex); }
bool Kovan_ChunkLoader_HSND(const Kovan_ChunkHeader& header, int32_t fileIndex) { return LoadFromFile(header, fileIndex); }
bool Kovan_ChunkLoader_HANM(const Kovan_ChunkHeader& header, int32_t fileIndex) { return LoadFromFile(header, fileIndex); }
bool Kovan_ChunkLoader_HCAN(const Kovan_ChunkHeader& header, int32_t fileIndex) { return LoadFromFile(header, fileIndex); }
bool Kovan_ChunkLoader_TXAN(const Kovan_ChunkHeader& header, int32_t fileIndex) { return LoadFromFile(header, fileIndex); }

void Kovan_AnimationChunkLoaders_Install() {
  for (const LoaderRow& row : kLoaders) Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType(row.m_acType), row.m_pfnLoader);
}

void Kovan_AnimationChunkLoaders_Remove() {
  for (const LoaderRow& row : kLoaders) Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType(row.m_acType), nullptr);
}
