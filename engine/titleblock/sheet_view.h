// A page's lines as the title-block reader sees them, worked out once per
// page: where each line stands as the sheet is viewed and in its own text
// frame, what it reads as (a field's name, a sheet number, a scale, a date,
// a title), and the cells the page's ruled lines draw around it. Every rule
// of the reader asks these, never the raw text again.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/model/records.h"
#include "engine/titleblock/field_labels.h"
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

// What a line reads as, from its text alone.
struct LineRead {
  FieldKind field = FieldKind::none;       // the whole line names this field
  std::optional<InlineField> inlineValue;  // a field's name and its value in one line
  std::optional<std::string> code;         // the line reads as a sheet number (C-3)
  bool label = false;                      // any label: a field's name, a date, a bare number
  bool scale = false;                      // holds a scale statement, field or label
  bool letters = false;                    // three letters in a row
  bool lone = false;                       // one code alone (-TSD01, HTT4): a mark or a number's piece
};

// One page, line by line (the vectors run parallel to `lines`).
struct PageView {
  const PageText& page;
  // The page's lines, with a word printed one letter per line joined into
  // one line.
  std::vector<TextLine> lines;
  double vw = 0, vh = 0;
  std::vector<Placed> at;
  std::vector<LineRead> read;
  std::vector<bool> inZone;    // in the title-block zone
  std::vector<bool> repeated;  // text the whole set prints
  // Set when the set is grouped (sheet_groups.h): printed alike at this place
  // on half the sheets of the page's group or more (a mark of its title
  // block), on (nearly) all of them (the project's, never one sheet's); in the
  // region of the title block its group's marks draw, or in the zone when
  // they draw none.
  std::vector<bool> marks, common, inBlock;
  bool hasRegion = false;
  size_t groupSize = 1;  // the sheets of the page's group
  double medianSize = 0;
  // cellOf's answers, found when first asked for (one reader per page).
  mutable std::vector<std::optional<std::optional<Box>>> cells;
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

// The places label line i's value may be when no cell holds it: the nearest
// line beside it on its baseline, then the nearest under it; a field name
// found there is the next field, not a value. The caller takes the first that
// reads as its value.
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

// The drawn cell around line i's centre (page points), when the page's ruled
// lines close one small enough to be a title-block cell; and the lines whose
// centres lie in a box.
std::optional<Box> cellOf(const PageView& pv, size_t i, const TitleBlockRules& r);
std::optional<Box> cellAt(const PageView& pv, double x, double y, const TitleBlockRules& r);
std::vector<size_t> linesIn(const PageView& pv, const Box& box);

}  // namespace engine::titleblock
