#pragma once

#include <filesystem>

namespace gy::prefs {

// Where the game keeps its save: $XDG_DATA_HOME/gearyard/save.db when XDG_DATA_HOME is set to an
// absolute path, else $HOME/.local/share/gearyard/save.db (the account's home directory if HOME
// is unset). The folder may not exist yet; SqliteStore creates it. Throws std::runtime_error if
// no home directory can be found.
std::filesystem::path defaultSavePath();

}  // namespace gy::prefs
