#pragma once
// The save's folder in the browser: an IndexedDB-backed folder (emscripten's IDBFS), mounted and
// read back from IndexedDB by storage.js before the game starts, copied back to IndexedDB after
// the store commits. A tab's memory holds the files meanwhile; a reload or a browser restart
// finds what was last copied.

#include <cstdint>
#include <string>

namespace gy::web {

inline constexpr const char* kSaveFolder = "/gearyard";

// Copies the folder to IndexedDB if the store committed since the last call. Called after each
// frame's commit: a copy under way is left to finish, and the next one starts when it has.
// First the save's write-ahead log is folded into the database and cut to nothing, so that a
// copy carries the few pages of the save rather than megabytes of log.
void syncSaveFolder();

// Why the save could not be read back from IndexedDB, or empty when it was. The game must not
// start then: nothing is ever copied back over a save that could not be read.
std::string saveUnreadable();

// Copies to IndexedDB that finished (for the page's test hook).
std::uint32_t savesSynced();

}  // namespace gy::web
