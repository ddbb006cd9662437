/*
 * Runs the interpreter over a page either once into a caller's sink or, through PageContent, once
 * for text runs at construction and again on demand for operators. It also turns an exception in
 * flight into a reason for a note.
 */
#include "pdf/content/page_content.h"

#include <new>

#include "pdf/content/font_cache.h"
#include "pdf/content/interpreter.h"

namespace pdf {

const char* unreadPageReason() {
  try {
    // Rethrows the exception being handled so the catch clauses can classify it; an Error of any
    // other kind propagates unchanged.
    throw;
  } catch (const PageLimitError& e) { return e.reason(); } catch (const Error& e) {
    if (e.kind() != ErrorKind::TooLarge) throw;
  } catch (const std::bad_alloc&) {}
  return reasonFor(PageLimit::Memory);
}

std::string unreadPageNote(int pageIndex, const char* reason) {
  return "Page " + std::to_string(pageIndex + 1) + " was not read: " + reason + ".";
}

void readPageContent(const Document& doc, int pageIndex, FontCache& fonts, ContentSink& sink,
                     const ContentLimits& limits) {
  Interpreter(doc, fonts, sink, limits).runPage(doc.page(pageIndex));
}

PageContent::PageContent(const Document& doc, int pageIndex)
    : doc_(doc), info_(&doc.page(pageIndex)), ownFonts_(std::make_unique<FontCache>(doc)), fonts_(ownFonts_.get()) {
  Interpreter(doc_, *fonts_, &runs_, nullptr).runPage(*info_);
}

PageContent::PageContent(const Document& doc, int pageIndex, FontCache& fonts, const ContentLimits& limits)
    : doc_(doc), info_(&doc.page(pageIndex)), fonts_(&fonts), limits_(limits) {
  Interpreter(doc_, *fonts_, &runs_, nullptr, limits_).runPage(*info_);
}

PageContent::PageContent(PageContent&&) noexcept = default;
PageContent::~PageContent() = default;

const std::vector<Op>& PageContent::operators() {
  if (!opsFetched_) {
    std::vector<Op> ops;
    Interpreter(doc_, *fonts_, nullptr, &ops, limits_).runPage(*info_);
    // Assigned only after the pass completes, so a throw leaves ops_ empty and opsFetched_ false
    // for a retry.
    ops_ = std::move(ops);
    opsFetched_ = true;
  }
  return ops_;
}

void PageContent::releaseOperators() {
  // Swapping with an empty temporary frees the storage, which clear() would keep.
  std::vector<Op>().swap(ops_);
  opsFetched_ = false;
}

}  // namespace pdf
