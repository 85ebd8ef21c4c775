#include "tools/sample/Kovan_SampleFonts.h"

#include <iterator>

#include "tools/fonts/Kovan_TrueTypeFont.h"

namespace {

constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kSansMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

struct SampleFont {
  const char* m_pcName;  // the font is "\fonts\<name>"
  const char* m_pcFile;
  uint32_t m_uHeight;
  char16_t m_uFirst = u' ', m_uLast = u'~';
  uint32_t m_uPageWidth = 256;
};

// The game font table's three fonts, and the busy screen's, which the flow knows only by
// its name hash: the name was chosen to hash to it. The largest is the titles'.
constexpr SampleFont kGameFonts[] = {
    {"Gunplay_18", kSans, 18},
    {"Gunplay_24", kSans, 24},
    {"armalite rifle_36", kSansBold, 36, u' ', u'~', 512},
    {"Busy_cohugyj", kSansBold, 24},
};
constexpr SampleFont kSampleFont = {"sample", kSans, 24, u'A', u'C', 64};
// As high as the debug text's cells, and monospaced, as the console's columns need.
constexpr SampleFont kToolsFont = {"KovanTools", kSansMono, 14};

bool Design(const SampleFont& font, Kovan_FontDesign* design, std::string* error) {
  return Kovan_TrueTypeFont_Design(
      {font.m_pcFile, font.m_pcName, font.m_uHeight, font.m_uFirst, font.m_uLast, font.m_uPageWidth}, design,
      error);
}

Kovan_FontDesign Design(const SampleFont& font) {
  Kovan_FontDesign design;
  std::string ignored;
  return Design(font, &design, &ignored) ? design : Kovan_FontDesign{};
}

}  // namespace

bool Kovan_SampleFonts_Check(std::string* error) {
  std::vector<SampleFont> fonts(std::begin(kGameFonts), std::end(kGameFonts));
  fonts.push_back(kSampleFont);
  fonts.push_back(kToolsFont);
  for (const SampleFont& font : fonts) {
    Kovan_FontDesign design;
    if (Design(font, &design, error)) continue;
    *error += " (the sample's fonts come from the package " + std::string(kKovanSampleFontPackage) + ")";
    return false;
  }
  return true;
}

std::vector<Kovan_FontDesign> Kovan_SampleFonts_GameDesigns() {
  std::vector<Kovan_FontDesign> designs;
  for (const SampleFont& font : kGameFonts) designs.push_back(Design(font));
  return designs;
}

Kovan_FontDesign Kovan_SampleFonts_SampleDesign() { return Design(kSampleFont); }

Kovan_FontDesign Kovan_SampleFonts_ToolsDesign() { return Design(kToolsFont); }
