// Small plan sets for the overlay's tests, written object by object so that
// every box and rotation can be set as real files have them (crop boxes
// beyond the media box, boxes written upside down, negative rotations).
#pragma once

#include <string>
#include <vector>

#include "pdf/document/test_pdf.h"

namespace engine::testing {

struct PlanPage {
  std::string mediaBox = "0 0 2448 1584";
  std::string cropBox;  // none when empty
  int rotate = 0;
  std::string text = "SHEET";  // drawn near the box's lower left
};

// The file, padded with a comment after its header to `size` bytes when it
// is shorter.
inline std::string planPdf(const std::vector<PlanPage>& pages, size_t size = 0) {
  std::vector<std::string> objects;  // object n at index n - 1
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (size_t i = 0; i < pages.size(); ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (size_t i = 0; i < pages.size(); ++i) {
    const PlanPage& p = pages[i];
    std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [" + p.mediaBox + "]";
    if (!p.cropBox.empty()) page += " /CropBox [" + p.cropBox + "]";
    if (p.rotate) page += " /Rotate " + std::to_string(p.rotate);
    page += " /Resources << /Font << /F1 3 0 R >> >> /Contents " + std::to_string(5 + 2 * i) + " 0 R >>";
    objects.push_back(page);
    std::string content = "BT /F1 18 Tf 60 120 Td (" + p.text + ") Tj ET\n";
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
  }
  std::string header = "%PDF-1.7\n";
  if (size) {
    std::string unpadded = planPdf(pages);
    if (unpadded.size() + 2 < size) header += "%" + std::string(size - unpadded.size() - 2, ' ') + "\n";
  }
  pdf::test::PdfBuilder out(header);
  for (size_t i = 0; i < objects.size(); ++i) out.object(static_cast<uint32_t>(i + 1), objects[i]);
  out.classicXref("/Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R");
  return out.str();
}

}  // namespace engine::testing
