#pragma once
// Animation-choice records: an id and a list of variants, each naming an animation (and
// an extra word) for the selectors its test accepts. Template entries that name a record
// instead of an animation play the variant their selector picks. Records come from the
// "AXAT" chunk's second part through a maker the game installs; the game's own maker
// makes none. The registry lives until the AI shuts down.

#include <cstdint>
#include <memory>
#include <vector>

class Kovan_Stream;

class Zell_AnimChoiceVariant {
 public:
  virtual ~Zell_AnimChoiceVariant() = default;
  // The variant's record after the choice's header; the stream's error state tells a
  // record cut short.
  virtual void Read(Kovan_Stream& stream) = 0;
  virtual bool Accepts(uint32_t selector) const = 0;

  uint32_t m_uName = 0;
  uint32_t m_uExtra = 0;
};

class Zell_AnimChoice {
 public:
  virtual ~Zell_AnimChoice() = default;
  // Version (only 0 is read on), id, variant count, the variants, two texts. False for
  // another version, a count past the data or a record cut short.
  bool Read(Kovan_Stream& stream, int64_t bytesLeft);
  uint32_t GetId() const { return m_uId; }
  // With a selector, the first variant accepting it; otherwise (or when none does) the
  // first variant; null without variants.
  const Zell_AnimChoiceVariant* Choose(uint32_t selector) const;

 protected:
  virtual std::unique_ptr<Zell_AnimChoiceVariant> CreateVariant() = 0;

 private:
  uint32_t m_uId = 0;
  std::vector<std::unique_ptr<Zell_AnimChoiceVariant>> m_axVariants;
};

// Makes an empty record for the loader to read; null when the game has none to make.
using Zell_AnimChoiceMaker = std::unique_ptr<Zell_AnimChoice> (*)();
// Null puts back the game's maker, which makes none.
void Zell_AnimChoice_SetMaker(Zell_AnimChoiceMaker maker);
std::unique_ptr<Zell_AnimChoice> Zell_AnimChoice_Make();

const Zell_AnimChoice* Zell_AnimChoice_Find(uint32_t id);
int32_t Zell_AnimChoice_Count();
// Takes the record; false (deleted) when its id is registered already: the first stays.
bool Zell_AnimChoice_Add(std::unique_ptr<Zell_AnimChoice> choice);
void Zell_AnimChoice_Clear();
