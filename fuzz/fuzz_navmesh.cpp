// The navmesh cache: load any bytes; whatever loads must answer queries.
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "fuzz/FuzzSupport.h"

#include <glm/glm.hpp>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  engine::NavMesh mesh;
  if (!mesh.Deserialize(data, size)) return 0;
  engine::Random random(1);
  glm::vec3 a(0.0f), b(0.0f);
  if (mesh.RandomPoint(random, a) && mesh.RandomPoint(random, b)) {
    std::vector<glm::vec3> path;
    (void)mesh.FindPath(a, b, path);
  }
  return 0;
}
