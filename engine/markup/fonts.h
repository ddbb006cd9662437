// The fonts and brand mark the deliverables embed, fetched once per thread.
//
// Each thread has its own asset source: natively the files under the page's
// assets folder (web/public/assets, or $VARNOLT_ASSETS_DIR); in the
// WebAssembly module the bytes the page fetched and handed over.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "engine/vocabulary/product.h"

namespace engine {

struct DeliverableFonts {
  std::string sans;         // Geist Regular, TrueType
  std::string sansBold;     // Geist SemiBold, TrueType
  std::string serif;        // Newsreader Regular, WOFF
  std::string serifMedium;  // Newsreader Medium, WOFF
  std::string markPng;      // the brand mark, 256 px PNG
};

// The page files of the five, in the order of DeliverableFonts.
inline constexpr std::array<std::string_view, 5> DELIVERABLE_FONT_PATHS = {
    SANS_FONT_PATH, SANS_BOLD_FONT_PATH, SERIF_FONT_PATH, SERIF_MEDIUM_FONT_PATH, MARK_PATH,
};

// One page file's bytes by its path ("/assets/…"); throws with a
// user-facing message when it cannot be had.
using AssetFetcher = std::function<std::string(std::string_view path)>;

// Replaces this thread's asset source (an empty function restores the
// default) and forgets what was loaded through the old one.
void setAssetFetcher(AssetFetcher fetcher);

// One page file through this thread's source.
std::string fetchAsset(std::string_view path);

// The five files, fetched on the first call in a thread and kept for the
// thread's life; later calls return the same record. Throws with a
// user-facing message when a file cannot be fetched or is not what it
// should be (an error page in place of a font); a failure is not kept, so
// the next call tries again.
const DeliverableFonts& loadDeliverableFonts();

}  // namespace engine
