/*
 * Runs the takeoff over an open document: reads each page once, in order, then indexes and
 * classifies the sheets, counts items, gathers conflicts and fills the result. Progress is
 * reported before each page and each phase, and a page the reader cannot deliver throws out of
 * runTakeoff. For pages whose paths came with no unread reason, the read pass also derives the
 * table, tag-outline and title-block lines and offers the paths to the site lines, which are cut
 * to the kept sheets once the sheets are indexed. planSetName names the set from the first sheet's
 * title or else from a cleaned file name.
 */
#include "engine/pipeline/run_takeoff.h"

#include "engine/counting/count_items.h"
#include "engine/counting/schedules.h"
#include "engine/crosssheet/facts.h"
#include "engine/pipeline/numbering.h"
#include "engine/pipeline/summary.h"
#include "engine/scalebar/scale_bars.h"
#include "engine/sheet/ruled_lines.h"
#include "engine/sheet/sheet_class.h"
#include "engine/sheet/tag_outlines.h"
#include "engine/text/regex.h"
#include "engine/text/text.h"
#include "engine/titleblock/title_block.h"
#include "engine/vocabulary/vocabulary.h"

namespace engine {

TakeoffRun runTakeoff(PageSource& document, const TakeoffMeta& meta, const ImageOps& imageOps,
                      const ProgressFn& progress, const Clock& clock) {
  // Progress is optional: without a callback every report is skipped.
  auto report = [&](std::string phase, std::optional<int> page, std::optional<int> pages, std::string message) {
    if (progress) progress(Progress{std::move(phase), page, pages, std::move(message)});
  };
  // Read before the open message, so the start time covers the whole run.
  int64_t started = clock();
  int n = document.pageCount();
  report("open", std::nullopt, n, n == 1 ? "Opened 1 sheet" : "Opened " + std::to_string(n) + " sheets");

  TakeoffRun run;
  std::vector<UnreadPage> unread;
  // i counts from 1 for the messages, while the reader and the page list are indexed from 0.
  for (int i = 1; i <= n; ++i) {
    report("read", i, n, "Reading sheet " + std::to_string(i) + " of " + std::to_string(n));
    SourcePage page = document.page(i - 1);
    // A page with an unread reason still gets its PageText; the reason becomes a note once sheet
    // labels are known.
    if (!page.unread.empty()) unread.push_back(UnreadPage{i - 1, page.unread});
    run.pages.push_back(readPage(page, i - 1, imageOps));
    // The ruled lines are found once and feed the schedule frames, then are moved into the
    // title-block step last, after every use of them.
    if (page.paths && page.unread.empty()) {
      RuledLines ruled = ruledLinesOf(*page.paths);
      run.pages.back().tables = scheduleFrameLines(run.pages.back(), ruled);
      run.pages.back().outlines = tagOutlines(run.pages.back(), *page.paths);
      run.pages.back().ruled = titleBlockLines(run.pages.back(), std::move(ruled));
      // Paths are offered by 0-based page and only trimmed to the right sheets after indexing.
      run.siteLines.offer(i - 1, run.pages.back(), *page.paths);
    }
  }  // each SourcePage, and what the reader holds for it, goes here

  report("index", std::nullopt, n, "Indexing title blocks");
  std::vector<Sheet> sheets = indexSheets(run.pages);
  classifySheets(run.pages, sheets);
  // Needs the indexed sheets, so it must follow indexSheets and classifySheets.
  run.siteLines.keepOnly(sheets);

  report("items", std::nullopt, n, "Finding tags, schedules and call-outs");
  Counting counting = countItems(run.pages, sheets);

  report("conflicts", std::nullopt, n, "Checking every sheet against every other sheet");
  // Conflicts come from the cross-sheet facts, the scale bars and the counting, in that order;
  // that order survives only where numberConflicts finds a tie.
  std::vector<Conflict> merged = compareFacts(harvestFacts(run.pages, sheets));
  for (auto& c : checkScaleBars(run.pages, sheets)) merged.push_back(std::move(c));
  for (auto& c : counting.conflicts) merged.push_back(std::move(c));

  TakeoffResult& r = run.result;
  r.conflicts = numberConflicts(std::move(merged));
  r.items = numberItems(std::move(counting.items));
  // Must follow numberItems; its VERIFY marks and count feed the totals and the truth summary.
  int offSheet = checkOffSheet(r.items, sheets);
  r.totals = buildTotals(r.items, sheets);
  r.truth = buildTruth(r.items, sheets, offSheet);
  r.notes = buildNotes(counting.notes, sheets);
  for (auto& note : unreadNotes(unread, sheets)) r.notes.push_back(std::move(note));
  // Taken before the done report, so finishedAt does not include filling in the result below.
  int64_t finished = clock();
  report("done", std::nullopt, n, "Done");

  r.engineVersion = ENGINE_VERSION;
  // A given name wins; otherwise the name is derived, which must happen before the sheets are
  // moved into the result.
  r.planSet =
      PlanSetInfo{meta.name.empty() ? planSetName(sheets, meta.fileName) : meta.name, meta.fileName, meta.bytes, n};
  r.sheets = std::move(sheets);
  r.areas = std::move(counting.areas);
  r.startedAt = isoTime(started);
  r.finishedAt = isoTime(finished);
  // The clock is read anew here, so elapsedMs also covers the work after finishedAt.
  r.elapsedMs = clock() - started;
  return run;
}

std::string planSetName(const std::vector<Sheet>& sheets, const std::string& fileName) {
  // Only the first sheet's title is considered.
  std::string title = sheets.empty() ? "" : sheets.front().title;
  static const Regex generic("^(?:COVER|TITLE|INDEX|GENERAL|NOTES|SHEET)", true);
  static const Regex letter("[A-Za-z]");
  // The title is used only if it does not start with a generic word (case-insensitively, so
  // "SHEETS" and "GENERALLY" count), is at most 60 UTF-16 units long and has a Latin letter.
  if (!title.empty() && !generic.test(title) && utf16Length(title) <= 60 && letter.test(title)) {
    std::u32string s = toUtf32(toLower(title));
    // Title case: everything lowered, then an ASCII letter raised at the start or after a space or
    // hyphen, so "north-east (phase 2) wing" becomes "North-East (phase 2) Wing".
    for (size_t i = 0; i < s.size(); ++i) {
      bool start = i == 0 || isSpace(s[i - 1]) || s[i - 1] == U'-';
      // Subtracting 32 turns an ASCII lowercase letter into its capital.
      if (start && s[i] >= U'a' && s[i] <= U'z') s[i] -= 32;
    }
    std::string name = toUtf8(s);
    // Word-bounded fix-ups after title-casing: "Llc" becomes "LLC", and "Inc." becomes "INC."
    // since the dot ends the word.
    static const Regex ios("\\bIos\\b"), llc("\\bLlc\\b"), inc("\\bInc\\b");
    name = ios.replaceAll(name, "IOS");
    name = llc.replaceAll(name, "LLC");
    return inc.replaceAll(name, "INC");
  }

  static const Regex pdfSuffix("\\.pdf$", true), copyNumber("\\s*\\(\\d+\\)$"), underscores("_+"),
      hyphen("-(?=[A-Za-z])"), spaces("\\s+");
  // Drops ".pdf" in any case, then a trailing copy number, turns underscores and a hyphen before a
  // letter into spaces, and collapses spaces: "North_Lot-B (2).pdf" becomes "North Lot B".
  std::string name = pdfSuffix.replaceAll(fileName, "");
  name = copyNumber.replaceAll(name, "");
  name = underscores.replaceAll(name, " ");
  name = hyphen.replaceAll(name, " ");
  name = trim(spaces.replaceAll(name, " "));
  // A file name that cleans to nothing, such as ".pdf", gives "Plan set".
  return name.empty() ? "Plan set" : name;
}

}  // namespace engine
