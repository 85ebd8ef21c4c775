/*
 * Picks an animation variant for a selector from choice records kept in a map by id. A caller
 * takes an empty record from the installed maker, fills it with Read and hands it to
 * Zell_AnimChoice_Add; pointers from Zell_AnimChoice_Find then hold until Zell_AnimChoice_Clear
 * empties the map.
 */
#include "zell/anim/Zell_AnimChoice.h"

#include <map>

#include "engine/core/stream/Kovan_Stream.h"

namespace {

// A variant takes at least its name and extra word.
constexpr int64_t kVariantMinBytes = 8;

std::unique_ptr<Zell_AnimChoice> MakeNone() { return nullptr; }

Zell_AnimChoiceMaker g_pfnMaker = MakeNone;

std::map<uint32_t, std::unique_ptr<Zell_AnimChoice>>& Choices() {
  static std::map<uint32_t, std::unique_ptr<Zell_AnimChoice>> choices;
  return choices;
}

}  // namespace

bool Zell_AnimChoice::Read(Kovan_Stream& stream, int64_t bytesLeft) {
  const int64_t start = stream.Tell();
  int32_t version = -1;
  uint32_t count = 0;
  stream.ReadInt32(version);
  if (version != 0 || stream.IsInError()) return false;
  stream.ReadUInt32(m_uId).ReadUInt32(count);
  const int64_t left = bytesLeft - (stream.Tell() - start);
  // The three header words count against bytesLeft: 60 bytes leave 48, which is room for 6
  // variants at most.
  if (stream.IsInError() || static_cast<int64_t>(count) > left / kVariantMinBytes) return false;
  for (uint32_t i = 0; i < count; ++i) {
    std::unique_ptr<Zell_AnimChoiceVariant> variant = CreateVariant();
    if (variant == nullptr) return false;
    variant->Read(stream);
    m_axVariants.push_back(std::move(variant));
  }
  // The two texts are not kept, but they are stepped over so that the stream stands at the next
  // record.
  stream.SkipString();
  stream.SkipString();
  return !stream.IsInError();
}

const Zell_AnimChoiceVariant* Zell_AnimChoice::Choose(uint32_t selector) const {
  if (m_axVariants.empty()) return nullptr;
  if (selector != 0) {
    for (const auto& variant : m_axVariants) {
      if (variant->Accepts(selector)) return variant.get();
    }
  }
  return m_axVariants.front().get();
}

void Zell_AnimChoice_SetMaker(Zell_AnimChoiceMaker maker) { g_pfnMaker = maker != nullptr ? maker : MakeNone; }

std::unique_ptr<Zell_AnimChoice> Zell_AnimChoice_Make() { return g_pfnMaker(); }

const Zell_AnimChoice* Zell_AnimChoice_Find(uint32_t id) {
  const auto found = Choices().find(id);
  return found != Choices().end() ? found->second.get() : nullptr;
}

int32_t Zell_AnimChoice_Count() { return static_cast<int32_t>(Choices().size()); }

bool Zell_AnimChoice_Add(std::unique_ptr<Zell_AnimChoice> choice) {
  // The id is taken before the move, which leaves the pointer empty.
  const uint32_t id = choice->GetId();
  return Choices().emplace(id, std::move(choice)).second;
}

void Zell_AnimChoice_Clear() { Choices().clear(); }
