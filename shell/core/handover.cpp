/*
 * Encodes a working folder and an argument list as little-endian 32-bit fields: a fixed code, the
 * item count, then each item's length and bytes, with the working folder first. Decoding rejects
 * oversize input, a wrong code, a zero or oversize count, a length past the end, and trailing
 * bytes.
 */
#include "shell/core/handover.h"

namespace shell {
namespace {

void put_u32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 255);
}

bool get_u32(std::string_view& in, uint32_t& v) {
  if (in.size() < 4) return false;
  v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(in[i])) << (8 * i);
  in.remove_prefix(4);
  return true;
}

}  // namespace

std::string encode_handover(const Handover& h) {
  std::string out;
  put_u32(out, kHandoverCode);
  // The count includes the working folder, so it is never zero.
  put_u32(out, uint32_t(h.args.size() + 1));
  put_u32(out, uint32_t(h.working_dir.size()));
  out += h.working_dir;
  for (const auto& a : h.args) {
    put_u32(out, uint32_t(a.size()));
    out += a;
  }
  return out;
}

std::optional<Handover> decode_handover(std::string_view in) {
  if (in.size() > kHandoverMaxBytes) return std::nullopt;
  uint32_t code, count;
  if (!get_u32(in, code) || code != kHandoverCode || !get_u32(in, count)) return std::nullopt;
  if (count == 0 || count > kHandoverMaxItems) return std::nullopt;
  Handover h;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t len;
    if (!get_u32(in, len) || len > in.size()) return std::nullopt;
    std::string item(in.substr(0, len));
    in.remove_prefix(len);
    if (i == 0) h.working_dir = std::move(item);
    else h.args.push_back(std::move(item));
  }
  if (!in.empty()) return std::nullopt;
  return h;
}

}  // namespace shell
