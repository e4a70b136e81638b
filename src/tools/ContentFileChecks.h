// Content rules about the files beside the map and levels: services settings, sounds, monster speeds.
#pragma once
#include <string>
#include <vector>

#include "src/data/LevelConfig.h"
#include "src/tools/ContentValidator.h"

/// The fastest a monster may be authored to run (m/s): well past the player, short of a typo.
inline constexpr float kMaxMonsterSpeed = 12.0f;

/// services.json reads with no complaint; audio/sounds.json names a file for every sound type,
/// and every file it names (types, clips, loops) is a readable WAV or Ogg file.
void CheckServiceAndSoundFiles(const std::string& contentDir, std::vector<ContentProblem>& out);

/// Every speed is at most kMaxMonsterSpeed, and a boost is never slower than the normal speed.
void CheckMonsterSpeeds(const MonsterConfigTable& monsters, std::vector<ContentProblem>& out);
