// The thresholds of the counting, one struct per pass, each named with its
// reason (the call-out side's in callout_rules.h); CountingRules gathers them and is passed in to countItems (its
// defaults are the rules the counting runs by). Plain data.
#pragma once

#include <cstddef>

#include "engine/counting/callout_rules.h"

namespace engine {

// The filters that keep boilerplate and legends out of the counts.
struct FilterRules {
  // Boilerplate: the same text at the same spot on this many pages, spots
  // compared on a grid of this many points (a title block's texts repeat
  // exactly; a drawing's text does not).
  double boilerGrid = 4;
  size_t boilerPages = 3;
  // Legend boxes reach this far from the label's top-left corner (viewed points).
  double legendLeft = 12, legendRight = 430, legendUp = 4, legendDown = 420;
};

// How a sheet writes its lengths.
struct LengthRules {
  size_t feetInchLines = 3;  // this many lines with feet or inches make a sheet drawn in them
};

// How the tag pass reads a line, and how a token shows that it is a tag of
// its own and not part of other text.
struct TagReadingRules {
  size_t maxChars = 40;  // longer lines are notes, not tags
  size_t maxTokens = 4;
  // How near a size note must stand to a tag to be read as its size, in text heights.
  double dimsAcross = 6, dimsUp = 3;
  double glueAlong = 0.15;   // a line that starts within this many text heights of another's end continues it
  double glueOverlap = 0.3;  // … or overlaps it by less than this
  double glueAcross = 0.5;   // baselines this close (text heights) are one baseline, a subscript included
  double alignSizes = 0.3;   // labels this close across (text heights) stand on one grid row or column
  size_t gridRun = 3;        // this many single labels of one size in a row or column are grid labels
  double tableMargin = 1;    // text heights around a schedule table that still belong to it
  double sizeStep = 0.5;     // text sizes compared in steps of this many points
  // An outline names a schedule's series when at least this many of the
  // codes drawn in it are marks that schedule alone lists.
  int seriesMarks = 2;
  // A tag its schedule does not list takes the kind the words beside it name
  // within this many text heights (a leader's note, a dimension's label).
  double besideReach = 15;
};

// How far a schedule table reaches from its title line (points), when it
// ends, and how a schedule drawn on its side stands.
struct ScheduleRules {
  double below = 1100;      // baselines less than this below the title
  double left = 60;         // left edges after title x0 - left - the title's width …
  double right = 1400;      // … and before title x0 + right
  size_t headerRows = 5;    // the header is among the first rows
  size_t headerCells = 3;   // and has at least this many cells
  double gapSizes = 6;      // a row further below the last accepted one, in text heights, ends the table
  int misses = 3;           // rows in a row without a mark end the table
  size_t titleChars = 60;   // a title line is shorter than this
  double stackSizes = 1.6;  // header lines this many text heights apart stack into one header
  // Sideways: marks heading the columns, attributes down the side.
  // A framed table: its title's cell is at most this many of the title's
  // text heights tall, and a rule parts two rows when it runs along this
  // share of the frame at least.
  double frameCellSizes = 4;
  double rowRuleShare = 0.6;
  double sideRight = 1400;       // its row of marks runs on this much further right than a table's columns
  size_t sideMarks = 2;          // marks in the header row
  size_t sideKnownRows = 2;      // attribute rows below it that name known columns
  double sideColumnSlack = 0.5;  // a value lies within this part of the column spacing of its mark
};

// How a keynote or legend list stands under its heading, in text heights of its lines.
struct ListRules {
  size_t headingChars = 60;  // longer lines are notes, not headings
  size_t headingWords = 6;
  double below = 4;         // a line further below the list's last line ends the list
  double align = 1;         // entries start this close to the first entry's left edge
  double reach = 20;        // the first entry starts this far left of its heading at most (a centred heading)
  double pairAcross = 0.5;  // a mark and its description on one baseline …
  double pairGap = 6;       // … with at most this gap between them
};

// How a size call-out is put together from the runs of one baseline, and
// what sizes an opening can have.
struct SizeCalloutRules {
  double smallInches = 0.92;        // an inches digit is set at most this part of the feet digit's size
  double glueAlong = 0.6;           // the next run starts within this many text heights of the run's end …
  double glueOverlap = 0.3;         // … or overlaps it by less than this
  double glueAcross = 0.5;          // baselines this close (text heights) are one, a raised inch included
  double spaceGap = 0.2;            // a gap wider than this (text heights) is a space
  double wrapAcross = 2.2;          // a size broken after its "x" goes on within this many text heights below
  double wrapAlong = 1.5;           // … starting this near the first line's start
  double minInches = 12;            // no door or window is narrower or lower than 1'-0"
  double maxWidthInches = 18 * 12;  // a double garage door; wider is a room or a run
  double maxHeightInches = 10 * 12;
  double maxUntypedWidth = 6 * 12;  // a size wider than a pair of doors names its type (O.H., GARAGE) or is a room
  double cell = 16;                 // points: the grid that finds a run's neighbours
};

// How a plan labels an opening beside its tag (engine/counting/opening_labels.h),
// in text heights.
struct OpeningLabelRules {
  // A dimension figure with the opening's kind written with it (600 over
  // WINDOW): the kind word, of a few words at most, centred on the figure
  // within labelAlong and set off across it by a line step or so.
  size_t labelWords = 4;
  double labelAlong = 0.25;
  double labelAcrossMin = 0.5, labelAcrossMax = 2;
  // A labelled figure belongs to the tag nearest it, within this many of the
  // tag's text heights (a dimension string runs along the wall, the tag
  // stands off it in the room) …
  double widthReach = 15;
  // … when no other mark's tag lies within this multiple of that distance:
  // a figure between two openings' tags names neither for sure.
  double clearlyNearest = 1.25;
  // A call-out that names an opening's operation (NEW SLIDING DOOR) stands
  // at its tag, within this many of the tag's text heights; longer lines are
  // notes.
  double operationReach = 6;
  size_t operationChars = 40;
};

struct CountingRules {
  FilterRules filters;
  LengthRules lengths;
  TagReadingRules tags;
  ScheduleRules schedules;
  ListRules lists;
  SizeCalloutRules sizes;
  OpeningLabelRules openings;
  CalloutRules callouts;  // quantity tables, call-outs in words, sign labels, series, plant lists, site data
};

}  // namespace engine
