// SPDX-License-Identifier: MIT
#include "engine/gfx/screenshots.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/texture.h"

namespace ts::engine {

namespace fs = std::filesystem;

namespace {

// Works out where a screenshot goes, names it by local time and saves it as a PNG. WriteScreenshot
// drives the rest: it makes the folder ScreenshotFolder returns, takes the name from
// ScreenshotFileName and looks for a path not yet in use. Env gives "" for an unset and an empty
// variable alike, so one empty() test decides each fallback.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : std::string();
}

// The XDG_PICTURES_DIR line of user-dirs.dirs ("$HOME/Pictures", quoted), or "".
std::string PicturesFromUserDirs(const std::string& home) {
  std::string config = Env("XDG_CONFIG_HOME");
  if (config.empty() && !home.empty()) config = home + "/.config";
  if (config.empty()) return {};
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_PICTURES_DIR=";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) continue;
    std::string v = line.substr(key.size());
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    // Swaps the five characters of $HOME for the real folder: with home "/home/me",
    // "$HOME/Pictures" becomes "/home/me/Pictures".
    if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
    // Only an absolute folder; anything else is not what the file's format allows.
    return !v.empty() && v.front() == '/' ? v : std::string();
  }
  return {};
}

}  // namespace

std::string ScreenshotFolder() {
  const std::string home = Env("HOME");
  std::string pictures = Env("XDG_PICTURES_DIR");
  if (pictures.empty()) pictures = PicturesFromUserDirs(home);
  if (pictures.empty()) pictures = (home.empty() ? std::string(".") : home) + "/Pictures";
  return pictures + "/Throttlestorm";
}

std::string ScreenshotFileName(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  return fmt::format("throttlestorm-{}.png", stamp);
}

std::string WriteScreenshot(const Texture& picture, std::time_t when) {
  const fs::path folder = ScreenshotFolder();
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Tests the result rather than the error code: a folder that already existed passes, a plain
  // file of that name fails.
  if (!fs::is_directory(folder, ec)) {
    Log::Warning("screenshot: {} is not a folder that can be made", folder.string());
    return {};
  }
  const std::string name = ScreenshotFileName(when);
  fs::path path = folder / name;
  // Tries suffixes -2 to -99; dropping the last four characters, ".png", puts the number before
  // the extension.
  for (int i = 2; fs::exists(path, ec) && i < 100; ++i)
    path = folder / fmt::format("{}-{}.png", name.substr(0, name.size() - 4), i);
  // The loop also ends when the numbers run out, with path still naming an existing file, so this
  // check keeps that picture from being overwritten.
  if (fs::exists(path, ec)) {
    Log::Warning("screenshot: too many pictures named {} already", name);
    return {};
  }
  if (!picture.SavePNG(path.string())) return {};  // SavePNG says why
  Log::Info("screenshot written to {} ({}x{})", path.string(), picture.width(), picture.height());
  return path.string();
}

}  // namespace ts::engine
