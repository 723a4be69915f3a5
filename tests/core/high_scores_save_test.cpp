// Saving the data file: replaced whole or not at all, never over a file that could not be
// read, never over what is not a regular file, and without losing another copy's entry.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/in_place_rewrite.h"
#include "base/safe_file_write.h"
#include "base/temporary_files.h"
#include "high_scores_test_dir.h"
#include "scores/high_scores.h"

// Child processes, users and resource limits make the failures these tests need.
#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace velmora {
namespace {

constexpr std::int16_t Beginner = 5;
constexpr int CannotDropPrivileges = 77;

// Runs `body` in a child process and returns its exit code (-1 when it did not exit).
// Unprivileged, a child of root becomes "nobody", so permission bits hold for it.
int inChild(const std::function<int()>& body, bool unprivileged = false) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (unprivileged && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(CannotDropPrivileges);
    _exit(body());
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

HighScoreTable tableNamed(const std::string& prefix, std::uint32_t base) {
  HighScoreTable table{};
  for (int i = 0; i < HighScoreEntries; ++i) {
    const std::string name = prefix + std::to_string(i);
    std::copy(name.begin(), name.end(), table.names[i].begin());
    table.scores[i] = base - static_cast<std::uint32_t>(i);
  }
  return table;
}

class HighScoreSaveTest : public ScoresDirTest {
 protected:
  void TearDown() override {
    setTemporaryNamerForTesting(nullptr);
    allowUnnamedTemporariesForTesting(true);
    failInPlaceCallForTesting(InPlaceCall::None, 0);
    failDirectorySyncsForTesting(0);
    ScoresDirTest::TearDown();
  }
  // Inserts a winning score and checks that it stays in memory.
  static int insertWinner(HighScores& scores) {
    setPlayerName(scores, "Winner");
    insertHighScore(scores, 30000, Beginner);
    return entryName(scores.table, 0) == "Winner" && scores.table.scores[0] == 30000u ? 0 : 1;
  }
  const std::string oldText = formatHighScores(tableNamed("old", 500));
};

// What stands at the path of the data file, and what a save must do with it.
struct TargetCase {
  const char* name;
  // Makes what stands at the path (and the old table's text where there is a file);
  // returns why the case cannot run here, or nothing.
  std::function<std::string(const std::filesystem::path& dir, const std::filesystem::path& path,
                            const std::string& oldText)>
      make;
  // Run as "nobody" when the tests run as root, so that permission bits hold.
  bool unprivileged = false;
  // A regular file that loads, or something that loads as an unreadable file.
  bool loadsOldTable = true;
  bool saves = true;
  // The file whose contents the save changes (relative to the directory).
  const char* written = "velmora.dat";
  // Anything more to check afterwards, with the status of the path taken before.
  std::function<void(const std::filesystem::path& path, const struct stat& before)> check;
};

void expectUntouched(const std::filesystem::path& path, const struct stat& before) {
  struct stat after {};
  ASSERT_EQ(lstat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_rdev, before.st_rdev);
}

// Written in place: the same file, still its owner's, not a new one renamed over it.
void expectWrittenInPlace(const std::filesystem::path& path, const struct stat& before) {
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, before.st_uid);
}

std::string makeOldFile(const std::filesystem::path& path, const std::string& text, mode_t mode) {
  std::ofstream(path, std::ios::binary) << text;
  return chmod(path.c_str(), mode) == 0 ? "" : "cannot set the file's mode";
}

// A directory "nobody" may enter and change.
void openToAll(const std::filesystem::path& dir) {
  std::filesystem::permissions(dir, std::filesystem::perms::all);
}

// An extended attribute's value, or "(none)".
std::string attribute(const std::filesystem::path& path, const char* name) {
  char value[512];
  const ssize_t size = getxattr(path.c_str(), name, value, sizeof value);
  return size < 0 ? "(none)" : std::string(value, static_cast<std::size_t>(size));
}

// Gives the file an access list letting "nobody" write it, and an attribute of its own.
std::string shareThroughAccessList(const std::filesystem::path& path) {
  if (std::system("command -v setfacl >/dev/null") != 0) return "setfacl is missing (package acl)";
  const std::string command = "setfacl -m u:nobody:rw,m::rw '" + path.string() + "'";
  if (std::system(command.c_str()) != 0) return "no access lists on this file system";
  if (setxattr(path.c_str(), "user.velmora-test", "kept", 4, 0) != 0)
    return "no user attributes on this file system";
  return "";
}

// The access list and the attribute are what shareThroughAccessList set.
void expectSharedStill(const std::filesystem::path& path, const struct stat&) {
  const std::string acl = attribute(path, "system.posix_acl_access");
  EXPECT_NE(acl, "(none)");
  EXPECT_EQ(attribute(path, "user.velmora-test"), "kept");
  FILE* listing = popen(("getfacl -cn '" + path.string() + "' 2>/dev/null").c_str(), "r");
  ASSERT_NE(listing, nullptr);
  std::string text;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, listing) != nullptr)
    text += buffer;
  pclose(listing);
  EXPECT_NE(text.find("user:65534:rw-"), std::string::npos) << text;
  EXPECT_NE(text.find("mask::rw-"), std::string::npos) << text;
  EXPECT_NE(text.find("group::r--"), std::string::npos) << text;
}

const TargetCase targetCases[] = {
    {"Fifo",
     [](auto&, const auto& path, auto&) {
       return mkfifo(path.c_str(), 0666) == 0 ? "" : "mkfifo failed";
     },
     false, false, false, nullptr, expectUntouched},
    {"ReadOnlyFile",
     [](const auto& dir, const auto& path, const auto& old) {
       openToAll(dir);
       return makeOldFile(path, old, 0444);
     },
     true, true, false, "velmora.dat",
     [](const auto& path, const struct stat& before) {
       expectUntouched(path, before);
       EXPECT_EQ(before.st_mode & 0777, 0444u);
     }},
    {"DeviceNode",
     [](auto&, const auto& path, auto&) -> std::string {
       if (geteuid() != 0) return "making a device node needs root";
       // A copy of /dev/null.
       if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
         return std::string("mknod refused here: ") + std::strerror(errno);
       return "";
     },
     false, false, false, nullptr, expectUntouched},
    {"Socket",
     [](auto&, const auto& path, auto&) -> std::string {
       const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
       sockaddr_un address{};
       address.sun_family = AF_UNIX;
       if (path.native().size() >= sizeof address.sun_path) return "path too long for a socket";
       std::strcpy(address.sun_path, path.c_str());
       const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
       close(fd);
       return bound ? "" : "cannot bind a socket";
     },
     false, false, false, nullptr, expectUntouched},
    {"SymlinkKeptTargetUpdated",
     [](const auto& dir, const auto& path, const auto& old) {
       std::filesystem::create_symlink("real.dat", path);
       return makeOldFile(dir / "real.dat", old, 0644);
     },
     false, true, true, "real.dat",
     [](const auto& path, const struct stat& before) {
       expectUntouched(path, before);
       EXPECT_EQ(std::filesystem::read_symlink(path), "real.dat");
     }},
    {"Mode0600Kept",
     [](auto&, const auto& path, const auto& old) { return makeOldFile(path, old, 0600); }, false,
     true, true, "velmora.dat",
     [](const auto& path, const struct stat&) {
       struct stat after {};
       ASSERT_EQ(stat(path.c_str(), &after), 0);
       EXPECT_EQ(after.st_mode & 0777, 0600u);
     }},
    {"FileName250Bytes",
     [](auto&, const auto& path, const auto& old) { return makeOldFile(path, old, 0644); }, false,
     true, true, nullptr, nullptr},
    {"ReadOnlyDirectoryWritableFileInPlace",
     [](const auto& dir, const auto& path, const auto& old) {
       std::string made = makeOldFile(path, old, 0666);
       std::filesystem::permissions(
           dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                    std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
       return made;
     },
     true, true, true, "velmora.dat", expectWrittenInPlace},
    // A shared directory open to all with the sticky bit: a new file may be made there,
    // but another user's file may not be renamed over, only written.
    // A stale temporary file that the saving user's killed save left there goes too, as
    // only that user may remove it (the check afterwards finds no temporary file).
    {"StickyDirectoryOthersWritableFileInPlace",
     [](const auto& dir, const auto& path, const auto& old) -> std::string {
       if (geteuid() != 0) return "a file of another user needs root to make";
       std::string made = makeOldFile(path, old, 0666);
       const std::filesystem::path stale = dir / ".velmora-0123456789ab.tmp";
       std::ofstream(stale) << "left by a killed save";
       std::filesystem::last_write_time(
           stale, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
       if (chown(stale.c_str(), 65534, 65534) != 0) return "cannot give a file to nobody";
       std::filesystem::permissions(
           dir, std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
       return made;
     },
     true, true, true, "velmora.dat", expectWrittenInPlace},
    // Replaced by its owner: the new file takes the access list and the attribute.
    {"AccessListAndAttributesCopied",
     [](auto&, const auto& path, const auto& old) {
       const std::string made = makeOldFile(path, old, 0640);
       return made.empty() ? shareThroughAccessList(path) : made;
     },
     false, true, true, "velmora.dat", expectSharedStill},
    // Saved by the other user the list lets in: a new file would be that user's, so the
    // owner would lose it; it is written in place and keeps owner, list and attribute.
    {"AccessListSharedWithAnotherUserInPlace",
     [](const auto& dir, const auto& path, const auto& old) -> std::string {
       if (geteuid() != 0) return "a file of another user needs root to make";
       openToAll(dir);
       const std::string made = makeOldFile(path, old, 0640);
       return made.empty() ? shareThroughAccessList(path) : made;
     },
     true, true, true, "velmora.dat",
     [](const auto& path, const struct stat& before) {
       expectWrittenInPlace(path, before);
       expectSharedStill(path, before);
     }},
    // Both names keep naming one file with the new table.
    {"SecondHardLinkInPlace",
     [](const auto& dir, const auto& path, const auto& old) {
       const std::string made = makeOldFile(path, old, 0644);
       std::filesystem::create_hard_link(path, dir / "other.dat");
       return made;
     },
     false, true, true, "other.dat", expectWrittenInPlace},
};

class SaveTargetTest : public HighScoreSaveTest,
                       public ::testing::WithParamInterface<TargetCase> {};

TEST_P(SaveTargetTest, TheSaveKeepsWhatIsAtThePath) {
  const TargetCase& c = GetParam();
  const std::filesystem::path path =
      dir / (std::string(c.name) == "FileName250Bytes" ? std::string(250, 'n') : "velmora.dat");
  const std::string skip = c.make(dir, path, oldText);
  if (!skip.empty()) GTEST_SKIP() << skip;
  struct stat before {};
  ASSERT_EQ(lstat(path.c_str(), &before), 0);
  const bool loadsOld = c.loadsOldTable;
  const bool saves = c.saves;
  const int result = inChild(
      [&] {
        // A load that blocks is ended by the alarm, and the child reports no result.
        alarm(20);
        HighScores scores;
        loadHighScores(scores, path);
        alarm(0);
        if (loadsOld ? !(scores.table == tableNamed("old", 500)) || !scores.saveAllowed
                     : !(scores.table == HighScoreTable{}) || scores.saveAllowed)
          return 2;
        if (insertWinner(scores) != 0) return 3;
        // A save that reached the file leaves nothing unsaved.
        return scores.unsaved.empty() == saves ? 0 : 4;
      },
      c.unprivileged);
  if (result == CannotDropPrivileges) GTEST_SKIP() << "running as root and cannot become nobody";
  ASSERT_EQ(result, 0) << "2: wrong load, 3: entry lost in memory, 4: wrong save outcome, "
                          "-1: killed (a load that blocked)";
  if (c.written != nullptr || std::string(c.name) == "FileName250Bytes") {
    const std::filesystem::path written = c.written != nullptr ? dir / c.written : path;
    HighScoreTable expected = tableNamed("old", 500);
    PlayerName winner{};
    std::memcpy(winner.data(), "Winner", 6);
    insertIntoTable(expected, 30000, Beginner, winner);
    EXPECT_EQ(readBytes(written), saves ? formatHighScores(expected) : oldText);
  }
  if (c.check) c.check(path, before);
  for (const std::string& name : strayFiles())
    EXPECT_FALSE(isTemporaryName(name, path.filename().string())) << name;
}

INSTANTIATE_TEST_SUITE_P(Targets, SaveTargetTest, ::testing::ValuesIn(targetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Copies of the game, each with the table it loaded at start, finish a game at the same
// moment: every new entry reaches the file, whether the file is replaced or written in
// place, and whether it exists yet.
TEST_F(HighScoreSaveTest, CopiesSavingAtOnceKeepEveryEntry) {
  struct Case {
    const char* what;
    int copies;
    int rounds;
    bool inPlace;  // a second hard link keeps the file from being replaced
    bool absent;
  };
  const Case cases[] = {
      {"two copies", 2, 100, false, false},
      {"eight copies", 8, 40, false, false},
      {"eight copies in place", 8, 40, true, false},
      {"eight copies, no file yet", 8, 40, false, true},
  };
  const std::filesystem::path path = dataFile;
  const std::filesystem::path link = dir / "link.dat";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int round = 0; round < c.rounds; ++round) {
      SCOPED_TRACE(round);
      std::filesystem::remove(link);
      std::filesystem::remove(dataFile);
      if (!c.absent) writeBytes(dataFile, oldText);
      if (c.inPlace) std::filesystem::create_hard_link(dataFile, link);
      // Each copy says when it has loaded; the parent's close then lets all go at once.
      int loadedPipe[2];
      int goPipe[2];
      ASSERT_EQ(pipe(loadedPipe), 0);
      ASSERT_EQ(pipe(goPipe), 0);
      std::vector<pid_t> copies;
      for (int copy = 0; copy < c.copies; ++copy) {
        const auto score = static_cast<std::int16_t>(20000 + 1000 * copy);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
          close(goPipe[1]);
          close(loadedPipe[0]);
          HighScores scores;
          loadHighScores(scores, path);
          if (write(loadedPipe[1], "L", 1) != 1) _exit(2);
          char go = 0;
          if (read(goPipe[0], &go, 1) != 0) _exit(2);
          setPlayerName(scores, "copy" + std::to_string(score));
          insertHighScore(scores, score, Beginner);
          _exit(scores.unsaved.empty() ? 0 : 1);
        }
        copies.push_back(pid);
      }
      close(goPipe[0]);
      close(loadedPipe[1]);
      int loaded = 0;
      char signal = 0;
      while (loaded < c.copies && read(loadedPipe[0], &signal, 1) == 1)
        ++loaded;
      close(loadedPipe[0]);
      EXPECT_EQ(loaded, c.copies);
      close(goPipe[1]);
      for (const pid_t pid : copies) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      }
      HighScores result;
      loadHighScores(result, dataFile);
      for (int copy = 0; copy < c.copies; ++copy)
        ASSERT_EQ(entryName(result.table, copy),
                  "copy" + std::to_string(20000 + 1000 * (c.copies - 1 - copy)));
      ASSERT_EQ(entryName(result.table, c.copies), c.absent ? "new" : "old0");
      if (c.inPlace) {
        ASSERT_EQ(readBytes(link), readBytes(dataFile));
      }
    }
  }
}

// Another process holds the lock: the save waits as long as it was told to, then leaves
// the file alone and says so, keeping the entry for a later save; once the lock is free
// that save goes through. Only a process that may write the file can hold it: one that
// may only read it (flock -s, or any lock on the file or its directory) stops nothing.
TEST_F(HighScoreSaveTest, OnlyAWriterCanHoldTheLock) {
  struct Case {
    const char* what;
    bool absent;
    // Opens what the holder locks; -1 when it cannot.
    std::function<int(const std::filesystem::path& dir, const std::filesystem::path& file)> open;
    int operation;
    // Run as "nobody", outside the file's group: may read the file, not write it.
    bool reader;
    bool blocks;
    // Makes the lock file beforehand, as another user: owner, group.
    std::optional<std::pair<uid_t, gid_t>> lockMadeBy = std::nullopt;
    // This user's first save made the lock file and the file (umask 022), and the file was
    // shared (664) after it.
    bool lockMadeBeforeTheFile = false;
    // Where no lock file can be had the lock is held on the file itself, and the message
    // names that one.
    bool onTheFileItself = false;
  };
  const auto lockFile = [](const std::filesystem::path&, const std::filesystem::path& file) {
    return ::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT, 0644);
  };
  const auto dataFileItself = [](const std::filesystem::path&, const std::filesystem::path& file) {
    return ::open(file.c_str(), O_RDONLY);
  };
  const auto directory = [](const std::filesystem::path& dir, const std::filesystem::path&) {
    return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  };
  // The lock file where the reader may open it, otherwise the file itself.
  const auto whateverItMayOpen = [](const std::filesystem::path&,
                                    const std::filesystem::path& file) {
    const int fd = ::open((file.string() + ".lock").c_str(), O_RDONLY);
    return fd >= 0 ? fd : ::open(file.c_str(), O_RDONLY);
  };
  const Case cases[] = {
      {"another copy saving", false, lockFile, LOCK_EX, false, true},
      {"another copy saving, no file yet", true, lockFile, LOCK_EX, false, true},
      {"a reader's shared lock on the file", false, dataFileItself, LOCK_SH, true, false},
      {"a reader's exclusive lock on the file", false, dataFileItself, LOCK_EX, true, false},
      {"a reader's lock on the directory", false, directory, LOCK_EX, true, false},
      {"a reader's lock on the directory, no file yet", true, directory, LOCK_EX, true, false},
      // Another member of the file's group made the lock file on its first save: it is the
      // lock, for this user too.
      {"another copy saving, the lock file a group member's", false, lockFile, LOCK_EX, false, true,
       std::pair<uid_t, gid_t>{65534, 0}},
      // A reader put a lock file there first, to hold it: it is not taken, and the lock is
      // held on the file itself, which the reader cannot open for writing.
      {"a reader's own lock file", false, lockFile, LOCK_EX, true, false,
       std::pair<uid_t, gid_t>{65534, 65534}},
      {"a reader's shared lock, the lock file made before the file", false, whateverItMayOpen,
       LOCK_SH, true, false, std::nullopt, true},
      // The reader's lock file is not taken: another copy, which did the same, holds the
      // file itself.
      {"another copy saving on the file itself, a reader's own lock file", false, dataFileItself,
       LOCK_EX, false, true, std::pair<uid_t, gid_t>{65534, 65534}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dataFile);
    std::filesystem::remove(dir / "velmora.dat.lock");
    if (c.lockMadeBeforeTheFile) {
      const mode_t umasked = umask(022);
      HighScores first;
      loadHighScores(first, dataFile);
      const bool saved = saveHighScores(first);
      umask(umasked);
      ASSERT_TRUE(saved);
    }
    if (!c.absent) {
      writeBytes(dataFile, oldText);
      // Others may read it, as a shared 664 file lets them.
      std::filesystem::permissions(
          dataFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                        std::filesystem::perms::group_read | std::filesystem::perms::group_write |
                        std::filesystem::perms::others_read);
    }
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all |
                                          std::filesystem::perms::others_read |
                                          std::filesystem::perms::others_exec);
    if (c.lockMadeBy) {
      if (geteuid() != 0) {
        std::printf("skipped: %s needs root to make\n", c.what);
        continue;
      }
      const std::filesystem::path lock = dir / "velmora.dat.lock";
      writeBytes(lock, "");
      ASSERT_EQ(chown(lock.c_str(), c.lockMadeBy->first, c.lockMadeBy->second), 0);
      ASSERT_EQ(chmod(lock.c_str(), 0666), 0);
    }
    HighScores scores;
    loadHighScores(scores, dataFile);
    scores.lockPatienceMilliseconds = 50;
    // flock(1) would do the same: a lock held by a process that never lets go.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(pid_t{holder}, 0);
    if (holder == 0) {
      if (c.reader && geteuid() == 0 &&
          (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
        _exit(1);
      const int fd = c.open(dir, dataFile);
      if (fd < 0 || flock(fd, c.operation) != 0 || write(ready[1], "l", 1) != 1) _exit(1);
      for (;;)
        pause();
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the holder could not take its lock";
    close(ready[0]);
    setPlayerName(scores, "Winner");
    insertHighScore(scores, 30000, Beginner);
    EXPECT_EQ(scores.lockBusy, c.blocks);
    HighScores reloaded;
    if (c.blocks) {
      EXPECT_NE(scores.saveError.find(dataFile.string()), std::string::npos) << scores.saveError;
      EXPECT_NE(scores.saveError.find("holds the lock"), std::string::npos) << scores.saveError;
      EXPECT_EQ(scores.saveError.find(".lock") == std::string::npos, c.onTheFileItself)
          << scores.saveError;
      EXPECT_EQ(scores.unsaved.size(), 1u);
      EXPECT_EQ(readBytes(dataFile), c.absent ? std::nullopt : std::optional<std::string>(oldText));
    } else {
      EXPECT_EQ(scores.saveError, "");
      loadHighScores(reloaded, dataFile);
      EXPECT_EQ(entryName(reloaded.table, 0), "Winner");
      // The lock file lets in only those who may write the file: not "others" here.
      struct stat lock {};
      ASSERT_EQ(stat((dir / "velmora.dat.lock").c_str(), &lock), 0);
      if (!c.absent && !c.lockMadeBy) {
        EXPECT_EQ(lock.st_mode & 0777, 0660u);
      }
    }
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    if (c.blocks) {
      EXPECT_TRUE(saveHighScores(scores));
      EXPECT_FALSE(scores.lockBusy);
      loadHighScores(reloaded, dataFile);
      EXPECT_EQ(entryName(reloaded.table, 0), "Winner");
    }
  }
}

// A plain file whose names look like the header of an in-place copy, at any entry: every
// entry loads, and a save (in place, as a second hard link makes it) keeps them all.
TEST_F(HighScoreSaveTest, ANameLikeACopyHeaderIsAnEntryLikeAnyOther) {
  const std::filesystem::path link = dir / "link.dat";
  // The header earlier versions wrote, and the same with the line end before it.
  const std::string headerLike[] = {"%velmora-copy", "\r\n%velmora-copy"};
  for (const std::string& name : headerLike) {
    SCOPED_TRACE(name);
    for (int entry = 0; entry < HighScoreEntries; ++entry) {
      SCOPED_TRACE(entry);
      // As a plain writer of the format puts it: the name as it is, then the score.
      std::string text;
      for (int i = 0; i < HighScoreEntries; ++i)
        text += (i == entry ? name : "old" + std::to_string(i)) + " " + std::to_string(500 - i) +
                "\r\n";
      writeBytes(dataFile, text);
      std::filesystem::remove(link);
      std::filesystem::create_hard_link(dataFile, link);
      HighScores scores;
      loadHighScores(scores, dataFile);
      ASSERT_EQ(entryName(scores.table, entry), "%velmora-copy");
      ASSERT_EQ(scores.table.scores[19], 481u);
      ASSERT_EQ(insertWinner(scores), 0);
      ASSERT_EQ(scores.saveError, "");
      HighScores reloaded;
      loadHighScores(reloaded, dataFile);
      EXPECT_EQ(reloaded.table, scores.table);
      EXPECT_EQ(readBytes(dataFile), formatHighScores(scores.table));
      // The Expert block, untouched by a Beginner entry, is all there.
      for (int i = TopTenPlaces; i < HighScoreEntries; ++i)
        EXPECT_EQ(reloaded.table.scores[i], static_cast<std::uint32_t>(500 - i)) << i;
    }
  }
}

// Each call that copies the new table to the front and cuts the file back may fail, and
// so may the sync of the directory after a replacement: the save says so, naming the file
// and the reason; the file reads as the new table (in place, its whole copy stands behind
// the old one) and the table in memory is that table, so no entry is offered twice; the
// next save finishes it, leaving the plain 20-line file.
TEST_F(HighScoreSaveTest, EveryFailureAfterTheNewTableIsInTheFileIsTold) {
  const std::filesystem::path link = dir / "link.dat";
  // InPlaceCall::None: the file is replaced, and the directory sync fails.
  const InPlaceCall calls[] = {InPlaceCall::FrontWrite, InPlaceCall::FrontSync, InPlaceCall::Cut,
                               InPlaceCall::CutSync, InPlaceCall::None};
  for (const InPlaceCall call : calls) {
    SCOPED_TRACE(static_cast<int>(call));
    const bool inPlace = call != InPlaceCall::None;
    writeBytes(dataFile, oldText);
    std::filesystem::remove(link);
    if (inPlace) std::filesystem::create_hard_link(dataFile, link);
    HighScores scores;
    loadHighScores(scores, dataFile);
    failInPlaceCallForTesting(call, EIO);
    if (!inPlace) failDirectorySyncsForTesting(EIO);
    setPlayerName(scores, "Winner");
    insertHighScore(scores, 30000, Beginner);
    failInPlaceCallForTesting(InPlaceCall::None, 0);
    failDirectorySyncsForTesting(0);
    EXPECT_NE(scores.saveError.find(dataFile.string()), std::string::npos) << scores.saveError;
    EXPECT_NE(scores.saveError.find("Input/output error"), std::string::npos) << scores.saveError;
    EXPECT_TRUE(scores.unfinished);
    EXPECT_TRUE(scores.unsaved.empty());
    HighScores reloaded;
    loadHighScores(reloaded, dataFile);
    EXPECT_EQ(reloaded.table, scores.table);
    EXPECT_EQ(entryName(reloaded.table, 0), "Winner");
    // The failed save is finished by the next one, with nothing new to save.
    ASSERT_TRUE(saveHighScores(scores));
    EXPECT_FALSE(scores.unfinished);
    EXPECT_EQ(readBytes(dataFile), formatHighScores(reloaded.table));
    if (inPlace) {
      EXPECT_EQ(readBytes(link), readBytes(dataFile));
    }
  }
}

// A file rewritten in place never grows past what its reader takes in: the copy would be
// lost behind the limit. The save is refused before anything is written.
TEST_F(HighScoreSaveTest, AnInPlaceSaveNeverGrowsTheFilePastTheReadLimit) {
  const std::string nearTheLimit =
      std::string(MaxScoresFileBytes - oldText.size() - 10, ' ') + oldText;
  writeBytes(dataFile, nearTheLimit);
  std::filesystem::create_hard_link(dataFile, dir / "link.dat");
  HighScores scores;
  loadHighScores(scores, dataFile);
  ASSERT_EQ(scores.table, tableNamed("old", 500));
  setPlayerName(scores, "Winner");
  insertHighScore(scores, 30000, Beginner);
  EXPECT_NE(scores.saveError.find("would grow past what is read of it"), std::string::npos)
      << scores.saveError;
  EXPECT_EQ(scores.unsaved.size(), 1u);
  EXPECT_EQ(readBytes(dataFile), nearTheLimit);
  HighScores reloaded;
  loadHighScores(reloaded, dataFile);
  EXPECT_EQ(reloaded.table, tableNamed("old", 500));
}

// The copy that saves second takes the file's entries into its own table.
TEST_F(HighScoreSaveTest, TheMergedTableBecomesTheTableInMemory) {
  writeBytes(dataFile, oldText);
  HighScores first;
  HighScores second;
  loadHighScores(first, dataFile);
  loadHighScores(second, dataFile);
  setPlayerName(first, "first");
  insertHighScore(first, 700, Beginner);
  setPlayerName(second, "second");
  insertHighScore(second, 600, Beginner);
  EXPECT_EQ(entryName(second.table, 0), "first");
  EXPECT_EQ(entryName(second.table, 1), "second");
  EXPECT_EQ(readBytes(dataFile), formatHighScores(second.table));
  // A save left for later (as the replay tool does) merges the same way.
  HighScores third;
  loadHighScores(third, dataFile);
  third.saveOnInsert = false;
  setPlayerName(third, "third");
  insertHighScore(third, 800, Beginner);
  EXPECT_EQ(readBytes(dataFile), formatHighScores(second.table));
  ASSERT_TRUE(saveHighScores(third));
  HighScores reloaded;
  loadHighScores(reloaded, dataFile);
  EXPECT_EQ(entryName(reloaded.table, 0), "third");
  EXPECT_EQ(entryName(reloaded.table, 1), "first");
  EXPECT_TRUE(third.unsaved.empty());
}

// Each says why it could not be read, when the save refuses.
TEST_F(HighScoreSaveTest, AFileThatCannotBeReadIsNeverReplaced) {
  struct Case {
    const char* what;
    std::filesystem::path path;
    std::function<void(const std::filesystem::path&)> make;
    std::function<bool(const std::filesystem::path&)> unchanged;
    std::string message;
    // The case's own files beside the data file, which must stay the only ones.
    std::vector<std::string> own = {};
  };
  // Another player's private file, and a link to it that someone else put in the shared
  // directory in the data file's place.
  const std::filesystem::path shared = dir / "shared";
  const std::filesystem::path privateFile = dir / "private.dat";
  const auto plantLink = [&](std::filesystem::perms sharing) {
    return [&, sharing](const std::filesystem::path& p) {
      std::filesystem::create_directory(shared);
      writeBytes(privateFile, "private\n");
      std::filesystem::permissions(
          privateFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
      std::filesystem::create_symlink(privateFile, p);
      // Made by another user ("nobody"), in a directory its group or everyone may write.
      ASSERT_EQ(lchown(p.c_str(), 65534, 65534), 0);
      std::filesystem::permissions(shared, sharing);
    };
  };
  const auto linkAndPrivateFileKept = [&](const std::filesystem::path& p) {
    return std::filesystem::is_symlink(p) && readBytes(privateFile) == "private\n" &&
           std::filesystem::directory_iterator(shared) != std::filesystem::directory_iterator() &&
           std::distance(std::filesystem::directory_iterator(shared),
                         std::filesystem::directory_iterator()) == 1;
  };
  const std::filesystem::path sharedFile = shared / "velmora.dat";
  const std::string refused =
      sharedFile.string() +
      " is a symbolic link another user made in a directory others may write too, so it is "
      "not followed";
  constexpr auto setgidGroupShared =
      std::filesystem::perms::owner_all | std::filesystem::perms::group_all |
      std::filesystem::perms::others_read | std::filesystem::perms::others_exec |
      std::filesystem::perms::set_gid;
  constexpr auto stickyOpenToAll = std::filesystem::perms::all | std::filesystem::perms::sticky_bit;
  // Blanks beyond what is read, then a table: loading part of it would lose the table.
  const std::string pastTheLimit = std::string(MaxScoresFileBytes, ' ') + oldText;
  const Case cases[] = {
      {"directory", dataFile,
       [](const std::filesystem::path& p) {
         std::filesystem::create_directory(p);
         writeBytes(p / "inside", "x");
       },
       [](const std::filesystem::path& p) { return std::filesystem::is_directory(p); },
       "not a regular file"},
      // A rename would replace a link that loops; only the refusal to save keeps it.
      {"symlink loop", dataFile,
       [](const std::filesystem::path& p) { std::filesystem::create_symlink(p.filename(), p); },
       [](const std::filesystem::path& p) {
         return std::filesystem::is_symlink(p) && std::filesystem::read_symlink(p) == p.filename();
       },
       "Too many levels of symbolic links"},
      {"name too long", dir / std::string(300, 'n'), [](const std::filesystem::path&) {},
       [](const std::filesystem::path&) { return true; }, "File name too long"},
      {"another user's link in a setgid group directory",
       sharedFile,
       plantLink(setgidGroupShared),
       linkAndPrivateFileKept,
       refused,
       {"private.dat", "shared"}},
      {"another user's link in a sticky directory open to all",
       sharedFile,
       plantLink(stickyOpenToAll),
       linkAndPrivateFileKept,
       refused,
       {"private.dat", "shared"}},
      // A link in the way to the file, not the file's own name.
      {"another user's link to a directory, in a setgid group directory",
       shared / "sub" / "velmora.dat",
       [&](const std::filesystem::path&) {
         std::filesystem::create_directory(shared);
         std::filesystem::create_directory(dir / "elsewhere");
         writeBytes(dir / "elsewhere" / "velmora.dat", "private\n");
         std::filesystem::create_directory_symlink(dir / "elsewhere", shared / "sub");
         ASSERT_EQ(lchown((shared / "sub").c_str(), 65534, 65534), 0);
         std::filesystem::permissions(shared, setgidGroupShared);
       },
       [&](const std::filesystem::path&) {
         return std::filesystem::is_symlink(shared / "sub") &&
                readBytes(dir / "elsewhere" / "velmora.dat") == "private\n" &&
                std::distance(std::filesystem::directory_iterator(dir / "elsewhere"),
                              std::filesystem::directory_iterator()) == 1;
       },
       (shared / "sub").string() +
           " is a symbolic link another user made in a directory others may write too, so it "
           "is not followed",
       {"elsewhere", "shared"}},
      {"past the read limit", dataFile,
       [&](const std::filesystem::path& p) { writeBytes(p, pastTheLimit); },
       [&](const std::filesystem::path& p) { return readBytes(p) == pastTheLimit; },
       "larger than 1 MiB, more than this game reads"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dataFile);
    std::filesystem::remove_all(shared);
    std::filesystem::remove_all(dir / "elsewhere");
    std::filesystem::remove(privateFile);
    if (std::string(c.what).find("another user") != std::string::npos && geteuid() != 0) {
      std::printf("skipped: a link of another user needs root to make\n");
      continue;
    }
    c.make(c.path);
    HighScores scores;
    loadHighScores(scores, c.path);
    EXPECT_EQ(scores.table, HighScoreTable{});
    EXPECT_FALSE(scores.saveAllowed);
    EXPECT_EQ(scores.loadError, c.message);
    setPlayerName(scores, "Winner");
    insertHighScore(scores, 30000, Beginner);
    EXPECT_EQ(entryName(scores.table, 0), "Winner");
    EXPECT_EQ(scores.saveError, "not saving over " + c.path.string() +
                                    ", which could not be read at start: " + c.message);
    EXPECT_FALSE(saveHighScores(scores));
    EXPECT_TRUE(c.unchanged(c.path));
    std::vector<std::string> strays = strayFiles();
    std::sort(strays.begin(), strays.end());
    EXPECT_EQ(strays, c.own);
  }
}

TEST_F(HighScoreSaveTest, AFileWithoutReadPermissionIsNeverReplaced) {
  writeBytes(dataFile, oldText);
  std::filesystem::permissions(dataFile, std::filesystem::perms::none);
  std::filesystem::permissions(dir, std::filesystem::perms::all);
  const std::filesystem::path path = dataFile;
  const int result = inChild(
      [&path] {
        HighScores scores;
        loadHighScores(scores, path);
        if (!(scores.table == HighScoreTable{}) || scores.saveAllowed) return 2;
        if (scores.loadError != "Permission denied") return 3;
        return insertWinner(scores);
      },
      true);
  if (result == CannotDropPrivileges) GTEST_SKIP() << "running as root and cannot become nobody";
  EXPECT_EQ(result, 0);
  // Readable again, so that the test (not running as root) can compare.
  std::filesystem::permissions(dataFile, std::filesystem::perms::owner_read);
  EXPECT_EQ(readBytes(dataFile), oldText);
  EXPECT_TRUE(strayFiles().empty());
}

TEST_F(HighScoreSaveTest, AReadOnlyDirectoryAndFileKeepTheFileAndTheEntryInMemory) {
  writeBytes(dataFile, oldText);
  std::filesystem::permissions(dataFile, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
  std::filesystem::permissions(
      dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
               std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
               std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  const std::filesystem::path path = dataFile;
  const int result = inChild(
      [&path] {
        HighScores scores;
        loadHighScores(scores, path);
        if (!(scores.table == tableNamed("old", 500)) || !scores.saveAllowed) return 2;
        if (insertWinner(scores) != 0) return 3;
        return saveHighScores(scores) ? 4 : 0;
      },
      true);
  if (result == CannotDropPrivileges) GTEST_SKIP() << "running as root and cannot become nobody";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(readBytes(dataFile), oldText);
  EXPECT_TRUE(strayFiles().empty());
}

TEST_F(HighScoreSaveTest, TheFirstSaveCreatesMissingDirectories) {
  HighScores scores;
  const std::filesystem::path deep = dir / "data" / "velmora" / "velmora.dat";
  loadHighScores(scores, deep);
  EXPECT_EQ(insertWinner(scores), 0);
  HighScores reloaded;
  loadHighScores(reloaded, deep);
  EXPECT_EQ(reloaded.table, scores.table);
}

TEST_F(HighScoreSaveTest, TheTemporaryFileIsNeverOpenedThroughWhatIsAlreadyThere) {
  const std::filesystem::path plantedName = dir / "planted.tmp";
  struct Case {
    const char* what;
    std::function<void()> plant;
  };
  const std::filesystem::path target = dir / "precious";
  const Case cases[] = {
      {"symlink to a file",
       [&] {
         writeBytes(target, "precious");
         std::filesystem::create_symlink(target, plantedName);
       }},
      {"dangling symlink", [&] { std::filesystem::create_symlink(target, plantedName); }},
      {"file", [&] { writeBytes(plantedName, "planted"); }},
  };
  for (const bool unnamed : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(unnamed ? "unnamed temporary file" : "named temporary file");
      allowUnnamedTemporariesForTesting(unnamed);
      std::filesystem::remove(target);
      std::filesystem::remove(plantedName);
      writeBytes(dataFile, oldText);
      c.plant();
      const auto targetBefore = readBytes(target);
      const auto plantedBefore = readBytes(plantedName);
      setTemporaryNamerForTesting([] { return std::string("planted.tmp"); });
      HighScores scores;
      loadHighScores(scores, dataFile);
      EXPECT_EQ(insertWinner(scores), 0);
      EXPECT_EQ(readBytes(dataFile), oldText);
      EXPECT_EQ(readBytes(target), targetBefore);
      EXPECT_EQ(readBytes(plantedName), plantedBefore);
      // With a fresh name the same table saves.
      setTemporaryNamerForTesting(nullptr);
      EXPECT_TRUE(saveHighScores(scores));
      EXPECT_EQ(readBytes(dataFile), formatHighScores(scores.table));
    }
}

// Replaced, and in place (a second hard link): a file size limit makes the write fail
// after `limit` bytes of the file, as a full disk would.
TEST_F(HighScoreSaveTest, AWriteFailingAtAnyByteLeavesTheOldFile) {
  writeBytes(dataFile, oldText);
  HighScores scores;
  loadHighScores(scores, dataFile);
  EXPECT_EQ(insertWinner(scores), 0);
  const std::string newText = formatHighScores(scores.table);
  const std::filesystem::path link = dir / "link.dat";
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "replaced");
    writeBytes(dataFile, oldText);
    if (inPlace) std::filesystem::create_hard_link(dataFile, link);
    // In place the file grows to hold both tables before it shrinks to the new one.
    const std::size_t enough = inPlace ? oldText.size() + newText.size() + 64 : newText.size();
    bool savedBefore = false;
    for (std::size_t limit = 0; limit <= enough; ++limit) {
      SCOPED_TRACE(limit);
      const int result = inChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit fileSize{};
        getrlimit(RLIMIT_FSIZE, &fileSize);
        fileSize.rlim_cur = limit;
        if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) return 2;
        return saveHighScores(scores) ? 1 : 0;
      });
      ASSERT_TRUE(result == 0 || result == 1) << result;
      // Once a limit lets the save through, every larger one does.
      EXPECT_TRUE(result == 1 || !savedBefore);
      savedBefore = result == 1;
      EXPECT_EQ(readBytes(dataFile), result == 1 ? newText : oldText);
      if (!inPlace) {
        EXPECT_EQ(result == 1, limit >= newText.size());
      }
      if (result == 1) writeBytes(dataFile, oldText);
      for (const std::string& name : strayFiles()) {
        EXPECT_EQ(name, inPlace ? "link.dat" : "") << "left behind";
      }
    }
    EXPECT_TRUE(savedBefore) << "no limit let the save through";
    std::filesystem::remove(link);
  }
}

// A real full file system (a small tmpfs, which needs root to mount): the save fails,
// says so, and the old table stays whole, replaced or in place.
TEST_F(HighScoreSaveTest, AFullDiskLeavesTheOldTable) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  const std::filesystem::path small = dir / "small";
  std::filesystem::create_directory(small);
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=16k,nr_inodes=64") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  const std::filesystem::path path = small / "velmora.dat";
  // A whole page, so that a file growing by a byte needs another one.
  const std::string oldFile = oldText + std::string(4096 - oldText.size(), '\n');
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "replaced");
    writeBytes(path, oldFile);
    if (inPlace) std::filesystem::create_hard_link(path, small / "link.dat");
    // Every block left is taken.
    {
      std::ofstream filler(small / "filler", std::ios::binary);
      const std::string block(512, 'x');
      while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
        filler.flush();
    }
    HighScores scores;
    loadHighScores(scores, path);
    setPlayerName(scores, "Winner");
    insertHighScore(scores, 30000, Beginner);
    EXPECT_NE(scores.saveError.find(path.string()), std::string::npos) << scores.saveError;
    EXPECT_NE(scores.saveError.find("No space left on device"), std::string::npos)
        << scores.saveError;
    EXPECT_EQ(scores.unsaved.size(), 1u);
    EXPECT_EQ(readBytes(path), oldFile);
    // With room again the entry kept in memory is saved.
    std::filesystem::remove(small / "filler");
    ASSERT_TRUE(saveHighScores(scores));
    HighScores reloaded;
    loadHighScores(reloaded, path);
    EXPECT_EQ(entryName(reloaded.table, 0), "Winner");
    std::filesystem::remove(small / "link.dat");
  }
  umount2(small.c_str(), MNT_DETACH);
}

// With unnamed temporary files, with named ones (systems without O_TMPFILE), and in place
// (a file with a second hard link is never replaced).
TEST_F(HighScoreSaveTest, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewTableAndNothingThatLasts) {
  const HighScoreTable a = tableNamed("alpha", 900);
  const HighScoreTable b = tableNamed("beta-with-a-longer-name", 60000);
  const HighScoreTable shortNames = tableNamed("c", 70);
  enum class Way { Unnamed, Named, InPlaceGrowing, InPlaceShrinking };
  for (const Way way : {Way::Unnamed, Way::Named, Way::InPlaceGrowing, Way::InPlaceShrinking}) {
    SCOPED_TRACE(static_cast<int>(way));
    allowUnnamedTemporariesForTesting(way != Way::Named);
    const bool inPlace = way == Way::InPlaceGrowing || way == Way::InPlaceShrinking;
    // Shrinking: the new table is shorter than the old one, so the old one's end stays
    // behind the front until the file is cut.
    const HighScoreTable& from = way == Way::InPlaceShrinking ? b : a;
    const HighScoreTable& to = way == Way::InPlaceShrinking ? shortNames : b;
    const std::filesystem::path link = dir / "link.dat";
    HighScores saver;
    saver.path = dataFile;
    std::mt19937 generator(7);
    // Each round starts from a and kills a child saving b over and over: at once, after a
    // random delay, or a random delay after its first save ended (then b is certain), so
    // both outcomes come however slow a save is. Rounds go on until each was seen a few
    // times; the cap fails an outcome that is always the same.
    constexpr int Needed = 5;
    int sawA = 0;
    int sawB = 0;
    const int fewest = inPlace ? 300 : 90;
    for (int round = 0; round < 900 && (round < fewest || sawA < Needed || sawB < Needed);
         ++round) {
      saver.table = from;
      ASSERT_TRUE(saveHighScores(saver));
      if (inPlace && !std::filesystem::exists(link))
        std::filesystem::create_hard_link(dataFile, link);
      saver.table = to;
      int saved[2];
      ASSERT_EQ(pipe(saved), 0);
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        close(saved[0]);
        for (;;)
          if (saveHighScores(saver) && write(saved[1], "s", 1) != 1) _exit(1);
      }
      close(saved[1]);
      char byte = 0;
      const int kind = round % 3;
      const bool bIsCertain = kind == 2 && read(saved[0], &byte, 1) == 1;
      if (kind != 0) usleep(generator() % 2000);
      kill(pid, SIGKILL);
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      close(saved[0]);
      HighScores loaded;
      loadHighScores(loaded, dataFile);
      ASSERT_EQ(bIsCertain, kind == 2) << "round " << round;
      ASSERT_TRUE(loaded.table == to || (!bIsCertain && loaded.table == from))
          << "round " << round << ": " << readBytes(dataFile).value_or("(no file)");
      (loaded.table == from ? sawA : sawB) += 1;
      if (inPlace) {
        // The same file under both names.
        ASSERT_EQ(readBytes(link), readBytes(dataFile)) << "round " << round;
        // A killed save may leave its two copies; the next one leaves the plain form
        // that older readers know.
        if (readBytes(dataFile) != formatHighScores(loaded.table)) {
          saver.table = to;
          ASSERT_TRUE(saveHighScores(saver));
          ASSERT_EQ(readBytes(dataFile), formatHighScores(to));
        }
      }
    }
    std::filesystem::remove(link);
    // Killed both before and after some renames, or the test proved nothing.
    EXPECT_GE(sawA, Needed);
    EXPECT_GE(sawB, Needed);

    // Whatever the killed saves left, once it is older than any save takes, goes at the
    // next save, made in place too; a young one (another copy's save in progress) and
    // other names stay.
    const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const std::string& name : strayFiles())
      std::filesystem::last_write_time(dir / name, past);
    writeBytes(dir / "velmora.dat.0123456789abcdef.tmp", "left by an earlier version");
    std::filesystem::last_write_time(dir / "velmora.dat.0123456789abcdef.tmp", past);
    const std::vector<std::string> kept = {randomTemporaryName(), ".velmora-notours.tmp",
                                           "velmora.dat.bak", "other.dat.0123456789ab.tmp"};
    for (const std::string& name : kept) {
      writeBytes(dir / name, "keep");
      if (name != kept[0]) std::filesystem::last_write_time(dir / name, past);
    }
    if (inPlace) std::filesystem::create_hard_link(dataFile, link);
    ASSERT_TRUE(saveHighScores(saver));
    if (inPlace) std::filesystem::remove(link);
    std::vector<std::string> left = strayFiles();
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    for (const std::string& name : kept)
      std::filesystem::remove(dir / name);
  }
}

}  // namespace
}  // namespace velmora

#endif
