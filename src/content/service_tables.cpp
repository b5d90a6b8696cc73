// SPDX-License-Identifier: MIT
#include "content/service_tables.h"

#include <fmt/format.h>

#include "content/design_tables.h"
#include "content/table_reader.h"
#include "content/tables.h"
#include "platform/log.h"

namespace ts::content {

namespace {

namespace fs = std::filesystem;

// Reads four JSON tables of publisher settings and checks them as it goes. LoadServiceTables fills
// a local PublisherSettings block by block, and each block adds its reader's errors and its own
// findings to one shared list. A bad field therefore does not stop the later tables from being
// checked, and the caller gets the faults of all four at once. The result reaches the caller's
// object only when the list has not grown. Services hands out the copy held by the loaded game
// tables.
constexpr std::array<const char*, 8> kCategories{"Driving", "Simulation", "Action", "Racing",
                                                 "Casual",  "Tapping",    "Match3", "Other"};
// The order is part of the file format: entry i of social.json must name kServices[i], and its
// coins go to social[i].
constexpr std::array<const char*, 4> kServices{"Facebook", "YouTube", "Twitter", "Instagram"};

// Copies the errors the reader holds at this moment, so each block calls it after its last field
// read and unknown-field check.
void Take(TableFile& f, std::vector<std::string>& errors) {
  errors.insert(errors.end(), f.errors().begin(), f.errors().end());
}

// An id of exactly `size` letters, digits, dashes or underscores.
bool IdOf(const std::string& id, std::size_t size) {
  if (id.size() != size) return false;
  // The loop variable is unsigned because std::isalnum is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  for (unsigned char c : id)
    if (!std::isalnum(c) && c != '-' && c != '_') return false;
  return true;
}

}  // namespace

// `errors` may already hold entries from other tables. On failure `out` keeps its old values.
bool LoadServiceTables(const fs::path& dir, PublisherSettings& out,
                       std::vector<std::string>& errors) {
  const std::size_t before = errors.size();
  PublisherSettings s;
  const fs::path pub = dir / "publisher";
  {
    TableFile f(pub, "notifications.json", "notifications", TableFile::kAnyCount, "reminder");
    bool coins_slot = false;
    for (TableEntry& e : f.entries()) {
      ReminderRow r;
      r.text = e.Text("text");
      // Choice gives the position in the list, so 1 means "Coins" and every other result becomes
      // None.
      r.kind = e.Choice("kind", {"None", "Coins"}) == 1 ? NotificationController::RewardType::Coins
                                                        : NotificationController::RewardType::None;
      r.coins = static_cast<int>(e.Number("coins", 0, 100000, 0));
      coins_slot = coins_slot || r.kind == NotificationController::RewardType::Coins;
      e.RejectUnknownFields();
      s.reminders.push_back(std::move(r));
    }
    Take(f, errors);
    // An empty table passes; the Coins rule applies once there is at least one reminder.
    if (!f.entries().empty() && !coins_slot)
      errors.push_back(fmt::format("{}: needs at least one reminder of kind \"Coins\"",
                                   (pub / "notifications.json").string()));
  }
  {
    TableFile f(pub, "push.json", "push", 1, "push settings");
    for (TableEntry& e : f.entries()) {
      s.TotalNotivationsCount = static_cast<int>(e.Number("TotalNotivationsCount", 1, 20));
      s.duration = static_cast<int>(e.Number("duration", 1, 24 * 30));
      // pushAppIds shares its index with kCategories, so reordering the names would move the ids
      // to other slots.
      for (std::size_t c = 0; c < kCategories.size(); ++c) {
        s.pushAppIds[c] = e.Text(kCategories[c]);
        if (!IdOf(s.pushAppIds[c], 36))
          errors.push_back(fmt::format("{}: field \"{}\": must be a 36-character id",
                                       (pub / "push.json").string(), kCategories[c]));
      }
      e.RejectUnknownFields();
    }
    Take(f, errors);
  }
  {
    TableFile f(pub, "social.json", "social", 4, "social page");
    for (std::size_t i = 0; i < f.entries().size(); ++i) {
      TableEntry& e = f.entries()[i];
      if (e.Text("service") != kServices[i])
        errors.push_back(fmt::format("{}: social page {}: field \"service\": must be \"{}\"",
                                     (pub / "social.json").string(), i + 1, kServices[i]));
      s.social[i] = static_cast<int>(e.Number("coins", 0, 100000));
      e.RejectUnknownFields();
    }
    Take(f, errors);
  }
  {
    TableFile f(pub, "playgames.json", "playgames", 1, "play-games settings");
    for (TableEntry& e : f.entries()) {
      const std::string where = (pub / "playgames.json").string();
      for (double v : e.Numbers("UnlockAchievementsInLvls", 1, 100000))
        s.UnlockAchievementsInLvls.push_back(static_cast<int>(v));
      if (s.UnlockAchievementsInLvls.size() > 10)
        errors.push_back(
            fmt::format("{}: field \"UnlockAchievementsInLvls\": at most 10 race counts, not {}",
                        where, s.UnlockAchievementsInLvls.size()));
      const std::vector<std::string> ids = e.Texts("achievements");
      const std::vector<std::string> names = e.Texts("achievement_names");
      if (ids.size() != 10 || names.size() != 10)
        errors.push_back(fmt::format(
            "{}: fields \"achievements\" and \"achievement_names\": need 10 entries each", where));
      // A list of the wrong length was reported above but is still walked, so the index stops at
      // ten: with 12 ids, the last two are not stored.
      for (std::size_t i = 0; i < ids.size() && i < 10; ++i) {
        s.achievements[i] = ids[i];
        if (!IdOf(ids[i], 18))
          errors.push_back(
              fmt::format("{}: field \"achievements[{}]\": must be an 18-character id", where, i));
      }
      for (std::size_t i = 0; i < names.size() && i < 10; ++i) s.achievementNames[i] = names[i];
      s.leaderboard = e.Text("leaderboard");
      if (!IdOf(s.leaderboard, 18))
        errors.push_back(
            fmt::format("{}: field \"leaderboard\": must be an 18-character id", where));
      e.RejectUnknownFields();
    }
    Take(f, errors);
  }
  // Compares with the count at entry: two earlier errors and a clean load give 2 == 2 and succeed,
  // while one bad id makes it 3 and fails.
  if (errors.size() != before) return false;
  out = std::move(s);
  return true;
}

const PublisherSettings* Services() {
  const GameTables* t = LoadedTables();
  return t ? &t->services : nullptr;
}

}  // namespace ts::content
