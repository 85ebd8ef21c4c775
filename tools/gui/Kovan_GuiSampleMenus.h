#pragma once
// The sample menus: a front-end page of a title, two buttons, a check box and a group
// with their fade templates (a widget's label turns amber, with a marker before it, while
// the widget has the focus), the GUI sound set, and generated pages of many widgets for
// the benchmarks. The sample content, the fuzz seeds and the benchmarks share them.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/gui/Kovan_GuiMenuWriter.h"
#include "tools/textures/Kovan_TextureWriter.h"

// "UIAN" fades, one "UIMP" page named "FE_Main" and its options page "FE_Options".
void Kovan_GuiSample_AddFrontEnd(Kovan_ChunkWriter& chunks);
// The description of the front-end page alone.
Kovan_GuiObjectDesc Kovan_GuiSample_FrontEndPage();
// A page of `widgets` buttons in a grid, each with a text label.
Kovan_GuiObjectDesc Kovan_GuiSample_WidePage(const std::string& name, int32_t widgets);
// The player's HUD page "Player_Generic": the HUD elements the game finds by name ("MotionTracker",
// "Kills", "TimeRemaining", "MessageBox"), texts along the bottom edge of a page that covers
// nothing else.
Kovan_GuiObjectDesc Kovan_GuiSample_PlayerHudPage();
// The sound events of the six GUI sound slots, in slot order.
inline constexpr const char* kKovanGuiSampleSoundNames[] = {"GUI_Move",   "GUI_Accept", "GUI_Back",
                                                            "GUI_Toggle", "GUI_Refuse", "GUI_Pointer"};
// The front end's showcase of the media and value widgets, added to a page: a movie
// element playing "FMV/<movie>" once (with its sound) in a texture of its own, a
// framed picture, a slider, a numeric field, a progress bar, a text box and a list box of
// the loaded menu pages ("GUIMenu.PageName" fills its rows). The progress bar shows
// "NetLink.Progress" (0..100).
inline constexpr const char* kKovanGuiSampleMovieTexture = "\\GUI\\Movies\\FE_Movie";
void Kovan_GuiSample_AddShowcase(Kovan_GuiObjectDesc& page, const std::string& movie);
// A page holding every record of the image, movie, slider, text box, numeric field,
// progress bar and list box classes at every version they have (the menu fuzz corpus).
Kovan_GuiObjectDesc Kovan_GuiSample_EveryVersionPage();
// A loading page's progress bar on "BH.FrontEnd.LoadingProgress" (0..1) and a flip-book
// beside it: four frames of `flipTexture` (a strip of four 16 x 16 cells, see
// Kovan_GuiSample_FlipStrip) looped by its sequence 0 at 8 steps a second once told to
// play. The flip-book is the page's child "Loading_FlipBook".
inline constexpr const char* kKovanGuiSampleFlipTexture = "\\GUI\\Loading_Flip.tga";
inline constexpr const char* kKovanGuiSampleFlipBook = "Loading_FlipBook";
void Kovan_GuiSample_AddLoadingProgress(Kovan_GuiObjectDesc& page);
// A flip-book (type 2007) of `cells` frames (at most 8) across the flip texture's width,
// 32 x 32 at (x, y), its sheet image the child `name` + "_Sheet" with id + 1; sequence 0
// is `steps` entries long, cycling through the frames, at 8 steps a second.
Kovan_GuiObjectDesc Kovan_GuiSample_FlipBook(const std::string& name, uint32_t id, float x, float y, uint32_t cells,
                                             uint16_t steps);
// The flip-book's strip: 64 x 16, a bar falling through the four cells.
Kovan_TextureImage Kovan_GuiSample_FlipStrip();
// A list box (2010) at (x, y) of `rows` rows, `visible` at a time and 20 high, that takes
// the focus: each row shows one text per column, side by side, filled by the column's
// command run with the row's index, and turns amber while it is the selected row. The
// column cells have the ids id + 1, id + 2, ...
struct Kovan_GuiSampleColumn {
  std::string m_sCommand;
  float m_fWidth = 100.0f;
};
Kovan_GuiObjectDesc Kovan_GuiSample_ColumnList(const std::string& name, uint32_t id, float x, float y,
                                               uint32_t rows, uint32_t visible,
                                               const std::vector<Kovan_GuiSampleColumn>& columns);
// An opaque black box over the whole 640 x 480 page, for a page opened over another.
Kovan_GuiObjectDesc Kovan_GuiSample_Backdrop(const std::string& name);
// "UIAU": the six GUI sounds, by the hashes of those names.
void Kovan_GuiSample_AddSounds(Kovan_ChunkWriter& chunks);
