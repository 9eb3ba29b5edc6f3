/*
 * Pins which addresses may be opened in the browser: a table of accepted and refused ones goes
 * through IsSafe, then Open must return false for a file address.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ExternalLink.h"

using namespace kestrin;

TEST(ExternalLink, OnlyPlainHttpsAddressesAreOpened) {
  struct Case {
    std::string url;
    bool safe;
  };
  for (const Case& c : {Case{"https://kestrin.example/discgolf", true}, Case{"https://kestrin.example", true},
                        Case{"http://kestrin.example", false}, Case{"file:///etc/passwd", false},
                        Case{"javascript:alert(1)", false}, Case{"https://", false}, Case{"", false},
                        Case{"https:///etc", false}, Case{"https://a.example/$(rm -rf ~)", false},
                        Case{"https://a.example/x\";touch y", false}, Case{"https://a.example/\nnext", false},
                        Case{" https://a.example", false}, Case{"HTTPS://a.example", false}}) {
    EXPECT_EQ(ExternalLink::IsSafe(c.url), c.safe) << c.url;
  }
  // A refused address never reaches the browser.
  EXPECT_FALSE(ExternalLink::Open("file:///etc/passwd"));
}
