#include "engine/takeoff/takeoff.h"

#include "pdf/content/font_cache.h"
#include "pdf/content/page_content.h"
#include "pdf/document/document.h"

namespace engine {

namespace {

class PdfSource : public PageSource {
 public:
  explicit PdfSource(std::unique_ptr<pdf::Document> doc) : doc_(std::move(doc)), fonts_(*doc_) {}

  int pageCount() const override { return doc_->pageCount(); }

  SourcePage page(int index) override {
    SourcePage page;
    const pdf::PageInfo& info = doc_->page(index);
    page.box = info.box;
    page.rotate = info.rotate;
    std::shared_ptr<pdf::PageContent> content;
    try {
      content = std::make_shared<pdf::PageContent>(*doc_, index, fonts_);
    } catch (const pdf::PageLimitError& e) {
      page.unread = e.reason();
      return page;
    } catch (const pdf::Error& e) {
      if (e.kind() != pdf::ErrorKind::TooLarge) throw;
      page.unread = pdf::reasonFor(pdf::PageLimit::Memory);
      return page;
    } catch (const std::bad_alloc&) {
      page.unread = pdf::reasonFor(pdf::PageLimit::Memory);
      return page;
    }
    page.runs = content->textRuns();
    // The content stays alive while the page may still ask for its operators.
    page.operators = [content] {
      std::vector<pdf::Op> ops = content->operators();
      content->releaseOperators();
      return ops;
    };
    return page;
  }

 private:
  std::unique_ptr<pdf::Document> doc_;
  // Fonts are shared by the pages of a set; loading them once per document
  // keeps a long set fast.
  pdf::FontCache fonts_;
};

}  // namespace

std::unique_ptr<PageSource> openPdf(std::string bytes) {
  return std::make_unique<PdfSource>(pdf::Document::open(std::move(bytes)));
}

void handleTakeoffMessage(const TakeoffRequest& request, const PostMessage& post) {
  runTakeoffJob(request, openPdf, post);
}

}  // namespace engine
