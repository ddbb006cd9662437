/*
 * Builds the document's list of pages, either by walking the page tree from a root node or by
 * scanning object numbers for /Type /Page dictionaries and climbing their /Parent links. Both
 * paths gather the inheritable /MediaBox, /CropBox, /Rotate and /Resources, letting the nearest
 * node that has each entry win, and pass them to makePage, which normalises the boxes, clips the
 * crop box to the media box and resolves rotation and resources. The walk is bounded by depth,
 * node count and page count, and follows each referenced node and Kids array once.
 */
#include "pdf/document/page_tree.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "pdf/document/rotation.h"

namespace pdf {

namespace {

// Attributes a page takes from its ancestors when it lacks them.
struct Inherited {
  Object mediaBox, cropBox, rotate, resources;

  // Applied from the root down to the page, so a later call overrides with the nearer node's
  // value; values stay unresolved until makePage.
  void takeFrom(const Dict& node) {
    if (node.has("MediaBox")) mediaBox = node.get("MediaBox");
    if (node.has("CropBox")) cropBox = node.get("CropBox");
    if (node.has("Rotate")) rotate = node.get("Rotate");
    if (node.has("Resources")) resources = node.get("Resources");
  }
};

// Media box when none can be read: 612 by 792.
constexpr Rect kLetter{0, 0, 612, 792};

PageInfo makePage(const Document& doc, Ref ref, const Object& dict, const Inherited& inherited) {
  PageInfo page;
  page.ref = ref;
  page.dict = dict;
  Rect media;
  if (!readRect(doc, inherited.mediaBox, media)) media = kLetter;
  Rect crop;
  Rect box = media;
  // A crop box without overlap leaves the media box visible: media 0 0 200 100 with crop 300 0 400
  // 50 clips to x0 300, x1 200, a negative width.
  if (readRect(doc, inherited.cropBox, crop)) {
    Rect clipped{std::max(crop.x0, media.x0), std::max(crop.y0, media.y0), std::min(crop.x1, media.x1),
                 std::min(crop.y1, media.y1)};
    if (clipped.width() > 0 && clipped.height() > 0) box = clipped;
  }
  page.mediaBox = media;
  page.box = box;
  page.rotate = normaliseRotate(doc.resolve(inherited.rotate));
  Object resources = doc.resolve(inherited.resources);
  if (resources.isDict()) page.resources = resources;
  return page;
}

enum class NodeKind { Intermediate, Page, Skip };

NodeKind kindOf(const Dict& dict) {
  const Object& type = dict.get("Type");
  const bool hasKids = dict.get("Kids").isArray() || dict.get("Kids").isRef();
  if (type.isName("Pages")) return NodeKind::Intermediate;
  if (type.isName("Page")) return NodeKind::Page;
  if (hasKids) return NodeKind::Intermediate;
  // An explicit /Type wins over /Kids; with neither, the node counts as a page, and a node of any
  // other type without Kids is skipped.
  return type.isNull() ? NodeKind::Page : NodeKind::Skip;
}

class TreeWalker {
 public:
  explicit TreeWalker(const Document& doc) : doc_(doc) {}

  void walk(const Object& node, Inherited inherited, int depth) {
    // visited_ counts every call, shared or not, so a wide tree of direct nodes is also cut off.
    if (depth > Limits::kMaxPageTreeDepth || ++visited_ > Limits::kMaxPageTreeNodes) return;
    Ref ref;
    if (node.isRef()) {
      ref = node.asRef();
      // Each object once: this breaks loops and keeps a tree whose nodes are
      // shared many times over from multiplying.
      if (!seen_.insert(ref.num).second) return;
    }
    Object value = doc_.resolve(node);
    if (!value.isDict()) return;
    const Dict& dict = value.asDict();
    // Taken before the kind is checked, so a page's own entries override its ancestors'.
    inherited.takeFrom(dict);
    switch (kindOf(dict)) {
      case NodeKind::Skip: return;
      case NodeKind::Page:
        if (pages_.size() == Limits::kMaxPages) throw Error(ErrorKind::TooManyPages);
        // ref stays default for a page reached as a direct dictionary.
        pages_.push_back(makePage(doc_, ref, value, inherited));
        return;
      case NodeKind::Intermediate: {
        // A Kids array shared by reference is walked once too: the direct
        // nodes inside it would otherwise be walked again on every path
        // that reaches it, which multiplies with each level.
        const Object& kidsEntry = dict.get("Kids");
        if (kidsEntry.isRef() && !seen_.insert(kidsEntry.asRef().num).second) return;
        Object kids = doc_.resolve(kidsEntry);
        for (const Object& kid : kids.asArray()) walk(kid, inherited, depth + 1);
        return;
      }
    }
  }

  std::vector<PageInfo> take() {
    // Indexes are assigned only now, in walk order.
    for (size_t i = 0; i < pages_.size(); ++i) pages_[i].index = int(i);
    return std::move(pages_);
  }

 private:
  const Document& doc_;
  std::set<uint32_t> seen_;  // nodes and Kids arrays reached by reference
  size_t visited_ = 0;
  std::vector<PageInfo> pages_;
};

}  // namespace

int normaliseRotate(const Object& rotate) {
  if (!rotate.isNumber()) return 0;
  double v = rotate.asNumber();
  // Fractions, infinities and values past 1e9 give 0 before the int64 cast; 90.5 gives 0, while
  // 450 goes on to normaliseRotation.
  if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 1e9) return 0;
  return normaliseRotation(int64_t(v));
}

bool readRect(const Document& doc, const Object& array, Rect& out) {
  Object a = doc.resolve(array);
  const Array& items = a.asArray();
  if (items.size() != 4) return false;
  double v[4];
  for (int i = 0; i < 4; ++i) {
    Object item = doc.resolve(items[i]);
    if (!item.isNumber()) return false;
    v[i] = item.asNumber();
    if (!std::isfinite(v[i])) return false;
  }
  // Corners may come in any order: [200 100 0 0] gives 0 0 200 100; an empty rectangle is refused,
  // though out is still written.
  out = Rect{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
  return out.width() > 0 && out.height() > 0;
}

std::vector<PageInfo> readPageTree(const Document& doc, const Object& root) {
  TreeWalker walker(doc);
  walker.walk(root, Inherited{}, 0);
  return walker.take();
}

std::vector<PageInfo> scanPageObjects(const Document& doc, uint32_t objectCount) {
  std::vector<PageInfo> pages;
  // Only generation 0 of each number from 1 to objectCount - 1 is tried.
  for (uint32_t num = 1; num < objectCount; ++num) {
    Ref ref{num, 0};
    Object value = doc.object(ref);
    if (!value.isDict() || !value.asDict().get("Type").isName("Page")) continue;
    if (pages.size() == Limits::kMaxPages) throw Error(ErrorKind::TooManyPages);
    // Ancestors first, so that nearer ones override.
    std::vector<Object> chain{value};
    std::set<uint32_t> seen{num};
    Object parent = value.asDict().get("Parent");
    // Stops at a parent that is not a reference, at the depth bound, or on a loop back to a node
    // already in the chain.
    while (parent.isRef() && chain.size() <= size_t(Limits::kMaxPageTreeDepth) &&
           seen.insert(parent.asRef().num).second) {
      Object node = doc.resolve(parent);
      if (!node.isDict()) break;
      chain.push_back(node);
      parent = node.asDict().get("Parent");
    }
    Inherited inherited;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) inherited.takeFrom(it->asDict());
    PageInfo page = makePage(doc, ref, value, inherited);
    // Scanned pages are numbered in object-number order, not tree order.
    page.index = int(pages.size());
    pages.push_back(std::move(page));
  }
  return pages;
}

}  // namespace pdf
