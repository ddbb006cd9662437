// The expected-takeoff list, written from the same data that draws the set
// so that the two cannot drift apart.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "tools/example/plan_set.h"
#include "tools/example/sheets.h"
#include "tools/example/site.h"

namespace example {

// Builds the Markdown takeoff one line at a time. It takes counts and lengths from site() and
// quantities(), the same data the sheets are drawn from, while the prose and fixed figures are
// literal text. The sections follow a fixed order: sheet index, items, site data, grading, the
// planted conflicts, then the pitfalls.
std::string expectedTakeoff() {
  const Site& s = site();
  const Quantities& q = quantities();
  std::string md;
  // Each call adds one line plus a newline; called with no argument it adds a blank line, which
  // Markdown needs between blocks.
  auto line = [&](const std::string& l = "") { md += l + "\n"; };

  line("# Bramholt Lot F: contents and expected takeoff");
  line();
  line("Written by `bramholt_example` next to `web/public/example/Bramholt-LotF.pdf`; the test");
  line("`example_plan_set_check` fails when this file and the generator disagree. A civil grading and");
  line("stormwater set for a 2.88 AC commercial lot: 14 sheets, 36 x 24 in (2592 x 1728 pt viewed),");
  line("vector linework and text in the standard fonts Helvetica and Helvetica-Bold.");
  line();
  line("## Sheet index");
  line();
  line("| Page | Number | Title | Scale | Kind | Page box, rotation |");
  line("|---|---|---|---|---|---|");
  const auto& sheets = sheetIndex();
  // The page number is i + 1 because buildPlanSet adds one page per sheetIndex entry in this same
  // order.
  for (size_t i = 0; i < sheets.size(); ++i) {
    const SheetEntry& e = sheets[i];
    // A rotated sheet is stored portrait, so its box is given with width and height swapped, as
    // buildPlanSet does for rotate 90.
    std::string box = e.rotate ? "1728 x 2592, /Rotate 90" : "2592 x 1728";
    // A scanned sheet has no text layer, so its number and title appear only in the image and are
    // reported as such.
    if (e.scanned)
      line("| " + std::to_string(i + 1) + " | none in text (the image shows " + e.number + ") | none in text (" +
           e.fullTitle() + ") | none | raster | " + box + ", one DCT image covering the page |");
    else
      line("| " + std::to_string(i + 1) + " | " + e.number + " | " + e.fullTitle() + " | " + e.scale + " | vector | " +
           box + " |");
  }
  line();
  line("Page 14 carries no text at all, so its sheet label is \"Page 14\" and a text-only reader lists it");
  line("as a scanned sheet. The title-block scale of every other sheet sits in the title strip next to the");
  line("sheet number; C-3.1 also states `HORZ` and `VERT` scales for its section, which are not the sheet");
  line("scale. The 1\" = 20' sheets share one frame: the lot's south-west corner at (280, 480) pt, 3.6 pt");
  line("per foot. C-3.1 shows the pond at 1\" = 10'.");
  line();

  line("## Items a complete takeoff reports");
  line();
  line("| Category | Item | Mark | Quantity | Unit | Work | Sheets | Read from |");
  line("|---|---|---|---|---|---|---|---|");
  // Writes one eight-cell row of the items table.
  auto item = [&](const std::string& cat, const std::string& what, const std::string& mark, const std::string& qty,
                  const std::string& unit, const std::string& work, const std::string& sheets,
                  const std::string& from) {
    line("| " + cat + " | " + what + " | " + mark + " | " + qty + " | " + unit + " | " + work + " | " + sheets + " | " +
         from + " |");
  };
  // One row per drawn structure; the unbuilt inlet is not in s.structures, so it gets no row here.
  for (const Structure& st : s.structures)
    item("drainage", st.description + " (" + st.type + ")", st.mark, "1", "EA", "new", "C-4.0",
         "tag; STORM STRUCTURE SCHEDULE row");
  item("drainage", "Stormwater pond (POND 1)", "POND 1", "1", "EA", "new", "C-3.0, C-3.1, C-4.0", "pond label");
  // The map is ordered by diameter, so pipe rows come out smallest first. Each value keeps the
  // summed length and the run lengths joined by " + "; two 15-inch runs of 120 and 85 ft give 205
  // and "120 + 85".
  std::map<int, std::pair<int, std::string>> bySize;  // diameter -> total, runs
  for (const Pipe& p : s.pipes) {
    auto& [total, runs] = bySize[p.diameterIn];
    total += p.lengthFt;
    runs += (runs.empty() ? "" : " + ") + std::to_string(p.lengthFt);
  }
  // One row per pipe size, quoting the total and how it was added up.
  for (const auto& [d, tr] : bySize)
    item("pipe", std::to_string(d) + "\" RCP (" + tr.second + " LF)", "", std::to_string(tr.first), "LF", "new",
         "C-4.0", "call-outs `<n> LF OF " + std::to_string(d) + "\" RCP AT <slope>`, added up");
  item("water", "2\" water service", "", "210", "LF", "new", "C-5.0", "call-out `INSTALL 210 LF OF ...`");
  item("water", "6\" water main (fire service)", "", "210", "LF", "new", "C-5.0", "call-out");
  item("water", "Fire hydrant assembly", "", "1", "EA", "new", "C-5.0",
       "call-out words; EX. FIRE HYDRANT on C-1.0 is existing");
  item("water", "6\" gate valve and box", "", "1", "EA", "new", "C-5.0", "call-out words");
  item("sewer", "6\" PVC sanitary lateral", "", "230", "LF", "new", "C-5.0", "call-out");
  item("sewer", "Cleanout", "CO-1", "1", "EA", "new", "C-5.0", "tag");
  item("sewer", "Cleanout", "CO-2", "1", "EA", "new", "C-5.0", "tag");
  item("asphalt", "Asphalt pavement", "", thousands(q.pavementSF), "SF", "new", "C-0.0", "site data PROPOSED PAVEMENT");
  item("asphalt", "Remove existing asphalt pavement", "", thousands(q.removedPavementSF), "SF", "removal", "C-1.1",
       "call-out `REMOVE ... SF OF EXISTING ASPHALT PAVEMENT`");
  // The curb length is measured from the drawn curb polyline and rounded to the nearest foot with
  // lround.
  item("curb", "Type D curb and gutter (measured, not stated)", "",
       std::to_string(int(std::lround(polylineLength(s.curb)))), "LF", "new", "C-2.0", "drawn linework");
  item("curb", "Remove existing curb", "", std::to_string(q.removedCurbLF), "LF", "removal", "C-1.1",
       "call-out `SAWCUT AND REMOVE 30 LF OF EXISTING CURB`");
  item("sidewalk", "Concrete sidewalk", "", thousands(q.sidewalkSF), "SF", "new", "C-0.0",
       "site data PROPOSED SIDEWALK");
  item("sidewalk", "Detectable warning mat (ADA curb ramp)", "", "1", "EA", "new", "C-2.0", "call-out words");
  item("striping", "Parking spaces (" + std::to_string(s.adaSpaces) + " accessible)", "",
       std::to_string(s.parkingSpaces), "EA", "new", "C-0.0", "site data PARKING SPACES");
  item("striping", "4\" white parking stripe (measured, not stated)", "", thousands(q.stripeLF), "LF", "new", "C-2.1",
       "drawn stall lines, 18 ft each");
  item("striping", "24\" white stop bar", "", "1", "EA", "new", "C-2.1", "call-out words");
  item("striping", "Directional arrow", "", "2", "EA", "new", "C-2.1", "call-out words, TYP.");
  item("signs", "Stop sign 30\" x 30\"", "R1-1", "1", "EA", "new", "C-2.1", "tag");
  // One reserved-parking sign is counted for each accessible stall position.
  item("signs", "Reserved parking sign 12\" x 18\"", "R7-8", std::to_string(s.adaStalls.size()), "EA", "new", "C-2.1",
       "tag, one per accessible stall");
  item("trees", "Trees preserved (oak, maple, hickory)", "", std::to_string(s.existingTrees.size()), "EA", "new",
       "C-7.0", "drawn symbols with protection fence; no labels");
  item("trees", "Trees removed (pine, oak, maple)", "", std::to_string(s.removedTrees.size()), "EA", "removal",
       "C-1.1, C-7.0", "drawn symbols crossed out; no labels");
  int maples = 0, oaks = 0;
  // Species is chosen by position: a new tree with y below 100 counts as a red maple, any other as
  // a swamp white oak.
  for (const Point& t : s.newTrees) (t.y < 100 ? maples : oaks)++;
  item("trees",
       "Proposed trees (" + std::to_string(maples) + " red maple, " + std::to_string(oaks) + " swamp white oak)", "",
       std::to_string(s.newTrees.size()), "EA", "new", "C-7.0", "PLANT LIST");
  item("erosion", "Silt fence", "", thousands(q.siltFenceLF), "LF", "new", "C-6.0",
       "call-out `INSTALL ... LF OF SILT FENCE`");
  item("erosion", "Stabilized construction entrance", "", "1", "EA", "new", "C-6.0", "call-out words");
  item("erosion", "Inlet protection", "", "5", "EA", "new", "C-6.0", "one per catch basin, TYP. call-out");
  item("erosion", "Bahia sod", "", thousands(q.sodSF), "SF", "new", "C-7.0", "call-out `... SF OF BAHIA SOD`");
  item("reference", "Soil boring", "B-1", "1", "EA", "new", "C-1.0", "tag");
  item("reference", "Soil boring", "B-2", "1", "EA", "new", "C-1.0", "tag");
  item("reference", "Soil boring", "B-3", "1", "EA", "new", "C-1.0", "tag");
  item("reference", "Existing storm manhole (shown, not proposed)", "", "1", "EA", "new", "C-1.0, C-4.0",
       "`EX. STORM MANHOLE` on the survey and the drainage plan");
  line();
  // The schedule count adds one to the drawn structures because the unbuilt inlet is listed in the
  // schedule but kept apart from s.structures.
  line("The STORM STRUCTURE SCHEDULE on C-4.0 lists " + std::to_string(s.structures.size() + 1) + " structures; " +
       s.unbuiltInlet.mark + " is in it but on no plan (see the conflicts).");
  line();

  line("## Site data (C-0.0, SITE DATA)");
  line();
  line("| Label | Value | Unit |");
  line("|---|---|---|");
  line("| Total Site Area | 2.88 | AC |");
  // The cast to long drops any fractional square feet before printing.
  line("| Building Area | " + std::to_string(long(s.buildingSF)) + " | SF |");
  line("| Proposed Pavement | " + std::to_string(q.pavementSF) + " | SF |");
  line("| Proposed Sidewalk | " + std::to_string(q.sidewalkSF) + " | SF |");
  line("| Retention Area | " + std::to_string(q.retentionSF) + " | SF |");
  line("| Parking Spaces | " + std::to_string(s.parkingSpaces) + " | SPACES |");
  line("| Ada Spaces | " + std::to_string(s.adaSpaces) + " | SPACES |");
  line("| Disturbed Area (C-6.0) | 3.1 | AC |");
  line();
  line("Also labelled: PARCEL NO. 14-2031-007-0060, ZONING C-2 GENERAL COMMERCIAL, FRONT / SIDE / REAR");
  line("SETBACK 25' / 10' / 20' (repeated as setback lines on C-2.0), PROJECT NO. 24-117 in every title");
  line("block, FFE = 26.50 on C-2.0, C-3.0 and C-5.0. These agree wherever they repeat.");
  line();

  line("## Grading and the pond");
  line();
  line("- Contours every foot, labelled on the line: existing on C-1.0 (labelled) and C-1.1, C-3.0, C-6.0");
  line("  (dashed or light, unlabelled); proposed on C-3.0 (labelled); rings 19 to 25 around the pond on C-3.1.");
  line("- Spot elevations with two decimals on C-1.0 (existing) and C-3.0 (proposed; building pad 26.00).");
  line("- POND 1: top of bank 24.50, bottom 18.00, design high water (100-yr) 23.10 on C-3.0 and C-3.1;");
  line("  normal water level 20.00 on C-3.0 but 20.50 on C-3.1 (planted). Top-of-bank area " +
       thousands(q.retentionSF) + " SF.");
  line("- Structure rims and inverts (STORM STRUCTURE SCHEDULE):");
  // A structure whose rim is zero or negative prints "-" in place of a rim elevation.
  for (const Structure& st : s.structures)
    line("  " + st.mark + " rim " + (st.rim > 0 ? fixed2(st.rim) : std::string("-")) + ", invert " + fixed2(st.invert) +
         ";");
  // The unbuilt inlet is listed last and flagged as scheduled only, so the reader can match it to
  // conflict 2.
  line("  " + s.unbuiltInlet.mark + " rim " + fixed2(s.unbuiltInlet.rim) + ", invert " + fixed2(s.unbuiltInlet.invert) +
       " (scheduled only).");
  line();

  // These conflict texts and deltas are literal; they must be kept in step by hand with what the
  // sheets actually draw.
  line("## Conflicts a complete takeoff reports (planted on purpose; nothing else should disagree)");
  line();
  line("1. Labelled value, high: \"Normal water level for Pond 1 reads 20.00 on C-3.0 but 20.50 on C-3.1\",");
  line("   delta 0.50 ft (`NWL = 20.00` in the pond label on C-3.0, `NWL = 20.50` in POND DATA on C-3.1).");
  line("2. Schedule against plan, medium: \"" + s.unbuiltInlet.mark +
       " is scheduled but never placed on a plan sheet\", delta");
  line("   \"1 scheduled, 0 placed\": the STORM STRUCTURE SCHEDULE lists six catch basins, C-4.0 tags five.");
  line("3. Scale bar, high: \"C-5.0: the title block says 1\" = 20' but the graphic scale bar measures");
  line("   1\" = 30'\", delta 50%: the bar (0, 15, 30, 60 at 2.4 pt per foot) was carried over from a 1\" = 30'");
  line("   sheet; the drawing itself is at 1\" = 20'.");
  line();

  line("## Things a careful reader must not be fooled by");
  line();
  line("- `EX. STORM MANHOLE`, `EX. FIRE HYDRANT`, `EX. 8\" WATER MAIN`: existing, not proposed work; the");
  line("  survey C-1.0 is titled EXISTING CONDITIONS and nothing on it is new work.");
  line("- Legend entries (SILT FENCE, PROPOSED STORM MANHOLE ...) are symbols, not call-outs.");
  line("- Title-block text repeats on every sheet; the GRAPHIC SCALE numbers and the contour labels are");
  line("  numbers, not quantities.");
  line("- C-8.0 is stored portrait and shown turned a quarter clockwise: its text runs at 90 degrees in");
  line("  page space and reads upright on screen.");
  return md;
}

}  // namespace example
