/*
 * Tests the per-thread asset loading through fake fetchers. It checks that the five files are
 * fetched once and in table order, that a failed load is retried on the next call, and that wrong
 * leading bytes are refused with a user-facing message. It also checks that the default source
 * reads real files.
 */
#include "engine/markup/fonts.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// Each fake begins with the signature check() accepts for its kind. The TrueType one is built with
// its explicit length of 8 because it begins with a zero byte.
const std::string kTtf("\x00\x01\x00\x00rest", 8), kWoff = "wOFFrest", kPng = "\x89PNG\r\n\x1a\nrest";

// Picks the fake by extension, so anything neither .ttf nor .woff, such as the mark, gets the PNG
// bytes.
std::string goodAsset(std::string_view path) {
  if (path.ends_with(".ttf")) return kTtf;
  if (path.ends_with(".woff")) return kWoff;
  return kPng;
}

class Fonts : public ::testing::Test {
 protected:
  // Restores the default source after each test, which also drops the thread's cached fonts, so no
  // test sees another's load.
  void TearDown() override { setAssetFetcher({}); }
};

TEST_F(Fonts, FetchedOncePerThreadInTableOrder) {
  std::vector<std::string> fetched;
  setAssetFetcher([&](std::string_view path) {
    fetched.emplace_back(path);
    return goodAsset(path);
  });
  const DeliverableFonts& a = loadDeliverableFonts();
  const DeliverableFonts& b = loadDeliverableFonts();
  // The same address shows that the second call returned the kept record.
  EXPECT_EQ(&a, &b);
  ASSERT_EQ(fetched.size(), DELIVERABLE_FONT_PATHS.size());
  for (size_t i = 0; i < fetched.size(); ++i) EXPECT_EQ(fetched[i], DELIVERABLE_FONT_PATHS[i]);
  EXPECT_EQ(a.sans, kTtf);
  EXPECT_EQ(a.serifMedium, kWoff);
  EXPECT_EQ(a.markPng, kPng);
}

TEST_F(Fonts, AFailureIsNotKeptForTheNextRun) {
  int calls = 0;
  bool fail = true;
  setAssetFetcher([&](std::string_view path) -> std::string {
    ++calls;
    if (fail && path.ends_with(".woff")) throw std::runtime_error("Could not load Newsreader: offline.");
    return goodAsset(path);
  });
  // The WOFF files come third and fourth, so this load throws after the two TrueType fetches; the
  // failure must leave nothing kept.
  EXPECT_THROW(loadDeliverableFonts(), std::runtime_error);
  fail = false;
  EXPECT_EQ(loadDeliverableFonts().serif, kWoff);
  int after = calls;
  loadDeliverableFonts();
  // The third call fetches nothing: the second, successful load was kept.
  EXPECT_EQ(calls, after);
}

TEST_F(Fonts, AnErrorPageInPlaceOfAFileIsRefusedClearly) {
  struct Case {
    std::string_view wrongPath;
    const char* message;
  } cases[] = {
      {DELIVERABLE_FONT_PATHS[0], "Could not load Geist-Regular-BhgZPHH5.ttf: the answer is not a TrueType font."},
      {DELIVERABLE_FONT_PATHS[3], "Could not load Newsreader-Medium-DFwuUcdu.woff: the answer is not a WOFF font."},
      {DELIVERABLE_FONT_PATHS[4], "Could not load varnolt-mark-256-4v-JIRSM.png: the answer is not a PNG image."},
  };
  for (const auto& c : cases) {
    setAssetFetcher([&](std::string_view path) -> std::string {
      // Only the case's path answers with an HTML page, as a server might for a missing file.
      return path == c.wrongPath ? "<!doctype html><title>Not found</title>" : goodAsset(path);
    });
    try {
      loadDeliverableFonts();
      ADD_FAILURE() << c.wrongPath;
    } catch (const std::runtime_error& e) { EXPECT_STREQ(e.what(), c.message); }
  }
}

TEST_F(Fonts, ThePageFilesAreReadNatively) {
  // With no fetcher set, this reads from the assets folder, so the real files must be there when
  // the test runs.
  const DeliverableFonts& fonts = loadDeliverableFonts();
  EXPECT_GT(fonts.sans.size(), 10000u);
  EXPECT_GT(fonts.sansBold.size(), 10000u);
  EXPECT_GT(fonts.serif.size(), 10000u);
  EXPECT_GT(fonts.serifMedium.size(), 10000u);
  EXPECT_EQ(fonts.markPng.compare(0, 4, "\x89PNG"), 0);
}

}  // namespace
}  // namespace engine
