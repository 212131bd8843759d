#include "menus.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "rtl/cp1252.h"
#include "rtl/dospath.h"

namespace progman {
namespace {

constexpr const char* kPrefix = "progman-";

void MakeFolders(const std::string& path) {
  for (std::size_t i = 1; i <= path.size(); ++i)
    if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0755);
}

// Writes a whole file under a passing name, then renames it into place, so a
// reader of the menu never sees half a file; a link in its place is replaced,
// not followed.
bool WriteFile(const std::string& path, const std::string& text) {
  MakeFolders(path.substr(0, path.rfind('/')));
  const std::string temp = path + ".new";
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const bool ok = ::close(fd) == 0 && done == text.size() && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// Reads a whole regular file of at most `limit` bytes. Anything else (a
// FIFO, a device, a folder, a larger file) is not read, and is not even
// opened when it is known beforehand: nothing here waits for a writer.
bool ReadRegularFile(const std::string& path, std::size_t limit, std::string& out) {
  out.clear();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  // The file may have been replaced between the two looks.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) <= limit;
  char buf[16384];
  while (ok) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    out.append(buf, static_cast<std::size_t>(n));
    ok = out.size() <= limit;
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

// Desktop entries are small; an icon file of the medium is a few kilobytes.
constexpr std::size_t kMaxEntryBytes = 64 * 1024;
constexpr std::size_t kMaxIconBytes = 1024 * 1024;

std::string ReadEntry(const std::string& path) {
  std::string text;
  ReadRegularFile(path, kMaxEntryBytes, text);
  return text;
}

std::string Trim(std::string s) {
  const auto blank = [](unsigned char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && blank(s[i])) ++i;
  return s.substr(i);
}

// A value of a desktop entry's key: backslash, newline, tab and CR escaped.
std::string EntryValue(const std::string& v) {
  std::string out;
  for (const char c : v) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

// An argument of Exec, quoted as the desktop entry format asks.
std::string ExecArgument(const std::string& arg) {
  std::string out = "\"";
  for (const char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return EntryValue(out + "\"");
}

// The command line of an entry that starts `program` in its folder (which
// the entry's Path names). Launchers disagree about the escapes that "%",
// "$", "`", a double quote and a backslash need in Exec: one takes the "%%"
// of a literal "%" as part of the program's path and refuses the entry,
// another reads none of the escapes. A program whose path holds none of them
// is named whole; one whose folder holds one is started by its own name from
// its folder, so that those characters appear only in Path, a plain text.
std::string ExecValue(const std::string& program) {
  constexpr const char* kDisputed = "%$`\"\\";
  if (program.find_first_of(kDisputed) == std::string::npos) return ExecArgument(program);
  const std::string name = program.substr(program.rfind('/') + 1);
  if (name.find_first_of(kDisputed) != std::string::npos) return ExecArgument(program);
  return "env " + ExecArgument("./" + name);
}

std::string XmlText(const std::string& s) {
  std::string out;
  for (const char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// The value of `key` in a desktop entry's text, unescaped only for what
// EntryValue escapes.
std::string KeyOf(const std::string& text, const std::string& key) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + "=", 0) == 0) {
      std::string v = line.substr(key.size() + 1), out;
      for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size()) {
          const char n = v[++i];
          out += n == 'n' ? '\n' : n == 't' ? '\t' : n == 'r' ? '\r' : n;
        } else {
          out += v[i];
        }
      }
      return out;
    }
  return {};
}

// The host path of a DOS path, or of an absolute host path as it stands.
std::string HostPath(const std::string& cp1252Path) {
  if (!cp1252Path.empty() && cp1252Path[0] == '/') return rtl::Cp1252ToUtf8(cp1252Path);
  if (auto host = rtl::ResolveDosPath(cp1252Path)) return *host;
  return {};
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A control character at `i` of a UTF-8 text: C0, DEL, or C1 (U+0080 to
// U+009F, which the code page's undefined bytes become). None of them
// belongs in a name, and XML cannot carry most of them.
bool ControlAt(const std::string& t, std::size_t i) {
  const auto c = static_cast<unsigned char>(t[i]);
  if (c < 0x20 || c == 0x7F) return true;
  return c == 0xC2 && i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) <= 0x9F &&
         static_cast<unsigned char>(t[i + 1]) >= 0x80;
}

// A prefix of a main menu's file name that is safe as part of a folder name.
bool SafePrefix(const std::string& p) {
  if (p.empty() || p[0] == '.') return false;
  for (const unsigned char c : p)
    if (!std::isalnum(c) && c != '-' && c != '_' && c != '.') return false;
  return true;
}

std::vector<std::string> MenuPrefixes(const std::string& configHome) {
  std::vector<std::string> prefixes;
  const auto add = [&](const std::string& p) {
    if (SafePrefix(p) && std::find(prefixes.begin(), prefixes.end(), p) == prefixes.end()) prefixes.push_back(p);
  };
  std::vector<std::string> dirs{configHome};
  const char* configDirs = std::getenv("XDG_CONFIG_DIRS");
  std::istringstream list(configDirs && *configDirs ? configDirs : "/etc/xdg");
  for (std::string dir; std::getline(list, dir, ':');)
    if (!dir.empty() && dir[0] == '/') dirs.push_back(dir);
  const std::string suffix = "applications.menu";
  for (const std::string& dir : dirs) {
    DIR* d = ::opendir((dir + "/menus").c_str());
    if (!d) continue;
    std::vector<std::string> found;
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        found.push_back(name.substr(0, name.size() - suffix.size()));
    }
    ::closedir(d);
    std::sort(found.begin(), found.end());
    for (const std::string& p : found) add(p);
  }
  return prefixes;
}

}  // namespace

MenuFolders MenuFolders::FromEnvironment() {
  const char* home = std::getenv("HOME");
  const std::string h = home ? home : "";
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // Relative settings are to be ignored, as the base directory rules say.
  MenuFolders f{data && data[0] == '/' ? data : h + "/.local/share", config && config[0] == '/' ? config : h + "/.config",
                {}};
  f.menuPrefixes = MenuPrefixes(f.config);
  return f;
}

std::string FileId(const std::string& utf8) {
  constexpr std::size_t kReadable = 32;
  std::string out;
  for (const unsigned char c : utf8) {
    if (out.size() >= kReadable) break;
    if (std::isalnum(c) && c < 0x80) out += static_cast<char>(std::tolower(c));
    else if (!out.empty() && out.back() != '-') out += '-';
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  const QByteArray digest =
      QCryptographicHash::hash(QByteArray(utf8.data(), static_cast<qsizetype>(utf8.size())), QCryptographicHash::Sha256)
          .toHex()
          .left(16);
  return (out.empty() ? "" : out + "-") + digest.toStdString();
}

bool ParseCommands(const std::string& text, std::vector<Command>& out) {
  out.clear();
  const std::string t = text.substr(0, text.find('\0'));
  std::vector<Command> commands;
  std::size_t i = 0;
  for (;;) {
    while (i < t.size() && Blank(t[i])) ++i;
    if (i == t.size()) break;
    if (t[i] != '[') return false;
    const std::size_t open = t.find('(', i + 1);
    if (open == std::string::npos) return false;
    Command c;
    c.name = Trim(t.substr(i + 1, open - i - 1));
    if (c.name.empty()) return false;
    for (const unsigned char ch : c.name)
      if (!std::isalpha(ch)) return false;
    // The arguments run to the ")" that a "]" follows; one that begins with
    // a double quote runs to the next one whatever it holds.
    std::string arg;
    bool quoted = false, wasQuoted = false;
    std::size_t quoteEnd = 0;
    const auto push = [&] {
      c.args.push_back(wasQuoted ? arg.substr(0, quoteEnd) + Trim(arg.substr(quoteEnd)) : Trim(arg));
      arg.clear();
      wasQuoted = false;
    };
    for (i = open + 1;; ++i) {
      if (i >= t.size() || ControlAt(t, i)) return false;
      const char ch = t[i];
      if (quoted) {
        if (ch == '"') {
          quoted = false;
          quoteEnd = arg.size();
        } else {
          arg += ch;
        }
        continue;
      }
      if (ch == '"' && !wasQuoted && Trim(arg).empty()) {
        quoted = wasQuoted = true;
        arg.clear();
        continue;
      }
      if (ch == ',') {
        push();
        continue;
      }
      if (ch == ')') {
        std::size_t j = i + 1;
        while (j < t.size() && (t[j] == ' ' || t[j] == '\t')) ++j;
        if (j < t.size() && t[j] == ']') {
          push();
          i = j + 1;
          break;
        }
      }
      arg += ch;
    }
    commands.push_back(std::move(c));
  }
  if (commands.empty()) return false;
  out = std::move(commands);
  return true;
}

bool ParseCommand(const std::string& text, Command& out) {
  std::vector<Command> commands;
  if (!ParseCommands(text, commands) || commands.size() != 1) return false;
  out = std::move(commands[0]);
  return true;
}

std::string Groups::DirectoryFile(const std::string& group) const {
  return folders_.data + "/desktop-directories/" + kPrefix + FileId(group) + ".directory";
}
std::string Groups::MenuFile(const std::string& group) const {
  return folders_.config + "/menus/applications-merged/" + kPrefix + FileId(group) + ".menu";
}
std::string Groups::EntryFile(const std::string& group, const std::string& title) const {
  return folders_.data + "/applications/" + kPrefix + FileId(group) + "-" + FileId(title) + ".desktop";
}

bool Groups::Execute(const std::string& cp1252Text) {
  std::vector<Command> commands;
  if (!ParseCommands(rtl::Cp1252ToUtf8(cp1252Text), commands)) return false;
  for (const Command& c : commands)
    if (!Run(c)) return false;
  return true;
}

bool Groups::Run(const Command& c) {
  std::string name = c.name;
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
  if (name == "creategroup") return CreateGroup(c.args[0]);
  if (name == "showgroup") {
    struct stat st {};
    if (::stat(MenuFile(c.args[0]).c_str(), &st) != 0) return false;
    current_ = c.args[0];
    return true;
  }
  if (name == "additem") return AddItem(c.args);
  if (name == "deleteitem") return DeleteItem(c.args[0]);
  if (name == "reload") return WriteMenu(c.args[0]);
  return false;
}

bool Groups::CreateGroup(const std::string& group) {
  if (group.empty()) return false;
  const std::string directory = "[Desktop Entry]\nType=Directory\nName=" + EntryValue(group) + "\n";
  if (!WriteFile(DirectoryFile(group), directory)) return false;
  current_ = group;
  return WriteMenu(group);
}

bool Groups::AddItem(const std::vector<std::string>& args) {
  if (current_.empty() || args.empty() || args[0].empty()) return false;
  // Arguments are in code page 1252 on the wire; here they are UTF-8 again,
  // and the DOS paths go back to code page 1252 to be resolved.
  const std::string program = HostPath(rtl::Utf8ToCp1252(args[0]));
  if (program.empty()) return false;
  std::string title = args.size() > 1 && !args[1].empty() ? args[1] : program.substr(program.rfind('/') + 1);
  const std::string folder = program.substr(0, program.rfind('/'));
  std::string entry = "[Desktop Entry]\nType=Application\nName=" + EntryValue(title) +
                      "\nExec=" + ExecValue(program) + "\nPath=" + EntryValue(folder.empty() ? "/" : folder) +
                      "\nTerminal=false\n";
  // The menu shows PNG icons; the item's icon file is converted into the
  // stand-in's own data folder. An item added again without one loses the
  // icon it had.
  const std::string png = folders_.data + "/progman/icons/" + kPrefix + FileId(current_) + "-" + FileId(title) + ".png";
  bool withIcon = false;
  if (args.size() > 2 && !args[2].empty()) {
    const std::string iconFile = HostPath(rtl::Utf8ToCp1252(args[2]));
    std::string bytes;
    QImage icon;
    if (!iconFile.empty() && ReadRegularFile(iconFile, kMaxIconBytes, bytes) &&
        icon.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()))) {
      MakeFolders(png.substr(0, png.rfind('/')));
      withIcon = icon.save(QString::fromStdString(png), "PNG");
    }
  }
  if (withIcon) entry += "Icon=" + EntryValue(png) + "\n";
  else ::unlink(png.c_str());
  entry += "X-ProgMan-Group=" + EntryValue(current_) + "\n";
  if (!WriteFile(EntryFile(current_, title), entry)) return false;
  return WriteMenu(current_);
}

bool Groups::DeleteItem(const std::string& title) {
  if (current_.empty()) return false;
  bool deleted = false;
  for (const std::string& path : ItemsOf(current_)) {
    const std::string text = ReadEntry(path);
    if (KeyOf(text, "Name") != title) continue;
    const std::string icon = KeyOf(text, "Icon");
    if (::unlink(path.c_str()) == 0) deleted = true;
    if (!icon.empty() && icon.rfind(folders_.data + "/progman/icons/", 0) == 0) ::unlink(icon.c_str());
  }
  if (deleted) WriteMenu(current_);
  return deleted;
}

// The entries of a group, whatever their file names: each one says its group.
std::vector<std::string> Groups::ItemsOf(const std::string& group) const {
  std::vector<std::string> items;
  const std::string folder = folders_.data + "/applications";
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name.rfind(kPrefix, 0) != 0 || name.size() < 8 || name.compare(name.size() - 8, 8, ".desktop") != 0) continue;
      const std::string path = folder + "/" + name;
      if (KeyOf(ReadEntry(path), "X-ProgMan-Group") == group) items.push_back(path);
    }
    ::closedir(d);
  }
  std::sort(items.begin(), items.end());
  return items;
}

bool Groups::WriteMenu(const std::string& group) const {
  struct stat st {};
  if (::stat(DirectoryFile(group).c_str(), &st) != 0) return false;
  const std::string directory = DirectoryFile(group).substr(DirectoryFile(group).rfind('/') + 1);
  std::string menu =
      "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
      "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>" +
      XmlText(group) + "</Name>\n    <Directory>" + directory + "</Directory>\n    <Include>\n";
  for (const std::string& path : ItemsOf(group))
    menu += "      <Filename>" + XmlText(path.substr(path.rfind('/') + 1)) + "</Filename>\n";
  menu += "    </Include>\n  </Menu>\n</Menu>\n";
  const std::string file = MenuFile(group).substr(MenuFile(group).rfind('/') + 1);
  // The same submenu beside each prefixed main menu, for readers that take
  // a menu's merged files from "<its name>-merged" (the first versions of
  // the menu rules said so); those that follow the rules read only
  // applications-merged, and a submenu merged twice is one submenu.
  for (const std::string& prefix : folders_.menuPrefixes)
    WriteFile(folders_.config + "/menus/" + prefix + "applications-merged/" + file, menu);
  return WriteFile(MenuFile(group), menu);
}

}  // namespace progman
