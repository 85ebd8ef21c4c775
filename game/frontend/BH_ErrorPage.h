#pragma once
// An error told on screen: the front end's message page opened over the page in front,
// under its title the error's lines ("cannot load "<file>"", then the reason the log gave)
// in the title's look. Return on its button or Escape closes it, and the page it covered
// has the focus again.

#include <string>

// False when the front end has no message page loaded (the log still tells the error).
bool BH_ErrorPage_Show(const std::string& message);
// The text lines the page shows for a message: split after its quoted file name.
std::u16string BH_ErrorPage_Line(const std::string& message, int32_t line);
