// SPDX-License-Identifier: MIT
#include "game/text.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <fstream>

#include <fmt/format.h>

namespace ts::game {

// Converts outside text to numbers, makes it printable for messages, loads scripts into memory and
// prints command errors. The three parsers share one pattern: copy the view to get a terminated
// string, clear errno, convert, then accept only if nothing failed and the whole text was
// consumed. They write the result only on success, so a caller's default survives a refusal. The
// file reader escapes the path once and uses that form in every message, and the two printers
// return the exit code so a command can return their result directly.
bool ParseDouble(std::string_view text, double& out) {
  if (text.empty()) return false;
  std::string s(text);
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(s.c_str(), &end);
  // The end test refuses trailing text such as "1.5x", and isfinite refuses "inf" and "nan", which
  // strtod converts without an error.
  if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool ParseInt(std::string_view text, long long& out) {
  if (text.empty()) return false;
  std::string s(text);
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || end != s.c_str() + s.size()) return false;
  out = v;
  return true;
}

bool ParseUint64(std::string_view text, std::uint64_t& out) {
  // strtoull accepts a minus sign and wraps the value, turning "-1" into 18446744073709551615, so
  // a leading sign is refused first.
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  std::string s(text);
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(s.c_str(), &end, 10);
  if (errno != 0 || end != s.c_str() + s.size()) return false;
  out = v;
  return true;
}

std::string Escape(std::string_view text, std::size_t max_chars) {
  std::string out;
  // The limit counts input bytes, not output: one byte can become four characters, so 48 bytes can
  // print as 192.
  const std::size_t n = std::min(text.size(), max_chars);
  for (std::size_t i = 0; i < n; ++i) {
    // Where char is signed, bytes from 0x80 up would be negative and print as the wrong hex value
    // without this cast.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\\')
      out += "\\\\";
    else if (c == '\'')
      out += "\\'";
    else if (c < 0x20 || c >= 0x7f)
      out += fmt::format("\\x{:02x}", c);
    else
      out += static_cast<char>(c);
  }
  // The suffix gives the full size: 200 bytes under a limit of 160 end in "... (200 bytes)".
  if (text.size() > n) out += fmt::format("... ({} bytes)", text.size());
  return out;
}

std::string Quote(std::string_view text, std::size_t max_chars) {
  std::string out(1, '\'');
  out += Escape(text, max_chars);
  out += '\'';
  return out;
}

bool ReadScriptFile(const std::string& path, std::string& out, std::string& error) {
  const std::string name = Escape(path);
  struct stat st {};
  // The type is checked before opening because opening a pipe for reading can block until a writer
  // appears.
  if (::stat(path.c_str(), &st) != 0) {
    error = fmt::format("{}: cannot read the input script: {}", name, std::strerror(errno));
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    error = fmt::format("{}: the input script is a directory, not a file", name);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = fmt::format("{}: the input script is not a regular file", name);
    return false;
  }
  // A file of exactly 64 MiB passes; one byte more is refused before any memory is reserved for
  // it.
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxScriptBytes) {
    error = fmt::format("{}: the input script is {} bytes; at most {} MiB are read", name,
                        st.st_size, kMaxScriptBytes >> 20);
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = fmt::format("{}: cannot read the input script", name);
    return false;
  }
  // Read at most one byte past the limit: a file that grows meanwhile is still refused.
  out.assign(static_cast<std::size_t>(st.st_size), '\0');
  in.read(out.data(), static_cast<std::streamsize>(out.size()));
  // If the file shrank after stat, this drops the unread zero bytes.
  out.resize(static_cast<std::size_t>(in.gcount()));
  std::string more(4096, '\0');
  // The last partial block sets the fail state, so gcount is tested too or its bytes would be
  // lost.
  while (in.read(more.data(), static_cast<std::streamsize>(more.size())) || in.gcount() > 0) {
    out.append(more.data(), static_cast<std::size_t>(in.gcount()));
    if (out.size() > kMaxScriptBytes) {
      error = fmt::format("{}: the input script is over {} MiB", name, kMaxScriptBytes >> 20);
      return false;
    }
  }
  // Reaching the end also sets failbit, so only bad() tells a real read error from a normal
  // finish.
  if (in.bad()) {
    error = fmt::format("{}: cannot read the input script", name);
    return false;
  }
  return true;
}

int UsageError(std::string_view command, std::string_view message) {
  fmt::print(stderr, "throttlestorm {}: {} (see 'throttlestorm {} --help')\n", command, message,
             command);
  return kUsageError;
}

int InputError(std::string_view command, std::string_view message) {
  fmt::print(stderr, "throttlestorm {}: {}\n", command, message);
  return kUsageError;
}

}  // namespace ts::game
