// SPDX-License-Identifier: MIT
// throttlestorm balance: every bike through every mission, the head-to-head and endless rides,
// each run a `throttlestorm sim` process of its own (nothing one race sets reaches the next),
// as many at once as there are cores, gathered into balance.json and a page a designer reads.
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "app/cli.h"
#include "balance/sweep.h"
#include "game/version.h"
#include "content/design_tables.h"
#include "content/tables.h"
#include "hud/missiondata.h"
#include "weapons/weaponkind.h"

// Handed to posix_spawn so that each sim inherits this process's environment.
extern char** environ;

namespace ts::app {

namespace {

namespace fs = std::filesystem;
using balance::json;

constexpr const char* kBalanceUsage = R"(usage: throttlestorm balance [FLAGS]

Rides every bike (1-15) with its own gun through every mission (0-14), damage on and off
(--unhurt), the head-to-head race and endless rides (one-way, two-way, day, night), each run a
headless 'throttlestorm sim' process of its own, and writes DIR/balance.json and
DIR/index.html.

  --seeds N        seeds per mission cell, 1 to 100 (default 3; the head-to-head rides
                   4 x N seeds per bike)
  --bikes N        ride only bikes 1 to N (default all 15)
  --missions N     ride only missions 0 to N-1 (default all 15)
  --minutes M      length of each endless ride, 0.1 to 60 (default 10)
  --jobs N         runs at once, 1 to 256 (default: one per core it may use)
  --out DIR        where the report and each run's sim report go (default balance)
  --data DIR       the designer tables the runs use (as sim's --data)
  --check          ride only the runs the rules read (every mission unhurt) and exit 1 with
                   one line per broken rule: every bike's own gun finishes every kill
                   mission with damage off, every mission is finished by some bike with
                   damage off
  --plan FILE      write the matrix as one 'throttlestorm sim' command a line (each with
                   its report file under --out) and run nothing
  --collect DIR    build the report from the sim reports a plan left in DIR/runs
)";

// Written once to the sweep's input file, which each sim command names after --input.
constexpr const char* kHelpSeenScript = "store IsHelpShown int 1\n";

// Wraps a word in single quotes for a POSIX shell. A quote inside closes the string, adds an
// escaped quote and opens it again, so it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The link names the binary now running, so the sims are the same build as the sweep that starts
// them.
fs::path SelfExe() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path("throttlestorm") : exe;
}

// The rows of the tables the runs ride on, as the report names them.
json Tables() {
  // A bike number without a row is left out, so a reader must go by the "bike" field and not by
  // the position in the array.
  json bikes = json::array();
  for (int b = 1; b <= content::kBikeCount; ++b)
    if (const content::BikeRow* row = content::BikeRowFor(b))
      bikes.push_back({{"bike", b},
                       {"name", row->name},
                       {"gun", std::string(WeaponKindName(row->gun))},
                       {"price", row->price}});
  // Indexed by the numeric value of Currentmissintype, so the order here has to follow that
  // type's. A value outside 0 to 3 is reported as "?".
  static constexpr const char* kKinds[] = {"DestroyBasic", "DestoryMain", "Survive", "BasicInTime"};
  json missions = json::array();
  int n = 0;
  for (const Missiondata& m : content::Allmissions()) {
    const int kind = static_cast<int>(m.Currentmissintype);
    missions.push_back({{"mission", n++},
                        {"kind", kind >= 0 && kind < 4 ? kKinds[kind] : "?"},
                        {"objective", MissionObjectiveText(m, 0)},
                        {"reward", m.Missionrewardvalue},
                        {"killing", m.Currentmissintype != Missiontype::Survive}});
  }
  return {{"bikes", bikes}, {"missions", missions}};
}

// The fingerprint of the tables: every regular file directly in the data folder, by name.
std::string DataHash(const fs::path& dir) {
  // A directory is listed in no fixed order; sorting the paths makes the same files give the same
  // hash. A folder that cannot be opened lists nothing and hashes as empty text.
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file(ec)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::string all;
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    // The zero bytes mark where a name and its contents end, so moving a character from one to the
    // other changes the hash.
    all += f.filename().string() + '\0' + s.str() + '\0';
  }
  return balance::Fnv1aHex(all);
}

// The paths and runs that all three ways of working share: running the sims, planning them and
// collecting their reports. RunBalance makes the paths absolute, so a planned command does not
// depend on the folder it is started from.
struct Sweep {
  fs::path out, runs_dir, input;
  std::optional<std::string> data;
  std::vector<balance::Run> runs;

  // The one place that names a report: the sim writes to this path, and the gathering step,
  // perhaps in a later --collect, looks for it there.
  fs::path ReportOf(const balance::Run& r) const { return runs_dir / (r.Name() + ".json"); }
  // Builds the argument list with the program first. RunAll passes it to posix_spawn as it is,
  // while --plan quotes each word, so a planned run and a direct one get the same arguments.
  std::vector<std::string> Command(const fs::path& exe, const balance::Run& r) const {
    std::vector<std::string> c = {exe.string(), "sim"};
    for (std::string& f : r.SimFlags()) c.push_back(std::move(f));
    c.insert(c.end(), {"--input", input.string(), "--quiet", "--report", ReportOf(r).string()});
    if (data) c.insert(c.end(), {"--data", *data});
    return c;
  }
};

// What a terminal sees redrawn in place, and a log a line now and then.
class Progress {
 public:
  // Descriptor 2 is the one asked about, because the progress is printed to stderr.
  explicit Progress(std::size_t total) : total_(total), tty_(isatty(2)) {}
  void Update(std::size_t done, int failed) {
    const double spent = std::chrono::duration<double>(Clock::now() - start_).count();
    // Wall time per finished run times the runs left: 10 of 40 done in 60 s leaves 180 s. Wall
    // time already reflects the runs going side by side. Before the first run ends the estimate is
    // 0.
    const double left = done ? spent / done * (total_ - done) : 0;
    if (tty_) {
      // Whole-number division rounds the bar down: 7 of 20 runs fill 10 of the 30 cells. The lower
      // bound of 1 avoids dividing by zero when there are no runs.
      const int width = 30,
                filled = static_cast<int>(width * done / std::max<std::size_t>(total_, 1));
      fmt::print(stderr, "\r[{}{}] {}/{} runs, {} failed, {:.0f} s left ", std::string(filled, '#'),
                 std::string(width - filled, '.'), done, total_, failed, left);
      if (done == total_) fmt::print(stderr, "\n");
    } else if (done == total_ || done * 10 / total_ != last_tenth_) {
      // Remembering the tenth keeps a log short: with 40 runs, the fourth prints a line and the
      // fifth to seventh do not.
      last_tenth_ = done * 10 / total_;
      fmt::print(stderr, "balance: {}/{} runs, {} failed, {:.0f} s left\n", done, total_, failed,
                 left);
    }
  }
  double Seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

 private:
  using Clock = std::chrono::steady_clock;
  std::size_t total_;
  bool tty_;
  std::size_t last_tenth_ = 0;
  // The clock starts when the object is made, so it belongs right before the runs.
  Clock::time_point start_ = Clock::now();
};

// Runs every sim of the sweep, `jobs` at once. Returns each run's exit code (-1: it did not
// start or a signal ended it).
std::vector<int> RunAll(const Sweep& sweep, int jobs, Progress& progress) {
  const fs::path exe = SelfExe();
  // A run that never starts keeps this -1, which later stops its report from being read.
  std::vector<int> codes(sweep.runs.size(), -1);
  // Sims end in any order; the map leads from a process id back to the run's index, and its size
  // is the number of slots in use.
  std::map<pid_t, std::size_t> running;
  std::size_t next = 0, done = 0;
  int failed = 0;
  progress.Update(0, 0);
  while (done < sweep.runs.size()) {
    // Fills every free slot before waiting, so up to `jobs` sims are alive at a time.
    while (next < sweep.runs.size() && static_cast<int>(running.size()) < jobs) {
      const balance::Run& r = sweep.runs[next];
      // The argv pointers point into these strings, so cmd must stay alive and unchanged until
      // posix_spawn returns.
      std::vector<std::string> cmd = sweep.Command(exe, r);
      std::vector<char*> argv;
      for (std::string& a : cmd) argv.push_back(a.data());
      argv.push_back(nullptr);
      const std::string log = (sweep.runs_dir / (r.Name() + ".log")).string();
      posix_spawn_file_actions_t fa;
      posix_spawn_file_actions_init(&fa);
      // These apply in the child only: it reads nothing, its standard output is dropped and its
      // standard error goes to a log of its own.
      posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
      posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      pid_t pid = 0;
      const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
      posix_spawn_file_actions_destroy(&fa);
      if (rc == 0) {
        running[pid] = next;
      } else {
        // A failed start counts as done at once. No child will ever be waited for here, and
        // without this the outer loop could not reach its end.
        ++done;
        ++failed;
        progress.Update(done, failed);
      }
      ++next;
    }
    // Empty when none of the sims just tried could start; there is then no child to wait for.
    if (running.empty()) continue;
    int status = 0;
    // Blocks until any child ends, which frees one slot for the next turn of the loop.
    const pid_t pid = waitpid(-1, &status, 0);
    auto it = running.find(pid);
    // A failed wait returns -1, which is not in the map, so the loop goes round again.
    if (it == running.end()) continue;
    const std::size_t i = it->second;
    running.erase(it);
    codes[i] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Only the logs of runs that failed are kept, and the --check message points at them.
    if (codes[i] != 0)
      ++failed;
    else
      fs::remove(sweep.runs_dir / (sweep.runs[i].Name() + ".log"));
    progress.Update(++done, failed);
  }
  return codes;
}

std::optional<json> ReadJson(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  // With exceptions off, malformed text gives a discarded value. A half-written report therefore
  // ends up like an absent one, and the caller counts both as missing.
  json j = json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

bool WriteText(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  if (out) out << text;
  // Closing flushes the buffer, so a write that fails only then, as on a full disk, is still
  // caught by the check below.
  if (out) out.close();
  if (!out) fmt::print(stderr, "throttlestorm balance: cannot write {}\n", Escape(p.string()));
  return static_cast<bool>(out);
}

// The cores this process may run on (a `taskset` narrows them), else every core there is.
int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  // hardware_concurrency may return 0 when it does not know, and RunAll needs at least one slot to
  // make progress.
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

// Reads the flags, loads the tables and builds the matrix of runs. After that --plan writes the
// commands and stops, a plain call runs the sims, and --collect skips the running; the last two
// share the report code at the end. A result of 1 means a file could not be written or, with
// --check, that a rule broke or a report is missing.
int RunBalance(const std::vector<std::string>& args) {
  balance::MatrixSize size;
  int jobs = UsableCores();
  std::string out = "balance";
  std::optional<std::string> data, plan, collect;
  bool check = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the flag's value and moves i past it, so the loop does not read
    // it as a flag. False means the flag came last.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) return false;
      v = args[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    if (a == "--help" || a == "-h") {
      fmt::print("{}", kBalanceUsage);
      return 0;
    } else if (a == "--seeds") {
      if (!value(v) || !ParseInt(v, n) || n < 1 || n > 100)
        return UsageError("balance", "--seeds needs a whole number from 1 to 100");
      size.seeds = static_cast<int>(n);
    } else if (a == "--bikes") {
      if (!value(v) || !ParseInt(v, n) || n < 1 || n > content::kBikeCount)
        return UsageError("balance", fmt::format("--bikes needs a whole number from 1 to {}",
                                                 content::kBikeCount));
      size.bikes = static_cast<int>(n);
    } else if (a == "--missions") {
      if (!value(v) || !ParseInt(v, n) || n < 1 || n > content::kMissionCount)
        return UsageError("balance", fmt::format("--missions needs a whole number from 1 to {}",
                                                 content::kMissionCount));
      size.missions = static_cast<int>(n);
    } else if (a == "--minutes") {
      double minutes = 0;
      if (!value(v) || !ParseDouble(v, minutes) || minutes < 0.1 || minutes > 60)
        return UsageError("balance", "--minutes needs a number of minutes from 0.1 to 60");
      // Taken in minutes and kept in seconds: the default of 10 is 600.
      size.endless_seconds = minutes * 60;
    } else if (a == "--jobs") {
      if (!value(v) || !ParseInt(v, n) || n < 1 || n > 256)
        return UsageError("balance", "--jobs needs a whole number from 1 to 256");
      jobs = static_cast<int>(n);
    } else if (a == "--out") {
      if (!value(v) || v.empty()) return UsageError("balance", "--out needs a directory");
      out = v;
    } else if (a == "--data") {
      if (!value(v)) return UsageError("balance", "--data needs a directory");
      if (!UseDataFlag("balance", v)) return kUsageError;
      // Made absolute because the path is also written into the sim commands.
      data = fs::absolute(v).string();
    } else if (a == "--plan") {
      if (!value(v) || v.empty()) return UsageError("balance", "--plan needs a file");
      plan = v;
    } else if (a == "--collect") {
      if (!value(v) || v.empty()) return UsageError("balance", "--collect needs a directory");
      collect = v;
    } else if (a == "--check") {
      check = true;
    } else {
      return UsageError("balance", fmt::format("unknown flag {}", Quote(a)));
    }
  }
  if (plan && collect) return UsageError("balance", "--plan and --collect are two steps: give one");
  // The damage-on, head-to-head and endless figures are reported, never checked.
  size.rules_only = check;
  // Has to follow the flag loop, since --data may come anywhere in it, and precede the first look
  // at the mission rows.
  if (!LoadDesignTablesOrExplain("balance")) return kDataError;

  // A table with fewer rows than the sweep asks for rides the rows it has.
  size.missions = std::min(size.missions, static_cast<int>(content::Allmissions().size()));
  Sweep sweep;
  // With --collect its folder takes the place of --out, so the report is written beside the runs
  // it was built from.
  sweep.out = fs::absolute(collect ? *collect : out);
  sweep.runs_dir = sweep.out / "runs";
  sweep.input = sweep.out / "help-seen.txt";
  sweep.data = data;
  // Collecting builds the matrix again from the flags of this call, so give it the same sizes as
  // the plan. A run in the matrix without a report file counts as missing.
  sweep.runs = balance::Matrix(size);
  std::error_code ec;
  if (collect) {
    // Collecting expects the folder to be there already; the other ways of working create it.
    if (!fs::is_directory(sweep.runs_dir, ec))
      return InputError(
          "balance", fmt::format("--collect: {} holds no runs folder", Escape(sweep.out.string())));
  } else {
    fs::create_directories(sweep.runs_dir, ec);
    if (ec || !fs::is_directory(sweep.runs_dir, ec))
      return InputError("balance",
                        fmt::format("--out: cannot make {}", Escape(sweep.runs_dir.string())));
    // Written before any sim starts, and for a plan too, as every command names this file.
    if (!WriteText(sweep.input, kHelpSeenScript)) return 1;
  }

  if (plan) {
    std::string text;
    const fs::path exe = SelfExe();
    for (const balance::Run& r : sweep.runs) {
      std::string line;
      for (const std::string& w : sweep.Command(exe, r)) {
        if (!line.empty()) line += ' ';
        line += ShellQuote(w);
      }
      text += line + "\n";
    }
    if (!WriteText(*plan, text)) return 1;
    fmt::print(stderr, "balance: {} runs planned in {}; their reports go to {}\n",
               sweep.runs.size(), Escape(*plan), Escape(sweep.runs_dir.string()));
    return 0;
  }

  Progress progress(sweep.runs.size());
  // Zeros stand for success, so that --collect, which runs nothing, tries to read every report.
  std::vector<int> codes(sweep.runs.size(), 0);
  if (!collect) codes = RunAll(sweep, jobs, progress);
  std::vector<json> figures;
  int missing = 0;
  for (std::size_t i = 0; i < sweep.runs.size(); ++i) {
    std::optional<json> r;
    // A failed run's report is not read, even if a file of that name is left from an earlier sweep
    // in the same folder.
    if (codes[i] == 0) r = ReadJson(sweep.ReportOf(sweep.runs[i]));
    if (!r) ++missing;
    // Every run adds one entry, a null pointer standing for no report, so figures[i] goes with
    // runs[i].
    figures.push_back(balance::Figures(sweep.runs[i], r ? &*r : nullptr));
  }
  const fs::path data_dir = data ? fs::path(*data) : content::FindDataDir();
  json report =
      balance::BuildReport(size, sweep.runs, figures, Tables(), DataHash(data_dir), VersionLine());
  // Wall times differ from run to run: they stay apart from the compared figures.
  json timing;
  // Collecting did not run the sims, so it has no wall time or job count to give and writes null.
  timing["wall_seconds"] = collect ? json(nullptr) : json(progress.Seconds());
  timing["jobs"] = collect ? json(nullptr) : json(jobs);
  report["timing"] = timing;
  if (!WriteText(sweep.out / "balance.json", report.dump(1) + "\n")) return 1;
  if (!WriteText(sweep.out / "index.html", balance::ReportPage(report))) return 1;
  // Worked out on every run for the summary line, but only --check lets broken rules change the
  // exit code.
  const auto broken = balance::BrokenRules(report);
  fmt::print(stderr, "balance: {} runs ({} without a report) in {:.1f} s; {} broken rules; {}\n",
             sweep.runs.size(), missing, progress.Seconds(), broken.size(),
             Escape((sweep.out / "index.html").string()));
  if (check) {
    // These lines go to standard output while progress and summary go to stderr, so a script can
    // read the broken rules alone.
    for (const std::string& line : broken) fmt::print("{}\n", line);
    if (missing)
      fmt::print("{} runs left no report (see {}/*.log)\n", missing, sweep.runs_dir.string());
    if (!broken.empty() || missing) return 1;
  }
  return 0;
}

}  // namespace ts::app
