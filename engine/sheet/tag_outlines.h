// The outlines drawn around short texts: the symbol of a tag (a window
// type in a hexagon, a door number in a pill or a circle, a grid line's
// bubble), found among the paths of the read pass and told apart by shape.
//
// A shape is read from the outline's points alone, however the drawing
// program wrote them (a curve as its end points, an edge as a staircase of
// short steps): an ellipse keeps its distance from the centre, relative to
// its box, all round; the other shapes are told by their sharp corners and,
// for a box with rounded ends, by how much of its box it fills. A filled
// rectangle the size of the text (a mask behind it) is no outline.
// Built once per page while it is read; pure functions.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/model/records.h"

namespace engine {

struct DrawnPaths;  // engine/paths/vector_paths.h

struct TagOutlineRules {
  size_t textChars = 8;      // longer lines are no tags, nor lines with spaces
  double reach = 5;          // an outline is at most this many text heights wide and tall
  double slack = 0.08;       // a path within this share of a text height of its box is a mask
  size_t mostPoints = 600;   // a closed path of more points is a drawing, not a symbol
  int rays = 36;             // rays cast from the text's centre; every one meets the outline
  size_t mostStrokes = 400;  // strokes within reach of a text in a symbol drawn in pieces, at most
  // An ellipse: its points lie within this share of its box's half-sizes
  // from the ellipse the box holds.
  double ellipseSpread = 1.1;
  // Corners: the outline simplified to within this share of its smaller
  // side, a vertex where it turns by more than cornerTurn degrees.
  double simplify = 0.06;
  double cornerTurn = 35;
  // A box's corners lie within this share of its sides of the box's corners.
  double cornerAt = 0.2;
  // A box with rounded ends or corners fills at least this share of its
  // box and less than a box does (a hexagon or an ellipse fills less).
  double roundedFill = 0.82, boxFill = 0.98;
  double cell = 40;  // points: the grid that finds the paths around a text
};

// The outline drawn around each short line of the page, by line: the
// smallest closed path that holds it, else, where the strokes nearest its
// text close it every way round within reach (a symbol drawn in pieces),
// their ring; lines without one have none.
std::vector<TagOutline> tagOutlines(const PageText& page, const DrawnPaths& paths, const TagOutlineRules& rules = {});

// The shape of a closed outline's points (x, y, x, y …), with its sharp corners.
TagOutline shapeOf(const std::vector<double>& pts, const TagOutlineRules& rules = {});

}  // namespace engine
