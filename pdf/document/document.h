// An open PDF document: cross-reference, objects, decryption and the page tree.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdf/object/error.h"
#include "pdf/object/object.h"

namespace pdf {

struct Rect {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double width() const { return x1 - x0; }
  double height() const { return y1 - y0; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// One leaf of the page tree with its inherited attributes resolved.
struct PageInfo {
  int index = 0;     // 0-based
  Ref ref;           // the page object
  Object dict;       // the page dictionary
  Rect mediaBox;     // normalised (x0 <= x1, y0 <= y1)
  Rect box;          // the visible box: crop box clipped to the media box, normalised
  int rotate = 0;    // 0, 90, 180 or 270
  Object resources;  // the (inherited) resource dictionary, resolved; null when none
};

// A file's bytes, shared read-only: the reader and the writer of one file
// hold a single copy of it however large it is.
using SharedBytes = std::shared_ptr<const std::string>;

class Document {
 public:
  // Opens a document from its bytes, which it keeps, unchanged, for its life
  // (null reads as an empty file). Throws pdf::Error (NotPdf, Damaged,
  // Password, TooLarge, TooManyPages).
  static std::unique_ptr<Document> open(SharedBytes bytes);
  static std::unique_ptr<Document> open(std::string bytes) {
    return open(std::make_shared<const std::string>(std::move(bytes)));
  }
  static std::unique_ptr<Document> open(const uint8_t* data, size_t size) {
    return open(std::string(reinterpret_cast<const char*>(data), size));
  }
  virtual ~Document() = default;

  virtual int pageCount() const = 0;
  // Throws std::out_of_range for a bad index.
  virtual const PageInfo& page(int index) const = 0;
  virtual bool encrypted() const = 0;
  // True when the cross-reference had to be rebuilt by scanning the file.
  virtual bool repaired() const = 0;

  virtual const Dict& trailer() const = 0;
  virtual const Dict& catalog() const = 0;
  virtual Dict info() const = 0;

  // The object with this number, strings decrypted; null when absent or
  // unreadable.
  virtual Object object(Ref ref) const = 0;
  // Follows references (bounded) until a direct object.
  virtual Object resolve(const Object& obj) const = 0;
  // Looks up key in dict and resolves it.
  Object get(const Dict& dict, std::string_view key) const { return resolve(dict.get(key)); }

  // A stream's bytes with decryption and all filters applied, except image
  // codecs (DCT, JPX, JBIG2, CCITT), which are left encoded. Damaged data
  // yields what could be decoded. Throws pdf::Error(TooLarge) past the limits.
  virtual std::string decodeStream(const Stream& stream) const = 0;
  // The same within a budget of decoded bytes (at most the per-stream
  // limit): throws pdf::Error(TooLarge) rather than decode more. Nothing is
  // charged to the document; the caller owns what it holds.
  virtual std::string decodeStream(const Stream& stream, size_t budget) const {
    std::string data = decodeStream(stream);
    if (data.size() > budget) throw Error(ErrorKind::TooLarge);
    return data;
  }

  // The bytes the document was opened from.
  virtual std::string_view bytes() const = 0;
  // The same, shared; null when the document does not keep them so.
  virtual SharedBytes sharedBytes() const { return nullptr; }
  // A stream's undecoded data (its `raw`) where it stands in bytes(), when
  // it was read from there as it is; nullopt otherwise. Lets a writer copy
  // a stream from the file's bytes rather than keep a copy of its own.
  virtual std::optional<std::string_view> rawInFile(const Stream&) const { return std::nullopt; }
};

}  // namespace pdf
