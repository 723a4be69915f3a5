// Writing an output file: "-" and non-regular paths written through, links kept, regular
// files replaced whole, and the place checked before anything is written.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/in_place_rewrite.h"
#include "base/safe_file_write.h"
#include "base/utf8.h"
#include "high_scores_test_dir.h"

namespace velmora {
namespace {

FileWriteOptions outputOptions() {
  FileWriteOptions options;
  options.writeThroughNonRegular = true;
  options.dashIsStandardOutput = true;
  return options;
}

// Runs `body` in a child whose standard output is a pipe; returns what it wrote there,
// or nothing when the child failed.
std::optional<std::string> standardOutputOf(const std::function<bool()>& body) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    dup2(out[1], STDOUT_FILENO);
    close(out[1]);
    _exit(body() ? 0 : 1);
  }
  close(out[1]);
  std::string bytes;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = read(out[0], buffer, sizeof buffer)) > 0)
    bytes.append(buffer, static_cast<std::size_t>(got));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return bytes;
}

using SafeFileWriteTest = ScoresDirTest;

constexpr std::size_t NoLimit = std::size_t{1} << 30;

TEST_F(SafeFileWriteTest, StandardOutputAndNonRegularPathsAreWrittenThrough) {
  for (const char* name : {"-", "/dev/stdout"}) {
    SCOPED_TRACE(name);
    const auto written = standardOutputOf([name] {
      std::string error;
      return writeFileSafely(name, "state\n", outputOptions(), error);
    });
    EXPECT_EQ(written, "state\n");
  }
  // A FIFO gets the bytes and stays a FIFO.
  const std::filesystem::path fifo = dir / "out.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto read = standardOutputOf([&fifo] {
    const pid_t writer = fork();
    if (writer == 0) {
      std::string error;
      _exit(writeFileSafely(fifo, "picture", outputOptions(), error) ? 0 : 1);
    }
    std::ifstream in(fifo, std::ios::binary);
    std::cout << std::string(std::istreambuf_iterator<char>(in), {}) << std::flush;
    int status = 0;
    return waitpid(writer, &status, 0) == writer && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  });
  EXPECT_EQ(read, "picture");
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  // Without write-through, the same FIFO is refused at once.
  std::string error;
  EXPECT_FALSE(writeFileSafely(fifo, "x", {}, error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

// Standard output on a file (a shell's ">>"): /dev/stdout leads to that file through the
// kernel's own link, so the bytes go into the open file and what it held stays.
TEST_F(SafeFileWriteTest, StandardOutputOnAFileIsWrittenThroughNotReplaced) {
  const std::filesystem::path log = dir / "log.txt";
  writeBytes(log, "earlier\n");
  struct stat before {};
  ASSERT_EQ(stat(log.c_str(), &before), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
    if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(2);
    // As the replay tool's --state /dev/stdout and --picture - do, one after the other.
    std::string error;
    _exit(writeFileSafely("/dev/stdout", "state\n", outputOptions(), error) &&
                  writeFileSafely("-", "picture\n", outputOptions(), error) &&
                  writeFileSafely("/dev/fd/1", "end\n", outputOptions(), error)
              ? 0
              : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(readBytes(log), "earlier\nstate\npicture\nend\n");
  struct stat after {};
  ASSERT_EQ(stat(log.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_TRUE(strayFiles() == std::vector<std::string>{"log.txt"});
}

TEST_F(SafeFileWriteTest, TheTargetIsCheckedBeforeAnythingChanges) {
  writeBytes(dir / "real.json", "old");
  std::filesystem::create_symlink("real.json", dir / "link.json");
  std::filesystem::create_directory(dir / "folder");
  struct Case {
    const char* what;
    std::filesystem::path path;
    bool opens;
    const char* message;
  };
  const Case cases[] = {
      {"a missing directory", dir / "missing" / "state.json", false, "cannot create a file in"},
      {"a directory", dir / "folder", false, "Is a directory"},
      {"a link to a file", dir / "link.json", true, ""},
      {"a new file", dir / "new.json", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PendingFile file(outputOptions());
    std::string error;
    ASSERT_EQ(file.open(c.path, error), c.opens) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    if (!c.opens) continue;
    // Written but not committed: nothing has changed yet.
    ASSERT_TRUE(file.write("new", error)) << error;
    EXPECT_EQ(readBytes(dir / "real.json"), "old");
    ASSERT_TRUE(file.commit(error)) << error;
    EXPECT_EQ(readBytes(c.path), "new");
    writeBytes(dir / "real.json", "old");
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.json"));
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST_F(SafeFileWriteTest, AFileThatIsNeverCommittedLeavesNothing) {
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed" : "named");
    allowUnnamedTemporariesForTesting(unnamed);
    {
      PendingFile file;
      std::string error;
      ASSERT_TRUE(file.open(dataFile, error)) << error;
      ASSERT_TRUE(file.write("never", error)) << error;
    }
    allowUnnamedTemporariesForTesting(true);
    EXPECT_FALSE(std::filesystem::exists(dataFile));
    EXPECT_TRUE(strayFiles().empty());
  }
}

// Every state a rewrite in place passes through, stopped there, reads as the old contents
// or the new ones: stopped by a file size limit at each byte of step 1 (as a full disk
// stops it), after step 1, and after each byte of the front in step 2 (as a crash
// stops it); a copy damaged afterwards reads as what stands in front of it.
TEST_F(SafeFileWriteTest, ARewriteInPlaceStoppedAnywhereReadsAsOldOrNew) {
  const std::string before = "old table\r\nwith two lines\r\n";
  const auto contents = [this] {
    return std::string(newestWholeContents(readBytes(dataFile).value_or("")));
  };
  // The old bytes, and no more than the line ends that stood before the copy.
  const auto readsAsBefore = [&] {
    const std::string read = contents();
    return read.substr(0, before.size()) == before &&
           read.find_first_not_of('\n', before.size()) == std::string::npos;
  };
  for (const std::string& after : {std::string("new\r\n"), std::string(200, 'n')}) {
    SCOPED_TRACE(after.size());
    bool rewritten = false;
    for (std::size_t limit = 0; !rewritten; ++limit) {
      ASSERT_LT(limit, 1000u) << "no file size limit let the rewrite through";
      writeBytes(dataFile, before);
      const pid_t pid = fork();
      if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit fileSize{limit, limit};
        const int fd = ::open(dataFile.c_str(), O_RDWR);
        _exit(setrlimit(RLIMIT_FSIZE, &fileSize) == 0 &&
                      rewriteInPlace(fd, after, NoLimit).outcome == InPlaceOutcome::Done
                  ? 0
                  : 1);
      }
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      rewritten = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      // A failed rewrite leaves the old bytes exactly; a finished one the plain new ones.
      EXPECT_EQ(readBytes(dataFile), rewritten ? after : before) << limit;
    }
    for (long front = 0; front <= static_cast<long>(after.size()); ++front) {
      SCOPED_TRACE(front);
      writeBytes(dataFile, before);
      stopRewritesInPlaceForTesting(front);
      const int fd = ::open(dataFile.c_str(), O_RDWR);
      EXPECT_EQ(rewriteInPlace(fd, after, NoLimit).outcome, InPlaceOutcome::NewKept);
      stopRewritesInPlaceForTesting(-1);
      close(fd);
      EXPECT_EQ(contents(), after);
      if (front == 0) {
        // Untouched, the front still reads as the old contents where the copy is ignored.
        EXPECT_EQ(readBytes(dataFile)->substr(0, before.size()), before);
        // A copy cut short or changed no longer counts.
        const std::string whole = *readBytes(dataFile);
        writeBytes(dataFile, whole.substr(0, whole.size() - 1));
        EXPECT_TRUE(readsAsBefore());
        std::string changed = whole;
        changed.back() ^= 1;
        writeBytes(dataFile, changed);
        EXPECT_TRUE(readsAsBefore());
        // Cut inside the header itself, as a power cut may leave it.
        const std::size_t header = whole.find('\0');
        ASSERT_NE(header, std::string::npos);
        for (std::size_t end = header + 1; end < header + 14; ++end) {
          writeBytes(dataFile, whole.substr(0, end));
          EXPECT_TRUE(readsAsBefore()) << end;
        }
      }
      // The next rewrite leaves the plain form again.
      const int again = ::open(dataFile.c_str(), O_RDWR);
      ASSERT_EQ(rewriteInPlace(again, "third\r\n", NoLimit).outcome, InPlaceOutcome::Done);
      close(again);
      EXPECT_EQ(readBytes(dataFile), "third\r\n");
    }
  }
}

TEST(Utf8, APrefixEndsBetweenCharacters) {
  struct Case {
    std::string bytes;
    std::size_t limit;
    std::size_t length;
  };
  const Case cases[] = {
      {"abc", 5, 3},
      {"ab\xC3\xB6", 3, 2},                // ö cut in half
      {"ab\xC3\xB6", 4, 4},                // ö whole
      {"\xE2\x82\xAC\xE2\x82\xAC", 5, 3},  // € €
      {"ab\xC3"
       "c",
       3, 3},  // a lone lead byte counts as one character
      {"a\xC0\xAF"
       "b",
       2, 2},                       // an overlong form is two single bytes
      {"a\xED\xA0\x80", 3, 3},      // a surrogate is three single bytes
      {"\xF0\x9F\x98\x80z", 3, 0},  // nothing fits before the first character ends
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(utf8PrefixLength(c.bytes, c.limit), c.length);
  }
}

}  // namespace
}  // namespace velmora

#endif
