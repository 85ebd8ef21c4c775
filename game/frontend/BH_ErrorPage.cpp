/*
 * Shows an error message as two lines under the title of the front end's message page. The message
 * is split after its quoted file name, and each half goes into a text element created on first use
 * and found again by name later. The title serves as the model for look and position, so a page
 * without a text element cannot show the error.
 */
#include "game/frontend/BH_ErrorPage.h"

#include <cstdint>
#include <cstdio>

#include "engine/core/Kovan_Hash.h"
#include "engine/gui/Kovan_GUIMenuElement.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuPage.h"
#include "game/frontend/BH_FrontEndState.h"

namespace {

constexpr int32_t kLines = 2;
constexpr int32_t kColourAndTextPart = 5;
constexpr float kFirstLineBelowTitle = 50.0f, kLineStep = 36.0f;
constexpr const char* kLineNames[kLines] = {"ErrorLine_1", "ErrorLine_2"};

// The first text among the page's direct children counts as the title; texts nested deeper are not
// searched.
Kovan_GUIMenu_Element_Text* FirstText(const Kovan_GUIMenu_MenuPage& page) {
  for (int32_t i = 0; i < page.GetChildCount(); ++i)
    if (auto* text = dynamic_cast<Kovan_GUIMenu_Element_Text*>(page.GetChild(i))) return text;
  return nullptr;
}

// The page's line of the error, made once in the look of its title, as wide as the page.
Kovan_GUIMenu_Element_Text* Line(Kovan_GUIMenu_MenuPage& page, const Kovan_GUIMenu_Element_Text& title,
                                 int32_t line) {
  // Finding the line by name lets a second error reuse it; otherwise each error would add more
  // elements on top of the old ones.
  if (auto* kept = dynamic_cast<Kovan_GUIMenu_Element_Text*>(page.FindChild(Kovan_Hash_NameNoCase(kLineNames[line]))))
    return kept;
  auto* text = dynamic_cast<Kovan_GUIMenu_Element_Text*>(Kovan_GUIMenu_CreateObject(kKovanGuiTypeText, {}));
  if (text == nullptr) return nullptr;
  // The title's colour, face and size, and its state properties but its text.
  text->CopyPart(title, kColourAndTextPart);
  for (int32_t i = 0; i < title.GetPropertyCount(); ++i)
    if (title.GetProperty(i)->m_sText.empty()) text->AddProperty(*title.GetProperty(i));
  text->SetName(kLineNames[line]);
  const Kovan_GUIMenu_Rect titleRect = title.GetDesignRect(), pageRect = page.GetDesignRect();
  // With a title bottom of 100 the first line starts at 150 and the second at 186, each as high as
  // the title.
  const float top = titleRect.bottom + kFirstLineBelowTitle + kLineStep * static_cast<float>(line);
  text->SetDesignRect({pageRect.left, top, pageRect.right, top + titleRect.Height()});
  if (!page.AddChild(text)) return nullptr;
  return text;
}

}  // namespace

std::u16string BH_ErrorPage_Line(const std::string& message, int32_t line) {
  // After the closing quote of the file name, when the message names one.
  const size_t open = message.find('"');
  const size_t close = open == std::string::npos ? std::string::npos : message.find('"', open + 1);
  size_t split = close == std::string::npos ? message.size() : close + 1;
  std::string part = line == 0 ? message.substr(0, split) : message.substr(std::min(split, message.size()));
  if (line != 0 && part.rfind(": ", 0) == 0) part.erase(0, 2);
  return std::u16string(part.begin(), part.end());
}

bool BH_ErrorPage_Show(const std::string& message) {
  // Logged before any check, so the message is on record even when the page is unavailable and the
  // result is false.
  std::printf("frontend: the error page: %s\n", message.c_str());
  std::fflush(stdout);
  const uint32_t id = BH_FrontEnd_ScreenHash("FE_ART_Message");
  Kovan_GUIMenu_MenuPage* page = Kovan_GUIMenu_IsInitialised() ? Kovan_GUIMenu_FindPage(id) : nullptr;
  const Kovan_GUIMenu_Element_Text* title = page != nullptr ? FirstText(*page) : nullptr;
  if (title == nullptr) return false;
  // Both lines are set each time, even to an empty string, so a message without a second part
  // clears what the last error left there.
  for (int32_t line = 0; line < kLines; ++line)
    if (Kovan_GUIMenu_Element_Text* text = Line(*page, *title, line)) text->SetText(BH_ErrorPage_Line(message, line).c_str());
  Kovan_GUIMenu_OpenPage(id, 0, true, false);
  return true;
}
