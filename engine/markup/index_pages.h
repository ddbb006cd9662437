// The index pages in front of the sheets of "Overlay.pdf": every sheet with
// its call-outs, conflicts and page in the file and, on the first page, the
// legend of every category, the conflicts and the run's notes.
#pragma once

#include "engine/markup/embedded_fonts.h"
#include "engine/model/records.h"
#include "pdf/write/editable_document.h"

namespace engine {

// The index pages the result's sheets fill: 1 for up to 26 sheets, then one
// more for every further 40 or part of 40. Sheet page p (0-based) is page
// indexPageCount + p of "Overlay.pdf". Never throws.
int indexPageCount(const TakeoffResult& result);

// Inserts indexPageCount(result) pages of 2448 by 1584 points at the front
// of `doc`, in order, and draws them.
void writeIndexPages(pdf::EditableDocument& doc, const TakeoffResult& result, const EmbeddedFonts& fonts);

}  // namespace engine
