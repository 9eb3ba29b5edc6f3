/*
 * Checks the messages given when a JSON content file cannot be read: a missing folder, a missing
 * file and a path that is itself a folder each get their own text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ContentFile.h"

using namespace kestrin;
namespace fs = std::filesystem;

namespace {
// An empty result means that the read did not throw.
std::string FailureOf(const fs::path& file) {
  try {
    content::Read(file);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}
}  // namespace

// What a player or packager is told when a content file cannot be had, by the cause.
TEST(ContentFileTest, AFileThatCannotBeReadSaysWhy) {
  // mkdtemp writes over the X's in place, so the name must be a writable array, not a pointer to a
  // literal.
  char name[] = "/tmp/kestrin-content-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const fs::path dir(name);
  std::ofstream(dir / "ok.json") << R"({"a": 1})";
  fs::create_directory(dir / "folder.json");

  EXPECT_EQ(content::Read(dir / "ok.json").at("a"), 1);
  const std::string noFolder = FailureOf(dir / "assets" / "biomes.json");
  EXPECT_NE(noFolder.find("missing, and so is its folder " + (dir / "assets").string()), std::string::npos) << noFolder;
  EXPECT_NE(noFolder.find("KESTRIN_ASSETS_DIR"), std::string::npos) << noFolder;
  EXPECT_EQ(FailureOf(dir / "gone.json"), (dir / "gone.json").string() + ": missing");
  EXPECT_EQ(FailureOf(dir / "folder.json"), (dir / "folder.json").string() + ": cannot be read");
  fs::remove_all(dir);
}
