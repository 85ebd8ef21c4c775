/*
 * Plays movies on world screens through a server half that saves and routes and a client half that
 * drives the player. Both halves are built from a record by Make, register themselves in a guid
 * table per class and find each other through those tables, not through stored pointers. The
 * server video passes messages to its client object, which only notes that play was requested; its
 * FrameUpdate later polls the movie state and opens, seeks, plays or releases. The player is
 * reached through one shared link pointer that may be null. Saving closes the loop: the server
 * asks the client for its playback time and writes it as the next resume time.
 */
#include "engine/world/types/Kovan_VideoEntity.h"

#include <cstring>
#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/core/text/Kovan_String.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/types/Kovan_EffectEmitterEntity.h"
#include "engine/world/types/Kovan_GuidTable.h"
#include "engine/world/types/Kovan_LogicRecords.h"

namespace {

// The link is kept as a pointer, so the struct behind it must stay alive while installed. Null
// means no player, and single operations may be null too, so code here tests both before a call.
const Kovan_VideoMovieLink* g_pxMovies = nullptr;

// A count and that many guids; the count is checked against the bytes left first.
template <typename Insert>
bool ReadGuids(Kovan_Stream& stream, uint32_t owner, Insert&& insert) {
  // The four passed to the check is the size of one guid: a count of 3 needs 12 bytes left.
  // Without the check a damaged count could drive a huge loop of inserts.
  uint32_t count = 0;
  stream.ReadUInt32(count);
  if (!Kovan_Record_CountFits(stream, count, 4)) {
    Kovan_Console_PrintfA("Video entity %u: %u guids refused\n", owner, static_cast<unsigned>(count));
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t guid = 0;
    stream.ReadUInt32(guid);
    insert(guid);
  }
  return !stream.IsInError();
}

// The guids of the set that still name an entity of the table, counted first.
template <typename Entity>
void WriteLiveGuids(Kovan_Stream& stream, const std::set<uint32_t>& guids) {
  // The count comes first in the record, so the live guids are collected before anything is
  // written. With guids 3, 7 and 9 listed and 7 gone, the output is 2, 3, 9.
  std::vector<uint32_t> live;
  for (uint32_t guid : guids) {
    if (Kovan_GuidTable_Of<Entity>().Find(guid) != nullptr) live.push_back(guid);
  }
  stream.WriteUInt32(static_cast<uint32_t>(live.size()));
  for (uint32_t guid : live) stream.WriteUInt32(guid);
}

// The client's view of a placed startable record: the started word and the place.
bool ReadPlacedStartable(Kovan_Stream& stream, Kovan_Vector3* position, Kovan_Matrix33* orientation) {
  int32_t version = 0;
  stream.ReadInt32(version);
  if (version > 2) Kovan_Entity_PeekRecord(stream);
  uint32_t started = 0;
  stream.ReadUInt32(started).SkipBytes(4);
  stream.ReadVector3(*position).ReadMatrix33(*orientation);
  return started != 0;
}

// A video or screen going: its guid leaves the sets of the other side's entities it lists, then its table.
template <typename Entity, typename Other>
void LeaveTables(Entity& entity, const std::set<uint32_t>& others, void (Other::*remove)(uint32_t)) {
  // The call changes the other entity's set, not the one being walked, so the loop stays valid. A
  // listed guid without an entity is skipped. Only the entities this one lists are told; one that
  // lists it without being listed back keeps the guid, and WriteLiveGuids drops it on saving.
  for (uint32_t guid : others) {
    if (Other* other = Kovan_GuidTable_Of<Other>().Find(guid)) (other->*remove)(entity.GetGuid());
  }
  Kovan_GuidTable_Of<Entity>().Remove(&entity);
}

// The new pointer is not returned or kept: the constructors of the four classes used here enter
// the object in its guid table, and that is how it is found again. A failed allocation creates
// nothing and leaves the record unread.
template <typename Entity>
void Make(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Entity(guid);
  if (entity != nullptr) entity->Read(record);
}

}  // namespace

void Kovan_Video_SetMovieLink(const Kovan_VideoMovieLink* link) { g_pxMovies = link; }

bool Kovan_Video_HasMovieLink() { return g_pxMovies != nullptr; }

Kovan_VideoEntity::Kovan_VideoEntity(uint32_t guid) : Kovan_WithoutMemoryRecord(guid) {
  SetType(kKovanTypeVideo);
  Kovan_GuidTable_Of<Kovan_VideoEntity>().Insert(this);
}

// Runs while the guid and the screen set still exist, which LeaveTables needs for both the removal
// from the screens and the table entry.
Kovan_VideoEntity::~Kovan_VideoEntity() {
  LeaveTables(*this, m_auScreens, &Kovan_VideoScreenEntity::RemoveVideo);
}

// A video that is gone swallows its messages. Play (111) without a movie name ends here, while 112
// is passed on even then. The copy to the client goes out before the base class acts; the two play
// messages stop after it, and the others also get the startable handling.
bool Kovan_VideoEntity::HandleMessage(Kovan_Message* message) {
  if (IsGone()) return true;
  if (message == nullptr) return false;
  if (message->m_uId == kKovanMsgVideoPlay && m_sMovieName.empty()) return true;
  Kovan_Message_SendCopy(message, kKovanRouteSourceClient, GetGuid(), true, true);
  if (message->m_uId == kKovanMsgVideoPlay || message->m_uId == kKovanMsgVideoPlayNamed) return true;
  return Kovan_StartableEntity::HandleMessage(message);
}

void Kovan_VideoEntity::Read(Kovan_Stream& stream) {
  Kovan_StartableEntity::Read(stream);
  int32_t version = 0;
  stream.ReadInt32(version);
  if (version < 0) return;
  Kovan_String name;
  stream.ReadUInt32(m_uMovieId).ReadString(name);
  m_sMovieName = name.TextOrEmpty();
  // A refused or broken screen list ends the read, because the position of the resume time is then
  // unknown; it keeps its default of -1.
  if (version >= 1 && !ReadGuids(stream, GetGuid(), [this](uint32_t guid) { AddScreen(guid); })) return;
  if (version >= 2) stream.ReadFloat(m_fResumeTime);
}

void Kovan_VideoEntity::Write(Kovan_Stream& stream) const {
  Kovan_StartableEntity::Write(stream);
  stream.WriteInt32(kKovanVideoRecordVersion).WriteUInt32(m_uMovieId).WritePaddedText(m_sMovieName.c_str());
  WriteLiveGuids<Kovan_VideoScreenEntity>(stream, m_auScreens);
  // The value written is the client's live position, not the m_fResumeTime read earlier. A movie
  // 12.5 seconds in is saved as 12.5, and the client that reads this record asks for play and
  // seeks there. Without a client or a movie, -1 is written and nothing resumes.
  const Kovan_VideoClientEntity* client = Kovan_VideoClient_Find(GetGuid());
  stream.WriteFloat(client != nullptr ? client->GetPlaybackTime() : -1.0f);
}

Kovan_VideoScreenEntity::Kovan_VideoScreenEntity(uint32_t guid) : Kovan_WithoutMemoryRecord(guid) {
  SetType(kKovanTypeVideoScreen);
  Kovan_GuidTable_Of<Kovan_VideoScreenEntity>().Insert(this);
}

Kovan_VideoScreenEntity::~Kovan_VideoScreenEntity() {
  LeaveTables(*this, m_auVideos, &Kovan_VideoEntity::RemoveScreen);
}

bool Kovan_VideoScreenEntity::HandleMessage(Kovan_Message* message) {
  if (IsGone()) return true;
  return Kovan_PlacedStartableEntity::HandleMessage(message);
}

void Kovan_VideoScreenEntity::Read(Kovan_Stream& stream) {
  Kovan_PlacedStartableEntity::Read(stream);
  int32_t version = 0;
  stream.ReadInt32(version).ReadFloat(m_afSizes[0]).ReadFloat(m_afSizes[1]);
  // The result can be ignored because the guid list is the last part of the record; the guids read
  // before an error stay in the set.
  if (version >= 1) ReadGuids(stream, GetGuid(), [this](uint32_t guid) { AddVideo(guid); });
}

void Kovan_VideoScreenEntity::Write(Kovan_Stream& stream) const {
  Kovan_PlacedStartableEntity::Write(stream);
  stream.WriteInt32(kKovanVideoScreenRecordVersion).WriteFloat(m_afSizes[0]).WriteFloat(m_afSizes[1]);
  WriteLiveGuids<Kovan_VideoEntity>(stream, m_auVideos);
}

Kovan_VideoClientEntity::Kovan_VideoClientEntity(uint32_t guid) : Kovan_Entity(guid) {
  SetType(kKovanTypeVideo);
  Kovan_GuidTable_Of<Kovan_VideoClientEntity>().Insert(this);
  StartUpdating();
}

// The movie handle belongs to this object and goes back to the player here, unless StopPlayback
// has already released it and set it to null.
Kovan_VideoClientEntity::~Kovan_VideoClientEntity() {
  if (m_pMovie != nullptr && g_pxMovies != nullptr && g_pxMovies->Release != nullptr)
    g_pxMovies->Release(m_pMovie);
  Kovan_GuidTable_Of<Kovan_VideoClientEntity>().Remove(this);
}

float Kovan_VideoClientEntity::GetPlaybackTime() const {
  if (m_pMovie == nullptr || g_pxMovies == nullptr || g_pxMovies->GetPosition == nullptr) return -1.0f;
  return g_pxMovies->GetPosition(m_pMovie);
}

// Play messages only set a flag, since the movie may not be ready yet; FrameUpdate acts on it.
bool Kovan_VideoClientEntity::HandleMessage(Kovan_Message* message) {
  if (IsDeleted() || Kovan_Entity_IsDestroyingAll()) return true;
  if (message == nullptr) return false;
  if (!Kovan_PlacedClient_AcceptsSender(*message)) return true;
  switch (message->m_uId) {
    case kKovanMsgVideoPlay:
    case kKovanMsgVideoPlayNamed:
      m_bPlayRequested = true;
      return true;
    case kKovanMsgVideoRecord:
      // The record message is taken only before play is requested, so it cannot change the name or
      // resume time of a movie already under way. Its 56 bytes are 48 of name, 4 of movie id and 4
      // of resume time.
      if (!m_bPlayRequested && message->m_uLength == kKovanVideoRecordPayloadSize) {
        // One byte longer than the field and zeroed, so a name that fills all 48 bytes still ends
        // in a zero.
        char name[kKovanVideoNameBytes + 1] = {};
        std::memcpy(name, message->m_pPayload, kKovanVideoNameBytes);
        m_sMovieName = name;
        Kovan_BufferStream rest(static_cast<const void*>(message->m_pPayload + kKovanVideoNameBytes), 8);
        rest.ReadUInt32(m_uMovieId).ReadFloat(m_fResumeTime);
      }
      return true;
    default:
      return Kovan_Entity::HandleMessage(message);
  }
}

// Walks the record the server's Write produces, so a change of layout must be made in both. A
// negative version or a broken screen list returns before a movie is created, and such a video
// never plays from this read.
void Kovan_VideoClientEntity::Read(Kovan_Stream& stream) {
  int32_t startableVersion = 0;
  stream.ReadInt32(startableVersion);
  if (startableVersion > 2) Kovan_Entity_PeekRecord(stream);
  stream.SkipBytes(4);
  int32_t version = 0;
  stream.ReadInt32(version);
  if (version < 0) return;
  Kovan_String name;
  stream.ReadUInt32(m_uMovieId).ReadString(name);
  m_sMovieName = name.TextOrEmpty();
  if (version >= 1) {
    // The set sorts the guids and drops repeats, so a screen gets one display: 7, 3, 7 becomes 3,
    // 7.
    std::set<uint32_t> screens;
    if (!ReadGuids(stream, GetGuid(), [&screens](uint32_t guid) { screens.insert(guid); })) return;
    m_auScreens.assign(screens.begin(), screens.end());
  }
  if (version >= 2) stream.ReadFloat(m_fResumeTime);
  // A second read keeps the handle already held instead of replacing it and losing the first.
  if (g_pxMovies != nullptr && g_pxMovies->Create != nullptr && m_pMovie == nullptr) {
    m_pMovie = g_pxMovies->Create(m_uMovieId);
  }
  // Only a time above zero resumes; both -1 and 0 wait for a play message.
  if (m_fResumeTime > 0.0f) m_bPlayRequested = true;
}

// Needs an installed link while a movie is held; FrameUpdate, the source of both paths here, has
// checked that. With the handle null, FrameUpdate does nothing more and GetPlaybackTime gives -1,
// so a save made after the end does not resume.
void Kovan_VideoClientEntity::StopPlayback() {
  m_auScreens.clear();
  if (m_pMovie != nullptr && g_pxMovies->Release != nullptr) g_pxMovies->Release(m_pMovie);
  m_pMovie = nullptr;
  m_bPlayRequested = false;
}

void Kovan_VideoClientEntity::OnPlayStart() {
  if (m_pMovie == nullptr || g_pxMovies == nullptr || g_pxMovies->AddDisplay == nullptr) return;
  // Screens are looked up by guid at this moment, so one that is missing is skipped and the others
  // still get their display.
  for (uint32_t guid : m_auScreens) {
    if (Kovan_VideoScreenClientEntity* screen = Kovan_VideoScreenClient_Find(guid)) {
      g_pxMovies->AddDisplay(m_pMovie, screen->GetDisplay());
    }
  }
}

void Kovan_VideoClientEntity::StartMovie() {
  const int32_t slot = g_pxMovies->FindTexture != nullptr ? g_pxMovies->FindTexture(kKovanVideoTexture) : -1;
  if (slot < 0) {
    StopPlayback();
    return;
  }
  // A failed open keeps the handle and the play request, so the next frame tries again if the
  // movie still reports ready. The seek must follow the open and precede play, or the movie would
  // start at its beginning.
  if (g_pxMovies->Open == nullptr || !g_pxMovies->Open(m_pMovie, m_sMovieName.c_str(), slot)) return;
  if (m_fResumeTime > 0.0f && g_pxMovies->Seek != nullptr) g_pxMovies->Seek(m_pMovie, m_fResumeTime);
  if (g_pxMovies->Play != nullptr) g_pxMovies->Play(m_pMovie);
}

void Kovan_VideoClientEntity::FrameUpdate() {
  if (IsDeleted() || Kovan_Entity_IsDestroyingAll() || m_pMovie == nullptr || !m_bPlayRequested ||
      g_pxMovies == nullptr || g_pxMovies->GetState == nullptr) {
    return;
  }
  // Only states 1, 6 and 8 lead to an action; in any other state the movie is left alone until a
  // later frame.
  const uint32_t state = g_pxMovies->GetState(m_pMovie);
  if (state == kKovanVideoMovieReady) {
    StartMovie();
  } else if (state == kKovanVideoMovieFinished || state == kKovanVideoMovieFailed) {
    StopPlayback();
  }
}

Kovan_VideoScreenClientEntity::Kovan_VideoScreenClientEntity(uint32_t guid) : Kovan_Entity(guid) {
  SetType(kKovanTypeVideoScreen);
  Kovan_GuidTable_Of<Kovan_VideoScreenClientEntity>().Insert(this);
}

Kovan_VideoScreenClientEntity::~Kovan_VideoScreenClientEntity() {
  Kovan_GuidTable_Of<Kovan_VideoScreenClientEntity>().Remove(this);
}

void Kovan_VideoScreenClientEntity::Read(Kovan_Stream& stream) {
  Kovan_Vector3 position;
  Kovan_Matrix33 orientation;
  // The started word is read just to move past it: a client screen needs only the place and the
  // sizes.
  ReadPlacedStartable(stream, &position, &orientation);
  SetTransform(position, orientation);
  int32_t version = 0;
  stream.ReadInt32(version).ReadFloat(m_afSizes[0]).ReadFloat(m_afSizes[1]);
}

// Built anew on each call, so the display carries the position the screen has at that moment.
Kovan_VideoDisplay Kovan_VideoScreenClientEntity::GetDisplay() {
  const Kovan_Vector3& position = GetPositionRef();
  return {{position.x, position.y, position.z}, m_afSizes[0], m_afSizes[1]};
}

void Kovan_VideoEntity_Create(uint32_t guid, Kovan_Stream& record) { Make<Kovan_VideoEntity>(guid, record); }

void Kovan_VideoScreenEntity_Create(uint32_t guid, Kovan_Stream& record) {
  Make<Kovan_VideoScreenEntity>(guid, record);
}

void Kovan_VideoClientEntity_Create(uint32_t guid, Kovan_Stream& record) {
  Make<Kovan_VideoClientEntity>(guid, record);
}

void Kovan_VideoScreenClientEntity_Create(uint32_t guid, Kovan_Stream& record) {
  Make<Kovan_VideoScreenClientEntity>(guid, record);
}

Kovan_VideoEntity* Kovan_Video_Find(uint32_t guid) {
  return Kovan_GuidTable_Of<Kovan_VideoEntity>().Find(guid);
}

Kovan_VideoScreenEntity* Kovan_VideoScreen_Find(uint32_t guid) {
  return Kovan_GuidTable_Of<Kovan_VideoScreenEntity>().Find(guid);
}

Kovan_VideoClientEntity* Kovan_VideoClient_Find(uint32_t guid) {
  return Kovan_GuidTable_Of<Kovan_VideoClientEntity>().Find(guid);
}

Kovan_VideoScreenClientEntity* Kovan_VideoScreenClient_Find(uint32_t guid) {
  return Kovan_GuidTable_Of<Kovan_VideoScreenClientEntity>().Find(guid);
}
