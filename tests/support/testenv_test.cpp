// The folders every test program gets before its tests run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

TEST(TestFolders, HomeAndSessionFoldersAreTheProgramsOwnInTheTemporaryFolder) {
  const std::string home = Env("HOME");
  const fs::path root = fs::path(home).parent_path();
  const std::string tmp = Env("TMPDIR").empty() ? "/tmp" : Env("TMPDIR");
  EXPECT_EQ(root.parent_path(), fs::path(tmp));
  EXPECT_EQ(root.filename().string().rfind("zvk_test_", 0), 0u) << root;
  const struct {
    const char* variable;
    fs::path folder;
  } cases[] = {{"HOME", root / "home"},
               {"XDG_CONFIG_HOME", root / "home/.config"},
               {"XDG_DATA_HOME", root / "home/.local/share"},
               {"XDG_STATE_HOME", root / "home/.local/state"},
               {"XDG_CACHE_HOME", root / "home/.cache"},
               {"XDG_RUNTIME_DIR", root / "runtime"}};
  for (const auto& c : cases) {
    EXPECT_EQ(fs::path(Env(c.variable)), c.folder) << c.variable;
    EXPECT_TRUE(fs::is_directory(c.folder)) << c.folder;
  }
  struct stat st {};
  ASSERT_EQ(::stat((root / "runtime").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A forked child that ends through exit() runs the exit handlers; the
// folders stay for the process that made them.
TEST(TestFolders, AChildThatExitsLeavesThemInPlace) {
  const fs::path root = fs::path(Env("HOME")).parent_path();
  const pid_t child = ::fork();
  if (child == 0) std::exit(0);
  int status = 1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(fs::is_directory(root / "home"));
}

}  // namespace
