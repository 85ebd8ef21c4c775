// The ambience chunk SBSN: the default ambience and the regions, then their box tree.

#include "engine/audio/ambience/Kovan_StreamedAmbience.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/boxtree/Kovan_ClassifiedList.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"

namespace {

constexpr size_t kNameBuffer = 256;
// Volume, two boxes and a padded text.
constexpr int64_t kSmallestRegion = 4 + 48 + 4;

// What the read functions share. nextId numbers the regions of files older than version 6, which
// store no ids.
struct Reader {
  Kovan_Stream& stream;
  int32_t fileIndex;
  int32_t version;
  uint32_t nextId = 0;
};

// The file stores minimum and maximum side by side for each axis, not one corner after the other.
void ReadBox(Kovan_Stream& s, Kovan_Bounds* b) {
  s.ReadFloat(b->minX).ReadFloat(b->maxX).ReadFloat(b->minY).ReadFloat(b->maxY).ReadFloat(b->minZ).ReadFloat(
      b->maxZ);
}

std::string ReadName(Kovan_Stream& s) {
  char name[kNameBuffer] = {};
  s.ReadPaddedText(name, sizeof(name));
  return name;
}

// The default goes to the ambience only if its reads succeeded. A missing name gives hash 0, which
// stands for no stream.
bool ReadDefault(Reader& r, uint32_t levelFlags) {
  Kovan_Stream& s = r.stream;
  if (r.version >= 8) s.Skip(4);
  float volume = 1.0f;
  uint32_t category = 0;
  s.ReadFloat(volume);
  const std::string stream = ReadName(s);
  if (r.version >= 4) s.ReadUInt32(category);
  if (s.IsInError()) return false;
  Kovan_AudioStream_SetDefault(stream, stream.empty() ? 0 : Kovan_Hash_NameNoCase(stream.c_str()), volume,
                               category, levelFlags);
  return true;
}

// Needs the outer box and the flags already read, because older versions derive the centre and the
// shape from them.
void ReadShapeFields(Reader& r, Kovan_AmbienceRegion* region) {
  Kovan_Stream& s = r.stream;
  if (r.version >= 7) {
    s.ReadFloat(region->m_fInnerRadius).ReadFloat(region->m_fOuterRadius);
    s.ReadFloat(region->m_xCentre.x).ReadFloat(region->m_xCentre.y).ReadFloat(region->m_xCentre.z);
  } else {
    const Kovan_Bounds& o = region->m_xOuter;
    // The middle of the outer box: a side from -2 to 6 gives 2.
    region->m_xCentre = {(o.minX + o.maxX) * 0.5f, (o.minY + o.maxY) * 0.5f, (o.minZ + o.maxZ) * 0.5f};
  }
  if (r.version >= 9) s.ReadInt32(region->m_iPriority);
  if (r.version >= 10) s.Skip(8);
  if (r.version >= 11) {
    s.ReadInt32(region->m_iShape).ReadFloat(region->m_fInnerHeight).ReadFloat(region->m_fOuterHeight);
  } else {
    // Before version 11 flag bit 2 carried the shape. It moves into m_iShape and is cleared, so
    // flags 3 become shape 1 with flags 1.
    region->m_iShape = (region->m_uFlags & 2u) != 0 ? 1 : 0;
    region->m_uFlags &= ~2u;
  }
  if (r.version >= 12) s.SkipString();
}

// Field order is the file's order, and each version test must skip or read exactly its bytes, or
// all later fields shift.
bool ReadRegion(Reader& r, Kovan_AmbienceRegion* region) {
  Kovan_Stream& s = r.stream;
  if (r.version == 0) s.Skip(4);
  s.ReadFloat(region->m_fVolume);
  ReadBox(s, &region->m_xInner);
  ReadBox(s, &region->m_xOuter);
  Kovan_Quaternion& q = region->m_xOrientation;
  if (r.version >= 2) s.ReadFloat(q.x).ReadFloat(q.y).ReadFloat(q.z).ReadFloat(q.w);
  if (r.version >= 4) s.ReadUInt32(region->m_uCategoryHash);
  if (r.version >= 5) s.Skip(4);
  region->m_sStream = ReadName(s);
  region->m_uStreamHash = region->m_sStream.empty() ? 0 : Kovan_Hash_NameNoCase(region->m_sStream.c_str());
  if (r.version >= 6) {
    s.ReadUInt32(region->m_uFlags).ReadUInt32(region->m_uId).ReadUInt32(region->m_uKeptWord);
  } else {
    // Ids follow file order from 0, so the third region gets 2.
    region->m_uId = r.nextId++;
  }
  ReadShapeFields(r, region);
  if (s.IsInError()) return false;
  // The shape list follows the region's fields only when the flag is set, and a failure in it
  // fails the region.
  if ((region->m_uFlags & kKovanAmbienceHasMuteZone) == 0) return true;
  region->m_pxMuteZone = std::make_unique<Kovan_VolumeShapeList>();
  return region->m_pxMuteZone->Read(s, Kovan_Resource_GetChunkBytesLeft(r.fileIndex), region->m_uId) ==
         Kovan_ShapeListRead::kRead;
}

// The regions are few: lookups test each, so the tree is stepped over.
bool SkipTree(Reader& r, uint32_t count) {
  // Keeps count - 1 below from wrapping round at zero. Three regions have a root box and two
  // nodes.
  if (count == 0) return true;
  const int64_t bytes =
      kKovanClassifiedListRootBoxSize + static_cast<int64_t>(count - 1) * kKovanClassifiedListNodeSize;
  // Tested before skipping, so a damaged count can't carry the stream past the chunk.
  if (bytes > Kovan_Resource_GetChunkBytesLeft(r.fileIndex)) return false;
  r.stream.Skip(static_cast<size_t>(bytes));
  return !r.stream.IsInError();
}

}  // namespace

// Refuses a second set while regions are loaded, since playing slots refer to regions by index.
// The count is tested against the smallest region size before the vector is sized from it.
bool Kovan_ChunkLoader_SBSN(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  const uint32_t count = header.Word(4);
  if (Kovan_AudioStream_GetRegionCount() != 0 ||
      !Kovan_Resource_ChunkHolds(fileIndex, count, kSmallestRegion))
    return false;
  Kovan_FileInputStream stream(fileIndex);
  Reader r{stream, fileIndex, header.Version()};
  if (r.version >= 6) stream.ReadUInt32(r.nextId);
  int32_t defaults = 1;
  // Older files have no such count and imply one; only one default is accepted.
  if (r.version >= 5) stream.ReadInt32(defaults);
  if (stream.IsInError() || defaults != 1 || !ReadDefault(r, header.Word(5))) return false;
  std::vector<Kovan_AmbienceRegion> regions(count);
  for (Kovan_AmbienceRegion& region : regions) {
    if (!ReadRegion(r, &region)) return false;
  }
  // Reached only when every region was read, so a bad region leaves the list empty.
  Kovan_AudioStream_AdoptRegions(std::move(regions));
  return SkipTree(r, count);
}

void Kovan_AudioStream_InstallLoaders() {
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("SBSN"), &Kovan_ChunkLoader_SBSN);
}
