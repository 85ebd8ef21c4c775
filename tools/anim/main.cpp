// kovan_anim_fuzz_seeds FOLDER: writes the seed corpus of fuzz_anim_chunks into FOLDER
// (tests/fuzz/corpus/anim_chunks in the tree).
#include <cstdio>

#include "tools/anim/Kovan_AnimFuzzSeeds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kovan_anim_fuzz_seeds FOLDER\n");
    return 2;
  }
  if (!Kovan_AnimFuzz_WriteSeeds(argv[1], Kovan_AnimFuzz_ChunkSeeds())) {
    std::fprintf(stderr, "kovan_anim_fuzz_seeds: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
