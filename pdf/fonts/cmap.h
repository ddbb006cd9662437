// CMaps as PDF uses them: the code-to-CID map of a composite font's encoding
// and the code-to-Unicode map of a ToUnicode stream. Both share one syntax
// (codespace ranges, cid and bf mappings, usecmap), so one parser reads both.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pdf {

class CMap {
 public:
  // Looks a CMap up by the name given to usecmap; nullptr when unknown.
  using Resolver = std::function<std::shared_ptr<const CMap>(std::string_view name)>;

  // Reads CMap text. Damaged entries are skipped; never throws.
  static std::shared_ptr<CMap> parse(std::string_view text, const Resolver& resolve = {});
  // Identity-H / Identity-V: two-byte codes, CID = code.
  static std::shared_ptr<CMap> identity(bool vertical);

  // Copies another map's ranges and mappings under this one's (usecmap).
  void inherit(const CMap& parent);

  // Reads the code at bytes[pos...] by the codespace ranges; returns its
  // length in bytes (at least 1, at most what is left).
  size_t nextCode(std::string_view bytes, size_t pos, uint32_t& code) const;

  // Appends the Unicode text of a code from bfchar/bfrange; false when unmapped.
  bool appendUnicode(uint32_t code, std::string& out) const;
  // The CID of a code from cidchar/cidrange (or the identity map).
  std::optional<uint32_t> cid(uint32_t code) const;

  bool vertical() const { return wmode_ == 1; }
  bool hasCodespace() const { return !codespaces_.empty(); }
  bool hasCidMappings() const { return identity_ || !cidRanges_.empty(); }
  bool hasUnicodeMappings() const { return !bfSingles_.empty() || !bfRanges_.empty(); }
  const std::string& name() const { return name_; }

 private:
  struct Codespace {
    uint8_t size;
    uint8_t lo[4], hi[4];
  };
  struct CidRange {
    uint32_t lo, hi, cid;
  };
  struct BfRange {
    uint32_t lo, hi;
    std::u16string base;  // UTF-16 of lo; later codes increment the last unit
  };

  void addCodespace(std::string_view lo, std::string_view hi);
  void finish();

  std::vector<Codespace> codespaces_;
  std::vector<CidRange> cidRanges_;                      // sorted by lo once parsed
  std::unordered_map<uint32_t, std::string> bfSingles_;  // UTF-8
  std::vector<BfRange> bfRanges_;                        // sorted by lo once parsed
  bool identity_ = false;
  int wmode_ = 0;
  size_t minCodeSize_ = 1;
  std::string name_;
};

}  // namespace pdf
