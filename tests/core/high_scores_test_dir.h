// A fresh directory per test for the score-file tests, with small file helpers.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

namespace velmora {

class ScoresDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    // create_directory is false when the name is taken; try another.
    for (int attempt = 0; attempt < 100 && dir.empty(); ++attempt) {
      const auto candidate =
          std::filesystem::temp_directory_path() / ("velmora-scores-" + std::to_string(random()));
      if (std::filesystem::create_directory(candidate)) dir = candidate;
    }
    ASSERT_FALSE(dir.empty());
    dataFile = dir / "velmora.dat";
  }
  void TearDown() override {
    std::error_code error;
    // Tests may leave the directory read-only.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(dir, error);
  }

  static void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
  }
  static std::optional<std::string> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every entry of the directory other than the data file and its lock file, which stays.
  std::vector<std::string> strayFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().filename() != "velmora.dat" && entry.path().filename() != "velmora.dat.lock")
        names.push_back(entry.path().filename());
    return names;
  }

  std::filesystem::path dir;
  std::filesystem::path dataFile;
};

}  // namespace velmora
