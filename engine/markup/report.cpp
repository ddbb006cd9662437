/*
 * Builds the Markdown report from a takeoff result. writeDiscrepancies collects lines in order:
 * header, one section per conflict, notes, verify rows and footer. Every piece of drawing text
 * passes through escapeMarkdown, which first flattens line breaks and then backslash-escapes
 * markup. conflictKindLabel and engineerQuestion supply each conflict's kind label and closing
 * question.
 */
#include "engine/markup/report.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/markup/kit.h"
#include "engine/sheet/location.h"
#include "engine/text/numbers.h"
#include "engine/text/text.h"
#include "engine/vocabulary/vocabulary.h"

namespace engine {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Characters that are markup wherever they stand.
bool alwaysEscaped(char c) {
  switch (c) {
    case '\\':
    case '`':
    case '*':
    case '_':
    case '[':
    case ']':
    case '<':
    case '>':
    case '|':
    case '~':
    case '&':
    case '#': return true;
    default: return false;
  }
}

}  // namespace

std::string_view conflictKindLabel(std::string_view kind) {
  static const std::pair<std::string_view, std::string_view> kLabels[] = {
      {"cross-sheet", "Sheet-to-sheet contradiction"},
      {"schedule-vs-plan", "Schedule vs plan count"},
      {"missing-dimension", "Missing dimension"},
      {"scale", "Scale mismatch"},
      {"missing-from-schedule", "On plans, not in schedule"},
      {"not-on-plans", "In schedule, not on plans"},
  };
  // Linear search of six pairs. An unknown kind returns a view of the caller's own argument, so
  // the result lives only as long as that text.
  for (const auto& [k, label] : kLabels)
    if (k == kind) return label;
  return kind;
}

std::string escapeMarkdown(std::string_view text) {
  // One line: every line break becomes a space (CR LF counts as one).
  std::string flat;
  flat.reserve(text.size());
  // First pass: "a\r\nb" becomes "a b" because the LF after a CR is skipped, while a lone CR or LF
  // becomes one space each.
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      flat += ' ';
    } else if (c == '\n') {
      flat += ' ';
    } else if (text.compare(i, 3, "\xE2\x80\xA8") == 0 || text.compare(i, 3, "\xE2\x80\xA9") == 0) {
      // A matched three-byte separator becomes a single space, since i then skips the two bytes
      // that follow.
      flat += ' ';
      i += 2;
    } else {
      flat += c;
    }
  }
  std::string out;
  out.reserve(flat.size() + 8);
  size_t i = 0;
  // Leading white space could indent the text into a code block.
  while (i < flat.size() && (flat[i] == ' ' || flat[i] == '\t')) ++i;
  // Block markers at the start: "- ", "+ ", "--" (list, break), "=" (setext)
  // and "1. " / "1) " (ordered list).
  auto spaceOrEnd = [&](size_t k) { return k >= flat.size() || flat[k] == ' ' || flat[k] == '\t'; };
  // "- item" and "---" get a backslash before the first marker character. "-5 FT" stays as it is
  // because a digit follows the dash. A leading "=" is escaped whatever follows it.
  if (i < flat.size() &&
      (flat[i] == '=' || ((flat[i] == '-' || flat[i] == '+') && (spaceOrEnd(i + 1) || flat[i + 1] == flat[i])))) {
    out += '\\';
    out += flat[i++];
  } else {
    size_t j = i;
    while (j < flat.size() && isDigit(flat[j])) ++j;
    // The pattern is digits, then "." or ")", then white space or the end. "1. item" becomes "1\.
    // item", but "1.5 FT" is left alone because "5" follows the dot.
    if (j > i && j < flat.size() && (flat[j] == '.' || flat[j] == ')') && spaceOrEnd(j + 1)) {
      out.append(flat, i, j - i);
      out += '\\';
      out += flat[j];
      i = j + 1;
    }
  }
  // The rest, including a "#" or ">" that would start a heading or quote, is escaped per
  // character. The marker consumed above is not checked again.
  for (; i < flat.size(); ++i) {
    if (alwaysEscaped(flat[i])) out += '\\';
    out += flat[i];
  }
  return out;
}

std::string engineerQuestion(const Conflict& conflict) {
  std::vector<std::string> readings;
  // Keeps the first occurrence of each display in order, so displays A, B, A give the two readings
  // A and B.
  for (const ConflictValue& value : conflict.values)
    if (std::find(readings.begin(), readings.end(), value.display) == readings.end()) readings.push_back(value.display);
  const std::string attribute = toLower(conflict.attribute), subject = conflict.subject;
  const std::string forSubject = subject.empty() ? "" : " for " + subject;
  if (readings.size() > 1) {
    std::string ask = "which " + attribute + " governs" + forSubject + " — ";
    for (size_t i = 0; i < readings.size(); ++i) ask += (i ? " or " : "") + readings[i];
    return ask + "?";
  }
  // One reading: nothing to choose between, so ask for what is missing. A
  // bare number as a mark ("1" of a door schedule) would read as a count.
  if (!subject.empty()) {
    // A subject made only of digits gets the word "mark", so "2" reads "mark 2". The non-empty
    // check above keeps all_of from accepting an empty subject.
    bool number = std::all_of(subject.begin(), subject.end(), isDigit);
    const std::string mark = number ? "mark " + subject : subject;
    if (conflict.kind == "not-on-plans") return "is " + mark + " still part of the work, and where is it placed?";
    if (conflict.kind == "missing-from-schedule")
      return "what size and spec does " + mark + " take? The schedule does not list it.";
    if (conflict.kind == "missing-dimension") return "what width and height does " + mark + " take?";
  }
  std::string check = "confirm the " + attribute + forSubject;
  // Reached for any other kind or with no subject. The first reading is quoted when there is one;
  // otherwise the sentence just ends.
  return readings.empty() ? check + "." : check + ": " + readings.front() + ".";
}

std::string writeDiscrepancies(const TakeoffResult& result) {
  std::vector<std::string> lines;
  // Each block is followed by a blank line to keep paragraphs and headings apart. Table rows are
  // pushed directly so they stay contiguous.
  auto block = [&](std::string line) {
    lines.push_back(std::move(line));
    lines.emplace_back();
  };
  const std::string runTime = formatRunTime(result.finishedAt);
  const long long c = static_cast<long long>(result.conflicts.size());

  block("# Discrepancies — " + escapeMarkdown(result.planSet.name));
  block(std::string(PRODUCT_NAME) + " · " + countText(result.sheets.size(), "sheet", "sheets") +
        " checked against each other · " + countText(c, "conflict", "conflicts") + " found · " +
        escapeMarkdown(runTime));
  block("> " + std::string(DRAFT_NOTE));
  block("Coordinates are inches from the top-left corner of the sheet as printed. " +
        std::string(CONFLICT_BOX_SENTENCE));
  if (result.conflicts.empty()) block("No conflicts found between sheets.");

  for (const Conflict& conflict : result.conflicts) {
    std::string heading = "## " + escapeMarkdown(conflict.id.value_or("")) + " — " + escapeMarkdown(conflict.attribute);
    if (!conflict.subject.empty()) heading += ", " + escapeMarkdown(conflict.subject);
    block(heading);
    block("**" + escapeMarkdown(conflict.headline) + ".**");
    block("*" + escapeMarkdown(conflictKindLabel(conflict.kind)) + " · " +
          (conflict.severity == "high" ? "High" : "Medium") + " · " + escapeMarkdown(conflict.delta) + "*");
    lines.push_back("| Value | Sheet | Where on the sheet | Text on the sheet |");
    lines.push_back("|---|---|---|---|");
    // One row per location of each value, so a value seen on three sheets takes three rows. Inches
    // print with one decimal, so 12.25 prints as "12.3".
    for (const ConflictValue& value : conflict.values)
      for (const Location& loc : value.locs)
        lines.push_back("| " + escapeCell(value.display) + " | " + escapeCell(loc.sheet) + " | " + fixed1(loc.inX) +
                        " in right, " + fixed1(loc.inY) + " in down | " + escapeCell(loc.text) + " |");
    lines.emplace_back();
    block("**Why it costs money.** " + escapeMarkdown(conflict.why));
    block("**Ask the engineer:** " + escapeMarkdown(engineerQuestion(conflict)));
  }

  if (!result.notes.empty()) {
    block("## Notes");
    for (const std::string& note : result.notes) lines.push_back("- " + escapeMarkdown(note));
    lines.emplace_back();
  }

  bool anyVerify = false;
  // The section heading is written only when at least one item is marked verify.
  for (const TakeoffItem& item : result.items) anyVerify = anyVerify || item.status == ItemStatus::verify;
  if (anyVerify) {
    block("## Rows marked VERIFY on the schedule");
    for (const TakeoffItem& item : result.items) {
      if (item.status != ItemStatus::verify) continue;
      // An item without a number shows as "#0".
      std::string line = "- #" + std::to_string(item.n.value_or(0)) + " ";
      if (!item.mark.empty()) line += escapeMarkdown(item.mark) + " ";
      std::string where;
      // The first location is preferred. Without one, the sheet names are joined with commas,
      // which gives empty text when there are none.
      if (!item.locs.empty()) {
        where = formatLocation(item.locs.front());
      } else {
        for (size_t i = 0; i < item.sheets.size(); ++i) where += (i ? ", " : "") + item.sheets[i];
      }
      line +=
          escapeMarkdown(item.description) + ": " + escapeMarkdown(item.reason) + " (" + escapeMarkdown(where) + ")";
      lines.push_back(std::move(line));
    }
    lines.emplace_back();
  }

  lines.push_back("---");
  lines.emplace_back();
  lines.push_back("*" + std::string(POWERED_BY) + "*");

  std::string out;
  // Each line ends in "\n", so the output always ends in a newline and each blank entry becomes an
  // empty line.
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

}  // namespace engine
