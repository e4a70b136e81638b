// TEMPORARY: development driver, removed before hand-over.
#include <gtest/gtest.h>

#include <cstdlib>

#include "src/debug/AutoPlayer.h"
#include "src/game/CommandLine.h"

// The DISABLED_ prefix keeps this out of normal runs; it checks nothing and only drives the bot.
TEST(LevelLoopZz, DISABLED_One) {
  game::CommandLine cl;
  cl.headless = cl.autoplay = true;
  const char* l = std::getenv("HB_BOT_LEVEL");
  cl.level = l ? std::atoi(l) : 1;
  // Only presence counts: setting the variable to 0 still turns this on.
  cl.all = std::getenv("HB_BOT_ALL") != nullptr;
  cl.seed = std::getenv("HB_BOT_SEED") ? std::strtoull(std::getenv("HB_BOT_SEED"), nullptr, 10) : 5;
  cl.seedGiven = true;
  game::RunAutoplay(cl);
}
