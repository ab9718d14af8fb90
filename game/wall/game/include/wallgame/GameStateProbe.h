#pragma once
// A test probe of the running game's state: with the variable BRISKO_STATE_PROBE naming a file,
// the game writes its class and Id, the staging nodes, the flow state, the current board and board
// scene, the game mode, the menu and level staging's data and the loaded language pack there, as
// "key=value" lines, whenever they change. Off by default.
#include <functional>
#include <string>

namespace brisko {

class CQuillmoorGame;

constexpr const char* kStateProbeVariable = "BRISKO_STATE_PROBE";

// The probe's lines for the game, without writing them.
std::string DescribeGameState(const CQuillmoorGame& game);
// Writes the lines when the variable is set and they differ from the last written ones.
void WriteGameStateProbe(const CQuillmoorGame& game);
// More "key=value" lines, appended after the game's own.
void AddGameStateProbeSection(std::function<std::string()> section);

}  // namespace brisko
