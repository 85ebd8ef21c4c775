#include "engine/cutscene/Kovan_CutsceneLoaders.h"

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/Kovan_Memory.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/cutscene/Kovan_CutsceneActor.h"
#include "engine/cutscene/Kovan_CutsceneAttachment.h"
#include "engine/cutscene/Kovan_CutsceneBody.h"
#include "engine/cutscene/Kovan_CutsceneEvent.h"
#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/cutscene/Kovan_SplineTrack.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"

namespace {

constexpr Kovan_Memory_Category kCutsceneCategory = 4;
constexpr Kovan_Memory_Category kTemporaryBufferCategory = 25;

Kovan_CutsceneLoadContext g_xContext;

struct Chunk {
  const Kovan_ChunkHeader& m_xHeader;
  Kovan_CutsceneIn& m_xIn;
};

// Chunks of a cutscene that was refused (or never came) are skipped quietly: the refusal
// of its CUTS was reported.
bool RefuseWithoutCutscene(Chunk&) { return g_xContext.m_pxCutscene == nullptr; }

bool FitsAfter(Chunk& chunk, int64_t entries, const char* what) { return chunk.m_xIn.FitsAfter(entries, what); }

bool LoadCuts(Chunk& chunk) {
  Kovan_CutsceneIn& in = chunk.m_xIn;
  g_xContext = Kovan_CutsceneLoadContext{};
  Kovan_String name;
  in.Text(name);
  if (!in.Ok()) return in.Finish();
  if (Kovan_CutsceneManager_Get().Find(Kovan_Hash_NameNoCase(name.Text())) != nullptr) {
    return in.Refuse("cutscene \"%s\" is loaded already", name.TextOrEmpty());
  }
  const int32_t type = in.Version() > 4 ? in.I32() : 0;
  if (in.Version() > 5) in.U32();
  const int32_t actors = static_cast<int32_t>(chunk.m_xHeader.Word(4));
  const int32_t events = static_cast<int32_t>(chunk.m_xHeader.Word(5));
  if (!FitsAfter(chunk, static_cast<int64_t>(actors) + events, "actors and events")) return false;
  Kovan_Memory_CategoryScope category(kCutsceneCategory);
  std::unique_ptr<Kovan_Cutscene> cutscene(Kovan_CutsceneFactory_Create(type, name.TextOrEmpty()));
  if (!cutscene) return in.Refuse("no cutscene of type %d is built", type);
  cutscene->SetCutsceneType(type);
  cutscene->SetHeaderWords(chunk.m_xHeader.Word(6), chunk.m_xHeader.Word(7), chunk.m_xHeader.Word(8));
  if (!cutscene->ReadFromFile(in)) return false;
  cutscene->AllocateEntries(actors, events);
  Kovan_Cutscene* loaded = cutscene.get();
  if (!Kovan_CutsceneManager_Get().Add(cutscene.release())) return false;
  g_xContext.m_pxCutscene = loaded;
  return true;
}

bool LoadCtac(Chunk& chunk) {
  if (RefuseWithoutCutscene(chunk)) return false;
  Kovan_Cutscene& cutscene = *g_xContext.m_pxCutscene;
  Kovan_CutsceneIn& in = chunk.m_xIn;
  if (g_xContext.m_iNextActor >= static_cast<int32_t>(cutscene.Actors().size())) {
    return in.Refuse("an actor beyond the %zu of the cutscene", cutscene.Actors().size());
  }
  const int32_t type = static_cast<int32_t>(chunk.m_xHeader.Word(4));
  const int32_t tracks = static_cast<int32_t>(chunk.m_xHeader.Word(5));
  if (!FitsAfter(chunk, tracks, "tracks")) return false;
  Kovan_Memory_CategoryScope category(kCutsceneCategory);
  std::unique_ptr<Kovan_CutsceneActor> actor(Kovan_CutsceneActorFactory_Create(type, false, &cutscene));
  if (!actor) return in.Refuse("unknown actor type %d", type);
  if (!actor->ReadFromFile(in)) return false;
  actor->AllocateTracks(tracks);
  g_xContext.m_pxActor = actor.get();
  g_xContext.m_iNextTrack = 0;
  cutscene.Actors()[static_cast<size_t>(g_xContext.m_iNextActor++)] = std::move(actor);
  return true;
}

bool LoadCttr(Chunk& chunk) {
  if (RefuseWithoutCutscene(chunk)) return false;
  Kovan_CutsceneIn& in = chunk.m_xIn;
  Kovan_CutsceneActor* actor = g_xContext.m_pxActor;
  if (actor == nullptr) return in.Refuse("a track before any actor");
  if (g_xContext.m_iNextTrack >= static_cast<int32_t>(actor->Tracks().size())) {
    return in.Refuse("a track beyond the %zu of actor \"%s\"", actor->Tracks().size(), actor->GetName().TextOrEmpty());
  }
  Kovan_Memory_CategoryScope category(kCutsceneCategory);
  auto track = std::make_unique<Kovan_SplineTrack>();
  if (!track->Read(in, chunk.m_xHeader.Word(3), chunk.m_xHeader.Word(4), actor->GetOldTrackFlags())) return false;
  actor->Tracks()[static_cast<size_t>(g_xContext.m_iNextTrack++)] = std::move(track);
  return true;
}

bool LoadCtat(Chunk& chunk) {
  if (RefuseWithoutCutscene(chunk)) return false;
  Kovan_CutsceneIn& in = chunk.m_xIn;
  Kovan_CutsceneActor* actor = g_xContext.m_pxActor;
  if (actor == nullptr || !actor->IsModelActor()) return in.Refuse("an attachment without a character before it");
  const int32_t slot = Kovan_CutsceneLoad_FreeItemSlot();
  if (slot < 0) return in.Refuse("actor \"%s\" has no free attachment entry", actor->GetName().TextOrEmpty());
  auto* model = static_cast<Kovan_CutsceneModelActor*>(actor);
  const int32_t type = static_cast<int32_t>(chunk.m_xHeader.Word(4));
  Kovan_Memory_CategoryScope category(kCutsceneCategory);
  std::unique_ptr<Kovan_CutsceneAttachment> attachment(Kovan_CutsceneAttachmentFactory_Create(model, type));
  if (!attachment) return in.Refuse("unknown attachment type %d", type);
  if (!attachment->ReadFromFile(in)) return false;
  model->Attachments()[static_cast<size_t>(slot)] = std::move(attachment);
  return true;
}

bool LoadCtev(Chunk& chunk) {
  if (RefuseWithoutCutscene(chunk)) return false;
  Kovan_Cutscene& cutscene = *g_xContext.m_pxCutscene;
  Kovan_CutsceneIn& in = chunk.m_xIn;
  const int32_t type = static_cast<int32_t>(chunk.m_xHeader.Word(4));
  if (g_xContext.m_iNextEvent >= static_cast<int32_t>(cutscene.Events().size())) {
    return in.Refuse("an event beyond the %zu of the cutscene", cutscene.Events().size());
  }
  Kovan_Memory_CategoryScope category(kCutsceneCategory);
  std::unique_ptr<Kovan_CutsceneEvent> event(Kovan_CutsceneEvent_Factory(type, &cutscene));
  if (!event) {
    // The array keeps its size; its last entry stays empty.
    cutscene.SetEventCount(cutscene.GetEventCount() - 1);
    return in.Refuse("event type %d does not exist", type);
  }
  float time = 0.0f;
  const uint32_t word = chunk.m_xHeader.Word(5);
  std::memcpy(&time, &word, 4);
  event->SetTime(time);
  if (!event->ReadFromFile(in)) return false;
  cutscene.Events()[static_cast<size_t>(g_xContext.m_iNextEvent++)] = std::move(event);
  return true;
}

struct LoaderRow {
  const char m_acType[5];
  bool (*m_pfnLoad)(Chunk& chunk);
  Kovan_ChunkLoader m_pfnLoader;
};

const LoaderRow kLoaders[] = {
    {"CUTS", LoadCuts, Kovan_ChunkLoader_CUTS}, {"CTAC", LoadCtac, Kovan_ChunkLoader_CTAC},
    {"CTTR", LoadCttr, Kovan_ChunkLoader_CTTR}, {"CTAT", LoadCtat, Kovan_ChunkLoader_CTAT},
    {"CTEV", LoadCtev, Kovan_ChunkLoader_CTEV},
};

bool LoadFromFile(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  const int64_t left = Kovan_Resource_GetChunkBytesLeft(fileIndex);
  std::vector<uint8_t> body;
  Kovan_FileInputStream stream(fileIndex);
  if (left > 0) {
    Kovan_Memory_CategoryScope category(kTemporaryBufferCategory);
    body.resize(static_cast<size_t>(left));
    if (stream.Read(body.size(), body.data()) != body.size()) {
      Kovan_Cutscene_Log("file %d ends inside a cutscene chunk", fileIndex);
      return false;
    }
  }
  const int64_t end = stream.GetDataEnd();
  const int64_t after = end >= 0 ? end - stream.Tell() : 0;
  return Kovan_CutsceneLoad_Chunk(header, body.data(), body.size(), after > 0 ? after : 0, fileIndex);
}

}  // namespace

Kovan_CutsceneLoadContext& Kovan_CutsceneLoad_Context() { return g_xContext; }

Kovan_CutsceneActor* Kovan_CutsceneLoad_FindActor(const char* name) {
  if (g_xContext.m_pxCutscene == nullptr) return nullptr;
  for (auto& actor : g_xContext.m_pxCutscene->Actors()) {
    if (actor && actor->GetName().EqualsNoCase(name)) return actor.get();
  }
  return nullptr;
}

int32_t Kovan_CutsceneLoad_FreeItemSlot() {
  Kovan_CutsceneActor* actor = g_xContext.m_pxActor;
  if (actor == nullptr || !actor->IsModelActor()) return -1;
  return static_cast<Kovan_CutsceneModelActor*>(actor)->FreeAttachmentSlot();
}

void Kovan_CutsceneLoad_Forget(const Kovan_Cutscene* cutscene) {
  if (g_xContext.m_pxCutscene == cutscene) g_xContext = Kovan_CutsceneLoadContext{};
}

void Kovan_CutsceneLoad_Reset() { g_xContext = Kovan_CutsceneLoadContext{}; }

bool Kovan_CutsceneLoad_Chunk(const Kovan_ChunkHeader& header, const uint8_t* body, size_t size, int64_t bytesAfter,
                              int32_t fileIndex) {
  for (const LoaderRow& row : kLoaders) {
    if (Kovan_MakeChunkType(row.m_acType) != header.Type()) continue;
    Kovan_CutsceneIn in(body, size, header.Version(), row.m_acType, fileIndex);
    in.SetBytesAfter(bytesAfter);
    Chunk chunk{header, in};
    return row.m_pfnLoad(chunk);
  }
  return false;
}

bool Kovan_ChunkLoader_CUTS(const Kovan_ChunkHeader& header, int32_t fileIndex) { return LoadFromFile(header, fileIndex); }
bool Kovan_ChunkLoader_CTAC(const Kovan_ChunkHeader& header, int32_t fileIndex) { return LoadFromFile(header, fileIndex); }
bool Kovan_ChunkLoader_CTTR(const Kovan_ChunkHeader& header, int32_t fileIndex) { return LoadFromFile(header, fileIndex); }
bool Kovan_ChunkLoader_CTAT(const Kovan_ChunkHeader& header, int32_t fileIndex) { return LoadFromFile(header, fileIndex); }
bool Kovan_ChunkLoader_CTEV(const Kovan_ChunkHeader& header, int32_t fileIndex) { return LoadFromFile(header, fileIndex); }

void Kovan_CutsceneLoaders_Install() {
  for (const LoaderRow& row : kLoaders) Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType(row.m_acType), row.m_pfnLoader);
}

void Kovan_CutsceneLoaders_Remove() {
  for (const LoaderRow& row : kLoaders) Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType(row.m_acType), nullptr);
}
