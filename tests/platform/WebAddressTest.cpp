/*
 * Puts a recorder in place of the browser opener and checks which addresses WebAddress::Open hands
 * on and which it refuses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/WebAddress.h"

using namespace kestrin;

TEST(WebAddress, OnlyPlainHttpsAddressesReachTheBrowser) {
  std::vector<std::string> opened;
  WebAddress::SetOpener([&](const std::string& a) {
    opened.push_back(a);
    return true;
  });
  struct Case {
    const char* address;
    bool opens;
  };
  for (const Case& c : std::vector<Case>{{"https://kestrin.example/discgolf", true},
                                         {"http://kestrin.example", false},
                                         {"file:///etc/passwd", false},
                                         {"https://", false},
                                         {"https://x.example/a b", false},
                                         {"https://x.example/\n;rm -rf ~", false},
                                         {"javascript:alert(1)", false},
                                         {"", false},
                                         {"HTTPS://kestrin.example", false}}) {
    opened.clear();
    EXPECT_EQ(WebAddress::Open(c.address), c.opens) << c.address;
    // A refused address must not reach the opener at all; the return value alone would not show
    // that.
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.address;
  }
  // The recorder refers to a local of this test, so it must not stay installed afterwards.
  WebAddress::SetOpener({});
}
