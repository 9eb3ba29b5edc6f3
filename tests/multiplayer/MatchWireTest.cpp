// The match messages on the wire, byte for byte, and the decoder's refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "multiplayer/MatchWire.h"
#include "multiplayer/NetworkBroker.h"
#include "platform/World.h"

namespace kestrin {
namespace {

using namespace matchwire;

// The exact text of a participant left at its defaults. It also serves as the base for the damaged
// messages and as the packet expected from the broker, so a new field or default changes several
// tests at once.
const char* kInitialP =
    "\"P\"{\"ParticipantNumber\":1,\"ReadyForNewHole\":false,\"ReadyToPlay\":false,\"HoleCompleted\":false,"
    "\"ReadyToEndHole\":false,\"HasLeft\":false,\"Throws\":0,\"X\":0,\"Y\":0,\"Z\":0}";

// A message is a quoted letter for the kind of record, followed by a JSON object without spaces
// and with its members in a fixed order. The texts are written by hand because a round trip alone
// would not notice both directions changing together.
TEST(MatchWire, RecordsEncodeToTheHandWrittenTexts) {
  KestrinGameSettingsData g;
  EXPECT_EQ(Encode(g), "\"G\"{\"Seed\":-1,\"BiomeTypeId\":-1,\"CurrentTeeIndex\":1,\"CurrentBasketIndex\":1}");
  g.Seed = 987654321;
  g.BiomeTypeId = 0;
  EXPECT_EQ(Encode(g), "\"G\"{\"Seed\":987654321,\"BiomeTypeId\":0,\"CurrentTeeIndex\":1,\"CurrentBasketIndex\":1}");

  EXPECT_EQ(Encode(KestrinParticipantData{}), kInitialP);
  KestrinParticipantData p;
  p.ParticipantNumber = 2;
  p.ReadyToPlay = true;
  p.HoleCompleted = true;
  p.Throws = 4;
  // No float holds 123.45 exactly, yet it must go out as 123.45 and not with the digits of its
  // nearest value. The whole number 1000 goes out without a decimal point.
  p.X = 123.45f;
  p.Y = -0.1f;
  p.Z = 1000;
  EXPECT_EQ(Encode(p),
            "\"P\"{\"ParticipantNumber\":2,\"ReadyForNewHole\":false,\"ReadyToPlay\":true,\"HoleCompleted\":true,"
            "\"ReadyToEndHole\":false,\"HasLeft\":false,\"Throws\":4,\"X\":123.45,\"Y\":-0.1,\"Z\":1000}");

  KestrinRequestData r;
  EXPECT_EQ(Encode(r), "\"R\"{\"RequestType\":0}");
  r.RequestType = 1;
  EXPECT_EQ(Encode(r), "\"R\"{\"RequestType\":1}");
}

TEST(MatchWire, HandWrittenTextsDecodeAndEncodeBackByteForByte) {
  // Includes both ends of the 32-bit integer range and the largest float, whose exponent is
  // written with a plus sign.
  const char* texts[] = {
      "\"G\"{\"Seed\":0,\"BiomeTypeId\":7,\"CurrentTeeIndex\":1,\"CurrentBasketIndex\":1}",
      "\"G\"{\"Seed\":-2147483648,\"BiomeTypeId\":2147483647,\"CurrentTeeIndex\":0,\"CurrentBasketIndex\":3}",
      "\"P\"{\"ParticipantNumber\":2,\"ReadyForNewHole\":true,\"ReadyToPlay\":true,\"HoleCompleted\":false,"
      "\"ReadyToEndHole\":true,\"HasLeft\":true,\"Throws\":99,\"X\":-310.07,\"Y\":0.01,\"Z\":3.4028235e+38}",
      "\"R\"{\"RequestType\":1}",
  };
  for (const char* text : texts) {
    // A refused message leaves record empty and says why in reason, so record has to be tested
    // before it is read.
    Decoded d = Decode(text);
    ASSERT_TRUE(d.record) << text << ": " << d.reason;
    EXPECT_EQ(Encode(*d.record), text);
  }
}

TEST(MatchWire, FloatsTakeTheShortestFormThatReadsBackTheSameFloat) {
  // 16777217 is one more than a float can tell apart: the literal is already 16777216 before it is
  // encoded.
  const float values[] = {0.1f, 1.0f / 3.0f, 16777217.0f, 1e-7f, 250.25f, -310.07f, std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::max()};
  for (float v : values) {
    KestrinParticipantData p;
    p.X = v;
    Decoded d = Decode(Encode(p));
    ASSERT_TRUE(d.record);
    const float back = std::get<KestrinParticipantData>(*d.record).X;
    // Compares the bits, so a text one digit too short fails even where the two values look alike
    // when printed.
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << Encode(p);
  }
  KestrinParticipantData p;
  p.X = 0.1f;
  // The comma belongs to the check: it shows that the number ends at 0.1 and does not run on as
  // 0.100000001.
  EXPECT_NE(Encode(p).find("\"X\":0.1,"), std::string::npos);
  // A negative zero goes out as -0 and reads back as zero.
  p.X = -0.0f;
  EXPECT_NE(Encode(p).find("\"X\":-0,"), std::string::npos);
  // Negative and positive zero compare equal, so this holds for either sign.
  EXPECT_EQ(std::get<KestrinParticipantData>(*Decode(Encode(p)).record).X, 0.0f);
}

TEST(MatchWire, TheBodyIsCutAtTheHeaderNotParsedForIt) {
  // A body opening with quotes stays the body; members are read by name in any order and
  // members the record lacks are ignored.
  Decoded d = Decode("\"R\"{\"\\\"R\\\"\":5,\"RequestType\":1}");
  ASSERT_TRUE(d.record) << d.reason;
  EXPECT_EQ(std::get<KestrinRequestData>(*d.record).RequestType, 1);
  d = Decode("\"G\"{\"CurrentBasketIndex\":2,\"Extra\":[1,2],\"Seed\":5,\"BiomeTypeId\":3,\"CurrentTeeIndex\":0}");
  // An unknown member is ignored only while it is a plain value: nesting is refused outright.
  EXPECT_FALSE(d.record);
  d = Decode("\"G\"{\"CurrentBasketIndex\":2,\"Extra\":\"x\",\"Seed\":5,\"BiomeTypeId\":3,\"CurrentTeeIndex\":0}");
  ASSERT_TRUE(d.record) << d.reason;
  // The values stand in the order Seed, BiomeTypeId, CurrentTeeIndex, CurrentBasketIndex, so the 2
  // that came first in the text ends up last.
  EXPECT_EQ(std::get<KestrinGameSettingsData>(*d.record), (KestrinGameSettingsData{5, 3, 0, 2}));
}

TEST(MatchWire, HostileTextIsRefusedWithItsReason) {
  // Apart from its length this message would decode, since an unknown plain member is ignored. The
  // 4100 letters alone pass 4096 bytes, so size is the one reason to refuse it.
  const std::string big = "\"R\"{\"RequestType\":0,\"Pad\":\"" + std::string(4100, 'a') + "\"}";
  // 3 + 4000 = 4003 bytes, just under the size limit, so the brackets have to be refused by
  // another rule. They are never closed, yet the reason expected is the array at the top, not
  // broken JSON.
  std::string deep = "\"R\"";
  for (int i = 0; i < 4000; ++i) deep += "[";
  // The reason is a fragment to be found in the decoder's answer, so the wording around it may
  // change. Numbers are refused rather than wrapped or rounded: 2147483648 is one past the largest
  // 32-bit integer, and 1e39 lies above the largest float of about 3.4e38. A number too long even
  // for 64 bits counts as not an integer.
  struct Case {
    std::string text;
    const char* reason;
  } cases[] = {
      {"", "shorter"},
      {"\"G", "shorter"},
      {"\"X\"{}", "header"},
      {"'G'{\"Seed\":1}", "header"},
      {"\"g\"{\"Seed\":1,\"BiomeTypeId\":1,\"CurrentTeeIndex\":1,\"CurrentBasketIndex\":1}", "header"},
      {"\"R\"{\"RequestType\":\"\xff\"}", "UTF-8"},
      {"\"R\"{\"RequestType\":\"\xc0\xaf\"}", "UTF-8"},
      {"\"R\"{\"RequestType\":\"\xed\xa0\x80\"}", "UTF-8"},
      {"\"R\"", "JSON"},
      {"\"R\"[1]", "not a JSON object"},
      {"\"R\"7", "not a JSON object"},
      {"\"R\"{\"RequestType\":0}x", "JSON"},
      {"\"R\"{\"RequestType\":0,}", "JSON"},
      {"\"R\"{\"RequestType\":\"0\"}", "not an integer"},
      {"\"R\"{\"RequestType\":0.5}", "not an integer"},
      {"\"R\"{\"RequestType\":true}", "not an integer"},
      {"\"R\"{\"RequestType\":null}", "not an integer"},
      {"\"R\"{\"RequestType\":2147483648}", "32 bits"},
      {"\"R\"{\"RequestType\":-2147483649}", "32 bits"},
      {"\"R\"{\"RequestType\":18446744073709551615}", "32 bits"},
      {"\"R\"{\"RequestType\":99999999999999999999999}", "not an integer"},
      {"\"R\"{\"RequestType\":{\"a\":1}}", "nested"},
      {"\"R\"{}", "missing"},
      {"\"R\"{\"RequestType\":0,\"RequestType\":1}", "twice"},
      {"\"G\"{\"Seed\":1,\"BiomeTypeId\":1,\"CurrentTeeIndex\":1}", "\"CurrentBasketIndex\" is missing"},
      {std::string(kInitialP).replace(std::string(kInitialP).find("\"HasLeft\":false"), 15, "\"HasLeft\":0"),
       "not true or false"},
      {std::string(kInitialP).replace(std::string(kInitialP).find("\"X\":0"), 5, "\"X\":1e39"), "32-bit float"},
      {std::string(kInitialP).replace(std::string(kInitialP).find("\"Z\":0"), 5, "\"Z\":\"0\""), "not a number"},
      {big, "4 KiB"},
      {deep, "not a JSON object"},
  };
  for (const Case& c : cases) {
    Decoded d = Decode(c.text);
    // Some of the texts hold bytes that are not valid UTF-8, so they are escaped before they go
    // into the failure message.
    EXPECT_FALSE(d.record) << Escaped(c.text);
    EXPECT_NE(d.reason.find(c.reason), std::string::npos) << Escaped(c.text) << " -> " << d.reason;
  }
}

TEST(MatchWire, LogAndScreenTextIsTamed) {
  // Quotes stay as they are, while a backslash is doubled so that a real one cannot be taken for
  // the start of an escape.
  EXPECT_EQ(Escaped("ok \"G\"\n\x01\\"), "ok \"G\"\\x0a\\x01\\\\");
  // The limit cuts the text, but the count still gives its full length.
  EXPECT_EQ(Escaped(std::string(300, 'a'), 10), "aaaaaaaaaa... (300 bytes)");
  // Works byte by byte, so one two-byte character becomes two escapes. ScreenName below keeps such
  // a character and drops only the stray byte.
  EXPECT_EQ(Escaped("\xc3\xa9"), "\\xc3\\xa9");
  // Only the control bytes go; the rest of the colour sequence stays behind as ordinary
  // characters.
  EXPECT_EQ(ScreenName("Ann\nBob\x1b[31m"), "AnnBob[31m");
  EXPECT_EQ(ScreenName("J\xc3\xbcrgen \xff!"), "J\xc3\xbcrgen !");
  EXPECT_EQ(ScreenName(std::string(40, 'x'), 24), std::string(24, 'x'));
}

// The broker dispatches what decodes and nothing else; sends inside a handler wait for the
// handler to return.
TEST(NetworkBroker, RaisesOneEventPerAcceptedMessageAndNoneForADroppedOne) {
  World::Get().Reset();
  NetworkBroker* broker = World::Get().CreateObject("Broker")->AddComponent<NetworkBroker>();
  int g = 0, p = 0, r = 0;
  broker->OnGameSettingsDataUpdated.Add([&](const KestrinGameSettingsData&) { ++g; });
  broker->OnParticipantDataUpdated.Add([&](const KestrinParticipantData& d) {
    ++p;
    EXPECT_EQ(d.ParticipantNumber, 2);
  });
  broker->OnRequestDataUpdated.Add([&](const KestrinRequestData&) { ++r; });
  KestrinParticipantData two;
  two.ParticipantNumber = 2;
  EXPECT_TRUE(broker->Recieve(Encode(two)));
  EXPECT_TRUE(broker->Recieve("\"R\"{\"RequestType\":0}"));
  // The first text lacks its closing brace and the second has an unknown header. Both return
  // false, and the request count stays at 1 from the message before them.
  EXPECT_FALSE(broker->Recieve("\"R\"{\"RequestType\":0"));
  EXPECT_FALSE(broker->Recieve("\"Q\"{\"RequestType\":0}"));
  EXPECT_EQ(g, 0);
  EXPECT_EQ(p, 1);
  EXPECT_EQ(r, 1);
  // The handlers refer to this test's local counters, so the world is emptied while those still
  // exist.
  World::Get().Reset();
}

TEST(NetworkBroker, SendsInsideAHandlerGoOutAfterItInOrder) {
  World::Get().Reset();
  NetworkBroker* broker = World::Get().CreateObject("Broker")->AddComponent<NetworkBroker>();
  std::vector<std::string> wire;
  // Up while the handler runs, so that Transport can tell whether it is called too early.
  bool inHandler = false;
  broker->Transport = [&](const std::string& text) {
    EXPECT_FALSE(inHandler) << "sent from inside a handler";
    wire.push_back(text);
  };
  broker->OnRequestDataUpdated.Add([&](const KestrinRequestData&) {
    inHandler = true;
    broker->SendNetworkPacket(u'G', KestrinGameSettingsData{});
    broker->SendNetworkPacket(u'P', KestrinParticipantData{});
    // Both packets wait in the queue at this point; nothing has reached the wire yet.
    EXPECT_EQ(broker->Queued(), 2u);
    inHandler = false;
  });
  broker->Recieve("\"R\"{\"RequestType\":0}");
  // The queue is sent before Recieve returns, so no frame has to run first. G was queued before P
  // and must arrive first.
  ASSERT_EQ(wire.size(), 2u);
  EXPECT_EQ(wire[0].substr(0, 3), "\"G\"");
  EXPECT_EQ(wire[1], kInitialP);
  // Outside a callback a send goes at once; a type that is not the record's kind sends nothing.
  broker->SendNetworkPacket(u'R', KestrinRequestData{});
  broker->SendNetworkPacket(u'G', KestrinRequestData{});
  // Two packets from the handler and the R just sent make 3; the request offered as a G added
  // nothing.
  EXPECT_EQ(wire.size(), 3u);
  World::Get().Reset();
}

}  // namespace
}  // namespace kestrin
