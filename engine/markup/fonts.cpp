#include "engine/markup/fonts.h"

namespace engine {

// Nothing draws text yet, so nothing is fetched.
const DeliverableFonts& loadDeliverableFonts() {
  static const DeliverableFonts fonts;
  return fonts;
}

}  // namespace engine
