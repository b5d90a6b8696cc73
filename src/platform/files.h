// SPDX-License-Identifier: MIT
// Files the game reads and writes beside its store: designer tables, settings, bindings,
// pictures, scripts and the files flags name. Only a regular file is read or replaced, and
// finding out never blocks: a directory, a device or a pipe with no one at the other end is
// one reason in words, not a hang or an abort.
#pragma once

#include <cstddef>
#include <string>

namespace ts::Files {

// Files the game reads are small; anything larger is refused rather than read into memory.
inline constexpr std::size_t kMaxReadBytes = 64u << 20;

enum class Read {
  Ok,       // `out` holds the whole file
  Missing,  // nothing is there
  Refused,  // something is there that is not a regular file (a directory, a pipe, a device)
  Failed,   // a regular file that could not be read, or is over `max_bytes`
};

// Reads all of `path` into `out`. For anything but Ok, `why` says what is wrong in a few words
// that follow the path ("is a directory, not a file").
Read ReadAll(const std::string& path, std::string& out, std::string& why,
             std::size_t max_bytes = kMaxReadBytes);

// Why the file at `path` may not be replaced by one the game writes, in words that follow the
// path, or empty when it may: nothing is there, or a regular file is.
std::string RefusedForReplacing(const std::string& path);

// Moves a damaged file of the game's own (settings, bindings) aside as PATH.damaged (then
// .damaged-2, ...) so that nothing written later overwrites it; gives the new path, or empty
// when it could not be moved.
std::string KeepDamaged(const std::string& path);

}  // namespace ts::Files
