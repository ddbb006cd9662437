// "Overlay.pdf": the dropped plan set handed back marked up. Index pages
// stand in front, then every page of the input in its own order, unchanged
// underneath, with every counted item boxed and numbered, every reading of
// every conflict boxed and tagged, and a footer band below each sheet.
//
// The page contract readers rely on: sheet page p (0-based) is page
// indexPageCount(result) + p; each sheet keeps its rotation, the place of
// its viewed top-left corner and its viewed width, and the band is added
// below the viewed bottom edge only, so a Location's inches (times 72) still
// measure from the viewed top-left corner of its page.
#pragma once

#include <functional>
#include <string>

#include "engine/markup/fonts.h"
#include "engine/model/records.h"
#include "pdf/document/document.h"

namespace engine {

// progress(page, pages) is called before each sheet, 1-based, with the page
// count of the document as the writer opened it.
using OverlayProgress = std::function<void(int page, int pages)>;

// Throws pdf::Error for a file the writer cannot open and pdf::AssetError for
// fonts or a mark that cannot be embedded, each with a user-facing message.
std::string writeOverlay(const pdf::SharedBytes& pdfBytes, const TakeoffResult& result, const DeliverableFonts& fonts,
                         const OverlayProgress& progress);
// The same from a copy of the bytes.
std::string writeOverlay(const std::string& pdfBytes, const TakeoffResult& result, const DeliverableFonts& fonts,
                         const OverlayProgress& progress);

}  // namespace engine
