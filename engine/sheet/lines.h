// Text runs to lines and lines to blocks. Runs and lines are grouped by the
// direction of their baseline so that rotated text assembles like level text.
#pragma once

#include <vector>

#include "engine/model/records.h"
#include "pdf/content/page_content.h"

namespace engine {

std::vector<TextLine> assembleLines(const std::vector<pdf::TextRun>& runs, int index);
std::vector<TextBlock> assembleBlocks(const std::vector<TextLine>& lines, int index);

}  // namespace engine
