#pragma once
// The match messages on the wire: a three-character header, the kind letter as a JSON string
// ("G", "P", "R"), followed directly by the record as compact JSON, members in record order,
// floats in the shortest form that reads back to the same 32-bit value.
//
// Decoding takes text from a peer and trusts none of it: anything that is not exactly one of
// the three records (a bad header, invalid UTF-8, more than 4 KiB, nesting, a wrong or missing
// member, an integer beyond 32 bits, a float beyond a 32-bit float) is refused with a reason,
// never with an exception. Members a record does not have are ignored.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "multiplayer/MatchRecords.h"

namespace kestrin {

using MatchRecord = std::variant<KestrinGameSettingsData, KestrinParticipantData, KestrinRequestData>;

namespace matchwire {

constexpr size_t HeaderLength = 3;
constexpr size_t MaxMessageBytes = 4096;

// 'G', 'P' or 'R' for the record's kind.
char KindOf(const MatchRecord& record);
// The record as its compact JSON object (the message body).
std::string Body(const MatchRecord& record);
// Header and body: the whole message text.
std::string Encode(const MatchRecord& record);

struct Decoded {
  std::optional<MatchRecord> record;
  std::string reason;  // why it was refused; empty when decoded
};
Decoded Decode(std::string_view text);

// Reads a body of the given kind; for tools that take a record's members as JSON. With
// `defaults`, a missing member keeps its initial value instead of refusing the body.
Decoded DecodeBody(char kind, std::string_view body, bool defaults);

// Text from outside made safe for one log line: printable ASCII kept, everything else as
// \xNN, cut to `maxBytes` of the original with the full length noted.
std::string Escaped(std::string_view text, size_t maxBytes = 200);
// A display name for the screen: valid UTF-8 kept, control characters dropped, cut to
// `maxChars` characters.
std::string ScreenName(std::string_view name, size_t maxChars = 24);
bool ValidUtf8(std::string_view text);

}  // namespace matchwire
}  // namespace kestrin
