/*
 * Writes each outgoing message as a pretty-printed JSON file in one folder and reads the files
 * back. deliver names each file by microsecond time, a per-instance counter and a random tail,
 * writes it under a dot-prefixed .tmp name, then renames it into place. list keeps only .json
 * files without a leading dot and sorts them by name, so it sees only finished files, in time
 * order.
 */
#include "server/service/outbox.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <stdexcept>

#include "server/service/crypto.h"

namespace server {

namespace fs = std::filesystem;

namespace {
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

Outbox::Outbox(fs::path dir) : dir_(std::move(dir)) { fs::create_directories(dir_); }

void Outbox::deliver(const OutboxMessage& m) {
  nlohmann::json j = {{"to", m.to}, {"subject", m.subject}, {"text", m.text}, {"link", m.link}, {"sent_at", m.sentAt}};
  auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  // Names sort by time; the counter and a random tail keep them apart.
  std::string name = fmt::format("{:017d}-{:06d}-{}", micros, seq_++ % 1000000, randomHex(4));
  // The temporary name starts with "." and ends in .tmp, so list skips it on both counts until the
  // rename.
  fs::path tmp = dir_ / ("." + name + ".tmp"), file = dir_ / (name + ".json");
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << j.dump(2) << '\n';
    out.close();
    // Checking the stream after close() catches a failed write or flush before the rename
    // publishes the file.
    if (!out) throw std::runtime_error("cannot write the message to " + tmp.string());
  }
  fs::rename(tmp, file);
}

std::vector<nlohmann::json> Outbox::list(const std::string& to) const {
  std::vector<fs::path> files;
  std::error_code ec;
  // With the error_code overload, a missing folder gives an empty list instead of throwing.
  for (const auto& e : fs::directory_iterator(dir_, ec)) {
    if (e.path().extension() == ".json" && e.path().filename().string().front() != '.') files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<nlohmann::json> out;
  std::string want = lower(to);
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    // A file that does not parse as a JSON object is skipped, not reported.
    if (j.is_discarded() || !j.is_object()) continue;
    if (!want.empty() && lower(j.value("to", "")) != want) continue;
    out.push_back(std::move(j));
  }
  return out;
}

}  // namespace server
