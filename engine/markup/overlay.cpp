#include "engine/markup/overlay.h"

namespace engine {

// Marking up is not in yet: every sheet is announced and the plan set comes
// back unchanged.
std::string writeOverlay(const std::string& pdfBytes, const TakeoffResult& result, const DeliverableFonts&,
                         const OverlayProgress& progress) {
  for (int p = 1; p <= result.planSet.pages; ++p)
    if (progress) progress(p, result.planSet.pages);
  return pdfBytes;
}

}  // namespace engine
