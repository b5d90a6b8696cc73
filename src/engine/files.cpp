// SPDX-License-Identifier: MIT
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

namespace ts::Files {

namespace {

// What a file that is not a regular one is, after its path.
std::string NotAFile(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory, not a file";
  if (S_ISFIFO(mode)) return "is a pipe, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  return "is not a regular file";
}

}  // namespace

// Leaves the whole file in `out` on Ok and an empty `out` otherwise, with `why` set to a phrase
// meant to follow the path. `why` is not touched on success.
Read ReadAll(const std::string& path, std::string& out, std::string& why, std::size_t max_bytes) {
  out.clear();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // ENOTDIR means that a parent in the path is not a directory, so the file cannot exist either;
    // both count as Missing rather than Failed.
    if (errno == ENOENT || errno == ENOTDIR) {
      why = "cannot be read: there is no such file";
      return Read::Missing;
    }
    why = fmt::format("cannot be read: {}", std::strerror(errno));
    return Read::Failed;
  }
  if (!S_ISREG(st.st_mode)) {
    why = NotAFile(st.st_mode);
    return Read::Refused;
  }
  // Without waiting: should a pipe have taken the file's place since, opening does not block,
  // and the check on what was opened refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    why = fmt::format("cannot be read: {}", std::strerror(errno));
    return Read::Failed;
  }
  Read result = Read::Ok;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = NotAFile(st.st_mode);
    result = Read::Refused;
  } else if (static_cast<std::size_t>(st.st_size) > max_bytes) {
    why = fmt::format("is {} bytes; at most {} are read", st.st_size, max_bytes);
    result = Read::Failed;
  } else {
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    char more[4096];
    for (;;) {
      // Reads fill the size that stat reported, then go to the spill buffer. A 10-byte file takes
      // one read of 10 and a second into `more` that returns 0 and proves the end; bytes found
      // there instead mean the file has grown and are appended.
      char* into = got < out.size() ? out.data() + got : more;
      const std::size_t room = got < out.size() ? out.size() - got : sizeof more;
      const ssize_t n = ::read(fd, into, room);
      // A signal interrupted the read before any data arrived, so it is simply tried again.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = fmt::format("cannot be read: {}", std::strerror(errno));
        result = Read::Failed;
        break;
      }
      if (n == 0) break;
      // A file that grows while it is read is still held to the limit.
      if (into == more) out.append(more, static_cast<std::size_t>(n));
      got += static_cast<std::size_t>(n);
      if (got > max_bytes) {
        why = fmt::format("is over {} bytes", max_bytes);
        result = Read::Failed;
        break;
      }
    }
    // Cuts off the unfilled tail when the file shrank meanwhile: 100 bytes expected and 60 read
    // leave 60.
    out.resize(std::min(got, out.size()));
  }
  ::close(fd);
  if (result != Read::Ok) out.clear();
  return result;
}

// Gives the reason why a path must not be replaced, or an empty string when there is no objection,
// which includes a path that cannot be examined.
std::string RefusedForReplacing(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};
  // A link is judged by its target, and a dangling link raises no objection.
  if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) return {};
  return S_ISREG(st.st_mode) ? std::string() : NotAFile(st.st_mode);
}

// Moves the file aside under the first free name and returns that name: "a.damaged", then
// "a.damaged-2", "a.damaged-3". An empty result means the rename failed.
std::string KeepDamaged(const std::string& path) {
  std::error_code ec;
  std::string aside = path + ".damaged";
  // symlink_status does not follow links, so even a dangling link counts as a taken name and is
  // not overwritten by the rename.
  for (int i = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++i)
    aside = fmt::format("{}.damaged-{}", path, i);
  std::filesystem::rename(path, aside, ec);
  return ec ? std::string() : aside;
}

}  // namespace ts::Files
