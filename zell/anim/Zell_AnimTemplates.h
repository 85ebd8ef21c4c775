#pragma once
// Animation-template sequences: numbered lists of animations an actor plays one after
// the other, each entry possibly counted (repeated or held for seconds), led in or played
// backwards, found by animation name hash in the engine's animation registry. They load
// from "AXAT" chunks into a registry keyed by id that lives until the AI shuts down.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

class Kovan_Stream;
struct Kovan_Matrix33;
struct Kovan_Vector3;

inline constexpr uint32_t kZellEntryCounted = 1u << 0;
inline constexpr uint32_t kZellEntryLeadIn = 1u << 1;
inline constexpr uint32_t kZellEntryBackwards = 1u << 2;
inline constexpr uint32_t kZellEntryCountIsSeconds = 1u << 3;
inline constexpr uint32_t kZellEntryNameIsHash = 1u << 6;
inline constexpr int32_t kZellSequenceKinds = 4;  // 0, 1 plain; 2 root motion; 3 weighted random set

struct Zell_AnimTemplateEntry {
  uint32_t m_uFlags = kZellEntryLeadIn;
  float m_fLeadIn = 0.2f;
  uint32_t m_uName = 0;
  uint32_t m_uExtra = 0;
  float m_fCount = 0.0f;        // kinds 0 and 1
  int32_t m_iSubSequence = -1;  // kind 0
  float m_fWeight = 1.0f;       // kind 3
};

struct Zell_AnimTemplateSequence {
  int32_t m_iKind = 0;
  int32_t m_iId = -1;
  std::vector<Zell_AnimTemplateEntry> m_axEntries;
  float m_fMaximumInterval = 30.0f;  // kind 3
  float m_fMinimumInterval = 10.0f;
  float m_fTotalWeight = 0.0f;

  // The count for kinds 0 and 1, 0 for the others.
  float GetCount(const Zell_AnimTemplateEntry& entry) const { return m_iKind <= 1 ? entry.m_fCount : 0.0f; }
};

// Null for -1 or an id not loaded.
const Zell_AnimTemplateSequence* Zell_AnimTemplates_FindSequence(int32_t id);
int32_t Zell_AnimTemplates_GetSequenceCount();
// Takes the sequence; false (deleted) when its id is loaded already: the first stays.
bool Zell_AnimTemplates_Add(std::unique_ptr<Zell_AnimTemplateSequence> sequence);
// Empties the sequences and the choice records.
void Zell_AnimTemplates_Clear();

// The entry's animation name hash and extra word, or those of the variant the selector
// picks of the choice record the entry names; 0 for none.
uint32_t Zell_AnimTemplates_ResolveName(const Zell_AnimTemplateEntry& entry, uint32_t selector,
                                        uint32_t* extra);
// The resolved animation's length in the animation registry; 0 when it is not there.
float Zell_AnimTemplates_GetEntryDuration(const Zell_AnimTemplateEntry& entry, uint32_t selector);
// The entry playing `time` seconds into the sequence and the time inside it; null past
// the end.
const Zell_AnimTemplateEntry* Zell_AnimTemplates_FindEntryAt(const Zell_AnimTemplateSequence& sequence,
                                                             float time, uint32_t selector,
                                                             float* timeInEntry);
// Without lead-ins; 0 when a counted entry is endless.
float Zell_AnimTemplates_GetTotalDuration(const Zell_AnimTemplateSequence& sequence, uint32_t selector);

// Root motion `time` seconds into a kind 2 sequence: each entry's root transform sampled
// at its share of the time, chained; entries whose animation is not loaded take no time.
// Other kinds give the zero vector and the identity.
void Zell_AnimTemplates_Evaluate(const Zell_AnimTemplateSequence& sequence, float time, uint32_t selector,
                                 Kovan_Vector3* position, Kovan_Matrix33* orientation);

// The "AXAT" body of a chunk version (0: sequences; 1: sequences, then choice records).
// Counts below 0 or past the data, a kind outside 0 .. 3 and a sequence body version
// other than 0 fail it; the sequences read before stay.
bool Zell_AnimTemplates_ReadChunk(Kovan_Stream& stream, int32_t version, int64_t bytes);
bool Zell_ChunkLoader_AXAT(const Kovan_ChunkHeader& header, int32_t fileIndex);
void Zell_AnimTemplates_InstallLoader();
void Zell_AnimTemplates_RemoveLoader();
