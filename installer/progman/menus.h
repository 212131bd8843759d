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
  static MenuFolders FromEnvironment();
};

// One command of Program Manager's DDE interface, "[Name(arguments)]",
// split into its name and its comma-separated arguments (double quotes
// around an argument are taken off). False when the text is no command.
struct Command {
  std::string name;
  std::vector<std::string> args;
};
bool ParseCommand(const std::string& text, Command& out);

class Groups {
 public:
  explicit Groups(MenuFolders folders) : folders_(std::move(folders)) {}

  // Applies one command (code page 1252); false when Program Manager would
  // have refused it (unknown command, no current group, no such item).
  bool Execute(const std::string& cp1252Text);

  // The file names of a group's menu files and of an item's desktop entry.
  std::string DirectoryFile(const std::string& group) const;
  std::string MenuFile(const std::string& group) const;
  std::string EntryFile(const std::string& group, const std::string& title) const;

 private:
  bool CreateGroup(const std::string& group);
  bool AddItem(const std::vector<std::string>& args);
  bool DeleteItem(const std::string& title);
  bool WriteMenu(const std::string& group) const;
  std::vector<std::string> ItemsOf(const std::string& group) const;

  MenuFolders folders_;
  std::string current_;
};

// A name made of lower-case letters, digits and dashes, for file names.
std::string Slug(const std::string& utf8);

}  // namespace progman
