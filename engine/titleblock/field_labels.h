// The text patterns of the title-block reader: the names of its fields (SHEET
// NO., DWG NO:, SHEET TITLE, SCALE, DATE …, with the forms Greek and Russian
// title blocks print), what reads as a sheet number and what a field's value
// gives. Every pattern is tested on text trimmed and folded (engine/sheet
// folds dashes as it assembles lines). The public patterns are in
// title_block.h.
#pragma once

#include <optional>
#include <string>

namespace engine::titleblock {

// The fields the reader takes a value from; `other` is every other field of a
// title block (DATE, DRAWN BY, PROJECT NO. …), whose values are no title.
enum class FieldKind { none, number, title, scale, other };

// The field a whole line names, with or without its colon: number (SHEET,
// SHEET NO., SHEET NUMBER, DWG NO, DWG. NO., DRAWING NO., DRAWING NUMBER,
// DRG. NO., PLAN NO., ΑΡ. ΣΧΕΔΙΟΥ, ΣΧΕΔΙΟ, ЛИСТ), title (SHEET TITLE,
// DRAWING TITLE, DWG TITLE, SHEET NAME, SHEET DESCRIPTION, DRAWING, TITLE,
// ΘΕΜΑ ΣΧΕΔΙΟΥ, ΤΙΤΛΟΣ), scale
// (SCALE, ΚΛΙΜΑΚΑ, МАСШТАБ), other (a line that begins with the name of a
// field: DATE, DRAWN, CHECKED, PROJECT, JOB … or ends with a colon), none.
FieldKind fieldKindOf(const std::string& text);

// A line that starts with the name of the number or title field and goes on
// with its value in the same line: "SHEET NO. C-3", "DWG NO: 201-00",
// "SHEET TITLE: ROOF PLAN". The value of a number field must read as one (see
// fieldNumberOf); a title's must follow a colon (TITLE SHEET is a title).
struct InlineField {
  FieldKind kind = FieldKind::none;
  std::string value;
};
std::optional<InlineField> inlineField(const std::string& text);

// How specific a title field's name is: SHEET TITLE, DRAWING TITLE (2) before
// DRAWING (1) before TITLE (0), which some title blocks give the project.
int titleFieldRank(const std::string& text);

// A code read from a field: letters, digits and separators with a digit in
// it (A-101, 3.1, SC20-TN01, 201-00).
bool isFieldCode(const std::string& text);

// The captured number of a line that reads as a sheet number on its own
// (C-3, A2.1B, SHEET NO. C-3), white space removed.
std::optional<std::string> sheetNumberOf(const std::string& text);
// The number a field's value gives: the code itself, or the n of "n / m" and
// "n OF m".
std::optional<std::string> fieldNumberOf(const std::string& text);

// Whether the text names a kind of drawing, as sheet titles do (FLOOR PLAN,
// ELEVATIONS, WIRING DIAGRAM, ПЛАН 1-ГО ЭТАЖА, ΚΑΤΟΨΗ ΙΣΟΓΕΙΟΥ).
bool namesDrawing(const std::string& text);

// What a title block prints beside the title, never in it: a firm's name
// (INC, LLC, LTD, ООО …; one that names no kind of drawing), a
// professional's (P.E., AIA, a licence), a mail, web or street address, a
// telephone number, a date.
bool namesSomeone(const std::string& text);

// The text holds a scale statement, a scale field or a SCALE label.
bool hasScale(const std::string& text);

}  // namespace engine::titleblock
