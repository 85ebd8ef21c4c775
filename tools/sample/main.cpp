// kovan_sample OUTDIR: writes the sample game's content files under OUTDIR.

#include <cstdio>
#include <string>

#include "tools/sample/Kovan_SampleContent.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: kovan_sample OUTDIR\n", stderr);
    return 1;
  }
  std::string error;
  if (!Kovan_SampleContent_Write(argv[1], &error)) {
    std::fprintf(stderr, "kovan_sample: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
