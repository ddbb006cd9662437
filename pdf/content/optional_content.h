// Optional content (layers): which groups the document's default
// configuration turns off. Content in a hidden group is not displayed, so it
// yields neither text nor drawing operations.
#pragma once

#include <set>

#include "pdf/document/document.h"

namespace pdf {

class OptionalContent {
 public:
  explicit OptionalContent(const Document& doc);

  // Whether content marked with this group or membership dictionary (a
  // reference or a direct dictionary) is shown; true for anything else.
  bool visible(const Object& oc) const;

 private:
  bool groupOn(const Object& group) const;
  bool expression(const Object& ve, int depth) const;

  const Document& doc_;
  bool baseOn_ = true;
  std::set<Ref> on_, off_;
};

}  // namespace pdf
