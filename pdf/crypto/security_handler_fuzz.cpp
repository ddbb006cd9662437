// libFuzzer entry: an Encrypt dictionary assembled from the input (numbers,
// filter names, /O /U /OE /UE of any length), then decryption of the rest.
// Only pdf::Error may escape the handler.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pdf/crypto/security_handler.h"

namespace {

// Consumes the fuzz data from the front. byte() gives 0 once the data is used up, so the
// dictionary is always fully built. bytes() reads one length byte (at most 255) and then that many
// bytes, or fewer if the data ends.
struct Input {
  std::string_view rest;
  uint8_t byte() {
    if (rest.empty()) return 0;
    uint8_t b = uint8_t(rest[0]);
    rest.remove_prefix(1);
    return b;
  }
  std::string bytes() {
    size_t n = std::min<size_t>(byte(), rest.size());
    std::string out(rest.substr(0, n));
    rest.remove_prefix(n);
    return out;
  }
};

// One entry is picked by an input byte mod 6. The list mixes names the handler maps to a method,
// one name it must reject, and an empty name.
const char* const kMethods[] = {"None", "V2", "AESV2", "AESV3", "Bogus", ""};
// One entry is picked mod 10. Zero leaves the top-level /Length out, and the other values lie
// inside, on the edges of, or outside the ranges the handler reads as bits or as bytes.
const int64_t kLengths[] = {0, 5, 16, 32, 40, 56, 128, 256, 12345, -8};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{std::string_view(reinterpret_cast<const char*>(data), size)};
  pdf::Dict encrypt;
  encrypt.set("Filter", pdf::Object::name("Standard"));
  // V mod 7 and R mod 8 reach every valid V and R pairing as well as invalid ones.
  encrypt.set("V", int64_t(in.byte() % 7));
  encrypt.set("R", int64_t(in.byte() % 8));
  if (int64_t len = kLengths[in.byte() % 10]) encrypt.set("Length", len);
  encrypt.set("P", int64_t(int32_t(in.byte() << 24 | in.byte())));
  // The 1 bit clears /EncryptMetadata and the 2 bit adds /CF. The 4 and 8 bits point /StmF and
  // /StrF at StdCF. The 16 bit picks the stream's crypt filter name, and the 32 bit decides
  // whether the stream uses /Crypt at all.
  uint8_t flags = in.byte();
  if (flags & 1) encrypt.set("EncryptMetadata", false);
  pdf::Dict stdcf{{"CFM", pdf::Object::name(kMethods[in.byte() % 6])}, {"Length", kLengths[in.byte() % 10]}};
  if (flags & 2) encrypt.set("CF", pdf::Dict{{"StdCF", stdcf}});
  encrypt.set("StmF", pdf::Object::name(flags & 4 ? "StdCF" : "Identity"));
  encrypt.set("StrF", pdf::Object::name(flags & 8 ? "StdCF" : "Other"));
  for (const char* key : {"O", "U", "OE", "UE"}) encrypt.set(key, pdf::Object::string(in.bytes()));
  std::string id0 = in.bytes();
  try {
    auto handler = pdf::SecurityHandler::create(encrypt, id0);
    pdf::Ref ref{in.byte(), in.byte()};
    handler->decryptString(ref, in.rest);
    pdf::Dict crypt{{"Filter", pdf::Object::name("Crypt")},
                    {"DecodeParms", pdf::Dict{{"Name", pdf::Object::name(flags & 16 ? "StdCF" : "X")}}}};
    handler->decryptStream(ref, in.rest, flags & 32 ? crypt : pdf::Dict{});
  } catch (const pdf::Error&) {}
  return 0;
}
