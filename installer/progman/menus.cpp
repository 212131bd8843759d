#include "menus.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <fstream>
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

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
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

}  // namespace

MenuFolders MenuFolders::FromEnvironment() {
  const char* home = std::getenv("HOME");
  const std::string h = home ? home : "";
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // Relative settings are to be ignored, as the base directory rules say.
  return {data && data[0] == '/' ? data : h + "/.local/share", config && config[0] == '/' ? config : h + "/.config"};
}

std::string Slug(const std::string& utf8) {
  std::string out;
  for (const unsigned char c : utf8) {
    if (std::isalnum(c) && c < 0x80) out += static_cast<char>(std::tolower(c));
    else if (!out.empty() && out.back() != '-') out += '-';
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out.empty() ? "group" : out;
}

bool ParseCommand(const std::string& text, Command& out) {
  std::string t = text;
  while (!t.empty() && (t.back() == '\0' || t.back() == '\r' || t.back() == '\n')) t.pop_back();
  t = Trim(t);
  if (t.size() < 4 || t.front() != '[' || t.back() != ']') return false;
  t = t.substr(1, t.size() - 2);
  const std::size_t open = t.find('(');
  if (open == std::string::npos || t.back() != ')') return false;
  out.name = Trim(t.substr(0, open));
  out.args.clear();
  const std::string inner = t.substr(open + 1, t.size() - open - 2);
  std::string arg;
  bool quoted = false;
  for (const char c : inner) {
    if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) {
      out.args.push_back(Trim(arg));
      arg.clear();
    } else {
      arg += c;
    }
  }
  out.args.push_back(Trim(arg));
  return !out.name.empty();
}

std::string Groups::DirectoryFile(const std::string& group) const {
  return folders_.data + "/desktop-directories/" + kPrefix + Slug(group) + ".directory";
}
std::string Groups::MenuFile(const std::string& group) const {
  return folders_.config + "/menus/applications-merged/" + kPrefix + Slug(group) + ".menu";
}
std::string Groups::EntryFile(const std::string& group, const std::string& title) const {
  return folders_.data + "/applications/" + kPrefix + Slug(group) + "-" + Slug(title) + ".desktop";
}

bool Groups::Execute(const std::string& cp1252Text) {
  Command c;
  if (!ParseCommand(rtl::Cp1252ToUtf8(cp1252Text), c)) return false;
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
                      "\nExec=" + ExecArgument(program) + "\nPath=" + EntryValue(folder.empty() ? "/" : folder) +
                      "\nTerminal=false\n";
  if (args.size() > 2 && !args[2].empty()) {
    // The menu shows PNG icons; the item's icon file is converted into the
    // stand-in's own data folder.
    const std::string iconFile = HostPath(rtl::Utf8ToCp1252(args[2]));
    QImage icon;
    if (!iconFile.empty() && icon.load(QString::fromStdString(iconFile))) {
      const std::string png = folders_.data + "/progman/icons/" + kPrefix + Slug(current_) + "-" + Slug(title) + ".png";
      MakeFolders(png.substr(0, png.rfind('/')));
      if (icon.save(QString::fromStdString(png), "PNG")) entry += "Icon=" + EntryValue(png) + "\n";
    }
  }
  entry += "X-ProgMan-Group=" + EntryValue(current_) + "\n";
  if (!WriteFile(EntryFile(current_, title), entry)) return false;
  return WriteMenu(current_);
}

bool Groups::DeleteItem(const std::string& title) {
  if (current_.empty()) return false;
  bool deleted = false;
  for (const std::string& path : ItemsOf(current_)) {
    if (KeyOf(ReadFile(path), "Name") != title) continue;
    const std::string icon = KeyOf(ReadFile(path), "Icon");
    if (::unlink(path.c_str()) == 0) deleted = true;
    if (!icon.empty() && icon.rfind(folders_.data + "/progman/icons/", 0) == 0) ::unlink(icon.c_str());
  }
  if (deleted) WriteMenu(current_);
  return deleted;
}

std::vector<std::string> Groups::ItemsOf(const std::string& group) const {
  std::vector<std::string> items;
  const std::string folder = folders_.data + "/applications";
  const std::string prefix = std::string(kPrefix) + Slug(group) + "-";
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name.rfind(prefix, 0) != 0 || name.size() < 8 || name.compare(name.size() - 8, 8, ".desktop") != 0) continue;
      const std::string path = folder + "/" + name;
      if (KeyOf(ReadFile(path), "X-ProgMan-Group") == group) items.push_back(path);
    }
    ::closedir(d);
  }
  std::sort(items.begin(), items.end());
  return items;
}

bool Groups::WriteMenu(const std::string& group) const {
  struct stat st {};
  if (::stat(DirectoryFile(group).c_str(), &st) != 0) return false;
  std::string menu =
      "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
      "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>" +
      XmlText(group) + "</Name>\n    <Directory>" + kPrefix + Slug(group) + ".directory</Directory>\n    <Include>\n";
  for (const std::string& path : ItemsOf(group))
    menu += "      <Filename>" + XmlText(path.substr(path.rfind('/') + 1)) + "</Filename>\n";
  menu += "    </Include>\n  </Menu>\n</Menu>\n";
  return WriteFile(MenuFile(group), menu);
}

}  // namespace progman
