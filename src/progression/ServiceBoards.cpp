/*
 * Builds board ids from text alone, so equal text always gives the same id.
 */
#include "progression/ServiceBoards.h"

#include <cstdint>
#include <cstdio>

namespace kestrin::ServiceBoards {

std::string Course(const std::string& canonical) {
  uint64_t h = 14695981039346656037ull;
  // Unsigned bytes keep characters above 127 from being sign-extended into the hash.
  for (unsigned char c : canonical) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return std::string("kestrin.course.") + hex;
}

std::string Daily(const std::string& date) { return "kestrin.daily." + date; }

}  // namespace kestrin::ServiceBoards
