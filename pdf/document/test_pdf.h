// Small PDF files built in tests: objects appended in order, with a classic
// cross-reference table or a cross-reference stream written from the offsets.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pdf::test {

class PdfBuilder {
 public:
  explicit PdfBuilder(std::string header = "%PDF-1.7\n") : out_(std::move(header)) {}

  // "num 0 obj\n<body>\nendobj\n"; returns the object's offset.
  size_t object(uint32_t num, const std::string& body) {
    size_t at = out_.size();
    offsets_[num] = at;
    out_ += std::to_string(num) + " 0 obj\n" + body + "\nendobj\n";
    return at;
  }
  // A stream object whose /Length is given as written (dictExtra may hold
  // other keys).
  size_t stream(uint32_t num, const std::string& data, const std::string& dictExtra = "",
                const std::string& length = "") {
    std::string len = length.empty() ? std::to_string(data.size()) : length;
    return object(num, "<< /Length " + len + " " + dictExtra + " >>\nstream\n" + data + "\nendstream");
  }
  void raw(const std::string& bytes) { out_ += bytes; }
  size_t size() const { return out_.size(); }
  size_t offsetOf(uint32_t num) const { return offsets_.at(num); }
  void setOffset(uint32_t num, size_t offset) { offsets_[num] = offset; }

  // Appends "xref" with one subsection 0..max, the trailer and startxref;
  // returns the table's offset.
  size_t classicXref(const std::string& trailerBody, const std::string& eol = " \n") {
    size_t at = out_.size();
    uint32_t max = offsets_.empty() ? 0 : offsets_.rbegin()->first;
    out_ += "xref\n0 " + std::to_string(max + 1) + "\n0000000000 65535 f" + eol;
    for (uint32_t n = 1; n <= max; ++n) {
      auto it = offsets_.find(n);
      out_ += it == offsets_.end() ? "0000000000 00000 f" + eol : pad(it->second, 10) + " 00000 n" + eol;
    }
    out_ += "trailer\n<< " + trailerBody + " >>\n";
    finish(at);
    return at;
  }
  void finish(size_t startxref) { out_ += "startxref\n" + std::to_string(startxref) + "\n%%EOF\n"; }

  const std::string& str() const { return out_; }

  static std::string pad(size_t v, size_t width) {
    std::string s = std::to_string(v);
    return std::string(s.size() < width ? width - s.size() : 0, '0') + s;
  }

 private:
  std::string out_;
  std::map<uint32_t, size_t> offsets_;
};

// One row of a cross-reference stream, big-endian fields of the given widths.
inline std::string xrefRow(const std::vector<int>& widths, const std::vector<uint64_t>& fields) {
  std::string row;
  for (size_t i = 0; i < widths.size(); ++i)
    for (int b = widths[i] - 1; b >= 0; --b) row.push_back(char((fields[i] >> (8 * b)) & 0xFF));
  return row;
}

// The usual three pages-tree objects: 1 catalog, 2 pages, 3 page.
inline void addSimplePages(PdfBuilder& b, const std::string& pageExtra = "") {
  b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] " + pageExtra + " >>");
}

}  // namespace pdf::test
