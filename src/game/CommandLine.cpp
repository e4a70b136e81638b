// Command-line parsing with one clear line per mistake.
#include "src/game/CommandLine.h"

#include <charconv>

#include "src/data/PlayerData.h"

namespace game {

namespace {
// Turns the arguments into a CommandLine in one pass from left to right, then checks which options
// may be combined. The first mistake ends the work with one line in `error` and no result. A
// leading "tools" takes a separate path that hands the remaining words over unread. As the
// combination checks wait until the pass is done, options may come in any order, and a repeated
// value option keeps its last value. Numbers go through this helper, which accepts a text only if
// all of it is a number.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // Both tests are needed: "30s" converts without an error but stops at the "s". An empty text, a
  // leading space or plus sign and a number too large for the type fail through `ec`.
  return ec == std::errc() && ptr == end;
}
}  // namespace

// The developer lines depend on the same HB_DEV_TOOLS switch as their branches in the parser.
// Defaults and ranges are written out by hand here, such as 1280x720 and 2 to 6, so they have to
// be changed together with the fields and checks.
const char* UsageText() {
  return "usage: hushbox [options]\n"
         "       hushbox tools make-rooms [--content DIR]\n"
         "       hushbox tools make-navmesh [--content DIR]\n"
         "       hushbox tools validate-content [--content DIR]\n"
         "       hushbox tools map-picture OUT.png [--content DIR] [--scale PX_PER_M]\n"
         "\n"
         "options:\n"
         "  --headless          run without a window, GPU or sound device (virtual clock)\n"
         "  --frames N          stop after N frames\n"
         "  --seed S            seed the random source (same seed, same run)\n"
         "  --data-dir DIR      keep saved data, log and analytics in DIR\n"
         "  --screenshot FILE   run windowed, write the last frame to FILE (PNG) and exit\n"
         "  --size WxH          window size (default 1280x720; phones e.g. 1080x1920)\n"
         "  --fullscreen        start fullscreen (F11 toggles)\n"
         "  --level L           make L the level to play next (stored)\n"
         "  --autoplay          a bot plays the level (with --headless)\n"
         "  --all               with --autoplay: play levels 1 to 30 in turn\n"
         "  --autoplay-skip     with --autoplay: skip every puzzle board through the rewarded ad\n"
         "  --minigame K:D[:help]  open a puzzle board at start (simon, pipe, wire, sorter;\n"
         "                      easy, medium, hard, tutorial), with :help its first help page\n"
         "  --tutorial N        play tutorial step N (2 to 6) at start, on its level, to look at it\n"
         "  --look-lock         with --level: play it, stand before its first cage or iron door\n"
         "                      and solve its terminal, to watch the lock open\n"
#ifdef HB_DEV_TOOLS
         "  --dev-panel         open the developer panel at start (F1, ` or a three-finger tap)\n"
         "  --dev-view LIST     switch debug views on: navmesh, colliders, triggers, route, vision,\n"
         "                      states, monster-paths, stats, overview (comma-separated, or all)\n"
         "  --dev-play          start the level to play next at once, as its play button does\n"
         "  --dev-minimap       once the level runs, unlock the minimap and press its button\n"
#endif
         "  --monster K[:S]     pose a monster (blue, halt, seek, rivoz, green, screech, eyes,\n"
         "                      figure, orange, glitch) in the cage hall before the player; S is\n"
         "                      idle, walk, run, catch, turn, view (its catch view) or cone; K flame\n"
         "                      or spectrum lays that line\n"
         "  --record FILE       write this session's replay (seed and input stream) to FILE\n"
         "  --replay FILE       play a replay back headless and check it frame by frame\n"
         "  --help              show this text\n"
         "\n"
         "tools options:\n"
         "  --content DIR       the content folder to read (default: the game's own)\n"
         "  --scale N           map-picture: pixels per metre, 1 to 64 (default 8)\n";
}

// `args` must not contain the program name: "tools" is looked for at index 0, and an unrecognised
// word is an error.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine cl;
  size_t i = 0;
  if (!args.empty() && args[0] == "tools") {
    if (args.size() < 2) {
      error = "tools needs a subcommand";
      return std::nullopt;
    }
    // Everything after "tools" belongs to the tool, options included.
    cl.tool.assign(args.begin() + 1, args.end());
    // Returns before the option loop, so none of the checks below apply. "tools make-rooms
    // --content DIR" leaves three entries in `tool`, beginning with "make-rooms".
    return cl;
  }
  // Steps the shared index onto the value, so the loop does not read it again as an option. For
  // "--frames 30" at index 0, `i` becomes 1 here and 2 in the loop. The word is taken whatever it
  // looks like, even with leading dashes. At the end of the list it sets `error` and returns null,
  // and callers only have to return.
  auto value = [&](const std::string& name) -> const std::string* {
    if (i + 1 >= args.size()) {
      error = "option " + name + " needs a value";
      return nullptr;
    }
    return &args[++i];
  };
  for (; i < args.size(); ++i) {
    // Refers to the option's own element, so it still names the option after value() has moved
    // `i`; the shared record and replay branch relies on that.
    const std::string& a = args[i];
    if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--frames") {
      const std::string* v = value(a);
      if (!v) return std::nullopt;
      // Negative counts are refused, so "run until quit" comes only from leaving the option out.
      // Zero is accepted.
      if (!ParseNumber(*v, cl.frames) || cl.frames < 0) {
        error = "--frames takes a whole number of frames, not '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      const std::string* v = value(a);
      if (!v) return std::nullopt;
      if (!ParseNumber(*v, cl.seed)) {
        error = "--seed takes a whole number, not '" + *v + "'";
        return std::nullopt;
      }
      // Tells an explicit "--seed 0" from the default, which is also 0.
      cl.seedGiven = true;
    } else if (a == "--data-dir") {
      const std::string* v = value(a);
      if (!v) return std::nullopt;
      // An empty dataDir stands for the platform default, so an empty value would otherwise pass
      // as if the option had not been given.
      if (v->empty()) {
        error = "--data-dir takes a directory, not an empty string";
        return std::nullopt;
      }
      cl.dataDir = *v;
    } else if (a == "--screenshot") {
      const std::string* v = value(a);
      if (!v) return std::nullopt;
      cl.screenshot = *v;
    } else if (a == "--size") {
      const std::string* v = value(a);
      if (!v) return std::nullopt;
      const size_t x = v->find('x');
      // The missing "x" is tested first, before `x` is used to cut the text. "1080x1920" splits
      // into 1080 and 1920; "x720" fails on its empty width, and "100x200x300" fails because
      // "200x300" is not wholly a number. Both limits, 64 and 8192, are allowed.
      if (x == std::string::npos || !ParseNumber(v->substr(0, x), cl.width) ||
          !ParseNumber(v->substr(x + 1), cl.height) || cl.width < 64 || cl.height < 64 || cl.width > 8192 ||
          cl.height > 8192) {
        error = "--size takes WIDTHxHEIGHT between 64 and 8192, not '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--fullscreen") {
      cl.fullscreen = true;
    } else if (a == "--level") {
      const std::string* v = value(a);
      if (!v) return std::nullopt;
      // Level 0 is refused because it means "no level given", which the combination checks below
      // depend on.
      if (!ParseNumber(*v, cl.level) || cl.level < 1 || cl.level > PlayerData::kMaxLevel) {
        error = "--level takes a level number from 1 to " + std::to_string(PlayerData::kMaxLevel) +
                ", not '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--autoplay") {
      cl.autoplay = true;
    } else if (a == "--all") {
      cl.all = true;
    } else if (a == "--autoplay-skip") {
      cl.autoplaySkip = true;
    } else if (a == "--look-lock") {
      cl.lookLock = true;
    } else if (a == "--tutorial") {
      const std::string* v = value(a);
      if (!v) return std::nullopt;
      if (!ParseNumber(*v, cl.tutorial) || cl.tutorial < 2 || cl.tutorial > 6) {
        error =
            "--tutorial takes a staged step from 2 to 6 (the boards' steps come with --minigame "
            "KIND:tutorial), not '" +
            *v + "'";
        return std::nullopt;
      }
    } else if (a == "--minigame") {
      const std::string* v = value(a);
      if (!v) return std::nullopt;
      // Stored as written: the kind and difficulty are not checked here, so a misspelt one passes
      // this parser. The same holds for --monster.
      cl.minigame = *v;
#ifdef HB_DEV_TOOLS
    } else if (a == "--dev-panel") {
      cl.devPanel = true;
    } else if (a == "--dev-play") {
      cl.devPlay = true;
    } else if (a == "--dev-minimap") {
      cl.devMinimap = true;
    } else if (a == "--dev-view") {
      const std::string* v = value(a);
      if (!v) return std::nullopt;
      // The names are resolved later, when the tools are attached, so an unknown view gives a
      // warning there and not a command-line error.
      cl.devViews = *v;
#endif
    } else if (a == "--monster") {
      const std::string* v = value(a);
      if (!v) return std::nullopt;
      cl.monster = *v;
    } else if (a == "--record" || a == "--replay") {
      const std::string* v = value(a);
      if (!v) return std::nullopt;
      // The checks below take an empty name to mean that the option is absent, so an empty value
      // is refused here.
      if (v->empty()) {
        error = a + " takes a file name, not an empty string";
        return std::nullopt;
      }
      (a == "--record" ? cl.record : cl.replay) = *v;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on, so a mistake elsewhere on the line still gives an error in place of the
      // help.
      cl.help = true;
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  // Options that would otherwise be ignored without a word.
  if (cl.all && !cl.autoplay) {
    error = "--all works only with --autoplay";
    return std::nullopt;
  }
  // A level below 1 can only be the default here, so this test means that --level is missing.
  if (cl.lookLock && (cl.level < 1 || cl.autoplay)) {
    error = "--look-lock needs --level L and cannot be combined with --autoplay";
    return std::nullopt;
  }
  if (cl.autoplaySkip && !cl.autoplay) {
    error = "--autoplay-skip works only with --autoplay";
    return std::nullopt;
  }
  if (cl.tutorial != 0 && cl.autoplay) {
    error = "--tutorial plays a step to look at; it cannot be combined with --autoplay";
    return std::nullopt;
  }
  if (!cl.minigame.empty() && cl.autoplay) {
    error = "--minigame opens a board to look at; it cannot be combined with --autoplay";
    return std::nullopt;
  }
  // Without HB_DEV_TOOLS these four fields keep their defaults and the test cannot succeed, so it
  // needs no conditional of its own.
  if (cl.headless && (cl.devPanel || cl.devPlay || cl.devMinimap || !cl.devViews.empty())) {
    error = "the developer panel and views need a window; they cannot be combined with --headless";
    return std::nullopt;
  }
  if (!cl.record.empty() && cl.autoplay) {
    error =
        "--record takes the input a person gives; a bot run is already replayed by its --level and --seed";
    return std::nullopt;
  }
  // Fields that were not given hold their defaults (level 0, empty strings), so each test asks
  // whether that option was used beside --replay.
  if (!cl.replay.empty() && (cl.autoplay || !cl.record.empty() || cl.level > 0 || !cl.screenshot.empty())) {
    error =
        "--replay plays a recorded session as it was; it takes no --autoplay, --record, --level or "
        "--screenshot";
    return std::nullopt;
  }
  // The first conflict found is the one reported: --headless with both --dev-panel and
  // --screenshot ends at the developer check above and does not reach this one.
  if (cl.headless && !cl.screenshot.empty()) {
    error = "--screenshot needs a window; it cannot be combined with --headless";
    return std::nullopt;
  }
  return cl;
}

}  // namespace game
