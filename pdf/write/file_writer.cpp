#include "pdf/write/file_writer.h"

#include <cstdio>
#include <stdexcept>

#include "pdf/filters/filters.h"
#include "pdf/write/serialize.h"

namespace pdf {

Ref FileWriter::reserve() {
  objects_.emplace_back();
  return Ref{uint32_t(objects_.size()), 0};
}

void FileWriter::set(Ref ref, Object value) {
  if (ref.num == 0 || ref.num > objects_.size() || ref.gen != 0)
    throw std::invalid_argument("object " + std::to_string(ref.num) + " was not reserved by this writer");
  objects_[ref.num - 1] = std::move(value);
}

Ref FileWriter::add(Object value) {
  Ref r = reserve();
  set(r, std::move(value));
  return r;
}

Object FileWriter::stream(Dict dict, std::string data, Compression compression) {
  if (compression == Compression::Flate) {
    data = deflate(data, 9);
    dict.set("Filter", Object::name("FlateDecode"));
  }
  dict.set("Length", Object(int64_t(data.size())));
  return Object(std::make_shared<const Stream>(Stream{std::move(dict), std::move(data), Ref{}}));
}

std::string FileWriter::save(Ref root, std::optional<Ref> info) const {
  // The binary comment marks the file as 8-bit to transfer programs.
  std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets(objects_.size());
  for (size_t i = 0; i < objects_.size(); ++i) {
    const auto& obj = objects_[i];
    if (!obj) throw std::logic_error("object " + std::to_string(i + 1) + " was reserved but never written");
    offsets[i] = out.size();
    out += std::to_string(i + 1);
    out += " 0 obj\n";
    if (const Stream* s = obj->asStream()) {
      Dict dict = s->dict;
      dict.set("Length", Object(int64_t(s->raw.size())));
      appendObject(out, Object(std::move(dict)));
      out += "\nstream\n";
      out += s->raw;
      out += "\nendstream";
    } else {
      appendObject(out, *obj);
    }
    out += "\nendobj\n";
  }
  size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects_.size() + 1) + "\n";
  // Every entry is exactly 20 bytes, ending in space + newline.
  out += "0000000000 65535 f \n";
  char entry[32];
  for (size_t off : offsets) {
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", off);
    out += entry;
  }
  Dict trailer{{"Size", Object(int64_t(objects_.size() + 1))}, {"Root", Object(root)}};
  if (info) trailer.set("Info", Object(*info));
  out += "trailer\n";
  appendObject(out, Object(std::move(trailer)));
  out += "\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

std::string FileWriter::save(Ref, std::optional<Ref>, const SaveOptions&) const {
  throw std::logic_error("saving with object streams is not yet implemented");
}

}  // namespace pdf
