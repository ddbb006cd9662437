/*
 * Collects the appearance streams a page's annotations draw, each with the matrix that places it
 * onto its /Rect. pageAppearances walks /Annots, picks each normal appearance and reads the
 * annotation's /Rect and the form's /BBox with arrayRect and its /Matrix with arrayMatrix.
 * appearanceMapping then turns these into one mapping.
 */
#include "pdf/content/annotations.h"

#include <algorithm>
#include <cmath>

#include "pdf/content/matrix.h"

namespace pdf {

namespace {

// Bits of the annotation /F flags: Hidden is bit 2 and NoView is bit 6, counting from 1.
constexpr int64_t kHidden = 1 << 1;
constexpr int64_t kNoView = 1 << 5;
// Annotations past this count are ignored rather than read.
constexpr size_t kMaxAnnotations = 100000;

}  // namespace

bool arrayRect(const Document& doc, const Object& obj, Rect& out) {
  Object array = doc.resolve(obj);
  const Array& a = array.asArray();
  if (a.size() < 4) return false;
  double v[4];
  for (int i = 0; i < 4; ++i) {
    Object n = doc.resolve(a[i]);
    if (!n.isNumber() || !std::isfinite(n.asNumber())) return false;
    v[i] = n.asNumber();
  }
  // Corners may come in any order, so the rectangle is normalised; [10 50 0 20] gives x0=0, y0=20,
  // x1=10, y1=50.
  out = {std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
  return true;
}

Matrix arrayMatrix(const Document& doc, const Object& obj) {
  Object array = doc.resolve(obj);
  const Array& a = array.asArray();
  // A short array, or one with a non-numeric or non-finite entry, falls back to the identity
  // instead of failing.
  if (a.size() < 6) return kIdentity;
  Matrix m;
  for (int i = 0; i < 6; ++i) {
    Object n = doc.resolve(a[i]);
    if (!n.isNumber() || !std::isfinite(n.asNumber())) return kIdentity;
    m[i] = n.asNumber();
  }
  return m;
}

Matrix appearanceMapping(const Rect& bbox, const Matrix& formMatrix, const Rect& rect) {
  double xs[4], ys[4];
  transformPoint(formMatrix, bbox.x0, bbox.y0, xs[0], ys[0]);
  transformPoint(formMatrix, bbox.x1, bbox.y0, xs[1], ys[1]);
  transformPoint(formMatrix, bbox.x0, bbox.y1, xs[2], ys[2]);
  transformPoint(formMatrix, bbox.x1, bbox.y1, xs[3], ys[3]);
  // The box of all four transformed corners, since a rotating or skewing matrix can move any
  // corner to any side.
  double x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
  double y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
  // A flat box cannot be stretched: keep its scale in that direction.
  double sx = x1 > x0 ? rect.width() / (x1 - x0) : 1;
  double sy = y1 > y0 ? rect.height() / (y1 - y0) : 1;
  // Example: a bbox of 0..100 by 0..50 under the identity, onto a rect of 200..300 by 400..425,
  // gives sx=1, sy=0.5, e=200, f=400.
  Matrix fit{sx, 0, 0, sy, rect.x0 - x0 * sx, rect.y0 - y0 * sy};
  return multiply(formMatrix, fit);
}

std::vector<Appearance> pageAppearances(const Document& doc, const PageInfo& page) {
  std::vector<Appearance> out;
  Object list = doc.get(page.dict.asDict(), "Annots");
  const Array& annots = list.asArray();
  for (size_t i = 0; i < annots.size() && i < kMaxAnnotations; ++i) {
    Object annot = doc.resolve(annots[i]);
    const Dict& a = annot.asDict();
    // Non-dictionary entries and Popup annotations draw nothing of their own here.
    if (!annot.isDict() || doc.get(a, "Subtype").isName("Popup")) continue;
    if (doc.get(a, "F").asInt() & (kHidden | kNoView)) continue;
    Object entry = doc.get(a, "AP").asDict().get("N");
    Object normal = doc.resolve(entry);
    if (normal.isDict()) {
      Object state = doc.get(a, "AS");
      // When /N holds several states, only a name in /AS selects one; without one, the annotation
      // is skipped.
      if (!state.isName()) continue;
      entry = normal.asDict().get(state.asName());
      normal = doc.resolve(entry);
    }
    if (!normal.isStream()) continue;
    Rect rect, bbox;
    if (!arrayRect(doc, a.get("Rect"), rect)) continue;
    const Dict& form = normal.asDict();
    if (!arrayRect(doc, form.get("BBox"), bbox)) continue;
    Matrix m = appearanceMapping(bbox, arrayMatrix(doc, form.get("Matrix")), rect);
    // The reference is kept only for an indirect appearance; a direct one gets Ref{}.
    out.push_back({normal, entry.isRef() ? entry.asRef() : Ref{}, m, a.get("OC")});
  }
  return out;
}

}  // namespace pdf
