// The desktop's menu as Program Manager's groups and items: a group is a
// submenu (a ".directory" file and a merged ".menu" file), an item a desktop
// entry, all of them freedesktop menu files in the user's data and
// configuration folders.
#pragma once

#include <string>
#include <vector>

namespace progman {

struct MenuFolders {
  std::string data;    // $XDG_DATA_HOME, ~/.local/share by default
  std::string config;  // $XDG_CONFIG_HOME, ~/.config by default
  // Prefixes of the main menus the system has besides applications.menu
  // ("xfce-" for xfce-applications.menu, in the configuration folders):
  // readers that look for a menu's merged files beside it by its own name
  // find the submenus in "<prefix>applications-merged" too.
  std::vector<std::string> menuPrefixes;
  static MenuFolders FromEnvironment();
};

// One command of Program Manager's DDE interface, "[Name(arguments)]",
// split into its name and its comma-separated arguments (an argument that
// begins with a double quote runs to the next one, commas and brackets
// included, and loses its quotes).
struct Command {
  std::string name;
  std::vector<std::string> args;
};
// A sequence of commands, one after another, blanks and line breaks between
// them; the text ends at its first zero, as a zero-terminated string does.
// False, and nothing in `out`, when any of it is no command or holds a
// control character.
bool ParseCommands(const std::string& text, std::vector<Command>& out);
// Exactly one command.
bool ParseCommand(const std::string& text, Command& out);

class Groups {
 public:
  explicit Groups(MenuFolders folders) : folders_(std::move(folders)) {}

  // Applies a sequence of commands (code page 1252) in order, up to the
  // first that Program Manager would have refused (unknown command, no
  // current group, no such item); false when one was refused, or when the
  // text is no sequence of commands (then none is applied).
  bool Execute(const std::string& cp1252Text);

  // The file names of a group's menu files and of an item's desktop entry:
  // different names give different files.
  std::string DirectoryFile(const std::string& group) const;
  std::string MenuFile(const std::string& group) const;
  std::string EntryFile(const std::string& group, const std::string& title) const;

 private:
  bool Run(const Command& c);
  bool CreateGroup(const std::string& group);
  bool AddItem(const std::vector<std::string>& args);
  bool DeleteItem(const std::string& title);
  bool WriteMenu(const std::string& group) const;
  std::vector<std::string> ItemsOf(const std::string& group) const;

  MenuFolders folders_;
  std::string current_;
};

// A file name's part for a name: its ASCII letters and digits in lower case
// with dashes between them, shortened, then a dash and 16 hexadecimal digits
// of a digest of the whole name, so that names that differ only in other
// characters or in case still differ.
std::string FileId(const std::string& utf8);

}  // namespace progman
