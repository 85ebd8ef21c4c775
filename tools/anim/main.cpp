// kovan_anim_fuzz_seeds CORPUS: writes the seed corpora of the animation fuzz targets
// into CORPUS/anim_chunks and CORPUS/move_messages (tests/fuzz/corpus in the tree).
#include <cstdio>
#include <string>

#include "tools/anim/Kovan_AnimFuzzSeeds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kovan_anim_fuzz_seeds CORPUS\n");
    return 2;
  }
  const std::string root = argv[1];
  if (!Kovan_AnimFuzz_WriteSeeds(root + "/anim_chunks", Kovan_AnimFuzz_ChunkSeeds()) ||
      !Kovan_AnimFuzz_WriteSeeds(root + "/move_messages", Kovan_AnimFuzz_MoveSeeds())) {
    std::fprintf(stderr, "kovan_anim_fuzz_seeds: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
