// The pages of a document: walking the page tree with inherited attributes,
// and the visible box and rotation of each page.
#pragma once

#include <vector>

#include "pdf/document/document.h"

namespace pdf {

// The leaves of the tree under root (the catalog's /Pages), in order. Loops,
// repeated nodes, kids that are not dictionaries and over-deep trees are
// skipped. Throws Error(TooManyPages) past Limits::kMaxPages pages.
std::vector<PageInfo> readPageTree(const Document& doc, const Object& root);

// Fallback when the tree yields nothing: every object 1 .. objectCount - 1
// that is a /Type /Page dictionary, in object-number order, inheriting
// through its /Parent chain. Throws Error(TooManyPages) as above.
std::vector<PageInfo> scanPageObjects(const Document& doc, uint32_t objectCount);

// 0, 90, 180 or 270 for a multiple of 90 (negative ones included); 0 for
// anything else.
int normaliseRotate(const Object& rotate);

// A normalised rectangle from a [x0 y0 x1 y1] array (elements resolved);
// false when it is not one or has no area.
bool readRect(const Document& doc, const Object& array, Rect& out);

}  // namespace pdf
