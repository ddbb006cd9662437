// The thresholds of the counting's call-out side, each named with its
// reason: quantity tables, call-outs in words, sign labels, the sheets of a
// series, totals carried to a summary, plant lists and the site-data table.
// Plain values, a part of the one CountingRules (counting_rules.h); every
// pass takes its part.
#pragma once

#include <cstddef>

namespace engine {

// How a quantity table is laid out around its header, in text heights of
// the line at hand unless said otherwise.
struct QuantityTableRules {
  size_t titleChars = 60;      // a title line is shorter than this
  double headerGap = 25;       // the cells of one header row stand at most this far apart …
  double descriptionGap = 40;  // … the heading of a wide DESCRIPTION column, centred over it, this far
  double stackSizes = 1.6;     // header lines this far apart stack into one header (GRAND over TOTAL)
  size_t bandRows = 4;         // a header is at most this many lines tall
  double titleReach = 8;       // a table's own title stands at most this far above its header
  double margin = 2;           // a row's cells start at most this far outside the header's span
  double gapSizes = 8;         // a row further below the last row read ends the table
  int misses = 4;              // this many rows in a row that read as no row of the table end it
  double wrapStep = 1.45;      // a wrapped description's next line stands this close below (closer than a row) …
  double wrapBack = 1;         // … starting at most this far left …
  double wrapIndent = 3;       // … or this far right of the line above
  double feetPerMile = 5280;   // a summary gives its lines in miles; the takeoff in LF
};

// How the keyword pass reads a call-out, in words and text heights.
struct KeywordCalloutRules {
  size_t blockChars = 90;   // longer blocks are notes, not call-outs
  size_t listedSheets = 6;  // sheets named in a reason before " and <k> more"
  // An existing-work mark qualifies a keyword when it stands this many words
  // before it at most (EXISTING 48" PRECAST STORM MANHOLE); so does a mark
  // of new work (INSTALL NEW INLET … TO EXISTING INLET is a new inlet).
  size_t qualifierReachWords = 4;
  double largestStatedCount = 99;  // a call-out states at most this many of a thing ((2) BOLLARDS)
};

// How catalogue-numbered sign labels stand on a sign layout, in text heights
// of the label.
struct SignLabelRules {
  double sameAngle = 1;        // degrees: labels of one group read the same way
  double sizeRatio = 1.25;     // labels of one group are drawn in one size
  double groupGapMin = 0.6;    // neighbouring labels of one group stand this far apart across their baseline…
  double groupGapMax = 2.6;    // … and no farther (the width of one sign symbol)
  double baselineSlack = 0.5;  // baselines this close across are one baseline
  double aloneReach = 2;       // other text on the label's baseline this near either end makes it a cell or a value…
  double neighbourSizeMin = 0.6;  // … when it is about the label's size: smaller or larger text is other
  double neighbourSizeMax = 1.6;  //   drawing content crossing its line (survey notes, street names)
  size_t postSigns = 4;           // a post carries at most this many signs; a longer column is a list
  size_t headingChars = 60;       // longer lines are notes, not headings
};

// How far apart, in text heights, two placements on two sheets of a series
// stand at most to be one thing drawn again (a sign left in place from one
// phase to the next is drawn at the same spot of the same base).
struct SeriesRules {
  double sameSpot = 2;
};

// How a carried column stands, in text heights of its total.
struct CarriedTotalRules {
  double rowSlack = 1.5;     // the carried totals stand this near the carried row's label, across
  double columnSlack = 1;    // a column's unit and heading overlap its total widened by this much
  double headingReach = 40;  // a column's heading stands at most this far above its unit
  double pieceGap = 0.25;    // pieces of one word stand closer than this along their line
  double sameLine = 0.5;     // pieces of one line of a heading start this close across
};

// How a plant list stands, in text heights of its title or rows.
struct PlantListRules {
  size_t titleChars = 40;   // a title line is shorter than this
  int headerRows = 3;       // the header is among this many rows under the title
  double reachDown = 12;    // … which stand at most this far below it
  double reachAcross = 60;  // the list's lines start at most this far right of its title …
  double reachBack = 5;     // … and this far left of it
  double rowGap = 3;        // a row further below the last one ends the list
  int misses = 2;           // this many rows in a row that are none of the list's end it
};

struct SiteDataRules {
  double valueReach = 30;  // a site-data value stands within this many text heights right of its label
};

struct CalloutRules {
  QuantityTableRules tables;
  KeywordCalloutRules keywords;
  SignLabelRules signs;
  SeriesRules series;
  CarriedTotalRules carried;
  PlantListRules plants;
  SiteDataRules siteData;
};

}  // namespace engine
