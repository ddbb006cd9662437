// RunLengthDecode: a length byte n, then n + 1 literal bytes (n < 128) or one
// byte repeated 257 - n times (n > 128); 128 ends the data.
#include "pdf/filters/bounded_output.h"
#include "pdf/filters/codecs.h"

namespace pdf {

std::string runLengthDecode(std::string_view data, size_t maxBytes) {
  BoundedOutput out(maxBytes, data.size() * 2);
  for (size_t i = 0; i < data.size();) {
    unsigned n = uint8_t(data[i++]);
    if (n == 128) break;
    if (n < 128) {
      size_t len = std::min<size_t>(n + 1, data.size() - i);  // a cut-off run keeps what is there
      out.append(data.data() + i, len);
      i += len;
    } else {
      if (i == data.size()) break;
      size_t len = 257 - n;
      out.need(len);
      for (size_t k = 0; k < len; ++k) out.push(data[i]);
      ++i;
    }
  }
  return out.take();
}

}  // namespace pdf
