#include "tools/sample/Kovan_SampleContent.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Kovan_Hash.h"
#include "engine/files/Kovan_TempFileOutputStream.h"
#include "engine/files/text/Kovan_Localisation.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"
#include "tools/chunks/Kovan_TextChunkWriter.h"
#include "tools/curves/Kovan_CurveWriter.h"
#include "tools/sample/Kovan_SampleModel.h"

namespace {

// Layout B with named category values, so the sample also carries a curve.
constexpr uint32_t kPropertyBodyVersion = 2;
// Hashed text chunks that name their table.
constexpr int32_t kHashedTextVersion = 2;
constexpr uint32_t kCurveVersion = 10003;

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

Kovan_PropertySetSpec Set(const char* name, const char* parent,
                          std::vector<Kovan_PropertyEntrySpec> entries) {
  Kovan_PropertySetSpec set;
  set.m_uSetHash = H(name);
  set.m_uParentKey = parent != nullptr ? H(parent) : 0;
  set.m_sName = name;
  set.m_axEntries = std::move(entries);
  return set;
}

Kovan_PropertyEntrySpec Int(const char* key, int32_t value, int32_t modifier = kKovanPropertyStandsAlone) {
  return Kovan_PropertyEntry_Make(H(key), Kovan_PropertyVariant::FromInt(value), modifier);
}

Kovan_PropertyEntrySpec Float(const char* key, float value, int32_t modifier = kKovanPropertyStandsAlone) {
  return Kovan_PropertyEntry_Make(H(key), Kovan_PropertyVariant::FromFloat(value), modifier);
}

Kovan_PropertyEntrySpec Bool(const char* key, bool value) {
  return Kovan_PropertyEntry_Make(H(key), Kovan_PropertyVariant::FromBool(value));
}

Kovan_PropertyCategorySpec Category(const char* name, std::vector<Kovan_PropertySetSpec> sets) {
  Kovan_PropertyCategorySpec category;
  category.m_uHash = H(name);
  category.m_sName = name;
  category.m_axSets = std::move(sets);
  return category;
}

// Fall damage against the fraction of the lethal height fallen.
Kovan_PropertyValueSpec FallDamageCurve() {
  const float damage[] = {0.0f, 10.0f, 50.0f, 100.0f};
  Kovan_PropertyValueSpec value;
  value.m_uNameHash = H("FallDamage");
  value.m_iTypeCode = 1;
  value.m_xBody = Kovan_CurveWriter_SampleTable(damage, 4, 1, kCurveVersion, 0);
  return value;
}

// The tuning: the player, two weapons derived from a base weapon, and a guard derived
// from a base soldier, with modifiers that only resolve through the parent set.
std::vector<Kovan_PropertyCategorySpec> Tuning() {
  Kovan_PropertyCategorySpec players = Category(
      "Players",
      {Set("Player", nullptr, {Int("Health", 100), Float("RunSpeed", 5.5f), Bool("CanSprint", true)})});
  players.m_axValues = {FallDamageCurve()};
  Kovan_PropertyCategorySpec weapons = Category(
      "InventoryItems",
      {Set("BaseWeapon", nullptr, {Float("Damage", 10.0f), Int("ClipSize", 12), Bool("Automatic", false)}),
       Set("Pistol", "BaseWeapon", {Float("Damage", 1.5f, kKovanPropertyMultiply)}),
       Set("Rifle", "BaseWeapon", {Int("ClipSize", 30), Bool("Automatic", true)})});
  Kovan_PropertyCategorySpec ai =
      Category("AI", {Set("BaseSoldier", nullptr, {Float("SightRange", 30.0f), Float("Accuracy", 0.5f)}),
                      Set("Guard", "BaseSoldier", {Float("Accuracy", 0.2f, kKovanPropertyAdd)})});
  return {players, weapons, ai};
}

Kovan_HashedTextSpec Text(const char* key, const std::u16string& text) { return {H(key), text}; }

Kovan_FontSpec SampleFont() {
  Kovan_FontPageSpec page;
  page.m_sTextureName = "fonts\\sample_page0.dds";
  page.m_uFirstCharacter = 'A';
  page.m_uLastCharacter = 'C';
  page.m_axGlyphs = {{0.0f, 0.0f, 12.0f, 'A'}, {0.25f, 0.0f, 11.0f, 'B'}, {0.5f, 0.0f, 11.0f, 'C'}};
  Kovan_FontSpec font;
  font.m_sFileName = "sample.fnt";
  font.m_fHeight = 24.0f;
  font.m_axPages = {page};
  return font;
}

void AddCommonChunks(Kovan_ChunkWriter& chunks) {
  Kovan_PropertyChunk_Add(chunks, kPropertyBodyVersion, Tuning());
  // The default table, where subtitles find their texts.
  Kovan_TextChunk_AddHashed(chunks, kHashedTextVersion, kKovanDefaultTextTableHash,
                            {Text("Sample.Title", u"Brakenhollow"), Text("Sample.PressStart", u"Press Enter"),
                             Text("Sample.Line1", u"Hold the line."), Text("Sample.Line2", u"Move up!")});
  Kovan_TextChunk_AddSubtitles(chunks, {{0.5f, 2.5f, H("Sample.Line1")}, {3.0f, 4.5f, H("Sample.Line2")}});
  Kovan_TextChunk_AddFont(chunks, SampleFont());
}

void AddFrontendChunks(Kovan_ChunkWriter& chunks) {
  Kovan_TextChunk_AddHashed(
      chunks, kHashedTextVersion, H("Frontend"),
      {Text("FE.NewGame", u"New game"), Text("FE.Options", u"Options"), Text("FE.Quit", u"Quit")});
}

struct SampleEntity {
  uint32_t m_uGuid;
  uint16_t m_uTypeId;
  float m_afPosition[3];
  float m_fYaw;
};

// Level entities: a position and a heading each, the least that every placed entity
// carries; the game's types replace these records with their own once they exist.
constexpr SampleEntity kLevelEntities[] = {
    {100000, 0x802C, {0.0f, 0.0f, 0.0f}, 0.0f},
    {100001, 0x8032, {4.0f, 0.0f, 12.0f}, 3.14159f},
    {100002, 0x8033, {-6.0f, 0.0f, 18.0f}, 1.5708f},
    {100003, 0x8033, {6.0f, 0.0f, 18.0f}, -1.5708f},
};

void AddLevelChunks(Kovan_ChunkWriter& chunks) {
  for (const SampleEntity& entity : kLevelEntities) {
    Kovan_ByteWriter record;
    for (float coordinate : entity.m_afPosition) record.F32(coordinate);
    record.F32(entity.m_fYaw);
    Kovan_EntityChunk_Add(chunks, 0, entity.m_uGuid, entity.m_uTypeId, record.Bytes());
  }
}

// The plain container: a file-information chunk that states the container's own size
// (for the loading progress), then the chunks. Its size does not depend on the value,
// so one trial build measures it.
Kovan_Bytes PlainContainer(void (*addChunks)(Kovan_ChunkWriter&)) {
  auto build = [addChunks](uint32_t totalBytes) {
    Kovan_ChunkWriter chunks;
    Kovan_ChunkWriter_AddFileInfo(chunks, totalBytes, false);
    addChunks(chunks);
    return chunks.FinishContainer();
  };
  return build(static_cast<uint32_t>(build(0).size()));
}

bool WriteWholeFile(const std::string& path, const Kovan_Bytes& bytes) {
  Kovan_TempFileOutputStream out;
  if (!out.Open(path.c_str(), false)) return false;
  if (out.Write(bytes.size(), bytes.data()) != bytes.size()) {
    out.Discard();
    return false;
  }
  return out.Commit();
}

}  // namespace

std::vector<Kovan_SampleFile> Kovan_SampleContent_Build() {
  return {
      {"Misc\\Common.kvr", Kovan_ContainerWriter_MakeZlib(PlainContainer(AddCommonChunks))},
      {"Misc\\Frontend.kvr", Kovan_ContainerWriter_MakeHuffman(PlainContainer(AddFrontendChunks))},
      {"Envs\\Sample.pc", PlainContainer(AddLevelChunks)},
  };
}

Kovan_SampleFile Kovan_SampleContent_BuildModel() {
  return {kKovanSampleModelPath, PlainContainer(Kovan_SampleModel_AddChunks)};
}

bool Kovan_SampleContent_Write(const std::string& folder, std::string* error) {
  std::vector<Kovan_SampleFile> files = Kovan_SampleContent_Build();
  files.push_back(Kovan_SampleContent_BuildModel());
  for (const Kovan_SampleFile& file : files) {
    if (file.m_xBytes.empty()) {
      *error = "cannot build " + file.m_sPath;
      return false;
    }
    std::string path = folder + "/" + file.m_sPath;
    Kovan_Platform_ToNativeSeparators(&path);
    std::error_code failure;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), failure);
    if (failure || !WriteWholeFile(path, file.m_xBytes)) {
      *error = "cannot write " + path;
      return false;
    }
  }
  return true;
}
