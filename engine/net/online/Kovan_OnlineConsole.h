#pragma once
// Pieces the lobby's and the party's console entries share: the "1"/"0" answer, names as
// narrow text, and tables of queries without parameter registered in one go (the console
// takes plain function pointers, so each row gets its own instantiation).

#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/app/console/Kovan_ConsoleCommand.h"

// Prints "1" or "0"; true.
bool Kovan_Online_PrintBool(bool value);
// Prints a wide name as the console's narrow text (characters past 0x7F as '?').
void Kovan_Online_PrintName(const char16_t* name, int32_t capacity);

struct Kovan_OnlineQuery {
  const char16_t* name;
  bool (*test)();
};

template <const auto& Queries, size_t I>
bool Kovan_Online_RunQuery(bool help) {
  return help || Kovan_Online_PrintBool(Queries[I].test());
}

template <const auto& Queries, size_t... I>
void Kovan_Online_RegisterQueries(std::index_sequence<I...>) {
  (Kovan_Console_RegisterCommandNoArg({Queries[I].name, Kovan_Online_RunQuery<Queries, I>, 0, 0}), ...);
}
