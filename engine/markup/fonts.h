// The fonts and mark the deliverables embed.
#pragma once

#include <string>

namespace engine {

struct DeliverableFonts {
  std::string sans;         // Geist Regular, TrueType
  std::string sansBold;     // Geist SemiBold, TrueType
  std::string serif;        // Newsreader Regular, WOFF
  std::string serifMedium;  // Newsreader Medium, WOFF
  std::string markPng;      // the brand mark, 256 px PNG
};

// Fetched once per thread; throws with a user-facing message when a file
// cannot be had.
const DeliverableFonts& loadDeliverableFonts();

}  // namespace engine
