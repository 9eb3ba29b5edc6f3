/*
 * Maps a mold type name to its slot in ProfileTextures by exact, case-sensitive match.
 */
#include "equipment/DiscProfile.h"

namespace kestrin {

int ProfileIndex(const std::string& moldType) {
  if (moldType == "Driver") return 0;
  if (moldType == "Fairway") return 1;
  if (moldType == "Midrange") return 2;
  if (moldType == "Putter") return 3;
  return -1;
}

}  // namespace kestrin
