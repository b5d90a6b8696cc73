// Clips and the process-wide library that synthesises them from the clip table on demand.
#include <map>

#include "engine/audio/clip_table.h"
#include "engine/audio/synth.h"
#include "platform/audio.h"
#include "platform/log.h"

namespace ts {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int frequency)
    : name_(std::move(name)),
      data_(std::move(samples)),
      frequency_(frequency > 0 ? frequency : 1) {}

double AudioClip::length() const {
  return static_cast<double>(data_.size()) / static_cast<double>(frequency_);
}

namespace AudioClips {

namespace {
std::map<std::string, AudioClipPtr, std::less<>>& Library() {
  static std::map<std::string, AudioClipPtr, std::less<>> lib;
  return lib;
}
}  // namespace

AudioClipPtr Get(std::string_view name) {
  auto& lib = Library();
  if (auto it = lib.find(name); it != lib.end()) return it->second;
  const engine::ClipEntry* entry = engine::FindClipEntry(name);
  if (!entry) {
    Log::Error("No sound clip named '{}'", name);
    return nullptr;
  }
  auto clip = std::make_shared<const AudioClip>(
      std::string(name), engine::synth::Synthesise(*entry), AudioClip::kFrequency);
  lib.emplace(std::string(name), clip);
  return clip;
}

bool Exists(std::string_view name) {
  return engine::FindClipEntry(name) != nullptr;
}

std::vector<std::string> Names() {
  std::vector<std::string> out;
  for (const engine::ClipEntry& c : engine::ClipTable()) out.emplace_back(c.name);
  return out;
}

void Preload() {
  for (const engine::ClipEntry& c : engine::ClipTable()) Get(c.name);
}

}  // namespace AudioClips
}  // namespace ts
