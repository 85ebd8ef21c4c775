/*
 * Keeps the music's tracks, transitions and waiting requests, loads the first two from DYMC and
 * DYMU chunks, and evaluates the curves that transitions carry. A chunk gives an optional name
 * table, then tracks, then transitions; a record is parsed completely before it is added or takes
 * the place of one with the same key. Lookups hand out pointers into the lists, which survive
 * additions and replacements but not removal, so the music must be stopped before tracks are
 * trimmed, unlinked or destroyed. Requests leave in the order they were pushed.
 */
#include "engine/audio/music/Kovan_MusicRecords.h"

#include <algorithm>
#include <cmath>
#include <list>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"

namespace {

constexpr size_t kTextBuffer = 512;
constexpr uint32_t kMaxSwitchFlags = 5;
constexpr uint32_t kMaxCurvePoints = 4;
// A track's version, name, count, three floats and two ints; a transition's version,
// kind, key and a payload version.
constexpr int64_t kSmallestTrack = 4 + 4 + 4 + 12 + 8;
constexpr int64_t kSmallestTransition = 4 * 4;
constexpr int64_t kSmallestName = 4;

// Lists rather than vectors, because players and callers hold pointers to records and a list does
// not move its elements when others come or go.
struct Records {
  std::list<Kovan_MusicTrack> tracks;
  std::list<Kovan_MusicTransition> transitions;
  std::deque<Kovan_MusicRequest> requests;
  std::string layerNames[kKovanMusicLayers];
};

Records& R() {
  // Built on first use, so the records are there whichever function is called first.
  static Records records;
  return records;
}

uint8_t ReadFlag(Kovan_Stream& stream) {
  bool value = false;
  stream.ReadBool(value);
  return value ? 1 : 0;
}

std::string ReadText(Kovan_Stream& stream) {
  char text[kTextBuffer] = {};
  stream.ReadPaddedText(text, sizeof(text));
  return text;
}

void ReadPoint(Kovan_Stream& stream, Kovan_MusicPoint* point) {
  stream.ReadFloat(point->x).ReadFloat(point->y);
}

void ReadCrossFade(Kovan_Stream& stream, int32_t version, Kovan_MusicCrossFade* p) {
  stream.ReadUInt32(p->m_uTarget).ReadFloat(p->m_fOutroTime).ReadFloat(p->m_fUnused);
  stream.ReadFloat(p->m_fAlignedStartTime).ReadFloat(p->m_fStartTime);
  for (int32_t i = 0; i < 3; ++i) {
    ReadPoint(stream, &p->m_axFadeOut[i]);
    ReadPoint(stream, &p->m_axFadeIn[i]);
  }
  if (version >= 2) {
    // Version 2 brought four of the flags and version 3 put flag 1 after them, so the stream holds
    // them as 0, 2, 3, 4, 1. Flags an older version lacks keep their defaults.
    for (int32_t flag : {0, 2, 3, 4}) p->m_abFlags[flag] = ReadFlag(stream);
  }
  if (version >= 3) p->m_abFlags[1] = ReadFlag(stream);
}

bool ReadSwitch(Kovan_Stream& stream, int32_t version, Kovan_MusicSwitch* p) {
  uint32_t count = 0;
  stream.ReadUInt32(p->m_uTarget).ReadUInt32(count);
  // The count indexes straight into the five flags, so a larger one must be refused before the
  // loop.
  if (stream.IsInError() || count > kMaxSwitchFlags) return false;
  for (uint32_t i = 0; i < count; ++i) p->m_abFlags[i] = ReadFlag(stream);
  // The later flags have fixed places whatever the count was: version 3 with a count of 3 fills 0
  // to 2 from the counted part, then 3 and 4.
  if (version >= 2) p->m_abFlags[3] = ReadFlag(stream);
  if (version >= 3) p->m_abFlags[4] = ReadFlag(stream);
  return true;
}

void ReadFadeOut(Kovan_Stream& stream, int32_t version, Kovan_MusicFadeOut* p) {
  if (version < 2) return;
  // Version 2 alone has one more flag in front; it is read and dropped to keep the following
  // fields in step.
  if (version == 2) ReadFlag(stream);
  p->m_bOutroAtOnce = ReadFlag(stream);
  p->m_bWaitForBar = ReadFlag(stream);
  stream.ReadFloat(p->m_fOutroTime);
  for (Kovan_MusicPoint& point : p->m_axCurve) ReadPoint(stream, &point);
}

bool ReadLayerMix(Kovan_Stream& stream, Kovan_MusicLayerMix* p) {
  uint32_t count = 0;
  p->m_bWaitForBar = ReadFlag(stream);
  stream.ReadUInt32(count);
  if (stream.IsInError() || count > kKovanMusicLayers) return false;
  for (uint32_t i = 0; i < count; ++i) {
    Kovan_MusicLayerCurve& curve = p->m_axCurves[i];
    stream.ReadInt32(curve.m_iType);
    // A curve of type 0 has neither a point count nor points in the stream, so the next curve
    // follows directly.
    if (curve.m_iType == 0) continue;
    uint32_t points = 0;
    stream.ReadUInt32(points);
    if (stream.IsInError() || points > kMaxCurvePoints) return false;
    for (uint32_t j = 0; j < points; ++j) ReadPoint(stream, &curve.m_axPoints[j]);
  }
  return true;
}

// The payload has a version of its own, separate from the transition's, and the kind decides how
// it is laid out.
bool ReadPayload(Kovan_Stream& stream, Kovan_MusicTransition* t) {
  int32_t version = 0;
  stream.ReadInt32(version);
  switch (t->m_iKind) {
    case kKovanMusicCrossFade:
      ReadCrossFade(stream, version, &t->m_xCrossFade);
      return true;
    case kKovanMusicSwitch:
      return ReadSwitch(stream, version, &t->m_xSwitch);
    case kKovanMusicFadeOut:
      ReadFadeOut(stream, version, &t->m_xFadeOut);
      return true;
    case kKovanMusicLayerMix:
      return ReadLayerMix(stream, &t->m_xLayerMix);
    default:
      // The length of an unknown kind cannot be told, so there is no way to step over it and the
      // whole read ends.
      return false;
  }
}

void WritePoint(Kovan_Stream& stream, const Kovan_MusicPoint& point) { stream.WriteFloat(point.x).WriteFloat(point.y); }

void WriteCrossFade(Kovan_Stream& stream, const Kovan_MusicCrossFade& p) {
  // Version 3 is the first for which ReadCrossFade takes all five flags, so nothing is lost when
  // this is read back.
  stream.WriteInt32(3).WriteUInt32(p.m_uTarget).WriteFloat(p.m_fOutroTime).WriteFloat(p.m_fUnused);
  stream.WriteFloat(p.m_fAlignedStartTime).WriteFloat(p.m_fStartTime);
  for (int32_t i = 0; i < 3; ++i) {
    WritePoint(stream, p.m_axFadeOut[i]);
    WritePoint(stream, p.m_axFadeIn[i]);
  }
  // The same order as in the reader, with flag 1 last.
  for (int32_t flag : {0, 2, 3, 4, 1}) stream.WriteBool(p.m_abFlags[flag] != 0);
}

void WriteSwitch(Kovan_Stream& stream, const Kovan_MusicSwitch& p) {
  // Three flags by count, then the two the later versions added.
  stream.WriteInt32(3).WriteUInt32(p.m_uTarget).WriteUInt32(3);
  for (const uint8_t flag : p.m_abFlags) stream.WriteBool(flag != 0);
}

void WriteFadeOut(Kovan_Stream& stream, const Kovan_MusicFadeOut& p) {
  // Version 3 leaves out the extra leading flag that ReadFadeOut expects from version 2.
  stream.WriteInt32(3).WriteBool(p.m_bOutroAtOnce != 0).WriteBool(p.m_bWaitForBar != 0).WriteFloat(p.m_fOutroTime);
  for (const Kovan_MusicPoint& point : p.m_axCurve) WritePoint(stream, point);
}

void WriteLayerMix(Kovan_Stream& stream, const Kovan_MusicLayerMix& p) {
  stream.WriteInt32(1).WriteBool(p.m_bWaitForBar != 0).WriteUInt32(kKovanMusicLayers);
  for (const Kovan_MusicLayerCurve& curve : p.m_axCurves) {
    stream.WriteInt32(curve.m_iType);
    if (curve.m_iType == 0) continue;
    // All four points are written, even if fewer were read; the reader accepts up to four.
    stream.WriteUInt32(kMaxCurvePoints);
    for (const Kovan_MusicPoint& point : curve.m_axPoints) WritePoint(stream, point);
  }
}

void WritePayload(Kovan_Stream& stream, const Kovan_MusicTransition& t) {
  switch (t.m_iKind) {
    case kKovanMusicCrossFade:
      WriteCrossFade(stream, t.m_xCrossFade);
      break;
    case kKovanMusicSwitch:
      WriteSwitch(stream, t.m_xSwitch);
      break;
    case kKovanMusicFadeOut:
      WriteFadeOut(stream, t.m_xFadeOut);
      break;
    default:
      WriteLayerMix(stream, t.m_xLayerMix);
      break;
  }
}

// In place, so that a player holding the record keeps a valid one.
template <typename Record>
void Replace(std::list<Record>& list, const Record& record, uint32_t Record::*key) {
  for (Record& held : list) {
    if (held.*key == record.*key) {
      held = record;
      return;
    }
  }
  // New records go to the front, where the searches begin.
  list.push_front(record);
}

// The name table of layer names: the first three replace the defaults.
bool ReadNames(Kovan_Stream& stream, int32_t fileIndex) {
  int32_t count = 0;
  stream.ReadInt32(count);
  // A count the chunk could not hold even with the smallest names is refused before the loop
  // starts.
  if (stream.IsInError() || count < 0 || !Kovan_Resource_ChunkHolds(fileIndex, count, kSmallestName))
    return false;
  for (int32_t i = 0; i < count; ++i) {
    std::string name = ReadText(stream);
    if (i < kKovanMusicLayers) R().layerNames[i] = std::move(name);
  }
  return !stream.IsInError();
}

// Every record is read whole, also those refused, so the next one starts in step.
bool ReadBody(Kovan_Stream& stream, int32_t fileIndex, bool names) {
  if (names && !ReadNames(stream, fileIndex)) return false;
  int32_t tracks = 0;
  stream.ReadInt32(tracks);
  if (stream.IsInError() || tracks < 0 || !Kovan_Resource_ChunkHolds(fileIndex, tracks, kSmallestTrack))
    return false;
  // Tracks added before a later record fails stay in the list, although the chunk as a whole is
  // reported as failed.
  for (int32_t i = 0; i < tracks; ++i) {
    Kovan_MusicTrack track;
    if (!Kovan_MusicTrack_Read(stream, &track)) return false;
    Kovan_Music_AddTrack(track);
  }
  int32_t transitions = 0;
  stream.ReadInt32(transitions);
  if (stream.IsInError() || transitions < 0 ||
      !Kovan_Resource_ChunkHolds(fileIndex, transitions, kSmallestTransition))
    return false;
  for (int32_t i = 0; i < transitions; ++i) {
    Kovan_MusicTransition transition;
    if (!Kovan_MusicTransition_Read(stream, &transition)) return false;
    Kovan_Music_AddTransition(transition);
  }
  return true;
}

float Lerp(const Kovan_MusicPoint& a, const Kovan_MusicPoint& b, float x) {
  // Points at the same x would divide by zero, so the later one's level is taken, which makes a
  // jump. Otherwise, between (1, 0) and (3, 1), an x of 2 gives 0.5.
  if (b.x <= a.x) return b.y;
  return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

}  // namespace

float Kovan_MusicTrack::BarLength() const {
  // Tempo counts beats per minute: 120 with 4 beats to the bar gives 60 / 120 * 4 = 2 seconds. A
  // tempo of 0 gives 0, which makes a player refuse the track.
  return m_iTempo == 0 ? 0.0f : 60.0f / static_cast<float>(m_iTempo) * static_cast<float>(m_iBeatsPerBar);
}

bool Kovan_MusicTrack_Read(Kovan_Stream& stream, Kovan_MusicTrack* track) {
  int32_t version = 0;
  int32_t layers = 0;
  stream.ReadInt32(version);
  track->m_sName = ReadText(stream);
  // The stream carries no hash; it is derived from the name, and both lookup and replacement
  // depend on it.
  track->m_uNameHash = Kovan_Hash_NameNoCase(track->m_sName.c_str());
  stream.ReadInt32(layers);
  if (stream.IsInError() || layers < 0) return false;
  // The error test ends the loop where the data ends, however large the count is. Layers beyond
  // those a track can hold are still read, so the floats after them are found in the right place.
  for (int32_t i = 0; i < layers && !stream.IsInError(); ++i) {
    std::string layer = ReadText(stream);
    if (i < kKovanMusicLayers) track->m_asLayers[i] = std::move(layer);
  }
  stream.ReadFloat(track->m_fLoopStart).ReadFloat(track->m_fLoopEnd).ReadFloat(track->m_fVolume);
  stream.ReadInt32(track->m_iTempo).ReadInt32(track->m_iBeatsPerBar);
  if (version >= 2) track->m_bKeep = ReadFlag(stream);
  return !stream.IsInError();
}

bool Kovan_MusicTransition_Read(Kovan_Stream& stream, Kovan_MusicTransition* t) {
  int32_t version = 0;
  stream.ReadInt32(version);
  // Only version 1 has this text; it is passed over to reach the kind and the key.
  if (version == 1) stream.SkipString();
  stream.ReadInt32(t->m_iKind).ReadUInt32(t->m_uKey);
  if (version >= 4) {
    t->m_bKeep = ReadFlag(stream);
    t->m_sName = ReadText(stream);
  }
  if (version >= 5) t->m_bUnused = ReadFlag(stream);
  if (version >= 6) t->m_bQueueBehind = ReadFlag(stream);
  // The first test keeps a failed read of the kind from choosing a payload. The second is needed
  // because the cross-fade and fade-out readers do not check the stream themselves.
  return !stream.IsInError() && ReadPayload(stream, t) && !stream.IsInError();
}

bool Kovan_MusicTransition_Write(Kovan_Stream& stream, const Kovan_MusicTransition& t) {
  // The fields below must follow the order in which Kovan_MusicTransition_Read takes version 6;
  // changing one side means changing the other.
  constexpr int32_t kVersion = 6;
  stream.WriteInt32(kVersion).WriteInt32(t.m_iKind).WriteUInt32(t.m_uKey).WriteBool(t.m_bKeep != 0);
  stream.WritePaddedText(t.m_sName.c_str()).WriteBool(t.m_bUnused != 0).WriteBool(t.m_bQueueBehind != 0);
  WritePayload(stream, t);
  return !stream.IsInError();
}

bool Kovan_MusicTransition_SetKind(Kovan_MusicTransition* t, int32_t kind) {
  if (kind < kKovanMusicCrossFade || kind > kKovanMusicLayerMix) return false;
  t->m_iKind = kind;
  // All four payloads go back to their defaults, even if the kind stays the same, so no setting of
  // the former kind lingers. A refused kind leaves the record as it was.
  t->m_xCrossFade = {};
  t->m_xSwitch = {};
  t->m_xFadeOut = {};
  t->m_xLayerMix = {};
  return true;
}

Kovan_MusicTrack& Kovan_MusicTrack_Create() {
  // The caller still has to set the name and its hash, since Kovan_Music_FindTrack goes by the
  // hash alone.
  R().tracks.emplace_front();
  return R().tracks.front();
}

Kovan_MusicTransition& Kovan_Music_CreateTransition(uint32_t key) {
  // No search is made for a record that has the key already. A second one hides the older, because
  // the search finds the front one first.
  R().transitions.emplace_front();
  R().transitions.front().m_uKey = key;
  return R().transitions.front();
}

bool Kovan_MusicTrack_Unlink(const char* name) {
  const std::string wanted = name != nullptr ? name : "";
  // Compares the stored text itself rather than the hash, and removes every track that matches.
  // Kovan_MusicTrack_Remove stops the music before coming here, so no player is left pointing at
  // one.
  return std::erase_if(R().tracks, [&](const Kovan_MusicTrack& track) { return track.m_sName == wanted; }) > 0;
}

bool Kovan_MusicTransition_Remove(uint32_t key) {
  return std::erase_if(R().transitions, [&](const Kovan_MusicTransition& t) { return t.m_uKey == key; }) > 0;
}

Kovan_MusicTrack* Kovan_Music_FindTrack(uint32_t nameHash) {
  for (Kovan_MusicTrack& track : R().tracks) {
    if (track.m_uNameHash == nameHash) return &track;
  }
  return nullptr;
}

Kovan_MusicTransition* Kovan_Music_FindTransition(uint32_t key) {
  for (Kovan_MusicTransition& transition : R().transitions) {
    if (transition.m_uKey == key) return &transition;
  }
  return nullptr;
}

void Kovan_Music_AddTrack(const Kovan_MusicTrack& track) {
  Replace(R().tracks, track, &Kovan_MusicTrack::m_uNameHash);
}

void Kovan_Music_AddTransition(const Kovan_MusicTransition& transition) {
  Replace(R().transitions, transition, &Kovan_MusicTransition::m_uKey);
}

void Kovan_Music_TrimTracks() {
  // A track that was read from a version without the keep flag has the default of that field here.
  R().tracks.remove_if([](const Kovan_MusicTrack& track) { return track.m_bKeep == 0; });
}

void Kovan_Music_TrimTransitions() {
  R().transitions.remove_if([](const Kovan_MusicTransition& transition) { return transition.m_bKeep == 0; });
}

void Kovan_Music_DestroyRecords() {
  // The layer names are not cleared; Kovan_Music_Init sets them back when the music starts again.
  R().tracks.clear();
  R().transitions.clear();
  R().requests.clear();
}

const std::string& Kovan_Music_GetLayerName(int32_t index) {
  static const std::string kNone;
  return index >= 0 && index < kKovanMusicLayers ? R().layerNames[index] : kNone;
}

void Kovan_Music_ResetLayerNames() {
  // Index 0 becomes "Layer 1"; a name table read later may replace these.
  for (int32_t i = 0; i < kKovanMusicLayers; ++i) R().layerNames[i] = "Layer " + std::to_string(i + 1);
}

void Kovan_Music_PushRequest(uint32_t key, bool queueBehind) {
  // With A and B waiting, pushing C behind gives A, B, C; otherwise C alone remains.
  if (!queueBehind) R().requests.clear();
  R().requests.push_back({key});
}

std::optional<Kovan_MusicRequest> Kovan_Music_PopRequest() {
  if (R().requests.empty()) return std::nullopt;
  // Copied out first, because removing the front element would leave a reference to it dangling.
  const Kovan_MusicRequest oldest = R().requests.front();
  R().requests.pop_front();
  return oldest;
}

void Kovan_Music_ClearRequests() { R().requests.clear(); }

const std::deque<Kovan_MusicRequest>& Kovan_Music_GetRequests() { return R().requests; }

float Kovan_MusicFade_Evaluate(const Kovan_MusicPoint (&curve)[3], float x, bool fadeIn) {
  // Outside the curve the result is fully silent or fully loud, whatever levels its end points
  // hold.
  if (x <= curve[0].x) return fadeIn ? 0.0f : 1.0f;
  if (x >= curve[2].x) return fadeIn ? 1.0f : 0.0f;
  // For a fade-out through (0, 1), (1, 0.5) and (2, 0), an x of 1.5 lies in the second half and
  // gives 0.25.
  return x < curve[1].x ? Lerp(curve[0], curve[1], x) : Lerp(curve[1], curve[2], x);
}

float Kovan_MusicCurve_Evaluate(const Kovan_MusicPoint (&curve)[4], float x) {
  if (x <= 0.0f) {
    float level = curve[0].y;
    for (const Kovan_MusicPoint& point : curve) {
      // If several points stand at 0 the last one wins. With points at 0, 0, 1 and 2 the level
      // starts from the second, which is also where the interpolation just after 0 begins.
      if (point.x == 0.0f) level = point.y;
    }
    return level;
  }
  // The first level holds until its point is reached, as the last one holds after the end.
  if (x < curve[0].x) return curve[0].y;
  for (int32_t i = 0; i + 1 < 4; ++i) {
    if (x <= curve[i + 1].x) return Lerp(curve[i], curve[i + 1], x);
  }
  return curve[3].y;
}

float Kovan_MusicLayerCurve_Evaluate(const Kovan_MusicLayerMix& mix, int32_t layer, float x) {
  if (layer < 0 || layer >= kKovanMusicLayers) return 0.0f;
  return Kovan_MusicCurve_Evaluate(mix.m_axCurves[layer].m_axPoints, x);
}

float Kovan_MusicFade_End(const Kovan_MusicPoint (&curve)[3]) {
  // When the last two levels are nearly the same, the fade is over at the middle point: (0, 1),
  // (2, 0.02), (5, 0) ends at 2 and not at 5.
  return std::fabs(curve[2].y - curve[1].y) < 0.05f ? curve[1].x : curve[2].x;
}

bool Kovan_ChunkLoader_DYMC(const Kovan_ChunkHeader&, int32_t fileIndex) {
  Kovan_FileInputStream stream(fileIndex);
  // The name table is read here whatever version the header gives.
  return ReadBody(stream, fileIndex, true);
}

bool Kovan_ChunkLoader_DYMU(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  Kovan_FileInputStream stream(fileIndex);
  // Versions below 2 begin with the name table; later ones start directly with the track count, so
  // the choice decides how the first bytes are understood.
  return ReadBody(stream, fileIndex, header.Version() < 2);
}

void Kovan_Music_InstallLoaders() {
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("DYMC"), &Kovan_ChunkLoader_DYMC);
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("DYMU"), &Kovan_ChunkLoader_DYMU);
}
