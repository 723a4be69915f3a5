// Writing to a temporary name and renaming, so readers never see half a file.
#include "tools/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace velmora {

namespace {

std::filesystem::path temporaryBeside(const std::filesystem::path& path) {
  static std::mt19937_64 generator{std::random_device{}()};
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%012llx.tmp",
                static_cast<unsigned long long>(generator() & 0xFFFFFFFFFFFFull));
  std::filesystem::path name = path;
  name += suffix;
  return name;
}

}  // namespace

PendingOutput::~PendingOutput() {
  if (temporary_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
}

bool PendingOutput::write(const std::filesystem::path& path, std::string_view bytes,
                          std::string& error) {
  path_ = path;
  temporary_ = temporaryBeside(path);
  // "x": created exclusively, so an existing file or link of that name is never followed.
  std::FILE* file = std::fopen(temporary_.string().c_str(), "wbx");
  if (file == nullptr) {
    error = "cannot create " + temporary_.string() + ": " + std::strerror(errno);
    temporary_.clear();
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  ok = std::fflush(file) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  if (!ok) error = "cannot write " + temporary_.string() + ": " + std::strerror(errno);
  return ok;
}

bool PendingOutput::commit(std::string& error) {
  std::error_code failure;
  std::filesystem::rename(temporary_, path_, failure);
  if (failure) {
    error = "cannot replace " + path_.string() + ": " + failure.message();
    return false;
  }
  temporary_.clear();
  return true;
}

}  // namespace velmora
