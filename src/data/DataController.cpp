// File operations in the persistent data directory, refusing names that would leave it.
#include "src/data/DataController.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

namespace {

// Reads and writes whole text files by plain name inside the engine's data directory. Both
// operations get their path from GetFilePath, which checks the name first and then requires a
// directory, so a bad name is reported even when no directory exists. Failures are thrown as
// DataController::Error, except that reading a missing file gives an empty string.
std::string DataDirectory() {
  engine::Engine* e = engine::Engine::Current();
  if (!e || e->dataDirectory().empty()) {
    throw DataController::Error("DataController: no persistent data directory (data is kept in memory)");
  }
  return e->dataDirectory();
}

void RequireSafe(const std::string& fileName) {
  if (!DataController::IsSafeFileName(fileName)) {
    throw DataController::Error("DataController: refused file name \"" + fileName +
                                "\" (a plain file name inside the data directory is required)");
  }
}

}  // namespace

bool DataController::IsSafeFileName(std::string_view fileName) {
  // Dots are refused only as the whole name; "..a" passes.
  if (fileName.empty() || fileName == "." || fileName == "..") return false;
  for (char c : fileName) {
    // A std::string can hold a zero character, but C file calls stop at it and would open a
    // shorter name than the one checked.
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  return true;
}

std::string DataController::GetFilePath(const std::string& fileName) {
  RequireSafe(fileName);
  return DataDirectory() + "/" + fileName;
}

void DataController::WriteToFile(const std::string& fileName, const std::string& data) {
  const std::string path = GetFilePath(fileName);
  // Replaced whole through a temporary file: a crash keeps the old text, and a link planted at
  // `path` is replaced, never written through.
  std::string error;
  if (!engine::ReplaceFile(path, data, error)) throw Error("DataController: " + error);
}

std::string DataController::ReadFromFile(const std::string& fileName) {
  const std::string path = GetFilePath(fileName);
  std::string text, error;
  switch (engine::ReadRegularFile(path, engine::FileLimits::kContent, "data file", text, error)) {
    // The caller cannot tell a missing file from an empty one by the result; only the log differs.
    case engine::ReadStatus::Missing:
      engine::Log::Warning("File not found!");
      return "";
    case engine::ReadStatus::Refused:
      throw Error("DataController: " + error);
    case engine::ReadStatus::Ok:
      break;
  }
  return text;
}
