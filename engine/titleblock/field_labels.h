// The text patterns of the title-block reader: the names of its fields
// (SHEET NO., SHEET TITLE, SCALE, DATE …), what reads as a sheet number and
// what a field's value gives. The public patterns are in title_block.h.
#pragma once

#include <optional>
#include <string>

namespace engine::titleblock {

// The whole line names the sheet-number field (SHEET NO., SHEET NUMBER,
// SHEET, DRAWING NO., DWG. NO., and "Лист" of the Russian standard block).
bool isNumberLabel(const std::string& text);
// The whole line names the title field (SHEET TITLE, DRAWING TITLE, TITLE).
bool isTitleLabel(const std::string& text);
// A code read from a field: letters, digits and separators with a digit in
// it (A-101, 3.1, SC20-TN01).
bool isFieldCode(const std::string& text);

// The captured number of a line that reads as a sheet number, white space
// removed.
std::optional<std::string> sheetNumberOf(const std::string& text);
// The number a field's value gives: the code itself, or the n of "n / m"
// and "n OF m".
std::optional<std::string> fieldNumberOf(const std::string& text);

// The text holds a scale statement, a scale field or a SCALE label.
bool hasScale(const std::string& text);
// Any label of a title block: the label pattern's, or a field's name.
bool isAnyLabel(const std::string& text);
// The name of a field, never a value such as a date or a bare number.
bool isFieldName(const std::string& text);

}  // namespace engine::titleblock
