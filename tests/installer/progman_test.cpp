#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "menus.h"
#include "rtl/dospath.h"
#include "tempdir.h"
#include "win/dde.h"
#include "win/session.h"

extern char** environ;

namespace {

using progman::Command;

TEST(ProgManCommands, AreSplitIntoNameAndArguments) {
  struct Case {
    const char* text;
    bool ok;
    const char* name;
    std::vector<std::string> args;
  } cases[] = {
      {"[CreateGroup(Marvetti Qdr +)]\r\n", true, "CreateGroup", {"Marvetti Qdr +"}},
      {"[AddItem(C:\\Qdr\\Zvk\\Zvk.exe,Lessigrafo,C:\\Qdr\\Zvk\\Zvk.ico)]\r\n", true, "AddItem",
       {"C:\\Qdr\\Zvk\\Zvk.exe", "Lessigrafo", "C:\\Qdr\\Zvk\\Zvk.ico"}},
      {"[ShowGroup(Marvetti Qdr +,1)]\r\n", true, "ShowGroup", {"Marvetti Qdr +", "1"}},
      {"[DeleteItem(\"Lessigrafo\")]\r\n", true, "DeleteItem", {"Lessigrafo"}},
      {"[DeleteItem(\"a,b\")]", true, "DeleteItem", {"a,b"}},
      {"[AddItem(C:\\a\\very\\long\\path", false, "", {}},
      {"CreateGroup(x)", false, "", {}},
  };
  for (const Case& c : cases) {
    Command cmd;
    EXPECT_EQ(progman::ParseCommand(c.text, cmd), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(cmd.name, c.name);
    EXPECT_EQ(cmd.args, c.args) << c.text;
  }
}

// A home folder with an installation in Qdr/Zvk, menus in its own XDG
// folders, drive C: on it.
class ProgManGroups : public ::testing::Test {
 protected:
  void SetUp() override {
    rtl::SetDriveRoot('C', home_.path());
    // The "program" notes the folder it was started in.
    WriteBytes(home_ / "Qdr/Zvk/ZVK.EXE", "#!/bin/sh\npwd > started-in.txt\n");
    ::chmod((home_ / "Qdr/Zvk/ZVK.EXE").c_str(), 0755);
    WriteIcon(home_ / "Qdr/Zvk/ZVK.ICO");
  }
  static void WriteIcon(const std::string& path);
  progman::MenuFolders Folders() const { return {home_ / ".local/share", home_ / ".config"}; }
  std::string Read(const std::string& path) const { return ReadBytes(path); }

  TempDir home_;
};

void ProgManGroups::WriteIcon(const std::string& path) {
  // A 1 x 1 icon of 32 bits, as an icon file's directory and bitmap give it.
  std::string ico("\0\0\1\0\1\0\1\1\0\0\1\0\x20\0", 14);
  const std::string bmp = std::string("\x28\0\0\0\1\0\0\0\2\0\0\0\1\0\x20\0", 16) + std::string(24, '\0') +
                          std::string("\0\0\xff\xff", 4) + std::string(4, '\0');
  const std::uint32_t size = static_cast<std::uint32_t>(bmp.size());
  for (int i = 0; i < 4; ++i) ico.push_back(static_cast<char>(size >> (8 * i)));
  ico += std::string("\x16\0\0\0", 4) + bmp;
  WriteBytes(path, ico);
}

const char* kInstall[] = {
    "[CreateGroup(Marvetti Qdr +)]\r\n",
    "[AddItem(C:\\Qdr\\Zvk\\Zvk.exe,Lessigrafo,C:\\Qdr\\Zvk\\Zvk.ico)]\r\n",
    "[ShowGroup(Marvetti Qdr +,1)]\r\n",
};
const char* kUninstall[] = {
    "[CreateGroup(Marvetti Qdr +)]\r\n", "[DeleteItem(\"Lessigrafo\")]\r\n", "[DeleteItem(\"Zvk.exe\")]\r\n",
    "[Reload(Marvetti Qdr +)]\r\n",      "[CreateGroup(Marvetti Qdr +)]\r\n", "[ShowGroup(Marvetti Qdr +,1)]\r\n",
};

TEST_F(ProgManGroups, AnInstallationBecomesASubmenuWithAnEntryThatStartsTheProgramInItsFolder) {
  progman::Groups groups(Folders());
  for (const char* cmd : kInstall) EXPECT_TRUE(groups.Execute(cmd)) << cmd;
  const std::string entry = groups.EntryFile("Marvetti Qdr +", "Lessigrafo");
  const std::string text = Read(entry);
  EXPECT_NE(text.find("\nName=Lessigrafo\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nExec=\"" + home_.path() + "/Qdr/Zvk/ZVK.EXE\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nPath=" + home_.path() + "/Qdr/Zvk\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nIcon=" + home_.path() + "/.local/share/progman/icons/"), std::string::npos) << text;
  EXPECT_NE(Read(groups.DirectoryFile("Marvetti Qdr +")).find("Name=Marvetti Qdr +"), std::string::npos);
  const std::string menu = Read(groups.MenuFile("Marvetti Qdr +"));
  EXPECT_NE(menu.find("<Name>Marvetti Qdr +</Name>"), std::string::npos) << menu;
  EXPECT_NE(menu.find("<Filename>progman-marvetti-qdr-lessigrafo.desktop</Filename>"), std::string::npos) << menu;

  if (::access("/usr/bin/desktop-file-validate", X_OK) == 0) {
    for (const std::string& file : {entry, groups.DirectoryFile("Marvetti Qdr +")}) {
      const std::string cmd = "/usr/bin/desktop-file-validate '" + file + "' > '" + (home_ / "v.txt") + "' 2>&1";
      EXPECT_EQ(std::system(cmd.c_str()), 0) << file << ": " << Read(home_ / "v.txt");
    }
  }

  // The entry starts the program in its own folder, as the menu does: Exec
  // run in the folder Path names.
  const auto key = [&](const std::string& k) {
    const std::size_t at = text.find("\n" + k + "=") + k.size() + 2;
    return text.substr(at, text.find('\n', at) - at);
  };
  const std::string launch = "cd '" + key("Path") + "' && " + key("Exec");
  ASSERT_EQ(std::system(launch.c_str()), 0) << launch;
  EXPECT_EQ(Read(home_ / "Qdr/Zvk/started-in.txt"), home_.path() + "/Qdr/Zvk\n");

  for (const char* cmd : kUninstall) groups.Execute(cmd);
  EXPECT_FALSE(std::filesystem::exists(entry));
  EXPECT_TRUE(std::filesystem::exists(groups.MenuFile("Marvetti Qdr +")));
  EXPECT_EQ(Read(groups.MenuFile("Marvetti Qdr +")).find("<Filename>"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(home_ / ".local/share/progman/icons"));
}

TEST_F(ProgManGroups, RefusesWhatProgramManagerRefuses) {
  progman::Groups groups(Folders());
  EXPECT_FALSE(groups.Execute(kInstall[1]));  // no group yet
  EXPECT_FALSE(groups.Execute("[ShowGroup(Nessuno,1)]\r\n"));
  EXPECT_TRUE(groups.Execute(kInstall[0]));
  EXPECT_FALSE(groups.Execute("[DeleteItem(\"Lessigrafo\")]\r\n"));
  EXPECT_FALSE(groups.Execute("[AddItem(C:\\Qdr\\Zvk\\Zvk.exe,Lessig"));  // cut at 255
  EXPECT_FALSE(groups.Execute("[Quit()]"));
}

// The real stand-in, started by the client as the installer starts it when
// no server answers: found on the PATH here (on the medium, in SYSTEM beside
// SETUP.EXE), in a session of its own.
TEST_F(ProgManGroups, TheStandInIsStartedWhenNoneAnswersAndFinishesAfterTheClientHasGone) {
  std::filesystem::create_directories(home_ / "bin");
  std::filesystem::create_symlink(ZVK_PROGMAN, home_ / "bin/ProgMan");
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("PATH", ((home_ / "bin") + ":" + path).c_str(), 1);
  std::filesystem::create_directories(home_ / "xdg");
  ::chmod((home_ / "xdg").c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", (home_ / "xdg").c_str(), 1);
  setenv("XDG_DATA_HOME", (home_ / ".local/share").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
  setenv("HOME", home_.path().c_str(), 1);
  setenv("LESSIGRAFO_PROGMAN_IDLE_MS", "300", 1);
  const std::string socket = win::DdeServicePath("ProgMan");
  ASSERT_EQ(socket, home_ / "xdg/lessigrafo/dde-ProgMan");
  {
    win::TDdeClientConv conv;
    conv.DdeService = "ProgMan";
    ASSERT_TRUE(conv.OpenLink());
    for (const char* cmd : kInstall) EXPECT_TRUE(conv.ExecuteMacro(cmd, false));
    conv.CloseLink();
    EXPECT_TRUE(conv.DdeService.empty());
    EXPECT_FALSE(conv.OpenLink());  // service and topic cleared: opened once
  }
  // It ends by itself once idle, with every command applied, and takes its
  // socket away.
  for (int i = 0; i < 100 && std::filesystem::exists(socket); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(std::filesystem::exists(socket));
  progman::Groups groups(Folders());
  EXPECT_TRUE(std::filesystem::exists(groups.EntryFile("Marvetti Qdr +", "Lessigrafo")));
  setenv("PATH", path.c_str(), 1);
  setenv("HOME", home.c_str(), 1);
  for (const char* v : {"XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "LESSIGRAFO_PROGMAN_IDLE_MS"})
    unsetenv(v);
}

}  // namespace
