// A new PDF file assembled from indirect objects: numbering, streams, the
// cross-reference table and the trailer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pdf/document/document.h"
#include "pdf/object/object.h"

namespace pdf {

class SecurityHandler;

// How FileWriter::save writes the file beyond its objects.
struct SaveOptions {
  // Objects other than streams packed into compressed object streams, and a
  // cross-reference stream instead of the table (PDF 1.5 on).
  bool objectStreams = false;
  // The trailer /ID: its first element (the file's permanent identifier)
  // when given, else derived from the content like the second, which always
  // is (the same objects give the same /ID). No /ID at all with noId.
  std::optional<std::string> firstId;
  bool noId = false;
  // Encryption: `encrypt` is the Encrypt dictionary's object (written plain,
  // outside object streams), `security` encrypts every other object's strings
  // and streams under its object number. Both or neither. Streams whose
  // dictionary says /Type /Metadata stay plain when the handler says so.
  std::optional<Ref> encrypt;
  const SecurityHandler* security = nullptr;
};

enum class Compression { None, Flate };

class FileWriter {
 public:
  // A fresh object number whose value is given later with set(); lets
  // objects refer to each other (a page to its parent and back).
  Ref reserve();
  // Gives a reserved number its value; throws std::invalid_argument for a
  // number this writer did not hand out.
  void set(Ref ref, Object value);
  Ref add(Object value);

  // A stream object holding `data`. With Flate the data is compressed (best
  // compression: files are written once and read many times) and
  // /Filter set; with None the data is stored as given and the dictionary's
  // own /Filter (if any) describes it. /Length is always set here.
  static Object stream(Dict dict, std::string data, Compression compression);
  Ref addStream(Dict dict, std::string data, Compression compression = Compression::Flate) {
    return add(stream(std::move(dict), std::move(data), compression));
  }
  // Gives a reserved number a stream whose data is written from `data`, a
  // view into *owner (the bytes of a file being copied), rather than from a
  // copy; the writer keeps `owner` alive. Stored as given, like stream()
  // with Compression::None. Throws as set() does.
  void setStream(Ref ref, Dict dict, SharedBytes owner, std::string_view data);

  // The whole file: header, objects in number order, cross-reference table
  // and trailer naming `root` and, when given, `info`. Throws
  // std::logic_error when a reserved object was never set.
  std::string save(Ref root, std::optional<Ref> info = std::nullopt) const;
  std::string save(Ref root, std::optional<Ref> info, const SaveOptions& options) const;
  size_t objectCount() const { return objects_.size(); }

 private:
  // A stream's data: its own, or the view setStream() gave it.
  std::string_view streamData(uint32_t num, const Stream& stream) const;

  std::vector<std::optional<Object>> objects_;  // object n at index n - 1
  std::unordered_map<uint32_t, std::pair<SharedBytes, std::string_view>> views_;
};

}  // namespace pdf
