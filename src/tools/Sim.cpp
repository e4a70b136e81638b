// The balance simulator: the coordinator splits level x seed into runs, starts one worker process
// per run (this same executable, "sim --worker"), and gathers their lines in (level, seed) order.
#include "src/tools/Sim.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "src/debug/AutoPlayer.h"
#include "src/game/ContentCheck.h"
#include "src/tools/SimPool.h"

namespace game {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Plays many seeded games and sums them up per level. RunSim parses the words into Options and
// then takes one of two roles: with --worker it plays one game and prints one JSON line, otherwise
// it plans the runs and starts itself once per run through RunChildren. FromOutcome turns each
// child's end, good or bad, into a SimRun, which is written as a line and later counted by
// SimTable. ToJson and FromOutcome are the two ends of the same line format, so a key renamed in
// one must be renamed in the other.
constexpr int kFirstLevel = 1;
constexpr int kLastLevel = 30;
constexpr double kDefaultTimeout = 600.0;

// Leaves out --worker and --data-dir, which RunSim passes to its own children, and --level,
// another spelling of --levels. The defaults are repeated here as text and must follow the code.
const char* kUsage =
    "usage: hushbox sim --levels A-B --runs N [--seed S] [--jobs J] [--out FILE] [--timeout SEC]\n"
    "  --levels A-B   levels to play, 1 to 30 (a single level: --levels 7)\n"
    "  --runs N       seeded runs per level; run i of a level uses seed S+i\n"
    "  --seed S       the first seed (default 1)\n"
    "  --jobs J       worker processes at once (default: every core)\n"
    "  --out FILE     write the JSON lines to FILE (default: stdout; the table then goes to stderr)\n"
    "  --timeout SEC  wall-time limit of one run (default 600)\n";

// Accepts the text only when all of it is one number in range: "7x" stops at the x and fails, as
// does an empty string. On failure `out` may already hold the 7, so callers give up at once.
template <typename T>
bool Number(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}

// Returns the exit code so that callers can report and leave in one statement. It also serves
// output and scratch files that cannot be made.
int Bad(const std::string& line) {
  std::fprintf(stderr, "hushbox sim: %s\n", line.c_str());
  return 2;
}

struct Options {
  int first = 0, last = -1;
  long long runs = -1;
  unsigned long long seed = 1;
  // 0 means not given; RunSim then takes the number of cores.
  int jobs = 0;
  double timeout = kDefaultTimeout;
  std::string out;
  bool worker = false;
  std::string dataDir;
};

// Returns the error line, empty when the options are good.
std::string Parse(const std::vector<std::string>& args, Options& o) {
  bool levelsGiven = false, runsGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The one option without a value, so it must be handled before the next word is taken.
    if (a == "--worker") {
      o.worker = true;
      continue;
    }
    if (i + 1 >= args.size())
      return a.rfind("--", 0) == 0 ? "option " + a + " needs a value" : "unexpected '" + a + "'";
    // The next word is taken whatever it looks like: in "--runs --seed" the value is "--seed",
    // which then fails as a number.
    const std::string& v = args[++i];
    if (a == "--levels" || a == "--level") {
      const size_t dash = v.find('-');
      // "3-10" gives 3 and 10. "7" has no dash, so both ends are 7. "5-" leaves the upper end
      // empty, which Number refuses.
      const std::string lo = v.substr(0, dash), hi = dash == std::string::npos ? lo : v.substr(dash + 1);
      if (!Number(lo, o.first) || !Number(hi, o.last))
        return "--levels takes A-B (two level numbers), not '" + v + "'";
      if (o.first > o.last)
        return "--levels " + v + " is reversed (the first level must not exceed the last)";
      if (o.first < kFirstLevel || o.last > kLastLevel)
        return "--levels " + v + " is outside the levels 1 to " + std::to_string(kLastLevel);
      levelsGiven = true;
    } else if (a == "--runs") {
      if (!Number(v, o.runs) || o.runs < 1 || o.runs > 1000000)
        return "--runs takes a number of runs from 1 to 1000000, not '" + v + "'";
      runsGiven = true;
    } else if (a == "--seed") {
      if (!Number(v, o.seed)) return "--seed takes a whole number, not '" + v + "'";
    } else if (a == "--jobs") {
      if (!Number(v, o.jobs) || o.jobs < 1 || o.jobs > 4096)
        return "--jobs takes a number of worker processes from 1 to 4096, not '" + v + "'";
    } else if (a == "--timeout") {
      // Written as not above 0, rather than at most 0, so that NaN is refused too.
      if (!Number(v, o.timeout) || !(o.timeout > 0.0))
        return "--timeout takes seconds above 0, not '" + v + "'";
    } else if (a == "--out") {
      if (v.empty()) return "--out takes a file name, not an empty string";
      o.out = v;
    } else if (a == "--data-dir") {
      o.dataDir = v;
    } else {
      return "unknown option '" + a + "'";
    }
  }
  if (!levelsGiven) return "--levels A-B is required";
  // Checked before --runs, which a worker does not need.
  if (o.worker) return o.first == o.last ? "" : "a worker plays one level";
  if (!runsGiven) return "--runs N is required";
  return {};
}

// ordered_json keeps the keys in the order they are set, so the lines all have the same layout.
// Missing causes and clear times become null instead of "" or -1.
Json ToJson(const SimRun& r) {
  Json j;
  j["level"] = r.level;
  j["seed"] = r.seed;
  j["result"] = r.result;
  j["cause"] = r.cause.empty() ? Json(nullptr) : Json(r.cause);
  j["clear_time"] = r.clearTime < 0 ? Json(nullptr) : Json(r.clearTime);
  j["items_delivered"] = r.itemsDelivered;
  j["monsters_met"] = r.monstersMet;
  j["catches"] = r.catches;
  j["minigames_solved"] = r.minigamesSolved;
  j["boosters_used"] = r.boostersUsed;
  j["game_seconds"] = r.gameSeconds;
  j["wall_seconds"] = r.wallSeconds;
  return j;
}

// Rounded to 1/per (divided, not multiplied, so the printed decimal is the short one).
double Round(double v, double per) { return std::round(v * per) / per; }

// The worker: one level, one seed, one line on stdout.
int RunWorker(const Options& o) {
  // This ends with status 1 and no line, which FromOutcome reports as a crash.
  if (const auto problems = StartupContentProblems(engine::ContentDirectory()); !problems.empty()) {
    std::fputs(ContentProblemReport(problems).c_str(), stderr);
    return 1;
  }
  // FromOutcome reads the first line of stdout as the result, so nothing else may be printed there
  // before it.
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  if (!o.dataDir.empty()) engine::Log::OpenFile((fs::path(o.dataDir) / "worker.log").string());
  const std::vector<AutoplayResult> rs =
      AutoplayLevels({o.first}, o.seed == 0 ? 1 : o.seed, false, o.dataDir, false);
  // One level was asked for, so anything but one result ends without a line.
  if (rs.size() != 1) return 1;
  const AutoplayResult& a = rs[0];
  SimRun r;
  r.level = a.level;
  r.seed = o.seed;
  // A broken invariant outranks both a win and a loss.
  r.result = !a.invariant.empty() ? "invariant" : (a.won ? "win" : "lose");
  r.cause = a.won ? "" : (a.invariant.empty() ? a.reason : a.invariant);
  r.gameSeconds = Round(a.gameSeconds, 100.0);
  // Stays at -1 for a run that was not won, and is then written as null.
  if (a.won) r.clearTime = r.gameSeconds;
  r.itemsDelivered = a.itemsDelivered;
  r.monstersMet = a.monstersMet;
  r.catches = a.catches;
  r.minigamesSolved = a.minigamesSolved;
  r.boostersUsed = a.boostersUsed;
  std::printf("%s\n", ToJson(r).dump().c_str());
  // stdout is a pipe here and therefore buffered in blocks; this sends the line before the process
  // starts to shut down.
  std::fflush(stdout);
  return 0;
}

std::string SignalName(int sig) {
  // strsignal may return null, and then the number stands alone.
  const char* d = strsignal(sig);
  return "signal " + std::to_string(sig) + (d ? std::string(" (") + d + ")" : std::string());
}

// What a worker's end comes to as a line of the sweep.
SimRun FromOutcome(int level, unsigned long long seed, const ChildOutcome& c, double timeout) {
  SimRun r;
  // Level and seed come from the plan, not from the worker's line, so a crashed or hung run can
  // still be named and repeated.
  r.level = level;
  r.seed = seed;
  // Kept to the millisecond: 12.34567 becomes 12.346. The time is the pool's measurement; the
  // worker leaves its own at 0.
  r.wallSeconds = Round(c.wallSeconds, 1000.0);
  switch (c.end) {
    case ChildOutcome::End::NotStarted:
      r.result = "crash";
      r.cause = std::string("the worker could not be started: ") + std::strerror(c.code);
      return r;
    case ChildOutcome::End::TimedOut:
      r.result = "hang";
      r.cause = "still running after " + std::to_string(static_cast<int>(timeout)) + " s of wall time";
      return r;
    case ChildOutcome::End::Signalled:
      r.result = "crash";
      r.cause = SignalName(c.code);
      return r;
    case ChildOutcome::End::Exited:
      break;
  }
  // Without a line break nl is npos, and substr takes the whole output.
  const size_t nl = c.output.find('\n');
  // The false turns exceptions off: broken or empty text gives a discarded value, which fails the
  // is_object test below.
  Json j = Json::parse(c.output.substr(0, nl), nullptr, false);
  // A status other than 0 counts as a crash even if a valid line was printed.
  if (c.code != 0 || !j.is_object() || !j.contains("result") || !j["result"].is_string()) {
    r.result = "crash";
    r.cause = "the worker exited with status " + std::to_string(c.code) + " without a result line";
    return r;
  }
  // A key that is missing or null leaves the default in place, so a null clear_time stays at -1.
  auto num = [&j](const char* key, auto& out) {
    if (j.contains(key) && j[key].is_number()) out = j[key].get<std::remove_reference_t<decltype(out)>>();
  };
  r.result = j["result"].get<std::string>();
  if (j.contains("cause") && j["cause"].is_string()) r.cause = j["cause"].get<std::string>();
  num("clear_time", r.clearTime);
  num("items_delivered", r.itemsDelivered);
  num("monsters_met", r.monstersMet);
  num("catches", r.catches);
  num("minigames_solved", r.minigamesSolved);
  num("boosters_used", r.boostersUsed);
  num("game_seconds", r.gameSeconds);
  // Counts the game can never have: the run is reported, not believed.
  if (r.itemsDelivered < 0 || r.monstersMet < 0 || r.catches < 0 || r.minigamesSolved < 0 ||
      r.boostersUsed < 0 || r.gameSeconds < 0) {
    r.result = "invariant";
    r.cause = "a negative count in the worker's line";
  }
  return r;
}

// Takes a copy because it sorts. An empty list gives -1, which SimTable prints as "-".
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return -1.0;
  std::sort(v.begin(), v.end());
  // Nearest rank: the smallest value with at least p of the runs at or below it.
  const size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size())));
  // Ten values at 0.9 give rank 9, index 8. Four values at 0.5 give rank 2, the lower of the
  // middle two and not their mean. The clamp keeps the rank inside the list.
  return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

}  // namespace

// Groups the runs by level in rising order, whatever order they came in. The groups hold pointers
// into `runs`, which outlives them.
std::string SimTable(const std::vector<SimRun>& runs) {
  std::map<int, std::vector<const SimRun*>> byLevel;
  for (const SimRun& r : runs) byLevel[r.level].push_back(&r);
  std::string out = "level  runs   win%  median s  p90 s  losses (ranked)\n";
  char buf[256];
  for (const auto& [level, rs] : byLevel) {
    std::vector<double> clears;
    std::map<std::string, int> causes;
    for (const SimRun* r : rs) {
      if (r->result == "win") {
        clears.push_back(r->clearTime);
      } else {
        // A loss is listed by its cause alone; other ends carry their result in front, as in
        // "hang: still running after 600 s of wall time".
        const std::string key =
            r->result == "lose" ? r->cause : r->result + (r->cause.empty() ? "" : ": " + r->cause);
        ++causes[key];
      }
    }
    std::vector<std::pair<std::string, int>> ranked(causes.begin(), causes.end());
    // The map hands the causes over in alphabetical order and a stable sort keeps that for equal
    // counts, so the same runs print the same table: a x1, b x3, c x1 becomes b, a, c.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string losses;
    for (const auto& [cause, n] : ranked)
      losses += (losses.empty() ? "" : "; ") + cause + " x" + std::to_string(n);
    // A level is listed only if it has a run, so the divisor is never 0. Crashes and hangs count
    // as runs not won: 3 wins in 4 runs give 75.0.
    const double winRate = 100.0 * static_cast<double>(clears.size()) / static_cast<double>(rs.size());
    const double med = Percentile(clears, 0.5), p90 = Percentile(clears, 0.9);
    auto cell = [](double v) {
      char b[32];
      if (v < 0) return std::string("-");
      std::snprintf(b, sizeof b, "%.1f", v);
      return std::string(b);
    };
    // Only the numeric columns go through the fixed buffer; the losses can be of any length and
    // are appended to the string below.
    std::snprintf(buf, sizeof buf, "%5d  %4zu  %5.1f  %8s  %5s  ", level, rs.size(), winRate,
                  cell(med).c_str(), cell(p90).c_str());
    out += buf + (losses.empty() ? std::string("-") : losses) + "\n";
  }
  return out;
}

int RunSim(const std::vector<std::string>& args, const std::string& self) {
  // Help is recognised only as the first word.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  Options o;
  if (const std::string error = Parse(args, o); !error.empty()) {
    return Bad(error + " (hushbox sim --help for the usage)");
  }
  if (o.worker) return RunWorker(o);
  // hardware_concurrency may return 0 when the count is unknown, hence the minimum of 1.
  if (o.jobs == 0) o.jobs = std::max(1u, std::thread::hardware_concurrency());
  // Checked once before any file or process is made, so broken content gives one report instead of
  // a failed run for each seed.
  if (const auto problems = StartupContentProblems(engine::ContentDirectory()); !problems.empty()) {
    std::fputs(ContentProblemReport(problems).c_str(), stderr);
    return 1;
  }

  // The lines go to a temporary file beside the output, renamed into place once the sweep is
  // whole: an interrupted sweep never leaves a file that looks complete.
  std::FILE* lines = stdout;
  fs::path partial;
  if (!o.out.empty()) {
    const fs::path out(o.out);
    std::error_code ec;
    if (fs::is_directory(out, ec)) return Bad("cannot write " + o.out + ": it is a directory");
    // In the same folder as the target, so the rename stays within one file system. The process id
    // keeps two sweeps to the same file apart: "a.jsonl" is gathered in ".a.jsonl.partial-1234".
    partial = out.parent_path() / ("." + out.filename().string() + ".partial-" + std::to_string(getpid()));
    // The x makes the open fail if the file already exists, rather than overwrite it.
    lines = std::fopen(partial.c_str(), "wx");
    if (!lines) return Bad("cannot write " + o.out + ": " + std::strerror(errno));
  }
  // Each job slot has its data folder (the bot's preferences and its navmesh cache, kept warm).
  std::error_code ec;
  // mkdtemp replaces the X's in place, so this must be a writable array; `base` points into it.
  char tmpl[] = "/tmp/hushbox-sim-XXXXXX";
  const char* base = mkdtemp(tmpl);
  if (!base) {
    if (lines != stdout) std::fclose(lines), fs::remove(partial, ec);
    return Bad(std::string("cannot make a scratch folder in /tmp: ") + std::strerror(errno));
  }
  const fs::path scratch(base);

  struct Run {
    int level;
    unsigned long long seed;
  };
  // The index into the plan identifies a run from here on, in results, finished and both
  // callbacks. Levels 1-2 with 3 runs from seed 5 give (1,5), (1,6), (1,7), (2,5), (2,6), (2,7),
  // so the levels share their seeds.
  std::vector<Run> plan;
  for (int level = o.first; level <= o.last; ++level) {
    for (long long i = 0; i < o.runs; ++i)
      plan.push_back({level, o.seed + static_cast<unsigned long long>(i)});
  }
  std::vector<SimRun> results(plan.size());
  std::vector<bool> finished(plan.size(), false);
  size_t written = 0;
  int faults = 0;
  const auto t0 = std::chrono::steady_clock::now();
  // Lines are written in plan order as soon as every run before them has finished.
  auto flush = [&] {
    // If run 2 ends first, nothing is written; once 0 and 1 have ended too, all three follow in
    // order.
    for (; written < plan.size() && finished[written]; ++written) {
      std::fprintf(lines, "%s\n", ToJson(results[written]).dump().c_str());
    }
    std::fflush(lines);
  };
  auto command = [&](size_t i, int slot) {
    // Two workers running at once never have the same slot, so a folder has one user at a time and
    // passes to the next run in that slot.
    const fs::path dir = scratch / ("slot-" + std::to_string(slot));
    fs::create_directories(dir, ec);
    return std::vector<std::string>{self,
                                    "sim",
                                    "--worker",
                                    "--level",
                                    std::to_string(plan[i].level),
                                    "--seed",
                                    std::to_string(plan[i].seed),
                                    "--data-dir",
                                    dir.string()};
  };
  // Both callbacks run on this thread inside RunChildren, so the shared state needs no lock. The
  // call returns when each run has been reported.
  RunChildren(plan.size(), o.jobs, o.timeout, (scratch / "workers.err").string(), command,
              [&](size_t i, const ChildOutcome& c) {
                results[i] = FromOutcome(plan[i].level, plan[i].seed, c, o.timeout);
                const std::string& res = results[i].result;
                // A lost game is a normal result; these three make the exit code 1 and are shown
                // at once.
                if (res == "crash" || res == "hang" || res == "invariant") {
                  ++faults;
                  std::fprintf(stderr, "hushbox sim: level %d seed %llu: %s: %s\n", plan[i].level,
                               plan[i].seed, res.c_str(), results[i].cause.c_str());
                }
                // Set after the result is stored and before flush, which writes whatever is marked
                // finished.
                finished[i] = true;
                flush();
              });
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  fs::remove_all(scratch, ec);

  if (lines != stdout) {
    // Flushing here brings out errors such as a full disk while the rename can still be held back.
    const bool ok = std::fflush(lines) == 0 && !std::ferror(lines);
    std::fclose(lines);
    std::error_code rc;
    if (ok) fs::rename(partial, o.out, rc);
    if (!ok || rc) {
      fs::remove(partial, ec);
      return Bad("cannot write " + o.out + (rc ? ": " + rc.message() : std::string()));
    }
  }
  double played = 0.0;
  for (const SimRun& r : results) played += r.gameSeconds;
  // The table takes the stream the lines do not use, so JSON sent to stdout can be piped on
  // without it.
  std::FILE* table = lines == stdout ? stderr : stdout;
  std::fputs(SimTable(results).c_str(), table);
  // 300 runs in 120 s make 150 per minute. Both rates fall back to 0 if no time was measured.
  std::fprintf(
      table,
      "%zu runs in %.1f s of wall time with %d jobs: %.1f runs per minute, %.0f s of game time per s\n",
      plan.size(), wall, o.jobs, wall > 0 ? 60.0 * static_cast<double>(plan.size()) / wall : 0.0,
      wall > 0 ? played / wall : 0.0);
  if (faults)
    std::fprintf(table, "%d runs crashed, hung or broke a rule (lines above name their seeds)\n", faults);
  return faults ? 1 : 0;
}

}  // namespace game
