#pragma once
// The ids of the services' boards that come into being with their first score: one per course
// code and one per UTC day (docs/services-protocol.md, "Board families").
#include <string>

namespace kestrin::ServiceBoards {

// "kestrin.course." and the 16 lowercase hex digits of the 64-bit FNV-1a hash of the course
// code's canonical text (the text a course code prints as).
std::string Course(const std::string& canonicalCourseCode);
// "kestrin.daily.YYYY-MM-DD" for a day's date text.
std::string Daily(const std::string& date);

}  // namespace kestrin::ServiceBoards
