/*
 * Collects numbered PDF objects and serializes them into a complete file. reserve() hands out
 * object numbers from 1 by appending an empty slot, and set(), add() or setStream() fill that
 * slot. A stream given through setStream() keeps its bytes in views_ rather than in the Stream
 * itself. Both save() variants need every slot filled and throw logic_error otherwise. The first
 * writes a plain cross-reference table; the second can also encrypt strings and streams, pack
 * non-stream objects into object streams with a cross-reference stream, and add a trailer /ID.
 */
#include "pdf/write/file_writer.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "pdf/crypto/md5.h"
#include "pdf/crypto/security_handler.h"
#include "pdf/filters/filters.h"
#include "pdf/write/serialize.h"

namespace pdf {

// The slot index is num - 1, so the first reservation gets object 1, and the generation is always
// 0.
Ref FileWriter::reserve() {
  objects_.emplace_back();
  return Ref{uint32_t(objects_.size()), 0};
}

void FileWriter::set(Ref ref, Object value) {
  // Only numbers this writer handed out, with generation 0, are accepted.
  if (ref.num == 0 || ref.num > objects_.size() || ref.gen != 0)
    throw std::invalid_argument("object " + std::to_string(ref.num) + " was not reserved by this writer");
  objects_[ref.num - 1] = std::move(value);
  // Dropping any external view makes the new value's own data the data that gets written.
  views_.erase(ref.num);
}

void FileWriter::setStream(Ref ref, Dict dict, SharedBytes owner, std::string_view data) {
  // Length is set here from the view and recomputed again at save time.
  dict.set("Length", Object(int64_t(data.size())));
  set(ref, Object(std::make_shared<const Stream>(Stream{std::move(dict), {}, Ref{}})));
  // This must come after set(), which erases any view for this number. Because emplace never
  // replaces an existing entry, the old view has to be gone first.
  views_.emplace(ref.num, std::make_pair(std::move(owner), data));
}

std::string_view FileWriter::streamData(uint32_t num, const Stream& stream) const {
  auto it = views_.find(num);
  // A view registered by setStream() takes precedence over the stream's own raw bytes.
  return it == views_.end() ? std::string_view(stream.raw) : it->second.second;
}

Ref FileWriter::add(Object value) {
  Ref r = reserve();
  set(r, std::move(value));
  return r;
}

Object FileWriter::stream(Dict dict, std::string data, Compression compression) {
  if (compression == Compression::Flate) {
    // Compresses at deflate level 9, so /Length below records the compressed size.
    data = deflate(data, 9);
    dict.set("Filter", Object::name("FlateDecode"));
  }
  dict.set("Length", Object(int64_t(data.size())));
  return Object(std::make_shared<const Stream>(Stream{std::move(dict), std::move(data), Ref{}}));
}

std::string FileWriter::save(Ref root, std::optional<Ref> info) const {
  // The binary comment marks the file as 8-bit to transfer programs.
  std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  // offsets[i] is the byte position of object i + 1, taken before its number is written, which is
  // what the xref table needs.
  std::vector<size_t> offsets(objects_.size());
  for (size_t i = 0; i < objects_.size(); ++i) {
    const auto& obj = objects_[i];
    if (!obj) throw std::logic_error("object " + std::to_string(i + 1) + " was reserved but never written");
    offsets[i] = out.size();
    out += std::to_string(i + 1);
    out += " 0 obj\n";
    if (const Stream* s = obj->asStream()) {
      const std::string_view data = streamData(uint32_t(i + 1), *s);
      Dict dict = s->dict;
      // Length is rewritten from the bytes actually written, so a stale value in the stored
      // dictionary cannot disagree with the data.
      dict.set("Length", Object(int64_t(data.size())));
      appendObject(out, Object(std::move(dict)));
      out += "\nstream\n";
      out += data;
      out += "\nendstream";
    } else {
      appendObject(out, *obj);
    }
    out += "\nendobj\n";
  }
  size_t xref = out.size();
  // The table covers objects 0 through count. Object 0 is the head of the free list, with
  // generation 65535.
  out += "xref\n0 " + std::to_string(objects_.size() + 1) + "\n";
  // Every entry is exactly 20 bytes, ending in space + newline.
  out += "0000000000 65535 f \n";
  char entry[32];
  for (size_t off : offsets) {
    // Each entry is a ten-digit zero-padded offset, a space, a five-digit generation, a space, n,
    // a space and a newline: 20 bytes in all.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", off);
    out += entry;
  }
  // Size counts object 0 too, so it is one more than the number of objects.
  Dict trailer{{"Size", Object(int64_t(objects_.size() + 1))}, {"Root", Object(root)}};
  if (info) trailer.set("Info", Object(*info));
  out += "trailer\n";
  appendObject(out, Object(std::move(trailer)));
  out += "\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

namespace {

// Objects packed into one object stream: enough for good compression, few
// enough that a reader decoding one member does little extra work.
constexpr size_t kObjectsPerStream = 100;

// Every string in obj encrypted under `ref`.
Object encryptStrings(const Object& obj, Ref ref, const SecurityHandler& security) {
  // Recurses through arrays and dictionaries, encrypting each string with the key for `ref` and
  // returning every other type unchanged. Dictionary keys keep their order.
  switch (obj.type()) {
    case Type::String: {
      String s{security.encryptString(ref, obj.asString()), false};
      return Object(std::move(s));
    }
    case Type::Array: {
      Array out;
      out.reserve(obj.asArray().size());
      for (const Object& item : obj.asArray()) out.push_back(encryptStrings(item, ref, security));
      return Object(std::move(out));
    }
    case Type::Dict: {
      std::vector<Dict::Entry> out;
      out.reserve(obj.asDict().size());
      for (const auto& [key, value] : obj.asDict()) out.emplace_back(key, encryptStrings(value, ref, security));
      return Object(Dict::fromEntries(std::move(out)));
    }
    default: return obj;
  }
}

// Writes `num 0 obj`, the dictionary and, for a stream, the data between stream and endstream. The
// caller is responsible for setting /Length.
void appendIndirect(std::string& out, uint32_t num, const Dict& dict, std::string_view data, bool stream) {
  out += std::to_string(num);
  out += " 0 obj\n";
  appendObject(out, Object(dict));
  if (stream) {
    out += "\nstream\n";
    out += data;
    out += "\nendstream";
  }
  out += "\nendobj\n";
}

// Writes the most significant byte first: 0x1A2B in 4 bytes gives 00 00 1A 2B.
void appendBigEndian(std::string& out, uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out += char((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string FileWriter::save(Ref root, std::optional<Ref> info, const SaveOptions& options) const {
  // Encryption needs both the /Encrypt reference and a handler; one without the other is refused.
  if (bool(options.encrypt) != (options.security != nullptr))
    throw std::invalid_argument("encryption needs both the Encrypt dictionary and its handler");
  const SecurityHandler* security = options.security;
  // This is 0 when not encrypting. Since object numbers start at 1, no object is then treated as
  // the Encrypt dictionary.
  const uint32_t encryptNum = options.encrypt ? options.encrypt->num : 0;

  std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  size_t streamBytes = 0;
  for (size_t i = 0; i < objects_.size(); ++i) {
    const Stream* s = objects_[i] ? objects_[i]->asStream() : nullptr;
    if (s) streamBytes += streamData(uint32_t(i + 1), *s).size();
  }
  // Pre-sizes the output to the stream data plus an eighth, plus a fixed margin for everything
  // else.
  out.reserve(streamBytes + streamBytes / 8 + 4096);
  struct Entry {
    int type = 0;  // 0 free, 1 at an offset, 2 in an object stream
    // For type 1, a is the byte offset. For type 2, a is the object stream's number and b is the
    // member's index inside it.
    uint64_t a = 0, b = 0;
  };
  const size_t count = objects_.size();
  std::vector<Entry> entries(count + 1);
  std::vector<uint32_t> packed;  // numbers of objects for object streams

  for (size_t i = 0; i < count; ++i) {
    const auto& obj = objects_[i];
    if (!obj) throw std::logic_error("object " + std::to_string(i + 1) + " was reserved but never written");
    const uint32_t num = uint32_t(i + 1);
    const Ref ref{num, 0};
    // The /Encrypt dictionary itself is never encrypted.
    const bool encrypt = security && num != encryptNum;
    // Streams are always written directly, because an object stream cannot hold a stream.
    if (const Stream* s = obj->asStream()) {
      Dict dict = s->dict;
      std::string_view data = streamData(num, *s);
      std::string encrypted;
      // A /Metadata stream stays plain when the handler reports that metadata is not encrypted.
      const bool plainMetadata = security && dict.get("Type").isName("Metadata") && !security->encryptMetadata();
      if (encrypt && !plainMetadata) {
        dict = encryptStrings(Object(std::move(dict)), ref, *security).asDict();
        encrypted = security->encryptStream(ref, data);
        data = encrypted;
      }
      dict.set("Length", Object(int64_t(data.size())));
      entries[num] = {1, out.size(), 0};
      appendIndirect(out, num, dict, data, true);
    } else if (options.objectStreams && num != encryptNum) {
      packed.push_back(num);
    } else {
      entries[num] = {1, out.size(), 0};
      out += std::to_string(num) + " 0 obj\n";
      appendObject(out, encrypt ? encryptStrings(*obj, ref, *security) : *obj);
      out += "\nendobj\n";
    }
  }

  // Object streams take the numbers after the objects; their members' strings
  // are covered by the stream's own encryption.
  uint32_t next = uint32_t(count + 1);
  // Adds room for one entry per object stream plus one for the cross-reference stream. For
  // example, 250 packed objects need 3 streams, so 4 extra entries.
  entries.resize(count + 1 + (packed.size() + kObjectsPerStream - 1) / kObjectsPerStream + 1);
  for (size_t start = 0; start < packed.size(); start += kObjectsPerStream) {
    const size_t end = std::min(packed.size(), start + kObjectsPerStream);
    std::string header, body;
    for (size_t k = start; k < end; ++k) {
      // Header pairs give each member's number and its offset within body, measured from the start
      // of body.
      header += std::to_string(packed[k]) + ' ' + std::to_string(body.size()) + ' ';
      appendObject(body, *objects_[packed[k] - 1]);
      body += '\n';
      entries[packed[k]] = {2, next, k - start};
    }
    // The trailing space after the last pair becomes a newline. /First is then the header length,
    // which is where body begins.
    header.back() = '\n';
    const Ref ref{next, 0};
    std::string data = deflate(header + body, 9);
    // The object stream is encrypted as one whole stream, so its members' strings are not
    // encrypted separately.
    if (security) data = security->encryptStream(ref, data);
    Dict dict{{"Type", Object::name("ObjStm")},
              {"N", Object(int64_t(end - start))},
              {"First", Object(int64_t(header.size()))},
              {"Filter", Object::name("FlateDecode")},
              {"Length", Object(int64_t(data.size()))}};
    entries[next] = {1, out.size(), 0};
    appendIndirect(out, next, dict, data, true);
    ++next;
  }

  // With object streams, next is the cross-reference stream's number, so next + 1 counts it.
  // Otherwise only objects 0 through count exist.
  Dict trailer{{"Size", Object(int64_t(options.objectStreams ? next + 1 : count + 1))}, {"Root", Object(root)}};
  if (info) trailer.set("Info", Object(*info));
  if (options.encrypt) trailer.set("Encrypt", Object(*options.encrypt));
  if (!options.noId) {
    // Derived from everything written so far: the same objects, the same /ID.
    std::string digest = crypto::md5(crypto::md5(out) + serialize(Object(trailer)));
    // A given firstId fills the first element; without one, both elements are the same digest.
    String first{options.firstId ? *options.firstId : digest, true};
    trailer.set("ID", Object(Array{Object(first), Object(String{digest, true})}));
  }

  // Without object streams every entry is type 1, so a classic table of offsets is enough.
  if (!options.objectStreams) {
    size_t xref = out.size();
    out += "xref\n0 " + std::to_string(count + 1) + "\n";
    out += "0000000000 65535 f \n";
    char line[32];
    for (size_t n = 1; n <= count; ++n) {
      std::snprintf(line, sizeof line, "%010llu 00000 n \n", (unsigned long long)entries[n].a);
      out += line;
    }
    out += "trailer\n";
    appendObject(out, Object(std::move(trailer)));
    out += "\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
  }

  // The cross-reference stream is the last object; it is never encrypted.
  const uint32_t xrefNum = next;
  const uint64_t xrefOffset = out.size();
  entries.resize(xrefNum + 1);
  entries[xrefNum] = {1, xrefOffset, 0};
  // The xref stream is written last, so its offset bounds every type 1 offset. Four bytes suffice
  // unless that offset exceeds 0xFFFFFFFF.
  const int offsetBytes = xrefOffset > 0xFFFFFFFFull ? 8 : 4;
  std::string rows;
  // Each row is the type, then the offset or stream number, then the generation or index. An
  // object at offset 0x1A2B gives 01 00 00 1A 2B 00 00 with 4-byte offsets. Row 0 is the free
  // head, with 0xFFFF.
  for (uint32_t n = 0; n <= xrefNum; ++n) {
    const Entry& e = entries[n];
    rows += char(e.type);
    appendBigEndian(rows, n == 0 ? 0 : e.a, offsetBytes);
    appendBigEndian(rows, n == 0 ? 0xFFFF : e.b, 2);
  }
  std::string data = deflate(rows, 9);
  // The trailer dictionary becomes the xref stream's own dictionary, so /Root, /Info, /Encrypt and
  // /ID are carried in it.
  trailer.set("Type", Object::name("XRef"));
  trailer.set("W", Object(Array{Object(1), Object(offsetBytes), Object(2)}));
  trailer.set("Filter", Object::name("FlateDecode"));
  trailer.set("Length", Object(int64_t(data.size())));
  appendIndirect(out, xrefNum, trailer, data, true);
  out += "startxref\n" + std::to_string(xrefOffset) + "\n%%EOF\n";
  return out;
}

}  // namespace pdf
