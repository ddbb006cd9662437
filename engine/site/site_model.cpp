/*
 * Builds the site model from the takeoff's pages, sheets and result in one pass. It picks the
 * frame and plate, ties off-frame sheets onto it and reads elevations, then fetches each grading
 * sheet's lines once through SheetReader to claim contours and find the pond outline. The height
 * grid is interpolated from the elevations and contours before the pond is carved into it and
 * before lines and heights are rounded for storage. Notes come last: the frame, the ties, the
 * pond, then the reading notes SheetReader gathered.
 */
#include "engine/site/site_model.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>

#include "engine/site/contour_lines.h"
#include "engine/site/elevations.h"
#include "engine/site/height_grid.h"
#include "engine/site/landmarks.h"
#include "engine/site/site_frame.h"
#include "engine/site/site_items.h"
#include "engine/site/site_lines.h"
#include "engine/site/site_pond.h"
#include "engine/text/numbers.h"
#include "engine/text/text.h"

namespace engine {

namespace {

// Fixed two decimals, as the pond note writes the bottom: 18.5 becomes "18.50".
std::string twoDecimals(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// Stored lines and heights to a hundredth of a foot, the finest the sheets
// write an elevation to: the model stays a fraction of its size and the walk
// cannot tell.
double hundredth(double v) { return std::round(v * 100) / 100; }

// Rounds every coordinate of a flat x, y list in place, e.g. 280.004 becomes 280.
void compact(std::vector<double>& v) {
  for (double& x : v) x = hundredth(x);
}

// The separator goes only between parts, so {"C-1", "C-2"} with ", " gives "C-1, C-2", and an
// empty list gives an empty string.
std::string joined(const std::vector<std::string>& parts, const char* sep) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : sep) + p;
  return out;
}

// The lines of one sheet for the site, read once. A sheet that cannot be
// read is left out, and one read only in part is used as far as it was
// read; either is said once in the notes, those of the frame's sheets first.
class SheetReader {
 public:
  // Holds a reference, so the reader must not outlive the SheetPaths it was built from.
  explicit SheetReader(const SheetPaths& paths) : paths_(paths) {}

  // A page the paths do not list gives none and no note. Any exception from fetching or narrowing
  // is caught and becomes a note, so one bad sheet costs only its own lines; a cut-short read is
  // noted and still returned.
  std::optional<std::vector<VectorPath>> read(const Sheet& sheet, bool onFrame) {
    if (!paths_.contains(sheet.page)) return std::nullopt;
    std::vector<std::string>& notes = onFrame ? frameNotes_ : otherNotes_;
    try {
      PagePaths got = siteLines(paths_.fetch(sheet.page));
      if (got.cutShort)
        notes.push_back(sheet.label + " was read only in part: " + got.reason +
                        ", so the site may miss some of its lines.");
      return std::move(got.paths);
    } catch (...) {
      notes.push_back(sheet.label + "'s drawing could not be read, so the site leaves it out.");
      return std::nullopt;
    }
  }

  // Moves the frame sheets' notes out ahead of the others'; call it after every read is done.
  void notesInto(std::vector<std::string>& out) {
    for (std::vector<std::string>* n : {&frameNotes_, &otherNotes_})
      for (std::string& t : *n) out.push_back(std::move(t));
  }

 private:
  const SheetPaths& paths_;
  std::vector<std::string> frameNotes_, otherNotes_;
};

// Dereferences m.plate, which buildSiteModel sets as soon as a frame is found.
std::string frameNote(const SiteModel& m) {
  return "The site is the " + std::to_string(m.source.sheets.size()) +
         " sheets drawn at 1\" = " + jsNumber(m.source.feetPerInch) + "' on one frame (" +
         joined(m.source.sheets, ", ") + "); the walk opens on " + m.plate->label + ".";
}

// One part per tie, joined by semicolons, in the order the ties were made, which is page order.
std::string tiesNote(const std::vector<SheetTie>& ties) {
  std::vector<std::string> parts;
  for (const SheetTie& t : ties)
    parts.push_back(t.sheet + " at 1\" = " + jsNumber(t.fromFeetPerInch) + "' (" + std::to_string(t.points) +
                    " tie points, " + jsNumber(roundWhole(t.residualFt)) + " ft residual)");
  return "Carried onto the site frame: " + joined(parts, "; ") + ".";
}

// A missing area shows as "?", and the bottom clause is added only when a bottom was read.
std::string pondNote(const PondPlan& plan, const std::string& calloutSheet) {
  std::string note = "Pond A: outline as drawn on " + plan.source + ", placed where " + calloutSheet +
                     " calls it out, sized to the " + (plan.areaSF ? formatEnUs(*plan.areaSF, 3) : "?") +
                     " SF retention area the site data table tabulates";
  if (plan.bottom) note += ", bottom " + twoDecimals(*plan.bottom) + " ft";
  return note + ".";
}

}  // namespace

SiteModel buildSiteModel(const SiteModelInput& input, const SiteRules& rules) {
  SiteModel m;
  // Any missing input gives the empty model with no plate, as does a missing frame below.
  if (!input.pages || !input.sheets || !input.result) return m;
  const std::vector<PageText>& pages = *input.pages;
  const std::vector<Sheet>& sheets = *input.sheets;
  const TakeoffResult& result = *input.result;

  const std::optional<FrameChoice> frame = chooseFrame(sheets, rules);
  if (!frame) return m;
  const double F = frame->feetPerInch;
  m.source.feetPerInch = F;
  for (int p : frame->pages) m.source.sheets.push_back(sheets[p].label);

  const Sheet& plate = sheets[plateSheet(sheets, *frame)];
  SitePlate sp;
  sp.label = plate.label;
  sp.page = plate.page;
  // E.g. a plate on page 1 with one index page in front gives overlay page 2.
  sp.overlayPage = plate.page + input.overlayIndexPages;
  // The sheet's inches times F, e.g. 36 in at 20 ft/in gives 720 ft; the bounds span the plate
  // from the origin.
  sp.widthFt = roundTenth(plate.widthIn) * F;
  sp.heightFt = roundTenth(plate.heightIn) * F;
  m.plate = sp;
  m.bounds = {0, 0, sp.widthFt, sp.heightFt};

  // Sized so that every page index of either list fits.
  FrameMap map(std::max(pages.size(), sheets.size()), *frame);
  // Only off-frame sheets with a parsed scale are tied; one that fails to tie stays off the map
  // and adds no tie.
  for (const Sheet& s : sheets) {
    const auto S = parseFeetPerInch(s.scale);
    if (!S || map.isFramePage(s.page)) continue;
    if (auto tie = tieSheet(result.items, s.page, s.label, *S, F, frame->pages, rules)) {
      map.tie(s.page, *S, tie->dx, tie->dy);
      m.ties.push_back(std::move(*tie));
    }
  }

  // readElevations fills the band, which the pond search reads later, so elevations must be read
  // before the sheet loop.
  ElevationBand band;
  const ScheduleRegions tables(pages, sheets, map, input.tablesOn);
  m.elevations = readElevations(pages, sheets, map, tables, band);

  // Each grading sheet is read once: on the frame for its contour lines,
  // off the frame (tied or not) for the pond's outline until one is found.
  const PondLevels levels = readPondLevels(pages);
  const std::optional<double> area = retentionArea(result.areas);
  const std::optional<Location> callout = pondCallout(result.items, map);
  std::optional<PondOutline> outline;
  SheetReader reader(input.paths);
  for (const Sheet& s : sheets) {
    // The page bound keeps pages[s.page] in range below.
    if (!readsLinesOf(s) || size_t(s.page) >= pages.size()) continue;
    // A sheet may serve both: contours when it maps onto the frame, and the pond only while no
    // outline has been found and only off the frame pages. A sheet needing neither is never
    // fetched.
    const bool contours = map.onFrame(s.page), pond = !outline && !map.isFramePage(s.page);
    if (!contours && !pond) continue;
    const auto lines = reader.read(s, contours);
    if (!lines) continue;
    if (contours)
      for (ContourLine& c : claimContours(pages[s.page], s.label, *lines, map, F, m.elevations, rules))
        m.contours.push_back(std::move(c));
    // The outline is read in the sheet's own feet; placeOutline later moves it onto the frame.
    if (pond) outline = findPondOutline(pages[s.page], s.label, *parseFeetPerInch(s.scale), *lines, band, rules);
  }

  // Samples come from the contours before they are simplified, so the surface follows the full
  // drawn lines.
  const std::vector<GridSample> samples = gridSamples(m.elevations, m.contours, rules);
  m.grid = interpolateGrid(m.bounds, input.grid, samples, rules);
  std::optional<PondPlan> plan;
  // Water needs both an outline and a frame call-out. The ring is centred at the call-out's inches
  // times F and sized to the area, and it is carved in only when a bottom was read.
  if (outline && callout) {
    plan = PondPlan{placeOutline(outline->ring, {callout->inX * F, callout->inY * F}, area), area, levels.bottom,
                    outline->source};
    compact(plan->ring);
    if (levels.bottom) carvePond(m.grid, m.bounds, plan->ring, *levels.bottom, F, rules);
  }
  // Points to feet: divide by 72 for inches, then multiply by F; e.g. 1.8 pt at 20 ft/in gives 0.5
  // ft.
  const double storeTolerance = rules.storedLineTolerancePt / 72 * F;
  for (ContourLine& c : m.contours) {
    c.pts = simplifyLine(c.pts, storeTolerance);
    compact(c.pts);
  }
  // Rounded after carving, so zmin and zmax are the stored heights; the pond's z falls back to
  // zmin when no bottom was read.
  for (float& z : m.grid.z) z = float(hundredth(z));
  if (!m.grid.z.empty()) {
    const auto [lo, hi] = std::minmax_element(m.grid.z.begin(), m.grid.z.end());
    m.zmin = hundredth(*lo);
    m.zmax = hundredth(*hi);
  }
  if (plan) m.pond = SitePond{levels.bottom.value_or(m.zmin), plan->ring, levels.bottom, levels.dhw};
  m.pondPlan = plan;

  m.landmarks = readLandmarks(pages, sheets, result.conflicts, map, rules);
  placeItems(result, map, tables, m);

  m.notes.push_back(frameNote(m));
  if (!m.ties.empty()) m.notes.push_back(tiesNote(m.ties));
  // plan exists only when a call-out was found, so callout->sheet is set here.
  m.notes.push_back(plan ? pondNote(*plan, callout->sheet)
                         : "Pond A's outline could not be read off a grading sheet, so no water is shown.");
  reader.notesInto(m.notes);
  return m;
}

}  // namespace engine
