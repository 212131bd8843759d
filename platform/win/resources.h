// The program's own resources: cursors named in ":/forms/resources.json".
#pragma once

#include <QCursor>
#include <optional>
#include <string>

namespace win {

// The cursor resource of that name with its hot spot; nothing when the
// program has no such resource.
std::optional<QCursor> LoadCursor(const std::string& resourceName);

}  // namespace win
