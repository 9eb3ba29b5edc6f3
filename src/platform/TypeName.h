#pragma once
// A type's name as written in code, without namespaces ("HoleManager").
#include <string>
#include <string_view>

namespace kestrin {

template <typename T>
std::string TypeName() {
  std::string_view f = __PRETTY_FUNCTION__;  // "... TypeName() [with T = kestrin::HoleManager; ...]"
  auto start = f.find("T = ");
  if (start == std::string_view::npos) return "Unknown";
  start += 4;
  auto end = f.find_first_of(";]", start);
  std::string_view full = f.substr(start, end - start);
  auto colon = full.rfind("::");
  return std::string(colon == std::string_view::npos ? full : full.substr(colon + 2));
}

}  // namespace kestrin
