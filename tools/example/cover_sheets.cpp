// The cover sheet (title, vicinity map, sheet index, site data) and the
// general notes.
#include <cstdio>

#include "tools/example/plan_base.h"
#include "tools/example/plan_set.h"
#include "tools/example/sheets.h"
#include "tools/example/site.h"

namespace example {

// Puts a comma before each group of three digits counted from the right. For 1234567, the digits
// left are 6 at i = 1 and 3 at i = 4, giving 1,234,567.
std::string thousands(long v) {
  std::string s = std::to_string(v), out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (i && (s.size() - i) % 3 == 0) out += ',';
    out += s[i];
  }
  return out;
}

namespace {

// Draws a schematic map inside the box at (x0, y0) of size w by h. Every road and label is placed
// as a fraction of w and h, so the map fits whatever box is passed.
void vicinityMap(Canvas& c, double x0, double y0, double w, double h) {
  c.box(x0, y0, x0 + w, y0 + h, pens::kMedium);
  Pen road{2.2, {0.3, 0.3, 0.3}, {}}, minor{0.8, {0.5, 0.5, 0.5}, {}};
  c.line(x0, y0 + h * 0.42, x0 + w, y0 + h * 0.47, road);
  c.line(x0 + w * 0.3, y0, x0 + w * 0.36, y0 + h, road);
  // The minor streets run nearly parallel to the main roads, slanted by 0.03 of the width or 0.02
  // of the height across the box.
  for (double t : {0.12, 0.55, 0.78}) c.line(x0 + w * t, y0, x0 + w * (t + 0.03), y0 + h, minor);
  for (double t : {0.2, 0.7, 0.86}) c.line(x0, y0 + h * t, x0 + w, y0 + h * (t + 0.02), minor);
  c.text("BRAMHOLT ROAD", x0 + w * 0.7, y0 + h * 0.47 + 6, 8, Font::Bold, Align::Center, 2.9);
  c.text("STATE ROUTE 661", x0 + w * 0.33 - 6, y0 + h * 0.75, 8, Font::Bold, Align::Center, 86.6);
  c.text("KESTLER LANE", x0 + w * 0.59, y0 + h * 0.25, 7, Font::Regular, Align::Center, 86.6);
  double sx = x0 + w * 0.62, sy = y0 + h * 0.52;
  // The site is a black block 28 by 20 centred 62 % across and 52 % up, with its label set to its
  // upper right.
  c.fillBox(sx - 14, sy - 10, sx + 14, sy + 10, {0, 0, 0});
  c.text("SITE", sx + 20, sy + 14, 10, Font::Bold);
  drawNorthArrow(c, x0 + w - 40, y0 + h - 60, 20);
  // The titles sit below the box, because y grows upward on this canvas, as the falling y of each
  // list of rows shows.
  c.text("VICINITY MAP", x0 + w / 2, y0 - 18, 12, Font::Bold, Align::Center);
  c.text("NOT TO SCALE", x0 + w / 2, y0 - 31, 8, Font::Regular, Align::Center);
}

}  // namespace

// Lays out the cover on fixed page coordinates. The title lines are centred at x = 1000 near the
// top, with the vicinity map and sheet index below them and the site data on the right. The
// contact blocks sit lower left, the overall plan near the bottom, and the dig notice box on the
// right.
void drawCover(Canvas& c) {
  c.text("BRAMHOLT LOT F", 1000, 1540, 56, Font::Bold, Align::Center);
  c.text("COMMERCIAL SITE DEVELOPMENT", 1000, 1490, 26, Font::Regular, Align::Center);
  c.text("CONSTRUCTION PLANS", 1000, 1440, 20, Font::Bold, Align::Center);
  c.text("4180 BRAMHOLT ROAD  |  CALLOWAY COUNTY, OHIO", 1000, 1410, 12, Font::Regular, Align::Center);
  c.text("ISSUED FOR PERMIT  -  MAY 11, 2026", 1000, 1388, 10, Font::Regular, Align::Center);

  vicinityMap(c, 180, 900, 520, 380);

  // Sheet index.
  Table index;
  index.title = "SHEET INDEX";
  index.widths = {90, 380};
  // The header row goes in as an ordinary first row, followed by one row per sheetIndex entry in
  // its order.
  index.rows.push_back({"SHEET NO.", "SHEET TITLE"});
  for (const SheetEntry& s : sheetIndex()) index.rows.push_back({s.number, s.fullTitle()});
  index.rowHeight = 20;
  index.textSize = 10;
  drawTable(c, index, 820, 1300);

  // Site data: labels with a colon, values to their right, as the
  // engineer's table reads.
  const Site& s = site();
  const Quantities& q = quantities();
  double x = 1420, y = 1280;
  c.text("SITE DATA", x, y, 12, Font::Bold);
  c.line(x, y - 5, x + 470, y - 5, pens::kMedium);
  // Computed figures come from site() and quantities(); the other values are fixed text.
  const std::pair<std::string, std::string> rows[] = {
      {"PARCEL NO.:", "14-2031-007-0060"},
      {"ZONING:", "C-2 GENERAL COMMERCIAL"},
      {"TOTAL SITE AREA:", "2.88 AC"},
      {"PROPOSED USE:", "RETAIL"},
      {"BUILDING AREA:", thousands(long(s.buildingSF)) + " SF"},
      {"PROPOSED PAVEMENT:", thousands(q.pavementSF) + " SF"},
      {"PROPOSED SIDEWALK:", thousands(q.sidewalkSF) + " SF"},
      {"RETENTION AREA:", thousands(q.retentionSF) + " SF"},
      {"PARKING SPACES:", std::to_string(s.parkingSpaces) + " SPACES"},
      {"ADA SPACES:", std::to_string(s.adaSpaces) + " SPACES"},
      {"FRONT SETBACK:", "25'"},
      {"SIDE SETBACK:", "10'"},
      {"REAR SETBACK:", "20'"},
      {"FLOOD ZONE:", "ZONE X"},
  };
  // The first row is 24 below the heading, and each later row is 20 lower with a light rule 6
  // below its baseline, so the 14th row sits at y = 996.
  y -= 24;
  for (const auto& [label, value] : rows) {
    c.text(label, x, y, 10, Font::Bold);
    c.text(value, x + 190, y, 10);
    c.line(x, y - 6, x + 470, y - 6, pens::kLight);
    y -= 20;
  }

  // Project team.
  double tx = 180, ty = 700;
  // Each call draws one block and moves tx 420 to the right, so the four blocks start at x = 180,
  // 600, 1020 and 1440.
  auto block = [&](const std::string& head, const std::vector<std::string>& lines) {
    c.text(head, tx, ty, 10, Font::Bold);
    c.paragraph(lines, tx, ty - 15, 9, 12);
    tx += 420;
  };
  block("OWNER / DEVELOPER",
        {"ARDEN RETAIL PARTNERS, LLC", "1200 WEST LAKE AVENUE", "COLUMBUS, OH 43215", "CONTACT: DANIEL ARDEN"});
  block("CIVIL ENGINEER",
        {"HALVERSEN & COLE", "410 MERCER STREET, SUITE 200", "CALLOWAY, OH 43952", "CONTACT: MARGARET L. COLE, P.E."});
  block("SURVEYOR", {"HALVERSEN & COLE", "SURVEY DIVISION", "CALLOWAY, OH 43952", "CONTACT: PAUL VESELY, P.S."});
  block("GEOTECHNICAL ENGINEER",
        {"GEOTECH ENGINEERING OF OHIO", "88 INDUSTRY DRIVE", "ZANESVILLE, OH 43701", "REPORT 26-0412"});
  c.text("UTILITY CONTACTS", 180, 560, 10, Font::Bold);
  c.paragraph({"WATER AND SEWER: CALLOWAY COUNTY WATER DEPARTMENT  (740) 555-0101",
               "ELECTRIC: SOUTHERN OHIO POWER  (740) 555-0190", "GAS: MUSKINGUM VALLEY GAS  (740) 555-0163",
               "TELEPHONE: OHIO VALLEY TELECOM  (740) 555-0177"},
              180, 545, 9, 12);
  // The whole site at a glance.
  const PlanFrame overall{1000, 150, 80};
  c.fillPolygon(overall(s.building), Color::gray(0.75));
  c.fillPolygon(overall(s.pondNwl), {0.85, 0.9, 0.95});
  c.polyline(overall(s.pondTop), pens::kMedium, true);
  c.polyline(overall(s.curb), pens::kMedium);
  c.polyline(overall(s.lot), pens::kProperty, true);
  drawStalls(c, overall, pens::kLight);
  // The lines at plan y = -12 and -48 are the two road edges, and the road name sits midway
  // between them at -30.
  for (double y : {-12.0, -48.0}) c.polyline(overall(Polyline{{-40, y}, {420, y}}), pens::kMedium);
  c.text("BRAMHOLT ROAD", overall(190, -30).x, overall(190, -30).y - 3, 8, Font::Bold, Align::Center);
  c.text("OVERALL SITE PLAN", overall(190, 0).x, 86, 12, Font::Bold, Align::Center);
  drawNorthArrow(c, 1430, 380, 16);

  // The notice box spans x = 1420 to 1890, so its lines are centred at the midpoint, 1655.
  c.box(1420, 470, 1890, 560, pens::kMedium);
  c.text("CALL BEFORE YOU DIG", 1655, 535, 14, Font::Bold, Align::Center);
  c.text("OHIO UTILITIES PROTECTION SERVICE", 1655, 515, 9, Font::Regular, Align::Center);
  c.text("1-800-362-2764  -  TWO WORKING DAYS BEFORE YOU DIG", 1655, 500, 8, Font::Regular, Align::Center);
}

// Draws four columns of numbered notes, then an abbreviation list in two columns.
void drawGeneralNotes(Canvas& c) {
  struct Column {
    std::string heading;
    std::vector<std::string> notes;
  };
  const Column columns[] = {
      {"GENERAL NOTES",
       {"ALL WORK SHALL CONFORM TO THE CALLOWAY COUNTY ENGINEERING",
        "\tSTANDARDS AND THE OHIO DEPARTMENT OF TRANSPORTATION",
        "\tCONSTRUCTION AND MATERIAL SPECIFICATIONS, CURRENT EDITIONS.",
        "THE CONTRACTOR SHALL VERIFY ALL EXISTING CONDITIONS AND", "\tDIMENSIONS BEFORE BEGINNING WORK AND REPORT ANY",
        "\tDISCREPANCY TO THE ENGINEER AT ONCE.", "THE CONTRACTOR SHALL CALL THE OHIO UTILITIES PROTECTION",
        "\tSERVICE TWO WORKING DAYS BEFORE ANY EXCAVATION.", "THE LOCATIONS OF EXISTING UTILITIES ARE APPROXIMATE. THE",
        "\tCONTRACTOR SHALL LOCATE THEM IN THE FIELD BEFORE", "\tCONSTRUCTION.",
        "ALL DAMAGE TO EXISTING IMPROVEMENTS SHALL BE REPAIRED TO",
        "\tEQUAL OR BETTER CONDITION AT NO COST TO THE OWNER.",
        "THE CONTRACTOR SHALL KEEP A SET OF APPROVED PLANS ON SITE", "\tAT ALL TIMES.",
        "ALL SLOPES STEEPER THAN 4 TO 1 SHALL BE STABILIZED WITH SOD.",
        "WORK HOURS ARE 7 AM TO 7 PM, MONDAY THROUGH SATURDAY."}},
      {"PAVING NOTES",
       {"ASPHALT PAVEMENT SHALL BE PLACED ON A PROOF-ROLLED SUBGRADE", "\tAPPROVED BY THE GEOTECHNICAL ENGINEER.",
        "THE SURFACE COURSE SHALL NOT BE PLACED UNTIL ALL UTILITY", "\tWORK BENEATH THE PAVEMENT IS COMPLETE.",
        "CONCRETE FOR CURB AND SIDEWALK SHALL BE CLASS C, 4,000 PSI", "\tAT 28 DAYS, AIR ENTRAINED.",
        "SIDEWALK CONTROL JOINTS SHALL BE SPACED AT 5 FEET AND", "\tEXPANSION JOINTS AT 50 FEET MAXIMUM.",
        "CURB RAMPS SHALL MEET THE CURRENT ADA STANDARDS FOR", "\tACCESSIBLE DESIGN."}},
      {"STORM DRAINAGE NOTES",
       {"STORM PIPE SHALL BE LAID UPGRADE FROM THE OUTLET WITH", "\tBELL ENDS FACING UPSTREAM.",
        "BEDDING AND BACKFILL SHALL BE PER THE PIPE BEDDING DETAIL", "\tON SHEET C-8.0.",
        "ALL STRUCTURES SHALL BE PRECAST CONCRETE MEETING ASTM C478.",
        "THE CONTRACTOR SHALL PROVIDE THE ENGINEER WITH AS-BUILT", "\tRIM AND INVERT ELEVATIONS OF ALL STRUCTURES.",
        "THE POND SHALL BE USED AS A SEDIMENT BASIN DURING", "\tCONSTRUCTION AND RESTORED AT COMPLETION."}},
      {"UTILITY NOTES",
       {"WATER LINES SHALL HAVE 48 INCHES MINIMUM COVER.", "ALL WATER FITTINGS SHALL BE RESTRAINED.",
        "THE FIRE SERVICE SHALL BE TESTED AND FLUSHED IN THE PRESENCE", "\tOF THE FIRE MARSHAL.",
        "SANITARY LATERALS SHALL HAVE 1% MINIMUM SLOPE.", "THE CONTRACTOR SHALL COORDINATE ELECTRIC, GAS AND",
        "\tTELEPHONE SERVICE WITH THE UTILITY OWNERS."}},
  };
  // The columns start 545 apart, at x = 150, 695, 1240 and 1785, each running down from y = 1630.
  double x = 150;
  for (const Column& col : columns) {
    double y = 1630;
    c.text(col.heading, x, y, 12, Font::Bold);
    y -= 24;
    // Numbering restarts at 1 in each column.
    int n = 1;
    for (const std::string& note : col.notes) {
      // A line starting with a tab continues the previous note: it gets no number and is indented
      // 20, level with the note text.
      if (note.rfind("\t", 0) == 0) {
        c.text(note.substr(1), x + 20, y, 9);
      } else {
        c.text(std::to_string(n++) + ".", x, y, 9);
        c.text(note, x + 20, y, 9);
      }
      // Every line, numbered or not, moves down 13.
      y -= 13;
    }
    x += 545;
  }
  // Abbreviations, in two columns.
  const char* abbr[][2] = {{"AC", "ACRE"},
                           {"ADA", "AMERICANS WITH DISABILITIES ACT"},
                           {"CAL.", "CALIPER"},
                           {"CONC.", "CONCRETE"},
                           {"DHW", "DESIGN HIGH WATER"},
                           {"DIA.", "DIAMETER"},
                           {"EL.", "ELEVATION"},
                           {"EW", "ENDWALL"},
                           {"EX.", "EXISTING"},
                           {"FFE", "FINISHED FLOOR ELEVATION"},
                           {"INV", "INVERT"},
                           {"LF", "LINEAR FEET"},
                           {"NWL", "NORMAL WATER LEVEL"},
                           {"RCP", "REINFORCED CONCRETE PIPE"},
                           {"SF", "SQUARE FEET"},
                           {"TYP.", "TYPICAL"}};
  double ay = 760;
  c.text("ABBREVIATIONS", 150, ay + 26, 12, Font::Bold);
  // The 16 entries fill two columns of eight: i / 8 picks the column and i % 8 the row, so entry 9
  // lands at x = 570, y = 746.
  for (int i = 0; i < 16; ++i) {
    double ax = 150 + (i / 8) * 420, yy = ay - (i % 8) * 14;
    c.text(abbr[i][0], ax, yy, 9, Font::Bold);
    c.text(abbr[i][1], ax + 60, yy, 9);
  }
}

}  // namespace example
