// File operations in the persistent data directory, refusing names that would leave it.
#include "src/data/DataController.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

namespace {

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
  if (fileName.empty() || fileName == "." || fileName == "..") return false;
  for (char c : fileName) {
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
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw Error("DataController: cannot create " + path + ": " + std::strerror(errno));
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  out.close();
  if (!out) throw Error("DataController: cannot write " + path);
}

std::string DataController::ReadFromFile(const std::string& fileName) {
  const std::string path = GetFilePath(fileName);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    engine::Log::Warning("File not found!");
    return "";
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error("DataController: cannot open " + path + ": " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw Error("DataController: cannot read " + path);
  return text.str();
}
