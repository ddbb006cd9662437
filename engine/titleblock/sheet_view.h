// A page's lines as the sheet is viewed and in each line's own text frame,
// with what the title-block reader asks of them: reading order, the value
// beside or under a label, the lines stacked under a line.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/model/records.h"
#include "engine/titleblock/rules.h"

namespace engine::titleblock {

// A line as the sheet is viewed, and in its own text frame (u along the
// baseline, v across it, upwards) for reading order and label values.
struct Placed {
  double cx, cy;              // the box centre, viewed
  double ox, oy;              // the origin, viewed
  double vx0, vy0, vx1, vy1;  // the box, viewed
  int angle;                  // whole degrees
  double u0, u1, v;           // the text frame of the line's own angle
};

// One page, line by line (the vectors run parallel to page.lines).
struct PageView {
  const PageText& page;
  double vw = 0, vh = 0;
  std::vector<Placed> at;
  std::vector<bool> inZone;    // in the title-block zone
  std::vector<bool> repeated;  // text the whole set prints
  double medianSize = 0;
};

// The key under which a set's repeated texts are kept.
std::string upperKey(const std::string& text);

// repeats: the keys of the texts the whole set prints.
PageView viewOf(const PageText& page, const std::set<std::string>& repeats, const TitleBlockRules& r);

// The lines' texts in reading order, joined by single spaces: per angle, the
// text frame's rows top first, then along the baseline (for text upright on
// the sheet: top to bottom, left to right).
std::string joinLines(const PageView& pv, std::vector<size_t> lines);

// Larger text, further right and further down scores higher.
double cornerScore(const PageView& pv, size_t i);

// Text that can name a sheet: three letters in a row; no label, number, code,
// date or scale; not the set's own.
bool titleLike(const PageView& pv, size_t i);

// The places label line i's value may be: the nearest line beside it on its
// baseline, then the nearest under it; a field name found there is the next
// field, not a value. The caller takes the first that reads as its value.
std::vector<size_t> labelValues(const PageView& pv, size_t i, const TitleBlockRules& r);
// Whether value line v lies beside label line i rather than under it.
bool besideLabel(const PageView& pv, size_t label, size_t v, const TitleBlockRules& r);

// Line k continues line above: the same angle, one line step below it, of
// about its size and overlapping it along the baseline.
bool continuesBelow(const PageView& pv, size_t above, size_t k, const TitleBlockRules& r);

// Line j and the lines stacked under it that continue it and can name a
// sheet.
std::vector<size_t> stackFrom(const PageView& pv, size_t j, const TitleBlockRules& r);

// A line of a block of three or more lines: a note, not a heading.
bool inParagraph(const PageText& page, const TextLine& l);

}  // namespace engine::titleblock
