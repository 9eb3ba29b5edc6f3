/*
 * Turns match records into message text and back, and cleans foreign text for logs and screens.
 * Going out, a record's Fields drives a Writer that appends each member in turn. Coming in, Decode
 * checks size, encoding and header, a SAX handler gathers the flat object into a map, and the same
 * Fields drives a Reader that pulls members from that map by name. The first failure sets the
 * reason and stops further work, so a caller gets either a record or one reason.
 */
#include "multiplayer/MatchWire.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

namespace kestrin::matchwire {
namespace {

// One scalar member of a received body.
struct Value {
  // Selects which of the fields below holds the value. The others keep their defaults.
  enum class Kind { Null, Bool, Int, Float, String } kind = Kind::Null;
  bool boolean = false;
  int64_t integer = 0;
  bool wide = false;  // an unsigned integer beyond 64-bit signed
  double number = 0;
};

// Reads exactly one flat JSON object of scalars; anything else stops the parse at once, so
// hostile nesting costs nothing and never recurses.
class FlatObject : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::map<std::string, Value> members;
  std::string reason;

  bool null() override { return Put(Value{}); }
  bool boolean(bool b) override {
    Value v;
    v.kind = Value::Kind::Bool;
    v.boolean = b;
    return Put(v);
  }
  bool number_integer(number_integer_t i) override {
    Value v;
    v.kind = Value::Kind::Int;
    v.integer = i;
    return Put(v);
  }
  // The parser reports non-negative integers here and negative ones through number_integer, so
  // both store Kind::Int. 9223372036854775808 is one past the signed maximum and sets wide instead
  // of wrapping to a negative number.
  bool number_unsigned(number_unsigned_t u) override {
    Value v;
    v.kind = Value::Kind::Int;
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      v.wide = true;
    else
      v.integer = static_cast<int64_t>(u);
    return Put(v);
  }
  bool number_float(number_float_t d, const string_t&) override {
    Value v;
    v.kind = Value::Kind::Float;
    v.number = d;
    return Put(v);
  }
  // The text itself is dropped: no record has a string member, so the kind alone lets the Reader
  // refuse it.
  bool string(string_t&) override {
    Value v;
    v.kind = Value::Kind::String;
    return Put(v);
  }
  bool binary(binary_t&) override { return Fail("binary value"); }
  bool start_object(std::size_t) override {
    // The outer brace raises depth to 1, so a second opening brace is a nested object.
    if (depth > 0) return Fail("nested value in member \"" + currentKey + "\"");
    ++depth;
    sawObject = true;
    return true;
  }
  bool key(string_t& k) override {
    // Without this check the second value in {"Seed":1,"Seed":2} would silently replace the first.
    if (members.count(k)) return Fail("member \"" + Escaped(k, 40) + "\" given twice");
    currentKey = k;
    return true;
  }
  bool end_object() override {
    --depth;
    return true;
  }
  bool start_array(std::size_t) override {
    return Fail(depth == 0 ? std::string("the body is not a JSON object") : "nested value in member \"" + currentKey + "\"");
  }
  bool end_array() override { return Fail("array"); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
    return Fail("the body is not valid JSON (at byte " + std::to_string(position) + ")");
  }

  // sawObject guards against a parse that ends without an object, an empty reason against one that
  // was refused.
  bool Complete() const { return sawObject && reason.empty(); }

 private:
  // Depth 0 means the scalar is the whole body, such as a bare 5, and belongs to no member.
  bool Put(const Value& v) {
    if (depth == 0) return Fail("the body is not a JSON object");
    members[currentKey] = v;
    return true;
  }
  bool Fail(std::string why) {
    // Keeps the first reason, which is the one closest to the cause. Returning false tells the
    // parser to stop.
    if (reason.empty()) reason = std::move(why);
    return false;
  }
  int depth = 0;
  bool sawObject = false;
  std::string currentKey;
};

std::string Quoted(const char* name) { return std::string("\"") + name + "\":"; }

// Writes one member in wire form.
struct Writer {
  std::string out;
  bool first = true;
  void Sep(const char* name) {
    if (!first) out += ',';
    first = false;
    out += Quoted(name);
  }
  void operator()(const char* name, int32_t& v) {
    Sep(name);
    out += std::to_string(v);
  }
  void operator()(const char* name, bool& v) {
    Sep(name);
    out += v ? "true" : "false";
  }
  void operator()(const char* name, float& v) {
    Sep(name);
    char buf[32];
    // Without a precision, to_chars gives the shortest text that reads back to the same float:
    // 0.1f becomes 0.1 and 2.0f becomes 2. It writes no terminator, hence the append up to
    // res.ptr.
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
  }
};

// Fills one member from the parsed body, or records why it cannot.
struct Reader {
  const std::map<std::string, Value>& members;
  bool defaults;
  std::string reason;

  // Once a reason is set this returns null, so the remaining members are skipped and the first
  // failure survives. A missing member is a failure only when defaults is off.
  const Value* Find(const char* name) {
    if (!reason.empty()) return nullptr;
    auto it = members.find(name);
    if (it == members.end()) {
      if (!defaults) reason = std::string("member \"") + name + "\" is missing";
      return nullptr;
    }
    return &it->second;
  }
  void operator()(const char* name, int32_t& v) {
    const Value* value = Find(name);
    if (!value) return;
    // Judged by how the number was written, so 3.0 is refused for an integer member.
    if (value->kind != Value::Kind::Int) {
      reason = std::string("member \"") + name + "\" is not an integer";
    } else if (value->wide || value->integer < std::numeric_limits<int32_t>::min() ||
               value->integer > std::numeric_limits<int32_t>::max()) {
      reason = std::string("member \"") + name + "\" does not fit 32 bits";
    } else {
      v = static_cast<int32_t>(value->integer);
    }
  }
  void operator()(const char* name, bool& v) {
    const Value* value = Find(name);
    if (!value) return;
    if (value->kind != Value::Kind::Bool)
      reason = std::string("member \"") + name + "\" is not true or false";
    else
      v = value->boolean;
  }
  void operator()(const char* name, float& v) {
    const Value* value = Find(name);
    if (!value) return;
    double d = 0;
    // Integers must be accepted too, because the Writer sends 2.0f as 2 and the parser reports
    // that as an integer.
    if (value->kind == Value::Kind::Float)
      d = value->number;
    else if (value->kind == Value::Kind::Int && !value->wide)
      d = static_cast<double>(value->integer);
    else {
      reason = std::string("member \"") + name + "\" is not a number";
      return;
    }
    // 1e39 fits a double but becomes infinite as a float, which the test below catches.
    const float f = static_cast<float>(d);
    if (!std::isfinite(f))
      reason = std::string("member \"") + name + "\" is beyond a 32-bit float";
    else
      v = f;
  }
};

template <typename Record>
Decoded Read(const std::map<std::string, Value>& members, bool defaults) {
  // Starts from the record's initial values, which a missing member keeps when defaults is on.
  // Fields asks only for its own members, so extra ones in the map are ignored.
  Record record;
  Reader reader{members, defaults, {}};
  record.Fields(reader);
  if (!reader.reason.empty()) return {std::nullopt, reader.reason};
  return {MatchRecord{record}, {}};
}

}  // namespace

char KindOf(const MatchRecord& record) {
  // Indexed by the variant's alternative, so the letters must stay in the order of the types in
  // MatchRecord.
  static constexpr char kinds[] = {'G', 'P', 'R'};
  return kinds[record.index()];
}

std::string Body(const MatchRecord& record) {
  Writer writer;
  writer.out = "{";
  // Takes a copy because Fields is not const and the record is.
  std::visit([&](auto r) { r.Fields(writer); }, record);
  writer.out += '}';
  return writer.out;
}

// A request of type 1 becomes "R"{"RequestType":1}.
std::string Encode(const MatchRecord& record) { return std::string("\"") + KindOf(record) + "\"" + Body(record); }

Decoded DecodeBody(char kind, std::string_view body, bool defaults) {
  if (kind != 'G' && kind != 'P' && kind != 'R') return {std::nullopt, "unknown kind"};
  FlatObject object;
  bool parsed = false;
  try {
    parsed = nlohmann::json::sax_parse(body.begin(), body.end(), &object);
  } catch (const std::exception&) {
    parsed = false;
  }
  // The handler's own reason is preferred, as it names the member or byte. The general text covers
  // a failure that left none.
  if (!parsed || !object.Complete())
    return {std::nullopt, object.reason.empty() ? "the body is not a JSON object" : object.reason};
  switch (kind) {
    case 'G':
      return Read<KestrinGameSettingsData>(object.members, defaults);
    case 'P':
      return Read<KestrinParticipantData>(object.members, defaults);
    default:
      return Read<KestrinRequestData>(object.members, defaults);
  }
}

Decoded Decode(std::string_view text) {
  // The size limit comes first, so the UTF-8 scan and the parse see at most 4096 bytes. The length
  // test after it makes reading text[0] to text[2] valid.
  if (text.size() > MaxMessageBytes) return {std::nullopt, "longer than 4 KiB"};
  if (text.size() < HeaderLength) return {std::nullopt, "shorter than its header"};
  if (!ValidUtf8(text)) return {std::nullopt, "not valid UTF-8"};
  const char kind = text[1];
  if (text[0] != '"' || text[2] != '"' || (kind != 'G' && kind != 'P' && kind != 'R'))
    return {std::nullopt, "header is not \"G\", \"P\" or \"R\""};
  return DecodeBody(kind, text.substr(HeaderLength), false);
}

bool ValidUtf8(std::string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t len = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + len > n) return false;
    for (size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: C3 A9 starts as 3 and ends as 0xE9.
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    static constexpr uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // least is indexed by the sequence length. C0 80 decodes to 0, below the 0x80 that two bytes
    // must reach, so it is refused.
    if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

std::string Escaped(std::string_view text, size_t maxBytes) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  // The limit counts input bytes. The output can be longer, as one byte may become four
  // characters.
  const size_t shown = std::min(text.size(), maxBytes);
  for (size_t i = 0; i < shown; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Doubled so that a backslash in the text cannot be mistaken for the start of an escape
    // written here.
    if (c == '\\') {
      out += "\\\\";
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  if (shown < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

// maxChars counts code points, not bytes, so the cut never falls inside a multi-byte character.
std::string ScreenName(std::string_view name, size_t maxChars) {
  std::string out;
  size_t chars = 0;
  size_t i = 0;
  while (i < name.size() && chars < maxChars) {
    const auto c = static_cast<unsigned char>(name[i]);
    size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    // Moves on by a single byte, so a valid character right after a bad or cut-off sequence is
    // still found.
    if (len == 0 || i + len > name.size() || !ValidUtf8(name.substr(i, len))) {
      ++i;  // a stray byte is dropped
      continue;
    }
    // An ASCII control character is skipped without using up any of maxChars.
    if (len > 1 || (c >= 0x20 && c != 0x7F)) {
      out.append(name.substr(i, len));
      ++chars;
    }
    i += len;
  }
  return out;
}

}  // namespace kestrin::matchwire
