// SPDX-License-Identifier: MIT
// Clips and the process-wide library that synthesises them from the installed clip table on
// demand, or ahead of time on worker threads for a window's start-up.
#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "engine/audio/clip_table.h"
#include "engine/audio/synth.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/sound_recipe.h"

namespace ts {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int frequency)
    : name_(std::move(name)),
      count_(samples.size()),
      frequency_(frequency > 0 ? frequency : 1),
      data_(std::move(samples)) {
  std::call_once(once_, [] {});
  made_ = true;
}

AudioClip::AudioClip(std::string name, std::size_t count, int frequency,
                     std::function<std::vector<float>()> make)
    : name_(std::move(name)),
      count_(count),
      frequency_(frequency > 0 ? frequency : 1),
      make_(std::move(make)) {}

double AudioClip::length() const {
  return static_cast<double>(count_) / static_cast<double>(frequency_);
}

const std::vector<float>& AudioClip::data() const {
  std::call_once(once_, [this] {
    std::vector<float> d = make_ ? make_() : std::vector<float>{};
    if (d.size() != count_) {
      Log::Warning("Sound clip '{}' came out {} samples long instead of {}", name_, d.size(),
                   count_);
      d.resize(count_, 0.0f);
    }
    data_ = std::move(d);
    make_ = nullptr;
    made_ = true;
  });
  return data_;
}

bool AudioClip::made() const {
  return made_;
}

namespace AudioClips {

namespace {

// The process-wide clips. A clip is made once, by whichever thread asks first: the game's own
// thread on first use, or a preloading worker. Others asking for it meanwhile wait for it. The
// synthesiser is a pure function of the clip's table row, so who makes a clip never changes it.
// The synthesiser makes exactly this many samples for a row (a test holds it to that).
std::size_t SampleCount(const engine::ClipEntry& e) {
  return static_cast<std::size_t>(std::lround(e.seconds * AudioClip::kFrequency));
}

class Library {
 public:
  ~Library() { Join(); }

  AudioClipPtr Get(std::string_view name) {
    std::unique_lock lock(mu_);
    if (auto it = clips_.find(name); it != clips_.end()) {
      std::shared_future<AudioClipPtr> made = it->second;
      lock.unlock();
      return made.get();
    }
    const engine::ClipEntry* entry = Find(name);
    if (!entry) {
      lock.unlock();
      Log::Error("No sound clip named '{}'", name);
      return nullptr;
    }
    return Make(*entry, lock);
  }

  // Replaces the table. A clip made from a row that stays as it was is kept (a second load of
  // the same tables synthesises nothing again); one whose row changed or went is dropped.
  void Use(std::vector<engine::ClipEntry> rows) {
    Join();
    std::lock_guard lock(mu_);
    for (auto it = clips_.begin(); it != clips_.end();) {
      const engine::ClipEntry* old = Find(it->first);
      bool same = false;
      for (const engine::ClipEntry& r : rows) same = same || (old && r == *old);
      it = same ? std::next(it) : clips_.erase(it);
    }
    table_ = std::move(rows);
    queue_.clear();
    next_ = 0;
  }

  // The table; valid until the next Use.
  std::span<const engine::ClipEntry> Table() {
    std::lock_guard lock(mu_);
    return table_;
  }

  const engine::ClipEntry* FindEntry(std::string_view name) {
    std::lock_guard lock(mu_);
    return Find(name);
  }

  // Starts workers that make every clip not made yet, longest first; returns at once.
  void StartPreload() {
    std::lock_guard lock(mu_);
    if (!workers_.empty()) return;
    for (const engine::ClipEntry& c : table_) queue_.push_back(&c);
    std::stable_sort(queue_.begin(), queue_.end(),
                     [](auto* a, auto* b) { return a->seconds > b->seconds; });
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    const unsigned n = std::min(6u, cores - 1);
    for (unsigned i = 0; i < n; ++i) workers_.emplace_back([this] { Work(); });
  }

  void Join() {
    std::vector<std::thread> workers;
    {
      std::lock_guard lock(mu_);
      workers.swap(workers_);
    }
    for (std::thread& t : workers) t.join();
  }

 private:
  // With the lock held.
  const engine::ClipEntry* Find(std::string_view name) const {
    for (const engine::ClipEntry& c : table_)
      if (c.name == name) return &c;
    return nullptr;
  }

  // With `lock` held and `entry` not in the library: claims it, makes it unlocked, publishes it.
  AudioClipPtr Make(const engine::ClipEntry& entry, std::unique_lock<std::mutex>& lock) {
    std::promise<AudioClipPtr> promise;
    clips_.emplace(std::string(entry.name), promise.get_future().share());
    lock.unlock();
    // A copy of the row: the table may be replaced while the samples are still to be made.
    auto clip = std::make_shared<const AudioClip>(
        std::string(entry.name), SampleCount(entry), AudioClip::kFrequency,
        [e = entry] { return engine::synth::Synthesise(e); });
    promise.set_value(clip);
    return clip;
  }

  void Work() {
    for (;;) {
      std::unique_lock lock(mu_);
      if (next_ >= queue_.size()) return;
      const engine::ClipEntry* entry = queue_[next_++];
      AudioClipPtr clip;
      if (auto it = clips_.find(entry->name); it != clips_.end()) {
        std::shared_future<AudioClipPtr> made = it->second;
        lock.unlock();
        clip = made.get();
      } else {
        clip = Make(*entry, lock);
      }
      if (clip) clip->data();  // the point of preloading: the samples, off the game's thread
    }
  }

  std::mutex mu_;
  std::vector<engine::ClipEntry> table_;
  std::map<std::string, std::shared_future<AudioClipPtr>, std::less<>> clips_;
  std::vector<const engine::ClipEntry*> queue_;
  std::size_t next_ = 0;
  std::vector<std::thread> workers_;  // last: joined before the clips go
};

Library& Clips() {
  static Library lib;
  return lib;
}

}  // namespace

void UseTable(std::vector<SoundClipRow> rows) {
  Clips().Use(std::move(rows));
}

AudioClipPtr Get(std::string_view name) {
  return Clips().Get(name);
}

bool Exists(std::string_view name) {
  return Clips().FindEntry(name) != nullptr;
}

std::vector<std::string> Names() {
  std::vector<std::string> out;
  for (const engine::ClipEntry& c : Clips().Table()) out.emplace_back(c.name);
  return out;
}

void StartPreload() {
  Clips().StartPreload();
}

void Preload() {
  Clips().StartPreload();
  for (const engine::ClipEntry& c : Clips().Table()) {
    if (AudioClipPtr clip = Get(c.name)) clip->data();
  }
  Clips().Join();
}

}  // namespace AudioClips

namespace engine {

std::span<const ClipEntry> ClipTable() {
  return AudioClips::Clips().Table();
}

const ClipEntry* FindClipEntry(std::string_view name) {
  return AudioClips::Clips().FindEntry(name);
}

}  // namespace engine
}  // namespace ts
