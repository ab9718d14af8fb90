#pragma once

// Paths of this clone's source and build folders for test and benchmark programs. A program gets
// the ones it uses from brisko_build_paths() (cmake/BriskoHelpers.cmake): one small generated unit
// of the program defines them, so no other unit's compile command holds a path of the clone and the
// compiler cache of another clone reuses those objects. A path the program was not given fails to
// link. Each returns a null-terminated path without the quotes of a string literal: code that joined
// literals (BRISKO_TEST_DATA_DIR "/") joins strings instead.

namespace brisko::build_paths {

const char* SourceDir();           // the source folder
const char* SourceDataDir();       // the source folder's data/ (with the trailing '/' where given)
const char* TestDataDir();         // the game data the build packs (build/gamedata)
const char* GoldenDir();           // the program's golden pictures
const char* LevelsText();          // the level list the level generator reads
const char* Program();             // the game program
const char* PakTool();             // the archive tool
const char* KeepGlVendorLoaded();  // the preload of the leak-checked depth runs; empty when not built
const char* UlvoEngine();          // the stand-in depth engine library
const char* UlvoEngineDir();       // its folder
const char* UlvoNoEntryEngine();   // the stand-in engine without its entry point
const char* UlvoServer();          // the depth server program
const char* CeldraLibrary();       // the ToF driver library
const char* OsTestPlugin();        // the plug-in the OS library's loader tests load
const char* UlvoTestPlugin();      // the plug-in the depth SDK's loader tests load
const char* FatalExitProbe();      // the program that ends through the fatal exit while threads work

}  // namespace brisko::build_paths

#define BRISKO_SOURCE_DIR (::brisko::build_paths::SourceDir())
#define BRISKO_SOURCE_DATA_DIR (::brisko::build_paths::SourceDataDir())
#define BRISKO_TEST_DATA_DIR (::brisko::build_paths::TestDataDir())
#define BRISKO_LEVELS_TEXT (::brisko::build_paths::LevelsText())
#define BRISKO_PROGRAM (::brisko::build_paths::Program())
#define BRISKO_PAK_TOOL (::brisko::build_paths::PakTool())
#define BRISKO_KEEP_GL_VENDOR_LOADED (::brisko::build_paths::KeepGlVendorLoaded())
#define ULVO_ENGINE_PATH (::brisko::build_paths::UlvoEngine())
#define ULVO_ENGINE_DIR (::brisko::build_paths::UlvoEngineDir())
#define ULVO_NOENTRY_PATH (::brisko::build_paths::UlvoNoEntryEngine())
#define ULVO_SERVER_PATH (::brisko::build_paths::UlvoServer())
#define CELDRA_LIBRARY_PATH (::brisko::build_paths::CeldraLibrary())
#define OS_TEST_PLUGIN_PATH (::brisko::build_paths::OsTestPlugin())
#define TEST_PLUGIN_PATH (::brisko::build_paths::UlvoTestPlugin())
#define FATAL_EXIT_PROBE_PATH (::brisko::build_paths::FatalExitProbe())

// The golden pictures under the name each program's tests use.
#define BRISKO_BATTLE_GOLDEN_DIR (::brisko::build_paths::GoldenDir())
#define BRISKO_BOARD_GOLDEN_DIR (::brisko::build_paths::GoldenDir())
#define BRISKO_CALIBRATION_GOLDEN_DIR (::brisko::build_paths::GoldenDir())
#define BRISKO_EDITOR_GOLDEN_DIR (::brisko::build_paths::GoldenDir())
#define BRISKO_HUD_GOLDEN_DIR (::brisko::build_paths::GoldenDir())
#define BRISKO_SCENE_GOLDEN_DIR (::brisko::build_paths::GoldenDir())
#define BRISKO_SCORE_GOLDEN_DIR (::brisko::build_paths::GoldenDir())
#define BRISKO_SCREENS_GOLDEN_DIR (::brisko::build_paths::GoldenDir())
#define BRISKO_SUCCESS_TEXT_GOLDEN_DIR (::brisko::build_paths::GoldenDir())
#define BRISKO_TOOLKIT_GOLDEN_DIR (::brisko::build_paths::GoldenDir())
#define BRISKO_TRACKING_GOLDEN_DIR (::brisko::build_paths::GoldenDir())
#define BRISKO_WALL_GOLDEN_DIR (::brisko::build_paths::GoldenDir())
#define BRISKO_WIDGET_GOLDEN_DIR (::brisko::build_paths::GoldenDir())
