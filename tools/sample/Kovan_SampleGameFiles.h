#pragma once
// The files the game's flow opens by name around the sample: the game fonts
// "Fonts\Fonts.kvr" (with their pages under "Graphics\fonts"), the busy screen's textures
// "Graphics\LoadIcon.kvr", the front-end menu "GUIMenu\FE_ART.gui", and the two logo
// movies "FMV\Harwicke" and "FMV\Tes" (frames and a sound track) in the engine's movie
// format.

#include <cstdint>
#include <vector>

#include "tools/sample/Kovan_SampleContent.h"

// The busy screen makes current the font registered under this name hash.
inline constexpr uint32_t kKovanSampleBusyFontHash = 0x87A8A0F3;
// The busy screen's two textures, by the names they are registered under.
inline constexpr const char* kKovanSampleSpinnerTexture = "\\GUI\\Loading_Spin.tga";
inline constexpr const char* kKovanSampleBusyBackdropTexture = "\\GUI\\Loading_BG.tga";
// The storage icon's two textures, in "Graphics\LoadIcon.kvr" too: an atlas of four
// 32 x 32 quadrants (disc, error mark; background, warning mark) and the full-device
// picture.
inline constexpr const char* kKovanSampleSaveIconTexture = "\\gui\\disc_save_icon.tga";
inline constexpr const char* kKovanSampleFullIconTexture = "\\gui\\disc_full_icon.tga";
inline constexpr uint32_t kKovanSampleDiscTopColour = 0xFFE0E0E0;  // the disc's upper half
inline constexpr uint32_t kKovanSampleDiscBottomColour = 0xFF4080C0;
inline constexpr uint32_t kKovanSampleErrorColour = 0xFFC02020;
inline constexpr uint32_t kKovanSampleIconBackgroundColour = 0xFF303030;
inline constexpr uint32_t kKovanSampleWarningColour = 0xFFE0C020;
inline constexpr uint32_t kKovanSampleFullIconColour = 0xFFC06010;
// The front-end page of "GUIMenu\FE_ART.gui".
inline constexpr const char* kKovanSampleFrontEndArtPage = "FE_ART_Mainmenu";
// The page its "Options" button opens, of "GUIMenu\FE_Options.gui".
inline constexpr const char* kKovanSampleOptionsPage = "FE_ART_Options";
// The widget showcase, a page of its own reached from the options ("Widgets").
inline constexpr const char* kKovanSampleWidgetsPage = "FE_ART_Widgets";
// The console commands its "Play" and "Quit" buttons run.
inline constexpr const char* kKovanSampleStartCommand = "FrontEnd.MilestoneSelectLevel";
inline constexpr const char* kKovanSampleQuitCommand = "BH.FrontEnd.Quit";

std::vector<Kovan_SampleFile> Kovan_SampleContent_BuildGameFonts();
Kovan_SampleFile Kovan_SampleContent_BuildLoadIcons();
// "Graphics\btn_pc.kvr": the 52 pad-button pictures of texts, a tile each.
Kovan_SampleFile Kovan_SampleContent_BuildButtonIcons();
Kovan_SampleFile Kovan_SampleContent_BuildFrontEndArt();
std::vector<Kovan_SampleFile> Kovan_SampleContent_BuildMovies();
