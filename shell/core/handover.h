// The message a second start sends to the running instance: its working
// folder and its arguments (program path first), each length-prefixed so
// that no character inside an argument can split it.
//
// Layout (little-endian): u32 1542, u32 count (working folder + arguments),
// then per item u32 length and that many bytes of UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct Handover {
  std::string working_dir;
  std::vector<std::string> args;
};

inline constexpr uint32_t kHandoverCode = 1542;
inline constexpr size_t kHandoverMaxBytes = 1 << 20;  // a command line is far smaller
inline constexpr size_t kHandoverMaxItems = 4096;

std::string encode_handover(const Handover& h);

// None when the bytes are not exactly one well-formed message within the limits.
std::optional<Handover> decode_handover(std::string_view bytes);

}  // namespace shell
