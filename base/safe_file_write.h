// Writing a file so that readers see the old contents or the new, never a mix, and so
// that whatever else stands at the path is kept.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

struct FileWriteOptions {
  // A path naming a FIFO, a device, a socket or a file held open (/dev/stdout): false
  // refuses it, true writes the bytes into it (as a shell's redirection would) instead of
  // replacing it.
  bool writeThroughNonRegular = false;
  // "-" means standard output.
  bool dashIsStandardOutput = false;
  // Missing directories above the file are made (a per-user data directory on its first
  // save).
  bool makeDirectories = false;
  // When the file cannot be replaced without losing something, but may itself be written,
  // it is rewritten in place (see rewriteInPlace) instead: the directory takes no new file
  // or lets none be renamed over this one (a sticky directory), the file has more than one
  // hard link, or its owner, group or extended attributes (an access list) cannot be
  // given to a new file.
  bool inPlaceWhenNotReplaceable = false;
  // The longest a file rewritten in place may grow while the rewrite runs: the most its
  // reader takes in, so that the copy at its end is never out of the reader's reach.
  std::size_t inPlaceSizeLimit = static_cast<std::size_t>(-1);
};

// One file being written: open() checks what is at the path and makes the place the
// bytes go to, write() puts them there in full, commit() makes them the file's contents.
// Nothing at the path changes before commit(), and what was not committed is removed.
//
// A regular file (or none) is replaced atomically: the bytes go to a new file in the same
// directory (unnamed where the system has O_TMPFILE, so a killed run leaves nothing), which
// takes the old file's mode, owner and extended attributes where allowed and is renamed
// over it once synced.
// Symbolic links are followed: the file they lead to is replaced and the link stays.
// A directory is refused, and so is a regular file this user may not write.
class PendingFile {
 public:
  explicit PendingFile(FileWriteOptions options = {}) : options_(options) {}
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  ~PendingFile();

  // Each is false with `error` set to a message naming the file and the cause.
  bool open(const std::filesystem::path& path, std::string& error);
  bool write(std::string_view bytes, std::string& error);
  bool commit(std::string& error);
  // After a commit() that failed: whether the file already reads as the new bytes (a
  // rewrite in place stopped after its copy was whole, or a replacement whose directory
  // could not be synced), so that the save is told but not repeated over itself.
  bool reachedFile() const { return reached_; }

 private:
  enum class Mode { Closed, Unnamed, Named, InPlace, Through, StandardOutput };

  bool openTemporary(const std::filesystem::path& directory, int& failure);
  bool throughOpenFile(std::string& error);
  bool linkUnnamed(std::string& error);
  bool reopenInPlace();
  bool writeInPlace(std::string& error);
  bool takeOldOwnerAndMode() const;
  bool mustStayInPlace() const;
  void closeOld();
  bool fail(std::string& error, const std::string& message);
  void discard();

  FileWriteOptions options_;
  Mode mode_ = Mode::Closed;
  int fd_ = -1;
  int oldFd_ = -1;              // the file that is there, open for writing, while it may be needed
  std::filesystem::path path_;  // as given, for messages
  std::filesystem::path target_;     // the file that ends with the bytes
  std::filesystem::path temporary_;  // a named temporary file while there is one
  bool replacing_ = false;           // a file is there now
  bool reached_ = false;
  struct stat old_ {};
  std::string bytes_;
};

// open(), write() and commit() in one.
// `reached` (when given) tells what reachedFile() does.
bool writeFileSafely(const std::filesystem::path& path, std::string_view bytes,
                     const FileWriteOptions& options, std::string& error, bool* reached = nullptr);

// For tests: false makes every save use a named temporary file, as on a system or file
// system without O_TMPFILE.
void allowUnnamedTemporariesForTesting(bool allowed);
// For tests: a non-zero errno makes the sync of the directory after each later rename fail
// with it; 0 lets them run.
void failDirectorySyncsForTesting(int error);

}  // namespace velmora
