// Event bus storage. Emptied lists keep their storage in a free pool, and names emptied during
// a raise are dropped when the outermost raise ends, so the walk never reads freed memory.
#include "src/core/EventHandler.h"

namespace {
int g_raiseDepth = 0;
std::vector<std::string> g_namesToDrop;
}  // namespace

EventHandler::TableType& EventHandler::Table() {
  static TableType table;
  return table;
}

std::map<std::type_index, std::vector<std::unique_ptr<InvokableActionBase>>>& EventHandler::Pool() {
  static std::map<std::type_index, std::vector<std::unique_ptr<InvokableActionBase>>> pool;
  return pool;
}

namespace {
// Extracted table nodes (name + emptied list) reused for the next new name: registering
// and unregistering in steady state then allocates nothing.
std::vector<std::map<std::string, std::vector<InvokableActionBase*>, std::less<>>::node_type>& FreeNodes() {
  static std::vector<std::map<std::string, std::vector<InvokableActionBase*>, std::less<>>::node_type> nodes;
  return nodes;
}
}  // namespace

EventHandler::List& EventHandler::ListFor(const std::string& eventName) {
  TableType& table = Table();
  auto it = table.find(eventName);
  if (it != table.end()) return it->second;
  if (!FreeNodes().empty()) {
    auto node = std::move(FreeNodes().back());
    FreeNodes().pop_back();
    node.key() = eventName;  // reuses the key string's capacity
    node.mapped().clear();
    return table.insert(std::move(node)).position->second;
  }
  return table.emplace(eventName, List{}).first->second;
}

void EventHandler::DropName(TableType::iterator it) {
  if (g_raiseDepth > 0) {
    g_namesToDrop.push_back(it->first);
    return;
  }
  FreeNodes().push_back(Table().extract(it));
}

EventHandler::RaiseGuard::RaiseGuard() { ++g_raiseDepth; }

EventHandler::RaiseGuard::~RaiseGuard() {
  if (--g_raiseDepth > 0 || g_namesToDrop.empty()) return;
  for (auto& name : g_namesToDrop) {
    auto it = Table().find(name);
    if (it != Table().end() && it->second.empty()) FreeNodes().push_back(Table().extract(it));
  }
  g_namesToDrop.clear();
}

void EventHandler::ReturnInvokable(InvokableActionBase* wrapper) {
  Pool()[wrapper->signature()].emplace_back(wrapper);
}

bool EventHandler::HasEvent(const std::string& eventName) {
  auto it = Table().find(eventName);
  return it != Table().end() && !it->second.empty();
}

size_t EventHandler::HandlerCount(const std::string& eventName) {
  auto it = Table().find(eventName);
  return it == Table().end() ? 0 : it->second.size();
}

size_t EventHandler::PooledCount() {
  size_t n = 0;
  for (auto& [type, stack] : Pool()) n += stack.size();
  return n;
}
