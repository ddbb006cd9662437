// A sheet's paths as the site model reads them: stitched once and narrowed
// to the lines that can be a contour line or a pond ring, so that a dense
// grading sheet's hatching and lettering are let go as soon as it is read.
//
// The takeoff's read pass hands every page's paths over with its text; the
// pages that may be grading sheets keep their lines (SiteLinesKept) until
// the sheet index says which are, and the site model takes them from there.
// A page whose lines were not kept is read again when the model asks for
// it, to the same lines.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <vector>

#include "engine/model/records.h"
#include "engine/paths/vector_paths.h"
#include "engine/site/site_rules.h"

namespace engine {

// The sheet's paths stitched (stitchPaths) and narrowed to those the site
// model can use. Paths already stitched are handed back as they are.
PagePaths siteLines(PagePaths read, const SiteRules& rules = {});

// The sheets whose lines the site model reads: a measured scale and a title
// that names grading.
bool readsLinesOf(const Sheet& sheet);

// Whether a page, by its own text alone, may be such a sheet: a line that
// names grading and a line that states a measured scale.
bool mayReadLinesOf(const PageText& page);

// What a page's lines hold in memory, as the allocator gives it.
size_t heldBytes(const PagePaths& lines);

// The lines of the pages that may be grading sheets, kept from the read
// pass within a bound of memory for the whole set: a page that does not fit
// is read again when it is asked for.
class SiteLinesKept {
 public:
  explicit SiteLinesKept(size_t maxBytes = pdf::ContentLimits{}.maxHeldBytes) : max_(maxBytes) {}

  // The paths of a page just read, with its text; taken over only when
  // they are kept.
  void offer(int page, const PageText& text, DrawnPaths& read);
  // Lets go of the pages that are not grading sheets after all.
  void keepOnly(const std::vector<Sheet>& sheets);
  // The page's lines, handed over once; none when they were not kept.
  std::optional<PagePaths> take(int page);
  size_t bytes() const { return held_; }
  std::vector<int> pages() const;  // kept, in page order

 private:
  size_t max_;
  size_t held_ = 0;
  std::map<int, PagePaths> pages_;
};

}  // namespace engine
