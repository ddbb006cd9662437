// The index pages in front of the sheets of "Overlay.pdf": every sheet with
// its call-outs, conflicts and page in the file and, on the first page, the
// legend of every category, the conflicts and the run's notes.
#pragma once

#include "engine/markup/embedded_fonts.h"
#include "engine/model/records.h"
#include "pdf/write/editable_document.h"

namespace engine {

// Inserts indexPageCount(result) pages of 2448 by 1584 points at the front
// of `doc`, in order, and draws them.
void writeIndexPages(pdf::EditableDocument& doc, const TakeoffResult& result, const EmbeddedFonts& fonts);

}  // namespace engine
