#pragma once
// The card backend the tests draw with: one headless context for the whole test program
// (made on first use), and the reason it could not be made where there is none, for the
// tests to skip with.

#include <memory>
#include <string>

#include "platform/gfx_gl/Kovan_GlDrawBackend.h"

// A new backend on the program's context; null where none can be made (`why` says why).
std::unique_ptr<Kovan_GlDrawBackend> MakeTestBackend(std::string* why);
