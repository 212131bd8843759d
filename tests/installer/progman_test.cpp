#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <thread>

#include "environment.h"
#include "menus.h"
#include "rtl/cp1252.h"
#include "rtl/dospath.h"
#include "server.h"
#include "setup.h"
#include "tempdir.h"
#include "win/dde.h"
#include "win/session.h"

extern char** environ;

namespace {

using progman::Command;

// Runs a shell command; its standard output and error, and its exit status.
struct ShellRun {
  std::string out;
  int status;
};
ShellRun Shell(const std::string& cmd) {
  ShellRun r{{}, -1};
  if (FILE* p = ::popen((cmd + " 2>&1").c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    r.status = ::pclose(p);
  }
  return r;
}

// A text as one shell word.
std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (const char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The value of a key in a desktop entry's text, as it stands.
std::string KeyOf(const std::string& text, const std::string& key) {
  const std::size_t at = text.find("\n" + key + "=");
  if (at == std::string::npos) return {};
  const std::size_t from = at + key.size() + 2;
  return text.substr(from, text.find('\n', from) - from);
}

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

// Several commands in one message are a sequence; a text that is not wholly
// a sequence of commands, or holds a control character, is refused whole.
TEST(ProgManCommands, ASequenceIsSplitInOrderAndAnythingElseIsRefusedWhole) {
  using Names = std::vector<std::pair<std::string, std::vector<std::string>>>;
  struct Case {
    std::string text;
    bool ok;
    Names commands;
  } cases[] = {
      {"[CreateGroup(A)][AddItem(x,y)]\r\n", true, {{"CreateGroup", {"A"}}, {"AddItem", {"x", "y"}}}},
      {" [CreateGroup(A)]\r\n\t[ShowGroup(A,1)] \r\n", true, {{"CreateGroup", {"A"}}, {"ShowGroup", {"A", "1"}}}},
      // Brackets and commas inside a quoted argument, brackets inside a
      // plain one, and a quote that does not begin an argument, are text.
      {"[DeleteItem(\"a)],b\")]", true, {{"DeleteItem", {"a)],b"}}}},
      {"[AddItem(C:\\a (1)\\Zvk.exe,T)]", true, {{"AddItem", {"C:\\a (1)\\Zvk.exe", "T"}}}},
      {"[AddItem(C:\\it\"s\\Zvk.exe,T)]", true, {{"AddItem", {"C:\\it\"s\\Zvk.exe", "T"}}}},
      // The text ends at its first zero, as a zero-terminated string does.
      {std::string("[CreateGroup(A)]\0[Quit()]", 25), true, {{"CreateGroup", {"A"}}}},
      {"[CreateGroup(A)]rest", false, {}},
      {"[CreateGroup(A)][AddItem(C:\\a", false, {}},
      {"[CreateGroup(A)]\x01[ShowGroup(A,1)]", false, {}},
      {std::string("[CreateGroup(Qa\0b)]", 19), false, {}},
      {"[CreateGroup(Qa\x01" "b)]", false, {}},
      {"[CreateGroup(Qa\tb)]", false, {}},
      {"[CreateGroup(Qa\nb)]", false, {}},
      {"[CreateGroup(Q\x7f)]", false, {}},
      {"[CreateGroup(Q\xc2\x81)]", false, {}},  // U+0081, a C1 control
      {"[AddItem(x,Lessi\x1bgrafo)]", false, {}},
      {"[Create Group(A)]", false, {}},
      {"", false, {}},
      {"\r\n", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<Command> out{{"stale", {}}};
    EXPECT_EQ(progman::ParseCommands(c.text, out), c.ok) << c.text;
    Names got;
    for (const Command& cmd : out) got.push_back({cmd.name, cmd.args});
    EXPECT_EQ(got, c.commands) << c.text;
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
  progman::MenuFolders Folders() const { return {home_ / ".local/share", home_ / ".config", {}}; }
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
  const std::string entryName = entry.substr(entry.rfind('/') + 1);
  EXPECT_EQ(entryName.rfind("progman-marvetti-qdr-", 0), 0u) << entryName;
  EXPECT_NE(menu.find("<Filename>" + entryName + "</Filename>"), std::string::npos) << menu;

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

// Items of the same title in other groups are the user's: the installation
// and the uninstallation change only the item of their own group, and each
// group's menu lists only its own items.
TEST_F(ProgManGroups, AnUninstallationRemovesTheItemOfItsOwnGroupOnly) {
  progman::Groups groups(Folders());
  ASSERT_TRUE(groups.Execute("[CreateGroup(Altro)][AddItem(C:\\Qdr\\Zvk\\Zvk.exe,Lessigrafo)]"));
  const std::string other = groups.EntryFile("Altro", "Lessigrafo");
  const std::string otherName = other.substr(other.rfind('/') + 1);
  for (const char* cmd : kInstall) ASSERT_TRUE(groups.Execute(cmd)) << cmd;
  const std::string mine = groups.EntryFile("Marvetti Qdr +", "Lessigrafo");
  const std::string mineName = mine.substr(mine.rfind('/') + 1);
  EXPECT_EQ(Read(groups.MenuFile("Marvetti Qdr +")).find(otherName), std::string::npos);
  EXPECT_EQ(Read(groups.MenuFile("Altro")).find(mineName), std::string::npos);
  for (const char* cmd : kUninstall) groups.Execute(cmd);
  EXPECT_FALSE(std::filesystem::exists(mine));
  EXPECT_TRUE(std::filesystem::exists(other));
  EXPECT_NE(Read(groups.MenuFile("Altro")).find("<Filename>" + otherName + "</Filename>"), std::string::npos);
}

// Every file the stand-in wrote, relative to the home folder.
std::vector<std::string> WrittenFiles(const std::string& home) {
  std::vector<std::string> files;
  for (const char* top : {".config", ".local/share"}) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(home + "/" + top, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (!it->is_directory()) files.push_back(it->path().string().substr(home.size() + 1));
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The menu files under a configuration folder that a well-formed XML reader
// refuses, with its reasons.
std::string MalformedMenus(const std::string& config) {
  const ShellRun r = Shell("/usr/bin/python3 -c " +
                      Quoted("import sys, glob, xml.etree.ElementTree as ET\n"
                             "files = glob.glob(sys.argv[1] + '/menus/*/*.menu')\n"
                             "if not files: print('no menu files')\n"
                             "for f in files:\n"
                             "    try: ET.parse(f)\n"
                             "    except ET.ParseError as e: print(f, e)\n") +
                      " " + Quoted(config));
  return r.status == 0 ? r.out : "python3: " + r.out;
}

TEST_F(ProgManGroups, ASequenceInOneMessageRunsInOrderUpToTheFirstRefusal) {
  struct Case {
    std::string text;
    bool ok;
    std::vector<std::string> made, notMade;
  } cases[] = {
      {std::string(kInstall[0]) + kInstall[1] + kInstall[2], true, {"Marvetti Qdr +"}, {}},
      {"[CreateGroup(A)][DeleteItem(\"nessuno\")][CreateGroup(B)]", false, {"A"}, {"B"}},
      {"[CreateGroup(A)][CreateGroup(B)", false, {}, {"A", "B"}},
  };
  for (const Case& c : cases) {
    TempDir home;
    progman::Groups groups({home / ".local/share", home / ".config", {}});
    EXPECT_EQ(groups.Execute(c.text), c.ok) << c.text;
    for (const std::string& g : c.made) {
      EXPECT_EQ(ReadBytes(groups.DirectoryFile(g)), "[Desktop Entry]\nType=Directory\nName=" + g + "\n") << c.text;
      EXPECT_TRUE(std::filesystem::exists(groups.MenuFile(g))) << c.text;
    }
    for (const std::string& g : c.notMade) EXPECT_FALSE(std::filesystem::exists(groups.DirectoryFile(g))) << c.text;
  }
  // The whole installation in one message gives what three messages give.
  progman::Groups groups(Folders());
  ASSERT_TRUE(groups.Execute(std::string(kInstall[0]) + kInstall[1] + kInstall[2]));
  EXPECT_NE(Read(groups.EntryFile("Marvetti Qdr +", "Lessigrafo")).find("\nName=Lessigrafo\n"), std::string::npos);
}

// A control character in a name (the code page's undefined bytes become C1
// controls) is refused with its command: nothing is written, and every menu
// file stays well-formed XML.
TEST_F(ProgManGroups, AControlCharacterInANameChangesNothing) {
  progman::Groups groups(Folders());
  ASSERT_TRUE(groups.Execute(kInstall[0]));
  const std::vector<std::string> before = WrittenFiles(home_.path());
  const std::string refused[] = {
      "[CreateGroup(Qa\x01" "b)]",
      std::string("[CreateGroup(Qa\0b)]", 19),
      "[CreateGroup(Qa\x1b[31mb)]",
      "[CreateGroup(Qa\x7f)]",
      "[CreateGroup(Qa\x81)]",
      "[CreateGroup(Qa\x9d)]",
      "[AddItem(C:\\Qdr\\Zvk\\Zvk.exe,Lessi\x01grafo,C:\\Qdr\\Zvk\\Zvk.ico)]",
      "[AddItem(C:\\Qdr\\Zvk\\Zvk.exe,Lessi\x0dgrafo)]",
      "[DeleteItem(\"Marvetti\x08 Qdr +\")]",
  };
  for (const std::string& cmd : refused) {
    EXPECT_FALSE(groups.Execute(cmd)) << cmd;
    EXPECT_EQ(WrittenFiles(home_.path()), before) << cmd;
  }
  // Letters of the code page beyond ASCII are names like any other.
  EXPECT_TRUE(groups.Execute("[CreateGroup(Citt\xe0 \x80 & <Qdr>)]"));
  EXPECT_TRUE(groups.Execute(kInstall[1]));
  EXPECT_EQ(MalformedMenus(home_ / ".config"), "");
  EXPECT_NE(Read(groups.MenuFile("Citt\xc3\xa0 \xe2\x82\xac & <Qdr>"))
                .find("<Name>Citt\xc3\xa0 \xe2\x82\xac &amp; &lt;Qdr&gt;</Name>"),
            std::string::npos);
}

// Names that differ in any way, in case only or in characters a file name
// leaves out, have files of their own, and one does not replace the other.
TEST_F(ProgManGroups, DifferentNamesHaveFilesOfTheirOwn) {
  // On the wire in code page 1252.
  const std::pair<std::string, std::string> pairs[] = {
      {"Qa b", "Qa/b"}, {"+++", "***"}, {"\x80", "\xa3"}, {"Lessigrafo", "lessigrafo"}, {"Citt\xe0", "Citta"},
  };
  for (const auto& [a, b] : pairs) {
    TempDir home;
    rtl::SetDriveRoot('C', home.path());
    WriteBytes(home / "Qdr/Zvk/ZVK.EXE", "#!/bin/sh\n");
    progman::Groups groups({home / ".local/share", home / ".config", {}});
    const std::string ua = rtl::Cp1252ToUtf8(a), ub = rtl::Cp1252ToUtf8(b);
    ASSERT_TRUE(groups.Execute("[CreateGroup(" + a + ")]"));
    ASSERT_TRUE(groups.Execute("[CreateGroup(" + b + ")]"));
    EXPECT_NE(groups.DirectoryFile(ua), groups.DirectoryFile(ub)) << ua;
    EXPECT_NE(groups.MenuFile(ua), groups.MenuFile(ub)) << ua;
    EXPECT_EQ(ReadBytes(groups.DirectoryFile(ua)), "[Desktop Entry]\nType=Directory\nName=" + ua + "\n");
    EXPECT_EQ(ReadBytes(groups.DirectoryFile(ub)), "[Desktop Entry]\nType=Directory\nName=" + ub + "\n");
    // Two items of these titles in the group made last.
    ASSERT_TRUE(groups.Execute("[AddItem(C:\\Qdr\\Zvk\\Zvk.exe," + a + ")]"));
    ASSERT_TRUE(groups.Execute("[AddItem(C:\\Qdr\\Zvk\\Zvk.exe," + b + ")]"));
    EXPECT_NE(groups.EntryFile(ub, ua), groups.EntryFile(ub, ub));
    EXPECT_NE(ReadBytes(groups.EntryFile(ub, ua)).find("\nName=" + ua + "\n"), std::string::npos) << ua;
    ASSERT_TRUE(groups.Execute("[DeleteItem(\"" + a + "\")]"));
    EXPECT_FALSE(std::filesystem::exists(groups.EntryFile(ub, ua))) << ua;
    EXPECT_NE(ReadBytes(groups.EntryFile(ub, ub)).find("\nName=" + ub + "\n"), std::string::npos) << ub;
    const std::string menu = ReadBytes(groups.MenuFile(ub));
    EXPECT_EQ(menu.find(groups.EntryFile(ub, ua).substr(groups.EntryFile(ub, ua).rfind('/') + 1)), std::string::npos);
    EXPECT_NE(menu.find(groups.EntryFile(ub, ub).substr(groups.EntryFile(ub, ub).rfind('/') + 1)), std::string::npos);
  }
  // Names no code page 1252 text can carry, as the file names' parts.
  EXPECT_NE(progman::FileId("\xd0\x96\xd1\x83\xd0\xba"), progman::FileId("\xd0\x94\xd0\xbe\xd0\xbc"));
  EXPECT_EQ(progman::FileId("Marvetti Qdr +").rfind("marvetti-qdr-", 0), 0u);
  // A long name keeps its file name short.
  EXPECT_LE(progman::FileId(std::string(255, 'a')).size(), 49u);
  EXPECT_NE(progman::FileId(std::string(255, 'a')), progman::FileId(std::string(254, 'a')));
}

// True when `work` ends within 5 s. Otherwise a writer comes and goes on the
// FIFO until it ends, each time letting a waiting open of the FIFO return.
template <typename T>
bool Finished(std::future<T>& work, const std::string& fifo) {
  if (work.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
  while (work.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    const int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (w >= 0) ::close(w);
  }
  return false;
}

// An icon is read only when it is a regular file of at most 1 MiB, and
// nothing waits on a FIFO: the item is added without its icon.
TEST_F(ProgManGroups, AnIconThatIsNoRegularFileOfSensibleSizeIsLeftOutWithoutWaiting) {
  std::string icon = Read(home_ / "Qdr/Zvk/ZVK.ICO");
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    bool shown;
  } cases[] = {
      {"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }, false},
      {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }, false},
      {"a device", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }, false},
      {"an icon of 1 MiB", [&](const std::string& p) { WriteBytes(p, icon + std::string((1 << 20) - icon.size(), '\0')); }, true},
      {"an icon of 1 MiB and a byte",
       [&](const std::string& p) { WriteBytes(p, icon + std::string((1 << 20) + 1 - icon.size(), '\0')); }, false},
      {"a link to an icon", [&](const std::string& p) { std::filesystem::create_symlink(home_ / "Qdr/Zvk/ZVK.ICO", p); }, true},
  };
  for (const Case& c : cases) {
    progman::Groups groups(Folders());
    const std::string path = home_ / "Qdr/Zvk/ICONA.ICO";
    std::filesystem::remove_all(path);
    c.make(path);
    ASSERT_TRUE(groups.Execute(kInstall[0]));
    auto done = std::async(std::launch::async, [&] {
      return groups.Execute("[AddItem(C:\\Qdr\\Zvk\\Zvk.exe,Lessigrafo,C:\\Qdr\\Zvk\\Icona.ico)]\r\n");
    });
    EXPECT_TRUE(Finished(done, path)) << c.name << ": the command waits";
    EXPECT_TRUE(done.get()) << c.name;
    const std::string entry = Read(groups.EntryFile("Marvetti Qdr +", "Lessigrafo"));
    EXPECT_EQ(entry.find("\nIcon=" + home_.path() + "/.local/share/progman/icons/") != std::string::npos, c.shown)
        << c.name << ": " << entry;
  }
  // A FIFO among the desktop entries does not stop an uninstallation either.
  ::mkfifo((home_ / ".local/share/applications/progman-fifo.desktop").c_str(), 0644);
  progman::Groups groups(Folders());
  auto done = std::async(std::launch::async, [&] {
    for (const char* cmd : kUninstall) groups.Execute(cmd);
  });
  EXPECT_TRUE(Finished(done, home_ / ".local/share/applications/progman-fifo.desktop"))
      << "the uninstallation waits on a FIFO";
  done.get();
  EXPECT_FALSE(std::filesystem::exists(groups.EntryFile("Marvetti Qdr +", "Lessigrafo")));
}

// Two menu readers of the desktops, the freedesktop library of Python
// (pyxdg) and GNOME's (gmenu), each reading the main menu that
// $XDG_MENU_PREFIX names, as a desktop reads it: one line per item shown,
// "reader|submenu path|title|icon".
const char* kReadMenus = R"(
import xdg.Menu, gi
gi.require_version('GMenu', '3.0')
from gi.repository import GMenu
def walk(menu, path):
    for e in menu.getEntries():
        if isinstance(e, xdg.Menu.Menu): walk(e, path + [e.getName()])
        elif isinstance(e, xdg.Menu.MenuEntry):
            print('pyxdg', '/'.join(path), e.DesktopEntry.getName(), e.DesktopEntry.getIcon(), sep='|')
walk(xdg.Menu.parse(), [])
tree = GMenu.Tree.new('lessi-applications.menu', GMenu.TreeFlags.NONE)
tree.load_sync()
def gwalk(d, path):
    it = d.iter()
    while True:
        kind = it.next()
        if kind == GMenu.TreeItemType.INVALID: break
        if kind == GMenu.TreeItemType.DIRECTORY:
            sub = it.get_directory()
            gwalk(sub, path + [sub.get_name()])
        elif kind == GMenu.TreeItemType.ENTRY:
            info = it.get_entry().get_app_info()
            icon = info.get_icon()
            print('gmenu', '/'.join(path), info.get_name(), icon.to_string() if icon else '', sep='|')
gwalk(tree.get_root_directory(), [])
)";

// A desktop's main menu, as the desktops' own are made: the default folders,
// the submenus merged in from applications-merged, and "Other" for what no
// submenu takes. Its name has a prefix, as a desktop's has.
const char* kMainMenu = R"(<!DOCTYPE Menu PUBLIC "-//freedesktop//DTD Menu 1.0//EN"
 "http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd">
<Menu>
  <Name>Applications</Name>
  <DefaultAppDirs/>
  <DefaultDirectoryDirs/>
  <DefaultMergeDirs/>
  <Menu>
    <Name>Other</Name>
    <OnlyUnallocated/>
    <Include><All/></Include>
  </Menu>
</Menu>
)";

TEST_F(ProgManGroups, MenuReadersShowTheSubmenuWithTheItemAndItsIcon) {
  WriteBytes(home_ / "etc/xdg/menus/lessi-applications.menu", kMainMenu);
  std::filesystem::create_directories(home_ / "usr/share");
  const std::string env = "env HOME=" + Quoted(home_.path()) + " XDG_CONFIG_HOME=" + Quoted(home_ / ".config") +
                          " XDG_CONFIG_DIRS=" + Quoted(home_ / "etc/xdg") + " XDG_DATA_HOME=" +
                          Quoted(home_ / ".local/share") + " XDG_DATA_DIRS=" + Quoted(home_ / "usr/share") +
                          " XDG_MENU_PREFIX=lessi- ";
  // The stand-in finds the desktops' main menus where the readers do,
  // whichever desktop the installer ran in.
  const progman::MenuFolders folders = [&] {
    Environment env({{"XDG_CONFIG_DIRS", "/nonexistent:" + home_ / "etc/xdg"},
                     {"XDG_CONFIG_HOME", home_ / ".config"},
                     {"XDG_DATA_HOME", home_ / ".local/share"}});
    return progman::MenuFolders::FromEnvironment();
  }();
  progman::Groups groups(folders);
  for (const char* cmd : kInstall) ASSERT_TRUE(groups.Execute(cmd)) << cmd;

  const std::string read = env + "/usr/bin/python3 -c " + Quoted(kReadMenus);
  const ShellRun installed = Shell(read);
  ASSERT_EQ(installed.status, 0) << installed.out;
  const std::string icon = KeyOf(Read(groups.EntryFile("Marvetti Qdr +", "Lessigrafo")), "Icon");
  ASSERT_FALSE(icon.empty());
  EXPECT_EQ(installed.out, "pyxdg|Marvetti Qdr +|Lessigrafo|" + icon + "\ngmenu|Marvetti Qdr +|Lessigrafo|" + icon + "\n");

  // Uninstalled, the item is gone from every reader.
  for (const char* cmd : kUninstall) groups.Execute(cmd);
  const ShellRun uninstalled = Shell(read);
  ASSERT_EQ(uninstalled.status, 0) << uninstalled.out;
  EXPECT_EQ(uninstalled.out, "");
}

// The installer's own sequences, through a conversation with a stand-in
// server in this process that applies them to `groups` and records them.
class Conversations {
 public:
  Conversations(const std::string& sessionFolder, progman::Groups& groups) : groups_(groups) {
    win::SetSessionFolder(sessionFolder);
    win::SetDdeServerStarter([](const std::string&, const std::string&) { return false; });
  }
  ~Conversations() {
    win::SetDdeServerStarter({});
    win::SetSessionFolder({});
  }
  void Install(const std::string& target) { Run([&](win::TDdeClientConv& c) { inst::SendInstallSequence(c, target); }); }
  void Uninstall() { Run([&](win::TDdeClientConv& c) { inst::SendUninstallSequence(c); }); }
  std::vector<std::string> commands;

 private:
  // The server starts as the installer starts its own, when the sequence
  // finds none answering. (One started beforehand could end, idle, before a
  // busy machine let the sequence reach it, or refuse it between taking its
  // socket's name and listening.)
  void Run(const std::function<void(win::TDdeClientConv&)>& sequence) {
    std::thread server;
    win::SetDdeServerStarter([&](const std::string& service, const std::string&) {
      if (server.joinable()) return false;
      server = std::thread([&, path = win::DdeServicePath(service)] {
        progman::Serve(path, [&](const std::string& cmd) {
          commands.push_back(cmd);
          groups_.Execute(cmd);
        }, 300);
      });
      return true;
    });
    win::TDdeClientConv conv;
    conv.DdeService = "ProgMan";
    sequence(conv);
    win::SetDdeServerStarter([](const std::string&, const std::string&) { return false; });
    if (server.joinable()) server.join();
  }
  progman::Groups& groups_;
};

// Installation folders a user can name, in a home folder whose name has 200
// characters, non-Latin letters among them: the entry passes the desktop
// file checker, and two launchers (GLib's, which gtk-launch uses, and dex)
// start the installed program in its folder with the folder as its working
// directory.
TEST_F(ProgManGroups, OddFolderNamesGiveAnEntryThatLaunchersStartInItsFolder) {
  // Two home folders (UTF-8): one whose name holds the characters that
  // launchers read differently in a command line, one without them.
  const std::string beginnings[] = {"\xd0\x96\xd1\x83\xd0\xba Citt\xc3\xa0 100% $HOME 'a' \"b\" `c` ",
                                    "\xd0\x96\xd1\x83\xd0\xba Citt\xc3\xa0 'a' (b) & c; "};
  // Folders as the installer's field gives them, in code page 1252.
  const char* folders[] = {
      "C:\\a b",    "C:\\100%",  "C:\\x%f%u",    "C:\\it's", "C:\\\"q\"",
      "C:\\$HOME",  "C:\\`ls`",  "C:\\Citt\xe0", "C:\\a;b&c", "C:\\a\\b c\\Zvk",
  };
  for (const std::string& beginning : beginnings)
  for (const char* folder : folders) {
    std::string name = beginning;
    for (std::size_t chars = beginning.size() - 4; chars < 200; ++chars) name += 'x';
    TempDir root;
    const std::string home = root / name;
    ASSERT_TRUE(std::filesystem::create_directory(home)) << home;
    rtl::SetDriveRoot('C', home);
    const std::string host = home + rtl::Cp1252ToUtf8(std::string(folder + 2));
    std::string hostFolder = host;
    for (char& c : hostFolder)
      if (c == '\\') c = '/';
    std::filesystem::create_directories(hostFolder);
    const std::string record = root / "started.txt";
    WriteBytes(hostFolder + "/ZVK.EXE", "#!/bin/sh\n{ pwd; readlink -f -- \"$0\"; } > " + Quoted(record) + "\n");
    ::chmod((hostFolder + "/ZVK.EXE").c_str(), 0755);
    WriteIcon(hostFolder + "/ZVK.ICO");

    TempDir menus;
    progman::Groups groups({menus / "data", menus / "config", {}});
    {
      Conversations talk(menus / "session", groups);
      talk.Install(folder);
      ASSERT_EQ(talk.commands.size(), 3u) << folder;
    }
    const std::string entry = groups.EntryFile("Marvetti Qdr +", "Lessigrafo");
    const std::string text = ReadBytes(entry);
    ASSERT_NE(text, "") << folder;
    EXPECT_EQ(KeyOf(text, "Name"), "Lessigrafo");
    const ShellRun valid = Shell("/usr/bin/desktop-file-validate " + Quoted(entry));
    EXPECT_EQ(valid.status, 0) << folder << ": " << valid.out << text;
    EXPECT_EQ(valid.out, "") << folder << ": " << text;

    const std::string env = "env HOME=" + Quoted(home) + " XDG_DATA_HOME=" + Quoted(menus / "data") + " ";
    const std::string launchers[] = {
        env + "/usr/bin/python3 -c " +
            Quoted("import sys, gi\ngi.require_version('Gio', '2.0')\nfrom gi.repository import Gio\n"
                   "sys.exit(0 if Gio.DesktopAppInfo.new_from_filename(sys.argv[1]).launch([], None) else 1)\n") +
            " " + Quoted(entry),
        env + "/usr/bin/dex " + Quoted(entry),
    };
    for (const std::string& launch : launchers) {
      std::filesystem::remove(record);
      const ShellRun run = Shell(launch);
      EXPECT_EQ(run.status, 0) << folder << ": " << launch << "\n" << run.out;
      std::string started;
      for (int i = 0; i < 200 && started.find('\n') == started.rfind('\n'); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        started = ReadBytes(record);
      }
      EXPECT_EQ(started, hostFolder + "\n" + hostFolder + "/ZVK.EXE\n") << folder << ": " << launch << "\n" << text;
    }
  }
}

// The installer cuts a command at 255 characters. An item command of 255
// characters with its CR LF, or cut by its CR LF only, is whole; one cut
// further is refused, and leaves no entry behind. The command is 2 L + 41
// characters long for a folder of L characters.
TEST_F(ProgManGroups, TheItemCommandIsTakenUpToTheInstallersLengthLimit) {
  struct Case {
    std::size_t length;
    bool added;
  } cases[] = {{107, true}, {108, true}, {109, false}};
  for (const Case& c : cases) {
    std::string folder = "C:";
    while (folder.size() + 9 <= c.length) folder += "\\ABCDEFGH";
    folder += "\\" + std::string(c.length - folder.size() - 1, 'Z');
    ASSERT_EQ(folder.size(), c.length);
    std::string host = folder.substr(2);
    for (char& ch : host)
      if (ch == '\\') ch = '/';
    std::filesystem::create_directories(home_.path() + host);
    TempDir menus;
    progman::Groups groups({menus / "data", menus / "config", {}});
    Conversations talk(menus / "session", groups);
    talk.Install(folder);
    ASSERT_EQ(talk.commands.size(), 3u);
    EXPECT_EQ(talk.commands[1].size(), std::min<std::size_t>(2 * c.length + 41, 255)) << c.length;
    const std::string entry = groups.EntryFile("Marvetti Qdr +", "Lessigrafo");
    EXPECT_EQ(std::filesystem::exists(entry), c.added) << c.length;
    if (c.added) {
      EXPECT_NE(ReadBytes(entry).find("\nPath=" + home_.path() + host + "\n"), std::string::npos) << ReadBytes(entry);
    }
    // The group commands around it are whole.
    EXPECT_TRUE(std::filesystem::exists(groups.MenuFile("Marvetti Qdr +")));
    EXPECT_EQ(MalformedMenus(menus / "config"), "");
  }
}

// A later installation into another folder sends the same group commands
// and an item command with that folder's paths; the item then starts the
// program of the later folder. An uninstallation sends both deletions
// whatever the group holds, and the group stays.
TEST_F(ProgManGroups, ALaterInstallationIntoAnotherFolderMovesTheItem) {
  WriteBytes(home_ / "Altro/ZVK.EXE", "#!/bin/sh\n");
  TempDir menus;
  progman::Groups groups({menus / "data", menus / "config", {}});
  Conversations talk(menus / "session", groups);
  talk.Install("C:\\Qdr\\Zvk");
  talk.Install("C:\\Altro");
  EXPECT_EQ(talk.commands, (std::vector<std::string>{
                               kInstall[0], kInstall[1], kInstall[2], kInstall[0],
                               "[AddItem(C:\\Altro\\Zvk.exe,Lessigrafo,C:\\Altro\\Zvk.ico)]\r\n", kInstall[2]}));
  const std::string entry = ReadBytes(groups.EntryFile("Marvetti Qdr +", "Lessigrafo"));
  EXPECT_EQ(KeyOf(entry, "Path"), home_ / "Altro");
  // The later folder has no icon, and the earlier one's is gone.
  EXPECT_EQ(KeyOf(entry, "Icon"), "");
  EXPECT_TRUE(std::filesystem::is_empty(menus / "data/progman/icons"));
  EXPECT_EQ(std::count_if(std::filesystem::directory_iterator(menus / "data/applications"), {},
                          [](const auto&) { return true; }),
            1);
  for (int round = 0; round < 2; ++round) {
    talk.commands.clear();
    talk.Uninstall();
    EXPECT_EQ(talk.commands, std::vector<std::string>(std::begin(kUninstall), std::end(kUninstall))) << round;
    EXPECT_FALSE(std::filesystem::exists(groups.EntryFile("Marvetti Qdr +", "Lessigrafo")));
    EXPECT_TRUE(std::filesystem::exists(groups.MenuFile("Marvetti Qdr +")));
    EXPECT_TRUE(std::filesystem::exists(groups.DirectoryFile("Marvetti Qdr +")));
  }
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
