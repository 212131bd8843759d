// The per-user folder where the programs of the system meet: the sockets of
// DDE services and the marks of open windows. $XDG_RUNTIME_DIR/lessigrafo
// when the session has an absolute runtime folder, else /tmp/lessigrafo-UID;
// created with access for the user only, and refused when another user owns
// it.
#pragma once

#include <optional>
#include <string>

namespace win {

// The folder's path, not created.
std::string SessionFolderPath();

// The folder, created when missing; nothing when it cannot be had safely.
std::optional<std::string> SessionFolder();

// Tests put the folder elsewhere; empty restores the default.
void SetSessionFolder(std::string folder);

}  // namespace win
