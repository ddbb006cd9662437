// The thresholds of the title-block reader.
#pragma once

#include <cstddef>

namespace engine {

// The thresholds of the title-block reader, each with its reason.
struct TitleBlockRules {
  // The title-block zone: the right 30 % and the bottom 22 % of the viewed sheet.
  double zoneRight = 0.7;
  double zoneBottom = 0.78;
  // A sheet number stands out from the sheet's ordinary text; a tag (W4) or a
  // model code in a note (HTT4) is printed at the size of the text around it.
  // A sheet of fewer lines has too little text to tell its ordinary size.
  double numberOverMedian = 1.2;
  size_t ordinaryLines = 40;
  // Text on this share of a set's sheets belongs to the set, not to one
  // sheet; two sheets that print the same are too few to tell.
  double repeatShare = 0.8;
  size_t repeatSheets = 3;
  // A label's value beside it: same baseline (x label size) and a gap along
  // the baseline of at most besideReach x label size.
  double besideBaseline = 0.4;
  double besideReach = 20;
  // A label's value under it: at most underReach x label size below the
  // label, starting at most underSlack x label size right of its end.
  double underReach = 2.5;
  double underSlack = 8;
  // A line continues the one above it one line step below it (more than 0.3
  // and at most lineStep x its size), of about its size (lineSize) and
  // overlapping it along the baseline.
  double lineStep = 1.6;
  double lineSize = 0.2;
  // A caption over a view's scale line: centre to centre at most this many
  // times the larger of the two sizes.
  double captionReach = 4;
  // A view's caption lies under its view: the main view of a sheet without a
  // title block fills the sheet, so its caption lies below this share of the
  // viewed height.
  double mainCaption = 0.5;
  // The pieces of one caption or title on its row lie at most this far
  // apart (x size), or rowPitches x the letter pitch of letter-spaced words;
  // further on the row is the next cell. The pieces of a caption's row are
  // of its size within titleSize.
  double rowGap = 2.5;
  double rowPitches = 3;
  double titleSize = 0.1;
  // A letter-spaced line: single letters, or at least spacedPieces pieces of
  // spacedAverage letters at most on average, spacedShare of them single,
  // none longer than spacedLongest (FFIC of T R A FFIC: narrow glyphs' gaps
  // read as none).
  size_t spacedPieces = 3;
  double spacedShare = 0.4;
  double spacedAverage = 2;
  size_t spacedLongest = 4;

  // A title block's cell is a small share of the sheet: a drawn box larger
  // than this (the sheet's border, a notes panel) holds no one field, and a
  // cell of more lines than cellLines is a table or a notes box.
  double cellWidth = 0.6;
  double cellHeight = 0.35;
  size_t cellLines = 10;

  // Two sheets print a reading in the same place when its centre (or either
  // edge) lies within this share of the sheet's width and height on both.
  double spotShare = 0.02;
  // The same text stands at the same place on two sheets when its centre
  // lies within spotShare of the sheet and placeSizes x its size on both.
  double placeSizes = 1.5;
  // Sheets of one size lie within this share of each other's width and
  // height.
  double sizeShare = 0.02;
  // Sheets of one size that print groupShare of the marks the sheet printing
  // most prints (groupMarks at least) are a group; a cover or a consultant's
  // sheet with a block of its own prints few of them.
  size_t groupMarks = 1;
  double groupShare = 0.3;
  // One size holds at most this many blocks (an architect's, consultants',
  // a cover's); the sheets left are one group.
  size_t layouts = 8;
  // Text on this share of a group's sheets, at the same place, marks its
  // title block.
  double markShare = 0.5;
  // The marks draw a strip along an edge where they run along this share of
  // it; regionMarks of them at least; the region reaches regionPad of the
  // sheet's longer side past them.
  double stripSpan = 0.4;
  size_t regionMarks = 2;
  double regionPad = 0.01;
  // A strip's inner edge is read past this share of its marks (a note
  // printed alike beside it), its extent past stripCore of them at either
  // end (a plot stamp).
  double regionCore = 0.25;
  double stripCore = 0.1;
  // A group prints its numbers where this share of its sheets print a
  // reading, each its own; a code longer than codeChars is no number.
  double spotPages = 0.5;
  // … of one family of shapes (A-101, A-201; C-0.1; 1, 2) for this share of
  // them.
  double spotFamily = 0.8;
  size_t codeChars = 12;

  // A sheet alone in its group: its title is at least aloneTitle x the
  // number's size.
  double aloneTitle = 0.55;
  // The title nearest the number is sought from at most titleSeeds lines
  // (a firm's name or a stamp's nearer).
  size_t titleSeeds = 4;
  // The lines of a title in one cell: at least titleShare x the size of its
  // largest (a smaller line is a note under it), at most titleChars in all.
  double titleShare = 0.55;
  size_t titleChars = 160;
  // A title block's cells lie within this share of the sheet's longer side
  // of its number; a table elsewhere in the zone is no part of it.
  double cellReach = 0.3;
  // The title a set's every title block prints is of this many words at
  // least (one drawing over several sheets).
  size_t sharedTitleWords = 3;
  // A list's column heading: at least listHeaders other field name on its
  // baseline and listRows rows under it, each at most listStep x its size
  // below the last (a title block's field has a value of a line or three).
  size_t listHeaders = 1;
  size_t listRows = 4;
  double listStep = 3;
  // The ruled lines a page keeps for its title block, at most (the longest):
  // a title block is drawn with a few hundred.
  size_t keptLines = 8000;
};

}  // namespace engine
