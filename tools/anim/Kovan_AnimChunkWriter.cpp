/*
 * Turns tool records and animation templates into chunks. Each Add function fills a
 * Kovan_ByteWriter body in a fixed field order, then passes the type, version, header words and
 * body to the chunk writer. The version gates fields one by one, so a change to a gate shifts
 * everything behind it. Nothing in the body marks an optional part: its presence follows from the
 * version and the header's flags, so flags and body must be derived from the same data. Some lists
 * carry their count in the body, others in the header, and some have none.
 */
#include "tools/anim/Kovan_AnimChunkWriter.h"

#include <cstring>

namespace {

// Size of one part record, written as zeros by both HSKN and HSKL.
constexpr size_t kPartRecordBytes = 72;

// Copies the bit pattern rather than converting the value, for floats that travel in 32-bit header
// words: 1.0f becomes 0x3F800000, not 1.
uint32_t FloatBits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  return bits;
}

void Vector(Kovan_ByteWriter& out, const Kovan_Vector3& v) { out.F32(v.x).F32(v.y).F32(v.z); }

void Rotation(Kovan_ByteWriter& out, const Kovan_Quaternion& q) { out.F32(q.x).F32(q.y).F32(q.z).F32(q.w); }

// The order is minimum and maximum per axis, not one corner followed by the other.
void Bounds(Kovan_ByteWriter& out, const Kovan_Bounds& b) {
  out.F32(b.minX).F32(b.maxX).F32(b.minY).F32(b.maxY).F32(b.minZ).F32(b.maxZ);
}

// The HANM flag word of a template (HCAN moves bits 1-3 one place up, see below).
uint32_t AnimationFlags(const Kovan_Animation_Template& a, uint32_t bit1, uint32_t bit2, uint32_t bit3) {
  // The three bits passed in are those whose place differs between HANM and HCAN; the others are
  // the same in both.
  uint32_t flags = 0;
  if ((a.m_uFlags & kKovanTemplateAdditive) != 0) flags |= 0x02u;
  if ((a.m_uFlags & kKovanTemplateRelativePositions) != 0) flags |= bit1;
  if ((a.m_uFlags & kKovanTemplateRelativeRotations) != 0) flags |= bit2;
  if ((a.m_uFlags & kKovanTemplateFlag3) != 0) flags |= bit3;
  if (a.m_bHasRootTrack) flags |= 0x10u;
  if (!a.m_afReferenceLengths.empty()) flags |= 0x01u;
  if (a.GetBounds() != nullptr) flags |= 0x08u;
  return flags;
}

// An event takes 8 bytes, 12 with its end and 16 with its options too. The callers choose by
// version: HANM adds them from 15 and 16, HCAN from 6 and 7.
void TimedEvents(Kovan_ByteWriter& out, const Kovan_Animation_Template& a, bool withEnd, bool withOptions) {
  out.U32(static_cast<uint32_t>(a.m_axTimedEvents.size()));
  for (const Kovan_Animation_TimedEvent& event : a.m_axTimedEvents) {
    out.F32(event.m_fStart).U32(event.m_uEventId);
    if (withEnd) out.F32(event.m_fEnd);
    if (withOptions) out.U32(event.m_uOptions);
  }
}

// Writes no count: HANM puts it just before the ranges, HCAN in its last header word.
void FlagRanges(Kovan_ByteWriter& out, const Kovan_Animation_Template& a) {
  for (const Kovan_Animation_EventFlagRange& range : a.m_axFlagRanges) {
    out.U32(range.m_uFlags).F32(range.m_fStart).F32(range.m_fEnd);
  }
}

// Only the values are written. Flag 0x01 tells that they are there, but their number is not stored
// with them.
void ReferenceLengths(Kovan_ByteWriter& out, const Kovan_Animation_Template& a) {
  for (float length : a.m_afReferenceLengths) out.F32(length);
}

// Before version 3 each key is a 32-byte record of position, rotation and time, and a single
// position is repeated for each key. From version 3 a byte tells whether the position is single,
// the 20-byte keys follow, and the positions come last. Three keys with a single position take 4 +
// 96 = 100 bytes in the old form and 4 + 1 + 60 + 12 = 77 in the new. Unless the position is
// single, there must be one for each key.
void Track(Kovan_ByteWriter& out, const Kovan_Animation_Track& track, int32_t version) {
  out.U32(static_cast<uint32_t>(track.m_axKeys.size()));
  if (version < 3) {
    for (size_t k = 0; k < track.m_axKeys.size(); ++k) {
      Vector(out, track.m_axPositions[track.m_bSinglePosition ? 0 : k]);
      Rotation(out, track.m_axKeys[k].m_xRotation);
      out.F32(track.m_axKeys[k].m_fTime);
    }
    return;
  }
  out.U8(track.m_bSinglePosition ? 1 : 0);
  // An empty track ends here; going on with a single position would read element 0 of a list that
  // may be empty.
  if (track.m_axKeys.empty()) return;
  for (const Kovan_Animation_Key& key : track.m_axKeys) {
    Rotation(out, key.m_xRotation);
    out.F32(key.m_fTime);
  }
  const size_t positions = track.m_bSinglePosition ? 1 : track.m_axKeys.size();
  for (size_t p = 0; p < positions; ++p) Vector(out, track.m_axPositions[p]);
}

}  // namespace

void Kovan_AnimWriter_AddHskn(Kovan_ChunkWriter& chunks, const Kovan_ToolSkeleton& skeleton, int32_t version) {
  const uint32_t boneCount = static_cast<uint32_t>(skeleton.m_aiParents.size());
  // The low three bits come from the data, whatever the caller put there: the default 0x40 with
  // just a collision box gives 0x42.
  uint32_t flags = skeleton.m_uExtraFlags & ~0x07u;
  if (!skeleton.m_axBoneMeshes.empty()) flags |= 0x01u;
  if (skeleton.m_xCollisionBox) flags |= 0x02u;
  if (!skeleton.m_xMesh.empty()) flags |= 0x04u;
  Kovan_ByteWriter body;
  body.PaddedText(skeleton.m_sName);
  if ((flags & 0x40u) == 0) body.Zeros(skeleton.m_uPartRecordCount * kPartRecordBytes);
  for (int32_t parent : skeleton.m_aiParents) body.I32(parent);
  // The bone count in the header is taken from the parents, so the bind pose must have one entry
  // for each of them.
  for (const Kovan_Transform& bind : skeleton.m_axBindPose) {
    Vector(body, bind.position);
    Rotation(body, bind.rotation);
  }
  if (version >= 10) body.U8(0);
  // With no meshes at all nothing is written. Otherwise each bone gets an entry, and one whose
  // blob is absent or lies past the list's end gets the word 0 and no data.
  for (uint32_t bone = 0; bone < boneCount && !skeleton.m_axBoneMeshes.empty(); ++bone) {
    const bool present = bone < skeleton.m_axBoneMeshes.size() && skeleton.m_axBoneMeshes[bone].has_value();
    body.PaddedText("bone");
    if (version >= 10) body.U8(0);
    body.U32(present ? 1u : 0u);
    if (present) body.Raw(*skeleton.m_axBoneMeshes[bone]);
  }
  if (version >= 5 && skeleton.m_xCollisionBox) Bounds(body, *skeleton.m_xCollisionBox);
  if (version >= 6 && !skeleton.m_xMesh.empty()) body.U32(0).Raw(skeleton.m_xMesh);
  if (version >= 7) {
    for (uint32_t bone = 0; bone < boneCount; ++bone) {
      // A map that is not empty is indexed by each bone, so it must cover them all.
      body.I32(skeleton.m_aiMirrorMap.empty() ? static_cast<int32_t>(bone) : skeleton.m_aiMirrorMap[bone]);
    }
  }
  // These two blocks appear only when the caller sets 0x10 or 0x20 in m_uExtraFlags.
  if (version >= 8 && (flags & 0x10u) != 0) body.Zeros(boneCount * 28);
  if (version >= 9 && (flags & 0x20u) != 0) body.Zeros(boneCount * 4);
  chunks.Add("HSKN", version, {flags, skeleton.m_uPartRecordCount, boneCount}, body.Bytes());
}

// The count sits in the body here: one part record gives 4 + 72 + 4 = 80 bytes after the two
// names.
void Kovan_AnimWriter_AddHskl(Kovan_ChunkWriter& chunks, const std::string& baseName, const std::string& variantName,
                              uint32_t partRecordCount, float switchDistance) {
  Kovan_ByteWriter body;
  body.PaddedText(baseName).PaddedText(variantName).U32(partRecordCount);
  body.Zeros(partRecordCount * kPartRecordBytes).F32(switchDistance);
  chunks.Add("HSKL", 0, {0}, body.Bytes());
}

void Kovan_AnimWriter_AddHsbb(Kovan_ChunkWriter& chunks, const std::string& skeletonName,
                              const std::vector<Kovan_Animation_BoneBox>& boxes) {
  Kovan_ByteWriter body;
  body.PaddedText(skeletonName).U32(static_cast<uint32_t>(boxes.size()));
  for (const Kovan_Animation_BoneBox& box : boxes) {
    Bounds(body, box.m_xBounds);
    body.U32(box.m_uFlags);
  }
  chunks.Add("HSBB", 0, {0}, body.Bytes());
}

// The markers' count goes into the second header word; the rotation is written row by row.
void Kovan_AnimWriter_AddHmpt(Kovan_ChunkWriter& chunks, const std::string& skeletonName,
                              const std::vector<Kovan_ToolMarker>& markers) {
  Kovan_ByteWriter body;
  body.PaddedText(skeletonName);
  for (const Kovan_ToolMarker& marker : markers) {
    Vector(body, marker.m_xPosition);
    for (const auto& row : marker.m_xRotation.m) body.F32(row[0]).F32(row[1]).F32(row[2]);
    body.I32(marker.m_iBone).PaddedText(marker.m_sName);
  }
  chunks.Add("HMPT", 0, {0, static_cast<uint32_t>(markers.size())}, body.Bytes());
}

// The numeric part of an entry grows from 4 bytes in version 0 to 28 in version 5; the sample name
// stays last in each version.
void Kovan_AnimWriter_AddHsnd(Kovan_ChunkWriter& chunks, const std::string& ownerName, bool ownerIsAnimation,
                              const std::vector<Kovan_ToolSoundEntry>& entries, int32_t version) {
  Kovan_ByteWriter body;
  body.PaddedText(ownerName);
  for (const Kovan_ToolSoundEntry& entry : entries) {
    const Kovan_Animation_AnimEvent& v = entry.m_xValues;
    body.U32(v.m_uEventId);
    if (version >= 1) body.F32(v.m_fVolume);
    if (version >= 2) body.F32(v.m_fNearDistance).F32(v.m_fFarDistance);
    if (version >= 3) body.F32(v.m_fRate);
    if (version >= 4) body.U32(v.m_uSoundEvent);
    if (version >= 5) body.U32(v.m_uDialogue);
    body.PaddedText(entry.m_sSample);
  }
  chunks.Add("HSND", version, {ownerIsAnimation ? 1u : 0u, static_cast<uint32_t>(entries.size())}, body.Bytes());
}

void Kovan_AnimWriter_AddHanm(Kovan_ChunkWriter& chunks, const Kovan_Animation_Template& a, int32_t version) {
  const uint32_t flags = AnimationFlags(a, 0x100u, 0x200u, 0x1000u);
  const uint32_t trackCount = static_cast<uint32_t>(a.m_iTrackCount);
  Kovan_ByteWriter body;
  // Old versions start with the name in a fixed field of 256 bytes; from version 6 it is padded
  // text behind the count and the length.
  if (version < 6) {
    body.FixedText(a.m_xName.TextOrEmpty(), 256).U32(trackCount).F32(a.m_fLength);
  } else {
    body.U32(trackCount).F32(a.m_fLength).PaddedText(a.m_xName.TextOrEmpty());
  }
  // The list may be longer than the track count written above: SeedMotion has a count of 2, a root
  // track (flag 0x10) and three entries here.
  for (const Kovan_Animation_Track& track : a.m_axTracks) Track(body, track, version);
  if (version >= 2) body.F32(a.m_fRootSpeed).F32(a.m_fSecondValue);
  ReferenceLengths(body, a);
  if (version >= 5) {
    body.U32(static_cast<uint32_t>(a.m_axFlagRanges.size()));
    FlagRanges(body, a);
  }
  if (version >= 7 && a.GetBounds() != nullptr) Bounds(body, *a.GetBounds());
  if (version >= 8) body.F32(a.m_fClampedValue);
  if (version >= 9) TimedEvents(body, a, version >= 15, version >= 16);
  if (version >= 17) body.U8(0).F32(0).F32(0);
  chunks.Add("HANM", version, {flags}, body.Bytes());
}

void Kovan_AnimWriter_AddHcan(Kovan_ChunkWriter& chunks, const Kovan_Animation_Template& a, int32_t version,
                              bool wideHeaders) {
  // 0x200 means relative positions here but relative rotations in HANM. 0x20 marks the narrow
  // headers, whose 16-bit fields hold values up to 65535.
  const uint32_t flags = AnimationFlags(a, 0x200u, 0x400u, 0x800u) | (wideHeaders ? 0u : 0x20u);
  Kovan_ByteWriter body;
  body.PaddedText(a.m_xName.TextOrEmpty());
  for (const Kovan_Animation_PackedTrack& header : a.m_axPackedTracks) {
    if (wideHeaders) {
      body.U32(header.m_uKeyCount).U32(header.m_uFirstKey).U32(header.m_uPositionCount).U32(header.m_uFirstPosition);
    } else {
      body.U16(header.m_uKeyCount).U16(header.m_uFirstKey).U16(header.m_uPositionCount).U16(header.m_uFirstPosition);
    }
  }
  // The header counts the rotations and the positions but not the times, so a reader has to take
  // the number of times from elsewhere.
  for (uint32_t rotation : a.m_auPackedRotations) body.U32(rotation);
  for (uint16_t time : a.m_auPackedTimes) body.U16(time);
  for (const Kovan_Vector3& position : a.m_axPackedPositions) Vector(body, position);
  ReferenceLengths(body, a);
  FlagRanges(body, a);
  if (version >= 1 && a.GetBounds() != nullptr) Bounds(body, *a.GetBounds());
  if (version >= 2) body.F32(a.m_fClampedValue);
  if (version >= 3) TimedEvents(body, a, version >= 6, version >= 7);
  // Eight header words; the length and the two root values go in as float bits.
  chunks.Add("HCAN", version,
             {flags, static_cast<uint32_t>(a.m_iTrackCount), FloatBits(a.m_fLength), FloatBits(a.m_fRootSpeed),
              FloatBits(a.m_fSecondValue), static_cast<uint32_t>(a.m_auPackedRotations.size()),
              static_cast<uint32_t>(a.m_axPackedPositions.size()), static_cast<uint32_t>(a.m_axFlagRanges.size())},
             body.Bytes());
}

void Kovan_AnimWriter_AddTxan(Kovan_ChunkWriter& chunks, const std::string& name,
                              const std::vector<Kovan_Animation_UvState>& states, int32_t version) {
  Kovan_ByteWriter body;
  body.PaddedText(name).U32(static_cast<uint32_t>(states.size()));
  for (const Kovan_Animation_UvState& state : states) {
    body.F32(state.m_fPeriod).U32(state.m_uMode).U32(static_cast<uint32_t>(state.m_axKeys.size()));
    for (const Kovan_Animation_UvKey& key : state.m_axKeys) {
      body.F32(key.m_fU).F32(key.m_fV).F32(key.m_fTime);
      // A key takes 12 bytes in version 0 and 20 from version 1 on.
      if (version >= 1) body.U32(key.m_uSetFlags).U32(key.m_uClearFlags);
    }
  }
  chunks.Add("TXAN", version, {0}, body.Bytes());
}
