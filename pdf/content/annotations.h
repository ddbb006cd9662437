// The annotation appearances a page displays, each placed on the page.
#pragma once

#include <vector>

#include "pdf/content/page_content.h"

namespace pdf {

struct Appearance {
  Object stream;   // the normal appearance: a form XObject (a stream object)
  Ref ref;         // its object, {0,0} when direct
  Matrix mapping;  // appearance space to page space: its /Matrix, then the fit onto /Rect
  Object oc;       // the annotation's optional content, null when none
};

// The normal appearances (/AP /N, /AS choosing among several) of the page's
// annotations in /Annots order, without hidden, no-view and Popup annotations.
std::vector<Appearance> pageAppearances(const Document& doc, const PageInfo& page);

// The matrix that draws a form with this /BBox and /Matrix into rect: the
// form's matrix, then the map of the transformed box onto rect.
Matrix appearanceMapping(const Rect& bbox, const Matrix& formMatrix, const Rect& rect);

// A rectangle array [x0 y0 x1 y1], normalised; false when it is not one.
bool arrayRect(const Document& doc, const Object& obj, Rect& out);
// A matrix array [a b c d e f]; the identity when it is not one.
Matrix arrayMatrix(const Document& doc, const Object& obj);

}  // namespace pdf
