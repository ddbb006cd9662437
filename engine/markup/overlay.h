// "Overlay.pdf": index pages in front, then every sheet marked up.
#pragma once

#include <functional>
#include <string>

#include "engine/markup/fonts.h"
#include "engine/model/records.h"

namespace engine {

// progress(page, pages) is called before each sheet, 1-based.
using OverlayProgress = std::function<void(int page, int pages)>;

std::string writeOverlay(const std::string& pdfBytes, const TakeoffResult& result, const DeliverableFonts& fonts,
                         const OverlayProgress& progress);

}  // namespace engine
