// Output files that appear whole or not at all.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

// Writes `bytes` to a fresh file beside `path`, to be moved over `path` by commit().
// A file that is never committed is removed, so a failed run leaves nothing behind.
class PendingOutput {
 public:
  PendingOutput() = default;
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;
  ~PendingOutput();

  // False with `error` set when the temporary file could not be written.
  bool write(const std::filesystem::path& path, std::string_view bytes, std::string& error);
  bool commit(std::string& error);

 private:
  std::filesystem::path path_;
  std::filesystem::path temporary_;
};

}  // namespace velmora
