#pragma once
// kvrtool, the command-line tool over resource containers:
//   kvrtool pack --plain|--huffman|--zlib IN OUT   IN (a plain container) in that form
//   kvrtool unpack IN OUT                          any form back to the plain one
//   kvrtool list FILE                              "TYPE size version" per top-level chunk
// OUT is written through a temporary file and renamed into place, so a failure never
// leaves a partial OUT behind.

#include <string>

// Runs one command. Returns the exit code: 0 on success, 1 on bad input with a
// one-line message in `error`. What the command prints goes to `output`.
int Kovan_KvrTool_Run(int argc, const char* const* argv, std::string* output, std::string* error);
