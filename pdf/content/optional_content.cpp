/*
 * Decides whether optionally marked content is shown under the document's default configuration.
 * The constructor reads BaseState and the ON and OFF reference lists once. groupOn judges one
 * group from them, expression evaluates visibility expressions recursively, and visible dispatches
 * a group or membership dictionary to one of the two.
 */
#include "pdf/content/optional_content.h"

namespace pdf {

namespace {

// Bounds recursion on nested or self-referencing expressions; any part deeper than this counts as
// visible.
constexpr int kMaxExpressionDepth = 32;

void collectRefs(const Document& doc, const Object& list, std::set<Ref>& out) {
  Object items = doc.resolve(list);
  for (const Object& item : items.asArray())
    if (item.isRef()) out.insert(item.asRef());
}

}  // namespace

OptionalContent::OptionalContent(const Document& doc) : doc_(doc) {
  Object props = doc.get(doc.catalog(), "OCProperties");
  Object config = doc.get(props.asDict(), "D");
  const Dict& d = config.asDict();
  // Any BaseState but OFF, including a missing one, leaves groups on by default.
  baseOn_ = !doc.get(d, "BaseState").isName("OFF");
  collectRefs(doc, d.get("ON"), on_);
  collectRefs(doc, d.get("OFF"), off_);
}

bool OptionalContent::groupOn(const Object& group) const {
  if (!group.isRef()) return baseOn_;
  const Ref r = group.asRef();
  // With the base state on only the OFF list matters, and with it off only the ON list.
  return baseOn_ ? off_.count(r) == 0 : on_.count(r) != 0;
}

bool OptionalContent::expression(const Object& ve, int depth) const {
  if (depth > kMaxExpressionDepth) return true;
  Object e = doc_.resolve(ve);
  if (!e.isArray()) return ve.isRef() ? groupOn(ve) : true;
  const Array& a = e.asArray();
  if (a.empty()) return true;
  const std::string op = doc_.resolve(a[0]).asName();
  if (op == "Not") return a.size() < 2 || !expression(a[1], depth + 1);
  const bool isAnd = op == "And";
  if (!isAnd && op != "Or") return true;
  for (size_t i = 1; i < a.size(); ++i)
    if (expression(a[i], depth + 1) != isAnd) return !isAnd;
  return isAnd;
}

bool OptionalContent::visible(const Object& oc) const {
  Object obj = doc_.resolve(oc);
  const Dict& d = obj.asDict();
  if (!obj.isDict()) return true;
  const std::string type = doc_.get(d, "Type").asName();
  if (type == "OCG") return groupOn(oc);
  if (type != "OCMD") return true;
  const Object& ve = d.get("VE");
  if (!ve.isNull()) return expression(ve, 0);
  const Object& groups = d.get("OCGs");
  Object resolved = doc_.resolve(groups);
  Array single;
  if (!resolved.isArray()) {
    if (groups.isNull()) return true;
    single.push_back(groups);
  }
  const Array& list = resolved.isArray() ? resolved.asArray() : single;
  if (list.empty()) return true;
  const std::string policy = doc_.get(d, "P").asName();
  size_t on = 0;
  for (const Object& g : list) on += groupOn(g) ? 1 : 0;
  if (policy == "AllOn") return on == list.size();
  if (policy == "AnyOff") return on < list.size();
  if (policy == "AllOff") return on == 0;
  return on > 0;  // AnyOn, the default
}

}  // namespace pdf
