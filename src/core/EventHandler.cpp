// The table of event names that currently have handlers. Its storage is kept when entries
// leave, so registering and unregistering in steady state allocate nothing.
#include "src/core/EventHandler.h"

#include <algorithm>

namespace {
std::vector<EventBase*>& Table() {
  static std::vector<EventBase*> table;
  return table;
}
}  // namespace

EventBase::~EventBase() {
  if (listed_) EventHandler::List(this, false);
}

void EventBase::Listed(bool hasHandlers) {
  if (listed_ == hasHandlers) return;
  listed_ = hasHandlers;
  EventHandler::List(this, hasHandlers);
}

void EventHandler::List(EventBase* event, bool listed) {
  auto& table = Table();
  if (listed) {
    table.push_back(event);
  } else {
    std::erase(table, event);
  }
}

bool EventHandler::HasEvent(std::string_view name) {
  return std::any_of(Table().begin(), Table().end(),
                     [name](const EventBase* e) { return e->name() == name; });
}
