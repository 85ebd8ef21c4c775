/*
 * Keeps shader bodies in a map by routine name; lookups use find, not [], so a miss adds no empty
 * entry.
 */
#include "platform/gfx/Kovan_GfxGlsl.h"

#include <map>

namespace {

std::map<std::string, std::string>& Counterparts() {
  // Built on the first call, so it is ready even for a registration made during static
  // initialisation.
  static std::map<std::string, std::string> counterparts;
  return counterparts;
}

}  // namespace

void Kovan_Gfx_RegisterPixelGlsl(const std::string& routine, std::string body) {
  Counterparts()[routine] = std::move(body);
}

const std::string* Kovan_Gfx_FindPixelGlsl(const std::string& routine) {
  const auto found = Counterparts().find(routine);
  return found != Counterparts().end() ? &found->second : nullptr;
}

std::vector<std::string> Kovan_Gfx_RoutinesWithoutGlsl(const std::vector<std::string>& names) {
  std::vector<std::string> missing;
  for (const std::string& name : names)
    if (Kovan_Gfx_FindPixelGlsl(name) == nullptr) missing.push_back(name);
  return missing;
}
