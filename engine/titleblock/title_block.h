// Title blocks: each page's sheet number, title and drawing scale, and the
// sheet labels that are unique within a set (the families of work a set
// holds are its sheets' classes: engine/sheet/sheet_class.h).
//
// The set's sheets are read together, in groups of one size and one title
// block (sheet_groups.h): text printed the same at the same place on most of
// a group's sheets marks its title block and the region that holds it, and
// the lines there that differ from sheet to sheet are each sheet's own.
// Number: a number field's value (SHEET NO., SHEET NUMBER, SHEET, DWG NO,
// DRAWING NO., …; "3 / 9" gives 3); else the sheet's own code where its group
// prints codes that differ from sheet to sheet and run (A101, A102; 1, 2 …;
// the n of "n OF m" and of a number over the count; a code in parentheses at
// the end of the title's line); else a code that reads as a sheet number and
// stands out in the title-block zone, or the n of "SHEET n OF m", when it
// reads like the set's numbers. What a group prints alike (a project, job or
// route number, the count of sheets) names no sheet.
// Title: a title field's value (SHEET TITLE, DRAWING TITLE, DRAWING, TITLE),
// the lines of its cell in reading order; else the words before the number in
// its line; else the sheet's own words nearest the number, the lines of their
// cell joined (never a date, a firm's or a person's name, an address, nor the
// project's name the group prints); on a set that prints the same title
// block on every sheet, the cell nearest the number; last, a large heading
// outside the title block. A sheet alone in its group takes its largest own
// words. A sheet without a number: its title field, or its main view's
// caption (which gives its scale too).
// Scale: only from a scale field (a line with SCALE and its value, the value
// of a SCALE label, "М 1:200"): a detail's own scale or a note that says AS
// SHOWN is not the sheet's.
// A title field that holds the same words on every sheet (one drawing over
// several sheets) is their title; the same words guessed as nearly every
// sheet's title name none of them.
//
// Nothing here throws; every page yields a Sheet. Pure functions of their
// arguments, safe to call from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/model/records.h"
#include "engine/titleblock/rules.h"

namespace engine {

// The Sheet of one page, without its label.
Sheet readTitleBlock(const PageText& page);

// The ruled lines of a page that its title block may be drawn with: those
// that reach into the title-block zone, the longest first, up to a bound. A
// page keeps these, not all its strokes, until the set is indexed.
RuledLines titleBlockLines(const PageText& page, RuledLines all, const TitleBlockRules& rules = {});

// One Sheet per page, in page order, labelled uniquely. Reads every page with
// the text that repeats across the set set aside.
std::vector<Sheet> indexSheets(const std::vector<PageText>& pages, const TitleBlockRules& rules = {});

// The patterns of the title-block reader, shared with later steps.
bool isSheetNumber(std::string_view text);  // the whole (upper-cased) text is a sheet number
bool isTitleBlockLabel(std::string_view text);
// The first drawing-scale text in text, or "" when there is none (see
// engine/text/scale.h).
std::string findScale(std::string_view text);

}  // namespace engine
