/*
 * Builds the bytes of navigation records such as nodes, paths, zones and points from plain
 * descriptions. Typically a function writes its version word, embeds the simpler record it
 * extends, then adds its own fields as that version has them. An embedded record keeps its own
 * version, and a version outside the range a function handles usually ends its output early.
 * Paths, and the records that embed them, also take a start offset, because their padding depends
 * on where the bytes will finally stand.
 */
#include "tools/chunks/Kovan_NavRecordWriter.h"

#include "engine/core/curves/Kovan_Spline.h"
#include "tools/curves/Kovan_CurveWriter.h"

namespace {

constexpr uint32_t kLinkShift = 4;
constexpr uint32_t kLinkMask = 0xFFu << kLinkShift;
constexpr uint32_t kCurveVersion = 10003;

void Vector(Kovan_ByteWriter& out, const Kovan_Vector3& v) { out.F32(v.x).F32(v.y).F32(v.z); }

// startOffset is the place of the stream's first byte in the final data, so the final position is
// aligned rather than the length. With startOffset 2 and 5 bytes written, 7 & 3 = 3 gives one
// zero; the outer & 3 turns a full 4 into no padding.
void PadTo4(Kovan_ByteWriter& out, size_t startOffset) {
  out.Zeros((4 - ((startOffset + out.Size()) & 3)) & 3);
}

// Builds a spline with an identity orientation at each point. SetOrientations gets a bare pointer
// without a length, so the array is sized by the point count. If no spline can be made the result
// is empty, and the path writer then adds no bytes for it.
Kovan_Bytes StraightSpline(const std::vector<Kovan_Vector3>& points) {
  Kovan_OrientedSpline spline;
  if (!Kovan_SplineWriter_FromPoints(points, std::vector<uint8_t>(points.size(), 1), &spline)) return {};
  const std::vector<Kovan_Quaternion> orientations(points.size(), Kovan_Quaternion::Identity());
  spline.SetOrientations(orientations.data());
  return Kovan_SplineWriter_Bytes(spline);
}

// The caller's version sets the two switches. With no curve given, the single m_fSpeed becomes a
// sample table; ready curve bytes replace it, and m_fSpeed is then not used. The old pairs are a
// count followed by that many zeroed 8-byte entries.
void Timing(Kovan_ByteWriter& out, const Kovan_PathTimingDesc& timing, bool secondDuration, bool oldPairs) {
  out.U32(timing.m_uFlags);
  if (timing.m_xCurve.empty()) {
    out.Raw(Kovan_CurveWriter_SampleTable(&timing.m_fSpeed, 1, 1, kCurveVersion, 0));
  } else {
    out.Raw(timing.m_xCurve);
  }
  out.F32(timing.m_fDuration);
  if (secondDuration) out.F32(timing.m_fSecondDuration);
  if (!oldPairs) return;
  out.U32(timing.m_uOldPairs);
  out.Zeros(8 * static_cast<size_t>(timing.m_uOldPairs));
}

// The "no block" of each form: tree (version, kind, type), old (kind, type), single
// (version, kind, type).
void Params(Kovan_ByteWriter& out, const Kovan_Bytes& params, bool olderForm) {
  // Bytes given by the caller go out unchanged, so they must already have the form the record's
  // version expects; olderForm matters only when the block is empty.
  if (!params.empty()) {
    out.Raw(params);
  } else if (olderForm) {
    out.U32(0).U32(0);
  } else {
    out.U32(0).U32(0).U32(0);
  }
}

void Guids(Kovan_ByteWriter& out, const std::vector<uint32_t>& guids) {
  out.U32(static_cast<uint32_t>(guids.size()));
  for (uint32_t guid : guids) out.U32(guid);
}

}  // namespace

void Kovan_NodeRecord_Write(Kovan_ByteWriter& out, const Kovan_NodeRecordDesc& record) {
  out.I32(record.m_iVersion);
  if (record.m_iVersion > 0) out.Raw(Kovan_EntityRecord_Write(record.m_xServer));
  // Versions outside 0 to 3 stop here: a negative one leaves just the version word, one above 3
  // also the server record.
  if (record.m_iVersion < 0 || record.m_iVersion > 3) return;
  // The link count replaces whatever the caller left in bits 4 to 11: flags 0x1 with three links
  // become 0x31. The field has 8 bits, so a node can take at most 255 links; 256 would set bit 12,
  // which belongs to the flags.
  out.U32((record.m_uFlags & ~kLinkMask) | (static_cast<uint32_t>(record.m_auLinks.size()) << kLinkShift));
  Vector(out, record.m_xPosition);
  for (uint32_t link : record.m_auLinks) out.U32(link);
  if (record.m_iVersion == 3) out.U32(0);
}

void Kovan_OrientedNodeRecord_Write(Kovan_ByteWriter& out, const Kovan_OrientedNodeRecordDesc& record) {
  out.I32(record.m_iVersion);
  Kovan_NodeRecord_Write(out, record.m_xNode);
  if (record.m_iVersion == 1) {
    out.U32(record.m_xOrientation.Compress());
  } else if (record.m_iVersion == 0) {
    out.F32(record.m_afEuler[0]).F32(record.m_afEuler[1]).F32(record.m_afEuler[2]);
  }
}

// startOffset refers to the first byte of the stream, not of the path, as PadTo4 adds it to the
// stream's whole size. A record that embeds a path after its own version word therefore passes its
// own start offset on unchanged.
void Kovan_PathRecord_Write(Kovan_ByteWriter& out, const Kovan_PathRecordDesc& record, size_t startOffset) {
  out.I32(record.m_iVersion);
  Kovan_NodeRecord_Write(out, record.m_xNode);
  if (record.m_iVersion < 3 || record.m_iVersion > 6) return;
  out.U32(record.m_uStartNode).U32(record.m_uEndNode);
  out.Raw(record.m_xSpline.empty() ? StraightSpline(record.m_axPoints) : record.m_xSpline);
  // Version 3 ends unpadded and version 4 is padded after the spline; 5 and 6 are padded only
  // after the markers, so there the marker count follows the spline directly.
  if (record.m_iVersion == 4) PadTo4(out, startOffset);
  if (record.m_iVersion < 5) return;
  out.U32(static_cast<uint32_t>(record.m_axMarkers.size()));
  for (const Kovan_PathMarkerDesc& marker : record.m_axMarkers) {
    out.F32(marker.m_fDistance).U16(marker.m_uEventId);
    if (record.m_iVersion == 6) out.U32(marker.m_uFlags);
    out.U8(0).U8(0xFF).U8(0xFF).U8(0);  // the null text
  }
  PadTo4(out, startOffset);
}

Kovan_Bytes Kovan_NodeRecord_Bytes(const Kovan_NodeRecordDesc& record) {
  Kovan_ByteWriter out;
  Kovan_NodeRecord_Write(out, record);
  return out.Bytes();
}

Kovan_Bytes Kovan_OrientedNodeRecord_Bytes(const Kovan_OrientedNodeRecordDesc& record) {
  Kovan_ByteWriter out;
  Kovan_OrientedNodeRecord_Write(out, record);
  return out.Bytes();
}

Kovan_Bytes Kovan_SwitchNodeRecord_Bytes(const Kovan_SwitchNodeRecordDesc& record) {
  Kovan_ByteWriter out;
  out.I32(record.m_iVersion);
  if (record.m_iVersion > 0) return out.Bytes();
  Kovan_OrientedNodeRecord_Write(out, record.m_xOriented);
  out.U32(record.m_uSwitch);
  return out.Bytes();
}

Kovan_Bytes Kovan_SelectorNodeRecord_Bytes(const Kovan_SelectorNodeRecordDesc& record) {
  Kovan_ByteWriter out;
  out.I32(record.m_iVersion);
  Kovan_NodeRecord_Write(out, record.m_xNode);
  Guids(out, record.m_auCandidates);
  out.F32(record.m_fSetting);
  if (record.m_iVersion < 1) return out.Bytes();
  // The flag is a whole word at version 2 only; at 1 and above 2 it is a single byte, which brings
  // the box count three bytes closer.
  if (record.m_iVersion == 2) {
    out.U32(record.m_bBoxList ? 1 : 0);
  } else {
    out.U8(record.m_bBoxList ? 1 : 0);
  }
  out.I32(static_cast<int32_t>(record.m_axBoxes.size()));
  for (const std::vector<float>& box : record.m_axBoxes) {
    for (float value : box) out.F32(value);
  }
  return out.Bytes();
}

Kovan_Bytes Kovan_PathRecord_Bytes(const Kovan_PathRecordDesc& record, size_t startOffset) {
  Kovan_ByteWriter out;
  Kovan_PathRecord_Write(out, record, startOffset);
  return out.Bytes();
}

Kovan_Bytes Kovan_TimedPathRecord_Bytes(const Kovan_TimedPathRecordDesc& record, size_t startOffset) {
  Kovan_ByteWriter out;
  out.I32(record.m_iVersion);
  Kovan_PathRecord_Write(out, record.m_xPath, startOffset);
  if (record.m_iVersion < 0 || record.m_iVersion > 2) return out.Bytes();
  // Version 0 has the old pairs and no second duration; versions 1 and 2 have it the other way
  // round.
  Timing(out, record.m_xTiming, record.m_iVersion >= 1, record.m_iVersion == 0);
  return out.Bytes();
}

Kovan_Bytes Kovan_PathMoverRecord_Bytes(const Kovan_PathMoverRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(record.m_uVersion);
  if (record.m_uVersion < 2 || record.m_uVersion > 4) return out.Bytes();
  out.U32(record.m_uFlags).F32(record.m_fPosition).U32(record.m_uPath).U32(record.m_uTargetNode);
  out.I32(record.m_iShapeMode);
  if (record.m_uVersion >= 3) out.U32(record.m_uStartSound).U32(record.m_uStopSound);
  return out.Bytes();
}

Kovan_Bytes Kovan_GamesceneLinkRecord_Bytes(const Kovan_GamesceneLinkRecordDesc& record, size_t startOffset) {
  Kovan_ByteWriter out;
  out.I32(record.m_iVersion);
  Kovan_PathRecord_Write(out, record.m_xPath, startOffset);
  if (record.m_iVersion < 0 || record.m_iVersion > 3) return out.Bytes();
  // Unlike in the timed path, the second duration is present at every version that gets here, so
  // version 0 has both it and the old pairs.
  Timing(out, record.m_xTiming, true, record.m_iVersion == 0);
  Guids(out, record.m_auActors);
  out.I32(record.m_iSetting);
  Params(out, record.m_xParams, record.m_iVersion == 2);
  return out.Bytes();
}

Kovan_Bytes Kovan_FacingPointRecord_Bytes(const Kovan_FacingPointRecordDesc& record) {
  Kovan_ByteWriter out;
  out.I32(record.m_iVersion);
  Kovan_OrientedNodeRecord_Write(out, record.m_xOriented);
  if (record.m_iVersion < 5 || record.m_iVersion > 7) return out.Bytes();
  out.F32(record.m_fConeAngle);
  if (record.m_iVersion > 5) out.F32(record.m_fMinimumRadius);
  out.F32(record.m_fRadius).U32(record.m_uFacingFlags);
  // The flag bytes come first as a block, rounded up to a multiple of 4, and the vectors follow:
  // five points give 5 bytes and 3 zeros, then 60 bytes of positions, or 120 with the version 7
  // vectors. No count is derived here; m_uFacingFlags goes out as the caller set it.
  for (const Kovan_FacingExtraDesc& point : record.m_axExtra) out.U8(point.m_uFlags);
  out.Zeros((4 - (record.m_axExtra.size() & 3)) & 3);
  for (const Kovan_FacingExtraDesc& point : record.m_axExtra) {
    Vector(out, point.m_xPosition);
    if (record.m_iVersion == 7) Vector(out, point.m_xVector);
  }
  return out.Bytes();
}

Kovan_Bytes Kovan_GamesceneNodeRecord_Bytes(const Kovan_GamesceneNodeRecordDesc& record) {
  Kovan_ByteWriter out;
  out.I32(record.m_iVersion);
  Kovan_OrientedNodeRecord_Write(out, record.m_xOriented);
  if (record.m_iVersion < 4 || record.m_iVersion > 6) return out.Bytes();
  out.U32(record.m_uFlags);
  Guids(out, record.m_auActors);
  out.I32(record.m_iSettingA).I32(record.m_iSettingB);
  Params(out, record.m_xParams, record.m_iVersion == 5);
  for (float weight : record.m_afWeights) out.F32(weight);
  return out.Bytes();
}

Kovan_Bytes Kovan_PatrolNodeRecord_Bytes(const Kovan_PatrolNodeRecordDesc& record) {
  Kovan_ByteWriter out;
  out.I32(record.m_iVersion);
  Kovan_OrientedNodeRecord_Write(out, record.m_xOriented);
  if (record.m_iVersion != 1 && record.m_iVersion != 2) return out.Bytes();
  out.U32(record.m_uValueA)
      .U32(record.m_uOrder)
      .F32(record.m_fValueB)
      .F32(record.m_fValueC)
      .U32(record.m_uNodeBits);
  if (record.m_iVersion == 1) out.U32(0);
  out.U32(record.m_uValueD);
  return out.Bytes();
}

Kovan_Bytes Kovan_PatrolRouteRecord_Bytes(const Kovan_PatrolRouteRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(1000).Raw(Kovan_SelectorNodeRecord_Bytes(record.m_xSelector)).U32(record.m_uValueE);
  return out.Bytes();
}

Kovan_Bytes Kovan_AIZoneRecord_Bytes(const Kovan_AIZoneRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(record.m_uVersion).Raw(Kovan_EntityRecord_Write(record.m_xServer));
  if (record.m_uVersion > 2) return out.Bytes();
  Vector(out, record.m_xPosition);
  // Version 0 lists boxes as bare floats after a count. Later versions have a value and m_xShapes
  // instead, ready bytes that are copied as they stand and so must bring any count of their own.
  if (record.m_uVersion == 0) {
    out.I32(static_cast<int32_t>(record.m_axBoxes.size()));
    for (const std::vector<float>& box : record.m_axBoxes) {
      for (float value : box) out.F32(value);
    }
  } else {
    out.I32(record.m_iValue).Raw(record.m_xShapes);
  }
  Guids(out, record.m_auLinks);
  out.U32(record.m_uAreaKind);
  if (record.m_uVersion == 2) out.U32(record.m_uContentMask);
  return out.Bytes();
}

Kovan_Bytes Kovan_InvestigationPointRecord_Bytes(const Kovan_InvestigationPointRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(record.m_uVersion).Raw(Kovan_EntityRecord_Write(record.m_xServer));
  if (record.m_uVersion < 1 || record.m_uVersion > 3) return out.Bytes();
  Vector(out, record.m_xPosition);
  // i % 4 is 0 for 0, 4 and 8, the diagonal of a 3x3 matrix, so this writes the identity
  // orientation.
  for (int i = 0; i < 9; ++i) out.F32(i % 4 == 0 ? 1.0f : 0.0f);
  out.F32(record.m_fProximity);
  if (record.m_uVersion < 2) return out.Bytes();
  out.F32(record.m_fAttraction).F32(record.m_fDecay).F32(record.m_fThreshold).F32(record.m_fClaimCost);
  for (float value : record.m_afKept) out.F32(value);
  if (record.m_uVersion == 3) out.F32(record.m_fAlertClaimCost);
  return out.Bytes();
}

Kovan_Bytes Kovan_ObjectivePointRecord_Bytes(const Kovan_ObjectivePointRecordDesc& record) {
  Kovan_ByteWriter out;
  out.I32(record.m_iVersion).Raw(Kovan_FacingPointRecord_Bytes(record.m_xFacing));
  const int32_t version = record.m_iVersion;
  // The tests add up instead of excluding each other: version 11 has everything, 29 bytes after
  // the facing point, and version 1 has nothing. From 9 on single bytes stand next to wider fields
  // without padding, so later offsets are not aligned.
  if (version >= 2)
    out.U32(record.m_uValueA).U32(record.m_auLinked[0]).U32(record.m_auLinked[1]).U32(record.m_auLinked[2]);
  if (version >= 3) out.I32(record.m_iMode);
  if (version >= 4) out.U16(0);
  if (version >= 9) out.U8(record.m_bFlagA ? 1 : 0).F32(record.m_fRadius);
  if (version >= 10) out.U8(record.m_bFlagB ? 1 : 0);
  if (version >= 11) out.U8(record.m_bFlagC ? 1 : 0);
  return out.Bytes();
}

Kovan_Bytes Kovan_MarkerPointRecord_Bytes(const Kovan_NodeRecordDesc& node, uint32_t linkedGuid) {
  Kovan_ByteWriter out;
  out.Raw(Kovan_PlainMarkerRecord_Bytes(node)).U32(linkedGuid);
  return out.Bytes();
}

Kovan_Bytes Kovan_PlainMarkerRecord_Bytes(const Kovan_NodeRecordDesc& node) {
  Kovan_ByteWriter out;
  out.U32(0);
  Kovan_NodeRecord_Write(out, node);
  return out.Bytes();
}

namespace {

// Shared by the event point and the event attractor. Version 1 adds a zero word, 2 adds 4 bytes
// and 3 adds 6; other versions add nothing. The caller writes the version word, since it stands at
// a different place in each record.
void EventFields(Kovan_ByteWriter& out, const Kovan_EventPointRecordDesc& record) {
  if (record.m_uVersion == 1) out.U32(0);
  if (record.m_uVersion == 2 || record.m_uVersion == 3) out.U16(record.m_uEventId).U16(0);
  if (record.m_uVersion == 3) out.U16(record.m_bFlag ? 1 : 0);
}

}  // namespace

Kovan_Bytes Kovan_EventPointRecord_Bytes(const Kovan_EventPointRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(record.m_uVersion).Raw(Kovan_GamesceneNodeRecord_Bytes(record.m_xNode));
  EventFields(out, record);
  return out.Bytes();
}

// Only the event's version and event fields are used; its m_xNode is not written, as the ready
// attractor bytes stand in its place.
Kovan_Bytes Kovan_EventAttractorRecord_Bytes(const Kovan_Bytes& attractor, const Kovan_EventPointRecordDesc& event) {
  Kovan_ByteWriter out;
  out.U32(0).Raw(attractor).U32(event.m_uVersion);
  EventFields(out, event);
  return out.Bytes();
}

Kovan_Bytes Kovan_ListZoneRecord_Bytes(const Kovan_ListZoneRecordDesc& record) {
  Kovan_ByteWriter out;
  // The constants fill the same zone fields that the order zone writes: 999 stands where that one
  // has m_uLinked and the last 0 where it has m_iValue.
  out.U32(record.m_uVersion).U32(1).U32(999).U32(0).I32(0).Raw(record.m_xShapes);
  Kovan_NodeRecord_Write(out, record.m_xNode);
  Vector(out, record.m_xTarget);
  Guids(out, record.m_auGuids);
  if (record.m_uVersion == 1) out.U8(record.m_bFlag ? 1 : 0).U32(record.m_uWord);
  return out.Bytes();
}

Kovan_Bytes Kovan_GamescenePropRecord_Bytes(const Kovan_GamescenePropRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(record.m_uVersion);
  if (record.m_uVersion != 1) return out.Bytes();
  out.Raw(Kovan_EntityRecord_Write(record.m_xServer));
  Vector(out, record.m_xPosition);
  for (int i = 0; i < 9; ++i) out.F32(i % 4 == 0 ? 1.0f : 0.0f);
  out.U8(record.m_uSecondModelFlag).U32(record.m_uFirstModel).U32(record.m_uSecondModel);
  Guids(out, record.m_auNodes);
  return out.Bytes();
}

Kovan_Bytes Kovan_OrderZoneRecord_Bytes(const Kovan_OrderZoneRecordDesc& record) {
  Kovan_ByteWriter out;
  // Writes the zone fields anew on each call. Versions 1 to 3 contain them twice, once before the
  // node and again after the target; the other versions contain them once.
  auto zoneFields = [&] { out.U32(record.m_uLinked).U32(0).I32(record.m_iValue).Raw(record.m_xShapes); };
  out.U32(record.m_uVersion).U32(1);
  zoneFields();
  Kovan_NodeRecord_Write(out, record.m_xNode);
  if (record.m_uVersion == 0 || record.m_uVersion > 4) return out.Bytes();
  Vector(out, record.m_xTarget);
  if (record.m_uVersion < 4) zoneFields();
  if (record.m_uVersion < 2) return out.Bytes();
  out.U32(0);
  Guids(out, record.m_auListA);
  Guids(out, record.m_auListB);
  if (record.m_uVersion >= 3) out.U32(0).U32(0);
  return out.Bytes();
}
