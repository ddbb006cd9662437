// The stand-in for sending mail: each message is a JSON file in a folder,
// written whole (a temporary file renamed into place) before deliver returns.
// Safe to use from many threads. deliver throws std::runtime_error when the
// file cannot be written.
#pragma once

#include <atomic>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace server {

struct OutboxMessage {
  std::string to;
  std::string subject;
  std::string text;
  std::string link;
  int64_t sentAt = 0;  // Unix seconds
};

class Outbox {
 public:
  explicit Outbox(std::filesystem::path dir);  // creates the folder
  void deliver(const OutboxMessage& message);
  // Every message in the folder, oldest first; only those to `to` (compared
  // in lower case) when it is not empty.
  std::vector<nlohmann::json> list(const std::string& to = {}) const;

 private:
  std::filesystem::path dir_;
  std::atomic<uint64_t> seq_{0};
};

}  // namespace server
