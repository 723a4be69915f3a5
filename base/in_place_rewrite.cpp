// The order of writes of a rewrite in place, and how its stopped state is read back.
#include "base/in_place_rewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <string>

#include "base/hex.h"

namespace velmora {

namespace {

// this + length + ' ' + 16 hex digits + "\r\n". The NUL byte is what no plain file holds.
constexpr std::string_view CopyHeader{"\r\n\0velmora-copy ", 16};
constexpr std::size_t HashDigits = 16;
// The header's first bytes that already tell it from plain text: a line end, then NUL.
constexpr std::size_t HeaderMarkBytes = 3;

long stopAfterFrontBytes = -1;
InPlaceCall failingCall = InPlaceCall::None;
int failingError = 0;

// The call of steps 2 and 3 that a test makes fail, as if the system had refused it.
bool failsForTesting(InPlaceCall call) {
  if (failingCall != call) return false;
  errno = failingError;
  return true;
}

// FNV-1a: enough to tell a whole copy from one cut short or overwritten.
std::uint64_t checksum(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::string hexDigits(std::uint64_t value) {
  std::string digits(HashDigits, '0');
  for (std::size_t i = HashDigits; i-- > 0; value >>= 4)
    digits[i] = lowerHexDigit(static_cast<unsigned>(value));
  return digits;
}

bool writeAllAt(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t written = pwrite(fd, bytes.data(), bytes.size(), offset);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    if (written == 0) {
      errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += written;
  }
  return true;
}

// The contents behind the header at `at`, when they are all there and unchanged.
bool wholeCopyAt(std::string_view bytes, std::size_t at, std::string_view& contents) {
  std::string_view rest = bytes.substr(at + CopyHeader.size());
  std::size_t length = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), length);
  if (error != std::errc{} || end == rest.data()) return false;
  rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
  if (rest.size() < 1 + HashDigits + 2 || rest[0] != ' ') return false;
  const std::string_view hash = rest.substr(1, HashDigits);
  if (rest.substr(1 + HashDigits, 2) != "\r\n") return false;
  rest.remove_prefix(1 + HashDigits + 2);
  if (rest.size() != length || hexDigits(checksum(rest)) != hash) return false;
  contents = rest;
  return true;
}

}  // namespace

InPlaceResult rewriteInPlace(int fd, std::string_view bytes, std::size_t sizeLimit) {
  const auto oldKept = [](int failure) { return InPlaceResult{InPlaceOutcome::OldKept, failure}; };
  const auto newKept = [](int failure) { return InPlaceResult{InPlaceOutcome::NewKept, failure}; };
  struct stat status {};
  if (fstat(fd, &status) != 0) return oldKept(errno);
  const auto oldSize = static_cast<std::size_t>(status.st_size);
  // The copy starts past both the old contents and the front that step 2 overwrites.
  const std::size_t copyAt = std::max(oldSize, bytes.size());
  std::string tail(copyAt - oldSize, '\n');
  tail += CopyHeader;
  tail += std::to_string(bytes.size()) + ' ' + hexDigits(checksum(bytes)) + "\r\n";
  tail += bytes;
  // A file a reader would not take in whole would lose the copy at its end.
  if (oldSize + tail.size() > sizeLimit) return oldKept(EFBIG);
  const auto undo = [&](int failure) {
    // Only what lies past the old contents was written: cutting it off restores them. Should
    // the cut fail, the header left behind the old contents still ends what is read.
    [[maybe_unused]] const int cut = ftruncate(fd, static_cast<off_t>(oldSize));
    fsync(fd);
    return oldKept(failure);
  };
  // Step 1. posix_fallocate takes the blocks now, so that a full disk is found before
  // anything is written; where it is not supported the write and sync below find it.
  const int reserved = posix_fallocate(fd, 0, static_cast<off_t>(oldSize + tail.size()));
  if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL && reserved != ENOSYS)
    return undo(reserved);
  if (!writeAllAt(fd, tail, static_cast<off_t>(oldSize)) || fsync(fd) != 0) return undo(errno);
  // Steps 2 and 3. From here the file reads as the new contents whatever happens; a failure
  // leaves the two-copy form, which readers of the plain format read as the old contents,
  // so it is told.
  if (stopAfterFrontBytes >= 0) {
    const auto front = std::min(bytes.size(), static_cast<std::size_t>(stopAfterFrontBytes));
    writeAllAt(fd, bytes.substr(0, front), 0);
    return newKept(EINTR);
  }
  if (failsForTesting(InPlaceCall::FrontWrite) || !writeAllAt(fd, bytes, 0)) return newKept(errno);
  if (failsForTesting(InPlaceCall::FrontSync) || fdatasync(fd) != 0) return newKept(errno);
  if (failsForTesting(InPlaceCall::Cut) || ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
    return newKept(errno);
  // Cut but not synced, the file may still come back longer after a power cut.
  if (failsForTesting(InPlaceCall::CutSync) || fsync(fd) != 0) return newKept(errno);
  return {};
}

void stopRewritesInPlaceForTesting(long frontBytes) {
  stopAfterFrontBytes = frontBytes;
}

void failInPlaceCallForTesting(InPlaceCall call, int error) {
  failingCall = call;
  failingError = error;
}

std::string_view newestWholeContents(std::string_view bytes) {
  // Each rewrite stopped in the middle adds one copy behind the file, so a few are all a
  // real file holds; the bound keeps a file made up of headers from costing more.
  constexpr int MostCopies = 8;
  for (int copy = 0; copy < MostCopies; ++copy) {
    const std::size_t at = bytes.rfind(CopyHeader);
    if (at == std::string_view::npos) break;
    std::string_view contents;
    if (wholeCopyAt(bytes, at, contents)) return contents;
    bytes = bytes.substr(0, at);
  }
  // A header cut short by the end of the file: a rewrite stopped while step 1 wrote it.
  for (std::size_t length = CopyHeader.size() - 1; length >= HeaderMarkBytes; --length) {
    if (bytes.size() >= length &&
        bytes.substr(bytes.size() - length) == CopyHeader.substr(0, length))
      return bytes.substr(0, bytes.size() - length);
  }
  return bytes;
}

}  // namespace velmora
