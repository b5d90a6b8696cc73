// SPDX-License-Identifier: MIT
// Files the game reads beside its store are read only when they are regular files, and finding
// out never waits: a directory, a pipe with no writer or a device is one reason, and the reader
// falls back as it would for a missing file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/logged_test.h"
#include "common/scratch_dir.h"
#include "content/table_reader.h"
#include "content/weapon_tables.h"
#include "engine/gfx/png_codec.h"
#include "platform/files.h"

namespace ts {
namespace {

namespace fs = std::filesystem;

// Each kind of thing that can stand where a file is expected, made at `p`.
struct Kind {
  const char* what;
  void (*make)(const fs::path& p);
  // The result ReadAll must give; later tests also use it to pick their rows.
  Files::Read read;
  // The bare reason without a path, empty for a good read. Callers put the path and a colon before
  // it.
  const char* said;
};

// A blocking open of the pipe would wait for a writer, and /dev/zero never reaches an end, so a
// reader that skipped the check on the kind would hang here. The device stands behind a symbolic
// link, so the check has to follow links.
const Kind kKinds[] = {
    {"a regular file", [](const fs::path& p) { std::ofstream(p) << "{\"a\": 1}"; }, Files::Read::Ok,
     ""},
    {"nothing", [](const fs::path&) {}, Files::Read::Missing,
     "cannot be read: there is no such file"},
    {"a directory", [](const fs::path& p) { fs::create_directories(p / "inside"); },
     Files::Read::Refused, "is a directory, not a file"},
    {"a pipe with no writer", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
     Files::Read::Refused, "is a pipe, not a file"},
    {"a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
     Files::Read::Refused, "is a device, not a file"},
};

class FilesTest : public testing::LoggedTest {
 protected:
  // Clears away what the previous row left, since mkfifo and create_symlink fail on a path that
  // exists. A link is removed itself, not its target.
  fs::path Fresh(const std::string& name) {
    fs::remove_all(dir_.path() / name);
    return dir_.path() / name;
  }
  testing::ScratchDir dir_{"ts-files"};
};

TEST_F(FilesTest, OnlyARegularFileIsReadAndNothingElseIsWaitedOn) {
  for (const Kind& k : kKinds) {
    const fs::path p = Fresh("thing.json");
    k.make(p);
    // Starts with text in it to prove that a read that fails also empties the output.
    std::string out = "left over", why;
    EXPECT_EQ(Files::ReadAll(p.string(), out, why), k.read) << k.what;
    EXPECT_EQ(why, k.said) << k.what;
    EXPECT_EQ(out, k.read == Files::Read::Ok ? "{\"a\": 1}" : "") << k.what;
  }
  // Larger than asked for: refused before it is read into memory.
  const fs::path big = Fresh("big.json");
  // The temporary stream closes at the end of this statement, so all 100 bytes are in the file
  // before it is read.
  std::ofstream(big) << std::string(100, 'x');
  std::string out, why;
  EXPECT_EQ(Files::ReadAll(big.string(), out, why, 99), Files::Read::Failed);
  EXPECT_EQ(why, "is 100 bytes; at most 99 are read");
}

TEST_F(FilesTest, ADesignerTableThatIsNotAFileIsOneErrorNamingIt) {
  for (const Kind& k : kKinds) {
    if (k.read != Files::Read::Refused) continue;
    const fs::path dir = Fresh("data");
    fs::create_directories(dir);
    // Both names get the same odd thing because the two loaders below read different files from
    // one directory.
    k.make(dir / "bikes.json");
    k.make(dir / "weapons.json");
    content::TableDocument doc(dir, "bikes.json");
    EXPECT_FALSE(doc.ok()) << k.what;
    // Comparing the whole list also proves that there is one error and no follow-up, such as a
    // parse error on empty text.
    EXPECT_EQ(doc.errors(), std::vector<std::string>{(dir / "bikes.json").string() + ": " + k.said})
        << k.what;
    content::WeaponTables weapons;
    std::vector<std::string> errors;
    EXPECT_FALSE(content::LoadWeaponTables(dir, weapons, errors)) << k.what;
    EXPECT_EQ(errors, std::vector<std::string>{(dir / "weapons.json").string() + ": " + k.said})
        << k.what;
  }
}

TEST_F(FilesTest, APictureFileThatIsNotAFileIsOneErrorAndNoPicture) {
  for (const Kind& k : kKinds) {
    if (k.read != Files::Read::Refused) continue;
    const fs::path p = Fresh("picture.png");
    k.make(p);
    ExpectError(p.string() + ": " + k.said);
    EXPECT_FALSE(engine::ReadPngFile(p.string())) << k.what;
  }
}

TEST_F(FilesTest, OnlyNothingOrARegularFileMayBeReplaced) {
  for (const Kind& k : kKinds) {
    const fs::path p = Fresh("settings.json");
    k.make(p);
    // An absent file may be replaced too, so its row expects an empty reason here and not its own
    // text.
    const bool may = k.read == Files::Read::Ok || k.read == Files::Read::Missing;
    EXPECT_EQ(Files::RefusedForReplacing(p.string()), may ? "" : k.said) << k.what;
  }
}

TEST_F(FilesTest, ADamagedFileIsKeptAsideUnderTheNextFreeName) {
  const fs::path p = Fresh("input.json");
  // Fresh clears only input.json itself; a leftover ".damaged" would push the first file on to
  // ".damaged-2".
  fs::remove(p.string() + ".damaged");
  fs::remove(p.string() + ".damaged-2");
  for (const char* text : {"first", "second"}) {
    std::ofstream(p) << text;
    // The first file takes ".damaged"; the second finds that name in use and takes ".damaged-2".
    EXPECT_EQ(Files::KeepDamaged(p.string()),
              p.string() + (text[0] == 'f' ? ".damaged" : ".damaged-2"));
  }
  // The file is moved, not copied, which leaves its old name free for a new one.
  EXPECT_FALSE(fs::exists(p));
  std::ifstream first(p.string() + ".damaged"), second(p.string() + ".damaged-2");
  std::string a, b;
  first >> a;
  second >> b;
  EXPECT_EQ(a, "first");
  EXPECT_EQ(b, "second");
}

}  // namespace
}  // namespace ts
