/*
 * Chooses how many mip levels a texture keeps, from the folder words in its path and the current
 * detail setting.
 */
#include "game/frontend/BH_GraphicsTextureDetail.h"

#include <string>

#include "engine/render/Kovan_GraphicsSettings.h"

namespace {

constexpr int32_t kNoLimit = 100;

// Levels kept by folder category (rows) and detail setting (columns).
constexpr int32_t kLevelsKept[3][4] = {
    {8, 9, kNoLimit, kNoLimit},   // "environments", "specialfx", "detailmaps"
    {8, 10, kNoLimit, kNoLimit},  // "characters"
    {8, 9, kNoLimit, kNoLimit},   // "objects"
};

// 0..2 for a path in one of the named folders, -1 otherwise.
int32_t CategoryOf(const std::string& lowered) {
  for (const char* word : {"environments", "specialfx", "detailmaps"})
    if (lowered.find(word) != std::string::npos) return 0;
  // The first match wins, so the order matters: a path with both "characters" and "objects" takes
  // the characters row.
  if (lowered.find("characters") != std::string::npos) return 1;
  if (lowered.find("objects") != std::string::npos) return 2;
  return -1;
}

}  // namespace

void BH_Graphics_GetTextureDetail(Kovan_TextureDetail* out, const Kovan_String* name, uint32_t) {
  // Set first, so the early returns below leave a full answer: not matched, no limit.
  out->m_bMatched = false;
  out->m_iLevels = kNoLimit;
  if (name == nullptr || name->Text() == nullptr) return;
  std::string lowered = name->Text();
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  const int32_t category = CategoryOf(lowered);
  if (category < 0) return;
  out->m_bMatched = true;
  // For example, "Characters/a.dds" at setting 1 is lowered, falls in row 1 and keeps 10 levels.
  out->m_iLevels = kLevelsKept[category][BH_Graphics_GetTextureDetailLevel()];
}

void BH_Graphics_SetTextureDetailLevel(int32_t level) {
  Kovan_GraphicsSettings settings = Kovan_GraphicsSettings_Get();
  settings.m_iTextureDetail = level < 0 ? 0 : level > 3 ? 3 : level;
  Kovan_GraphicsSettings_Set(settings);
}

int32_t BH_Graphics_GetTextureDetailLevel() {
  const int32_t level = Kovan_GraphicsSettings_Get().m_iTextureDetail;
  // Held to the range again on reading, because the result indexes a four-column table and the
  // settings can also be stored without the setter above.
  return level < 0 ? 0 : level > 3 ? 3 : level;
}
