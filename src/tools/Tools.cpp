// "hushbox tools": argument handling and the make-rooms, make-navmesh, validate-content and
// map-picture commands.
#include "src/tools/Tools.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "engine/core/Files.h"
#include "engine/core/Platform.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Engine.h"
#include "src/data/DataMaker.h"
#include "src/data/Enums.h"
#include "src/tools/ContentValidator.h"
#include "src/tools/MapPicture.h"
#include "src/world/MapBuilder.h"

namespace game {

namespace {

// Turns a "hushbox tools" command line into one run of an authoring tool over a content folder.
// RunTool checks the tool name, lets ParseOptions fill a ToolOptions, and hands that to the tool's
// function, whose return value becomes the exit code. Validation loads the folder through
// LoadContent, while the other tools read map.json through LoadMap. MakeRoomFile serves both
// make-rooms and Validate, so the printed room file and the text used for checking come from the
// same code.
constexpr const char* kUsage =
    "usage: hushbox tools make-rooms [--content DIR]\n"
    "       hushbox tools make-navmesh [--content DIR]\n"
    "       hushbox tools validate-content [--content DIR]\n"
    "       hushbox tools map-picture OUT.png [--content DIR] [--scale PX_PER_M]\n";

struct ToolOptions {
  std::string contentDir;
  std::vector<std::string> positional;
  // Pixels per metre. ParseOptions keeps it within 1 to 64, and only Picture reads it.
  int scale = 8;
};

// Fills `out` from the arguments after the tool's name, which is why the loop starts at 1. On
// failure `error` holds the bare reason, and RunTool adds the tool's name and the usage text.
bool ParseOptions(const std::vector<std::string>& args, ToolOptions& out, std::string& error) {
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--content" || a == "--scale") {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      // The next argument is taken as the value whatever it looks like, so "--content --scale"
      // names a folder called "--scale". If an option is repeated, the last one wins.
      const std::string& v = args[++i];
      if (a == "--content") {
        out.contentDir = v;
      } else {
        try {
          out.scale = std::stoi(v);
        } catch (const std::exception&) {
          // stoi throws both for text that is no number and for one too large for an int. Zero
          // lies outside the range tested below, so both cases end in the same message.
          out.scale = 0;
        }
        if (out.scale < 1 || out.scale > 64) {
          error = "--scale wants a whole number from 1 to 64";
          return false;
        }
      }
    } else if (a.rfind("--", 0) == 0) {
      error = "unknown option " + a;
      return false;
    } else {
      out.positional.push_back(a);
    }
  }
  // The default folder is looked up only when --content gave nothing, so an explicit folder takes
  // precedence.
  if (out.contentDir.empty()) out.contentDir = engine::ContentDirectory();
  if (out.contentDir.empty()) {
    error = "no content folder found (set HB_CONTENT_DIR or pass --content DIR)";
    return false;
  }
  return true;
}

// Prints the load error itself, so callers just return 1. `map` is assigned only after a
// successful load.
bool LoadMap(const ToolOptions& o, MapDefinition& map) {
  std::string error;
  auto loaded = MapDefinition::Load(o.contentDir + "/map.json", error);
  if (!loaded) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  map = std::move(*loaded);
  return true;
}

int MakeRooms(const ToolOptions& o) {
  MapDefinition map;
  if (!LoadMap(o, map)) return 1;
  // fputs adds no newline, so stdout carries exactly the text of MakeRoomFile and can be
  // redirected into a file.
  std::fputs(MakeRoomFile(map).c_str(), stdout);
  return 0;
}

// Writes the map's navmesh into the content folder, named by its cache key, and removes the
// files of earlier maps.
int MakeNavMesh(const ToolOptions& o) {
  MapDefinition map;
  if (!LoadMap(o, map)) return 1;
  engine::NavMesh mesh;
  // The mesh is built before the folder is touched: a map that cannot be meshed leaves the
  // existing files as they were.
  if (!mesh.Build(MapBuilder::BuildNavGeometry(map), MapBuilder::NavSettings())) {
    std::fputs("make-navmesh: the navmesh of the map cannot be built\n", stderr);
    return 1;
  }
  const std::string path = MapBuilder::ShippedNavMeshPath(map, o.contentDir);
  const std::vector<uint8_t> bytes = mesh.Serialize();
  std::string error;
  // The view is given its length explicitly because the serialized bytes are binary and may
  // contain zeros.
  if (!engine::ReplaceFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                           error)) {
    std::fprintf(stderr, "make-navmesh: %s\n", error.c_str());
    return 1;
  }
  namespace fs = std::filesystem;
  // Failing to open the folder for listing or to remove an old file is not reported. The new mesh
  // is already written by then, so the command still succeeds.
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(o.contentDir, ec)) {
    const std::string name = e.path().filename().string();
    // The path comparison spares the file just written, which the prefix test alone could match.
    if (name.rfind("navmesh-", 0) == 0 && e.path() != fs::path(path)) fs::remove(e.path(), ec);
  }
  std::printf("make-navmesh: wrote %s (%d polygons, %zu bytes)\n", path.c_str(), mesh.polygonCount(),
              bytes.size());
  return 0;
}

int Validate(const ToolOptions& o) {
  ContentSet content;
  std::vector<ContentProblem> problems;
  // `problems` ends up with either the loading problems or the validator's, not a mix: the limits
  // are checked only on content that loaded, and their result replaces the list.
  if (LoadContent(o.contentDir, content, problems)) {
    // Must be set before ValidateContent runs, since the room data is checked against a fresh
    // make-rooms result.
    content.freshRoomFileText = MakeRoomFile(content.map);
    problems = ValidateContent(content);
  }
  for (const ContentProblem& p : problems) std::fprintf(stderr, "%s\n", p.ToString().c_str());
  if (!problems.empty()) {
    std::fprintf(stderr, "validate-content: %zu broken limit(s)\n", problems.size());
    return 1;
  }
  size_t markers = 0;
  for (const MapFloor& r : content.map.rooms) {
    markers += r.markers.ListBluePos.size() + r.markers.ListContainerPos.size() +
               r.markers.ListDropItemPos.size() + r.markers.ListBoosterInGamePos.size() +
               r.markers.ListPlayerPos.size() + r.markers.ListCageControllerPos.size();
  }
  std::printf(
      "validate-content: all limits hold\n"
      "  map.json: %zu rooms, %zu corridors, %zu walls, %zu doors (%zu iron-capable, %zu blockers), %zu "
      "markers\n"
      "  Data_Room: matches a fresh make-rooms run\n"
      "  LevelConfig.json: %zu levels\n"
      "  MonsterConfig.json: %zu skin tables\n",
      content.map.rooms.size(), content.map.corridors.size(), content.map.walls.size(),
      content.map.doors.size(), content.map.ironDoors.size(), content.map.doorBlockers.size(), markers,
      content.levels.ListData.size(), content.monsters.configs.size());
  return 0;
}

int Picture(const ToolOptions& o) {
  // RunTool rejects positional arguments for the other tools but leaves the count to this one. A
  // wrong count is a usage error (2), while a failed load or write returns 1.
  if (o.positional.size() != 1) {
    std::fputs("map-picture needs one output file (OUT.png)\n", stderr);
    std::fputs(kUsage, stderr);
    return 2;
  }
  MapDefinition map;
  if (!LoadMap(o, map)) return 1;
  std::string error;
  if (!WriteMapPicture(map, o.positional[0], o.scale, error)) {
    std::fprintf(stderr, "map-picture: %s\n", error.c_str());
    return 1;
  }
  std::printf("map-picture: wrote %s\n", o.positional[0].c_str());
  return 0;
}

}  // namespace

std::string MakeRoomFile(const MapDefinition& map) {
  // Markers are scene objects, as in the editor: a private engine holds them while the maker reads.
  engine::EngineOptions options;
  options.headless = true;
  // The engine is local, so the scene and its markers last only until this function returns. The
  // rooms are therefore serialized to a string before that.
  engine::Engine engine(options);
  MapBuildOptions build;
  build.colliders = false;
  build.renderers = false;
  build.controller = false;
  build.markers = true;
  BuiltMap built = MapBuilder::Build(engine.scene(), map, build);
  // Without a maker the result is an empty JSON list rather than empty text.
  return built.dataMaker ? built.dataMaker->SerializeRooms() : std::string("[]");
}

int RunTool(const std::vector<std::string>& toolArgs) {
  if (toolArgs.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string& name = toolArgs[0];
  ToolOptions o;
  std::string error;
  // The name is tested before the options, so a misspelt tool is reported as such even if its
  // options are wrong too. Keep this list in step with the dispatch below: a name added here
  // without its own branch would fall through to Picture.
  const bool known =
      name == "make-rooms" || name == "make-navmesh" || name == "validate-content" || name == "map-picture";
  if (!known) {
    std::fprintf(stderr, "unknown tool \"%s\"\n%s", name.c_str(), kUsage);
    return 2;
  }
  if (!ParseOptions(toolArgs, o, error)) {
    std::fprintf(stderr, "%s: %s\n%s", name.c_str(), error.c_str(), kUsage);
    return 2;
  }
  if (name != "map-picture" && !o.positional.empty()) {
    std::fprintf(stderr, "%s takes no argument \"%s\"\n%s", name.c_str(), o.positional[0].c_str(), kUsage);
    return 2;
  }
  if (name == "make-rooms") return MakeRooms(o);
  if (name == "make-navmesh") return MakeNavMesh(o);
  if (name == "validate-content") return Validate(o);
  return Picture(o);
}

}  // namespace game
