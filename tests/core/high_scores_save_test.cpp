// Saving the data file: replaced whole or not at all, never over a file that could not be read.
#include <csignal>
#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "high_scores_test_dir.h"
#include "scores/high_scores.h"
#include "scores/save_testing.h"

// Child processes, users and resource limits make the failures these tests need.
#ifndef _WIN32
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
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

TEST_F(HighScoreSaveTest, AFileThatCannotBeReadIsNeverReplaced) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    std::function<bool(const std::filesystem::path&)> unchanged;
  };
  const Case cases[] = {
      {"directory",
       [](const std::filesystem::path& p) {
         std::filesystem::create_directory(p);
         writeBytes(p / "inside", "x");
       },
       [](const std::filesystem::path& p) { return std::filesystem::is_directory(p); }},
      // A rename would replace a link that loops; only the refusal to save keeps it.
      {"symlink loop",
       [](const std::filesystem::path& p) { std::filesystem::create_symlink(p.filename(), p); },
       [](const std::filesystem::path& p) {
         return std::filesystem::is_symlink(p) && std::filesystem::read_symlink(p) == p.filename();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dataFile);
    c.make(dataFile);
    HighScores scores;
    loadHighScores(scores, dataFile);
    EXPECT_EQ(scores.table, HighScoreTable{});
    EXPECT_FALSE(scores.saveAllowed);
    EXPECT_EQ(insertWinner(scores), 0);
    EXPECT_FALSE(saveHighScores(scores));
    EXPECT_TRUE(c.unchanged(dataFile));
    EXPECT_TRUE(strayFiles().empty());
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
        return insertWinner(scores);
      },
      true);
  if (result == CannotDropPrivileges) GTEST_SKIP() << "running as root and cannot become nobody";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(readBytes(dataFile), oldText);
  EXPECT_TRUE(strayFiles().empty());
}

TEST_F(HighScoreSaveTest, AReadOnlyDirectoryKeepsTheFileAndTheEntryInMemory) {
  writeBytes(dataFile, oldText);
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

std::filesystem::path plantedName;

TEST_F(HighScoreSaveTest, TheTemporaryFileIsNeverOpenedThroughWhatIsAlreadyThere) {
  plantedName = dir / "planted.tmp";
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(target);
    std::filesystem::remove(plantedName);
    writeBytes(dataFile, oldText);
    c.plant();
    const auto targetBefore = readBytes(target);
    const auto plantedBefore = readBytes(plantedName);
    setTemporaryNamerForTesting([](const std::filesystem::path&) { return plantedName; });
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

TEST_F(HighScoreSaveTest, AWriteFailingAtAnyByteLeavesTheOldFile) {
  writeBytes(dataFile, oldText);
  HighScores scores;
  loadHighScores(scores, dataFile);
  EXPECT_EQ(insertWinner(scores), 0);
  const std::string newText = formatHighScores(scores.table);
  writeBytes(dataFile, oldText);
  // A file size limit makes the write fail after `limit` bytes, as a full disk would.
  for (std::size_t limit = 0; limit <= newText.size(); ++limit) {
    SCOPED_TRACE(limit);
    const int result = inChild([&] {
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit fileSize{};
      getrlimit(RLIMIT_FSIZE, &fileSize);
      fileSize.rlim_cur = limit;
      if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) return 2;
      return saveHighScores(scores) ? 1 : 0;
    });
    const bool fits = limit == newText.size();
    EXPECT_EQ(result, fits ? 1 : 0);
    EXPECT_EQ(readBytes(dataFile), fits ? newText : oldText);
    EXPECT_TRUE(strayFiles().empty());
  }
}

TEST_F(HighScoreSaveTest, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewTable) {
  const HighScoreTable a = tableNamed("alpha", 900);
  const HighScoreTable b = tableNamed("beta-with-a-longer-name", 60000);
  HighScores saver;
  saver.path = dataFile;
  saver.table = a;
  ASSERT_TRUE(saveHighScores(saver));
  std::mt19937 generator(7);
  int sawA = 0;
  int sawB = 0;
  for (int round = 0; round < 150; ++round) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (unsigned i = 0;; ++i) {
        saver.table = i % 2 == 0 ? b : a;
        saveHighScores(saver);
      }
    }
    usleep(generator() % 4000);
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    HighScores loaded;
    loadHighScores(loaded, dataFile);
    ASSERT_TRUE(loaded.table == a || loaded.table == b) << "round " << round;
    (loaded.table == a ? sawA : sawB) += 1;
  }
  // Killed both before and after some renames, or the test proved nothing.
  EXPECT_GT(sawA, 0);
  EXPECT_GT(sawB, 0);
}

}  // namespace
}  // namespace velmora

#endif
