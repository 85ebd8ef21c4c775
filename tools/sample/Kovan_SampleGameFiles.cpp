#include "tools/sample/Kovan_SampleGameFiles.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Kovan_Hash.h"
#include "tools/fonts/Kovan_FontBuilder.h"
#include "tools/gui/Kovan_GuiSampleMenus.h"
#include "tools/movie/Kovan_MovieWriter.h"
#include "tools/render/Kovan_RenderChunkWriter.h"
#include "tools/sample/Kovan_SampleFonts.h"
#include "tools/sample/Kovan_SampleMenus.h"
#include "tools/textures/Kovan_TextureWriter.h"

namespace {

// The resource loader drops a texture name's 9-character folder and registers the rest,
// which keeps the leading separator every texture name has.
constexpr const char* kTextureFolder = "Graphics\\";
constexpr uint32_t kTextureResourceClass = 2;

Kovan_Bytes Dds(const Kovan_TextureImage& image) { return Kovan_DdsWriter_Write(Kovan_DdsLayout::A8R8G8B8, {{image}}); }

// A ring of 32 x 32 whose brightness runs once round it, so its turning shows.
Kovan_TextureImage Spinner() {
  Kovan_TextureImage image = Kovan_TextureImage_Solid(32, 32, 0x00000000);
  for (uint32_t y = 0; y < 32; ++y)
    for (uint32_t x = 0; x < 32; ++x) {
      const double dx = x + 0.5 - 16.0, dy = y + 0.5 - 16.0;
      const double radius = std::sqrt(dx * dx + dy * dy);
      if (radius < 10.0 || radius > 15.0) continue;
      const double turn = (std::atan2(dy, dx) + 3.14159265358979) / (2.0 * 3.14159265358979);
      const uint32_t level = static_cast<uint32_t>(64 + turn * 191);
      image.m_auPixels[y * 32 + x] = 0xFF000000u | level << 16 | level << 8 | level;
    }
  return image;
}

// A dark grey disc behind the spinner.
Kovan_TextureImage Backdrop() {
  Kovan_TextureImage image = Kovan_TextureImage_Solid(32, 32, 0x00000000);
  for (uint32_t y = 0; y < 32; ++y)
    for (uint32_t x = 0; x < 32; ++x) {
      const double dx = x + 0.5 - 16.0, dy = y + 0.5 - 16.0;
      if (dx * dx + dy * dy <= 16.0 * 16.0) image.m_auPixels[y * 32 + x] = 0xC0202020u;
    }
  return image;
}

// Plain colours: the two halves of the disc show which way it is turned.
Kovan_TextureImage SaveIconAtlas() {
  Kovan_TextureImage image = Kovan_TextureImage_Solid(64, 64, 0);
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 64; ++x) {
      const bool right = x >= 32, lower = y >= 32;
      uint32_t colour = y < 16 ? kKovanSampleDiscTopColour : kKovanSampleDiscBottomColour;
      if (right) colour = lower ? kKovanSampleWarningColour : kKovanSampleErrorColour;
      else if (lower) colour = kKovanSampleIconBackgroundColour;
      image.m_auPixels[y * 64 + x] = colour;
    }
  return image;
}

void AddTexture(Kovan_ChunkWriter& chunks, const char* name, const Kovan_TextureImage& image) {
  Kovan_RenderChunk_AddResource(chunks, 0, 0, kTextureResourceClass, 0, std::string(kTextureFolder) + name, Dds(image));
}

// Between "Play" and "Quit": the options pages, this page closing behind them and coming
// back with their "Back". "Quit" moves down a row to make room.
constexpr uint32_t kOptionsButton = 5;
Kovan_GuiObjectDesc OptionsButton(const Kovan_GuiObjectDesc& page) {
  const auto quit = std::find_if(page.m_axChildren.begin(), page.m_axChildren.end(),
                                 [](const Kovan_GuiObjectDesc& child) { return child.m_sName == "Quit"; });
  const auto play = std::find_if(page.m_axChildren.begin(), page.m_axChildren.end(),
                                 [](const Kovan_GuiObjectDesc& child) { return child.m_sName == "Play"; });
  Kovan_GuiObjectDesc options = *quit;
  options.m_sName = "Options";
  options.m_uId = kOptionsButton;
  options.m_auLinks[2] = play->m_uId, options.m_auLinks[3] = quit->m_uId;
  options.m_uTarget = Kovan_Hash_NameNoCase(kKovanSampleOptionsPage);
  options.m_uButtonFlags = 0x1;
  options.m_axCommands.clear();
  for (Kovan_GuiObjectDesc& label : options.m_axChildren) {
    label.m_axAnimations.clear();
    label.m_sName = "Options" + label.m_sName.substr(4);
    for (Kovan_GuiPropertyDesc& property : label.m_axProperties)
      if (property.m_uValueType == 6 && property.m_sText == u"Quit") property.m_sText = u"Options";
  }
  return options;
}

// The sample's front-end page under the name the front end opens, centred on the screen,
// without the fade that needs the templates of "GUIMenu\FE_Main.gui": "Play", "Options"
// and "Quit" in that order, "Play" and "Quit" running the sample front end's commands
// (shown pressed first). The check box, whose setting the game does not have, and the
// version footer are left out; the widget showcase has a page of its own.
Kovan_GuiObjectDesc FrontEndArtPage() {
  constexpr uint32_t kAccept = 0x10, kPressFirst = 0x1, kCentred = 0x8;
  Kovan_GuiObjectDesc page = Kovan_GuiSample_FrontEndPage();
  page.m_sName = kKovanSampleFrontEndArtPage;
  page.m_uId = Kovan_Hash_NameNoCase(kKovanSampleFrontEndArtPage);
  page.m_uPageFlags |= kCentred;
  std::erase_if(page.m_axChildren, [](const Kovan_GuiObjectDesc& child) {
    return child.m_sName == "Subtitles" || child.m_sName == "Footer";
  });
  const Kovan_GuiObjectDesc options = OptionsButton(page);
  constexpr float kRow = 60.0f;
  for (Kovan_GuiObjectDesc& child : page.m_axChildren) {
    child.m_axAnimations.clear();
    const char* command = child.m_sName == "Play"   ? kKovanSampleStartCommand
                          : child.m_sName == "Quit" ? kKovanSampleQuitCommand
                                                    : nullptr;
    if (command == nullptr) continue;
    child.m_uTarget = 0;
    child.m_uButtonFlags = 0;
    if (child.m_sName == "Play") child.m_auLinks[3] = kOptionsButton;
    if (child.m_sName == "Quit") {
      child.m_afRect[1] += kRow, child.m_afRect[3] += kRow;
      child.m_auLinks[2] = kOptionsButton, child.m_auLinks[3] = 0;  // it led to the check box
    }
    child.m_axCommands = {{kAccept, kPressFirst, {0, command, ""}}};
  }
  // In reading order, so the page lists its buttons as they stand.
  const auto quit = std::find_if(page.m_axChildren.begin(), page.m_axChildren.end(),
                                 [](const Kovan_GuiObjectDesc& child) { return child.m_sName == "Quit"; });
  page.m_axChildren.insert(quit, options);
  Kovan_SampleMenus_NameFaces(page, kKovanSampleBodyFace);
  return page;
}

// A logo movie of the sample's size at 4 frames a second, with a quiet tone as its sound.
Kovan_SampleFile Movie(const char* path, uint32_t frames) {
  return {path, Kovan_MovieWriter_Write(Kovan_MovieWriter_Sample(64, 36, frames, 4, true))};
}

}  // namespace

std::vector<Kovan_SampleFile> Kovan_SampleContent_BuildGameFonts() {
  Kovan_ChunkWriter chunks;
  std::vector<Kovan_SampleFile> files(1);
  for (const Kovan_FontDesign& design : Kovan_SampleFonts_GameDesigns()) {
    const Kovan_FontBuild build = Kovan_FontBuilder_Build(design);
    if (build.m_axPageImages.empty()) return {{"Fonts\\Fonts.kvr", {}}};
    Kovan_FontBuilder_AddChunks(chunks, build);
    for (auto& [path, bytes] : Kovan_FontBuilder_PageFiles(build)) files.push_back({path, std::move(bytes)});
  }
  files[0] = {"Fonts\\Fonts.kvr", chunks.FinishContainer()};
  return files;
}

Kovan_SampleFile Kovan_SampleContent_BuildLoadIcons() {
  Kovan_ChunkWriter chunks;
  AddTexture(chunks, kKovanSampleSpinnerTexture, Spinner());
  AddTexture(chunks, kKovanSampleBusyBackdropTexture, Backdrop());
  AddTexture(chunks, kKovanSampleSaveIconTexture, SaveIconAtlas());
  AddTexture(chunks, kKovanSampleFullIconTexture, Kovan_TextureImage_Solid(32, 32, kKovanSampleFullIconColour));
  return {"Graphics\\LoadIcon.kvr", chunks.FinishContainer()};
}

// The pad-button pictures texts show: one 16 x 16 tile each on a 128 x 128 sheet, eight
// to a row, named by the picture files the game's glyphs look their tiles up by.
Kovan_SampleFile Kovan_SampleContent_BuildButtonIcons() {
  constexpr uint32_t kIcon = 16, kSheet = 128, kPerRow = kSheet / kIcon;
  const char* const names[] = {"xbuttonup.tga",
                               "abuttonup.tga",
                               "ybuttonup.tga",
                               "bbuttonup.tga",
                               "dpad.tga",
                               "dpad_up.tga",
                               "dpad_down.tga",
                               "dpad_left.tga",
                               "dpad_right.tga",
                               "startbutton.tga",
                               "backbutton.tga",
                               "lbbutton.tga",
                               "ltbutton.tga",
                               "rbbutton.tga",
                               "rtbutton.tga",
                               "lstickleftandright.tga",
                               "lstickupanddown.tga",
                               "lstickleft.tga",
                               "lstickright.tga",
                               "lstickup.tga",
                               "lstickdown.tga",
                               "lstickclick.tga",
                               "rstickleftandright.tga",
                               "rstickupanddown.tga",
                               "rstickleft.tga",
                               "rstickright.tga",
                               "rstickup.tga",
                               "rstickdown.tga",
                               "rstickclick.tga",
                               "lstick.tga",
                               "rstick.tga",
                               "tick.tga",
                               "cross.tga",
                               "mouse.tga",
                               "cursor_left.tga",
                               "cursor_right.tga",
                               "cursor_up.tga",
                               "cursor_down.tga",
                               "mouse_left.tga",
                               "mouse_right.tga",
                               "assault_death.tga",
                               "brutal_death.tga",
                               "frag_death.tga",
                               "gl_death.tga",
                               "lmg_death.tga",
                               "pistol_death.tga",
                               "shotg_death.tga",
                               "smg_death.tga",
                               "sniper_death.tga",
                               "suicide_death.tga",
                               "team_death.tga",
                               "assisted.tga"};
  Kovan_TextureImage sheet = Kovan_TextureImage_Solid(kSheet, kSheet, 0);
  std::vector<Kovan_TextureTileDesc> tiles;
  for (uint32_t i = 0; i < std::size(names); ++i) {
    const uint32_t left = (i % kPerRow) * kIcon, top = (i / kPerRow) * kIcon;
    // A light frame round a face of the icon's own colour.
    const uint32_t face = 0xFF000000u | (i * 37u % 256u) << 16 | (i * 91u % 256u) << 8 | (i * 53u % 256u);
    for (uint32_t y = 0; y < kIcon; ++y)
      for (uint32_t x = 0; x < kIcon; ++x) {
        const bool frame = x == 0 || y == 0 || x == kIcon - 1 || y == kIcon - 1;
        sheet.m_auPixels[(top + y) * kSheet + left + x] = frame ? 0xFFC8C8C8u : face;
      }
    const float size = static_cast<float>(kSheet);
    tiles.push_back(
        {{left / size, top / size, (left + kIcon) / size, (top + kIcon) / size, size, size}, names[i]});
  }
  Kovan_ChunkWriter chunks;
  AddTexture(chunks, "btn_pc.dds", sheet);
  Kovan_RenderChunk_AddTextureTiles(chunks, 1, std::string(kTextureFolder) + "btn_pc.dds", 0, tiles);
  return {"Graphics\\btn_pc.kvr", chunks.FinishContainer()};
}

Kovan_SampleFile Kovan_SampleContent_BuildFrontEndArt() {
  Kovan_ChunkWriter chunks;
  Kovan_GuiWriter_AddPage(chunks, FrontEndArtPage());
  Kovan_SampleMenus_AddFrontEndPages(chunks);
  return {"GUIMenu\\FE_ART.gui", chunks.FinishContainer()};
}

std::vector<Kovan_SampleFile> Kovan_SampleContent_BuildMovies() {
  return {Movie("FMV\\Harwicke", 10), Movie("FMV\\Tes", 8)};
}
