// Temporary file names: making them, and clearing away stale ones.
#include "base/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <random>

#include "base/hex.h"

namespace velmora {

namespace {

// Builds random temporary names and recognises them again from the same prefix, suffix and digit
// count, so changing these constants leaves files made under the old ones behind. Clean-up lists a
// directory, filters by name, then by type, owner and age, and unlinks what passes. The generator
// and the replaceable namer are state shared by the whole process.
constexpr std::string_view Prefix = ".velmora-";
constexpr std::string_view Suffix = ".tmp";
constexpr std::size_t RandomDigits = 12;
// A save takes milliseconds; a temporary file this old belongs to no save still running.
constexpr std::time_t StaleSeconds = 10 * 60;

TemporaryNamer temporaryNamer = nullptr;

bool allHex(std::string_view digits) {
  for (const char c : digits) {
    if (hexValue(static_cast<unsigned char>(c)) < 0 || (c >= 'A' && c <= 'F')) return false;
  }
  return true;
}

// `prefix` + `digits` lower-case hex digits + ".tmp", exactly.
bool matches(std::string_view name, std::string_view prefix, std::size_t digits) {
  // The exact length keeps prefix and suffix from overlapping and makes the digits fill all that
  // lies between them.
  if (name.size() != prefix.size() + digits + Suffix.size()) return false;
  if (!name.starts_with(prefix) || !name.ends_with(Suffix)) return false;
  return allHex(name.substr(prefix.size(), digits));
}

}  // namespace

std::string randomTemporaryName() {
  if (temporaryNamer != nullptr) return temporaryNamer();
  // Seeded again in a forked child, which would otherwise repeat its parent's names.
  static std::mt19937_64 generator;
  static pid_t seededFor = 0;
  if (seededFor != getpid()) {
    std::random_device device;
    generator.seed((static_cast<std::uint64_t>(device()) << 32) ^ device() ^
                   static_cast<std::uint64_t>(getpid()));
    seededFor = getpid();
  }
  std::uint64_t bits = generator();
  std::string name(Prefix);
  // Each digit uses up four bits, lowest first, so twelve digits take 48 of the 64.
  for (std::size_t i = 0; i < RandomDigits; ++i, bits >>= 4)
    name += lowerHexDigit(static_cast<unsigned>(bits));
  name += Suffix;
  return name;
}

bool isTemporaryName(std::string_view name, std::string_view fileName) {
  if (matches(name, Prefix, RandomDigits)) return true;
  const std::string legacy = std::string(fileName) + ".";
  // With an empty file name the older pattern would shrink to "." and match names that belong to
  // no particular file.
  return !fileName.empty() && (matches(name, legacy, 12) || matches(name, legacy, 16));
}

void removeStaleTemporaries(const std::filesystem::path& directory, std::string_view fileName) {
  // A bare file name has an empty parent path, which opendir would not accept.
  const std::filesystem::path where = directory.empty() ? "." : directory;
  DIR* entries = opendir(where.c_str());
  if (entries == nullptr) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (!isTemporaryName(name, fileName)) continue;
    struct stat status {};
    // A symbolic link is judged as itself, so the regular-file test below rejects it whatever it
    // points to.
    if (fstatat(dirfd(entries), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(status.st_mode) || status.st_uid != geteuid()) continue;
    // At 599 seconds a file stays, at 600 it goes; a modification time in the future gives a
    // negative age and also stays.
    if (now - status.st_mtime < StaleSeconds) continue;
    unlinkat(dirfd(entries), entry->d_name, 0);
  }
  closedir(entries);
}

void setTemporaryNamerForTesting(TemporaryNamer namer) {
  temporaryNamer = namer;
}

}  // namespace velmora
