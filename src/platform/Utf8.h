#pragma once
// UTF-8 checks for text that comes from outside (typed, stored, read back): strict, so that
// overlong forms, surrogates and stray bytes are caught, not passed on to a JSON writer.
#include <string>

namespace kestrin {

bool IsValidUtf8(const std::string& text);
// The text with every byte that is not part of a valid UTF-8 sequence written as \xNN, so a
// dump shows what is there and never stops at it.
std::string EscapeInvalidUtf8(const std::string& text);

}  // namespace kestrin
