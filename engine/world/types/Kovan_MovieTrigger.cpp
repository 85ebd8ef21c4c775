/*
 * Plays a named movie through the level media link when triggered, then fires the triggered event.
 * The frame update adds a single automatic play, remembered in the same flags word that the record
 * carries.
 */
#include "engine/world/types/Kovan_MovieTrigger.h"

#include <new>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/core/text/Kovan_String.h"
#include "engine/world/types/Kovan_LevelMediaLink.h"

Kovan_MovieTrigger::Kovan_MovieTrigger(uint32_t guid) : Kovan_TriggerEntity(guid) {
  SetType(kKovanTypeMovieTrigger);
}

void Kovan_MovieTrigger::Trigger() {
  const Kovan_LevelMediaLink* link = Kovan_LevelMedia_GetLink();
  // A missing link, a link without a play function or an empty name skips only the movie; the
  // event below still fires, so logic chained to it carries on.
  if (link != nullptr && link->PlayMovieFullScreen != nullptr && !m_sMovieName.empty()) {
    link->PlayMovieFullScreen(m_sMovieName.c_str());
  }
  FireEvent(kKovanTriggerEventTriggered);
}

void Kovan_MovieTrigger::FrameUpdate() {
  if (IsGone() || !IsStarted()) return;
  if ((m_uMovieFlags & kKovanMovieAutoPlay) != 0 && (m_uMovieFlags & kKovanMovieAutoPlayed) == 0) {
    // Marked before the call, so a frame update reached from within Trigger would not start the
    // movie again.
    m_uMovieFlags |= kKovanMovieAutoPlayed;
    Trigger();
  }
  Kovan_TriggerEntity::FrameUpdate();
}

void Kovan_MovieTrigger::Read(Kovan_Stream& stream) {
  Kovan_TriggerEntity::Read(stream);
  int32_t version = 0;
  Kovan_String name;
  stream.ReadInt32(version).ReadUInt32(m_uMovieFlags).ReadString(name);
  m_sMovieName = name.TextOrEmpty();
}

void Kovan_MovieTrigger::Write(Kovan_Stream& stream) const {
  Kovan_TriggerEntity::Write(stream);
  stream.WriteInt32(kKovanMovieTriggerVersion)
      .WriteUInt32(m_uMovieFlags)
      .WritePaddedText(m_sMovieName.c_str());
}

void Kovan_MovieTrigger_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_MovieTrigger(guid);
  if (entity != nullptr) entity->Read(record);
}
