// brisko-scenegen: writes a synthetic recording with its ground truth.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>

#include "scenegen/SceneGen.h"

namespace {

// Returns the exit status 2 so that main can end with "return Usage()". A rejected value also
// exits with 2, while a recording that can't be written exits with 1.
int Usage()
{
    std::cerr << "usage: brisko-scenegen --out <file.avi|file.mkv> [--truth <file.txt>] [--seed N]\n"
                 "  [--scene player] [--masks on|off] [--threads N]\n"
                 "  [--sequence default|calibration|tracking|all|player] [--background plain|room|shelves|window]\n"
                 "  [--lighting even|dim|uneven|backlit|drift|band50|band60] [--skin 0-4] [--sleeves long|short]\n"
                 "  [--pattern plain|striped|grey|textured] [--distance metres] [--noise sigma] [--jpeg quality]\n";
    return 2;
}

// Looks the key up and writes to out only on a match, so a failed lookup leaves the earlier value
// in place. The message here names the value alone; main then adds a second one that names the
// option.
template <class T>
bool Pick(const std::map<std::string, T>& table, const std::string& key, T& out)
{
    const auto it = table.find(key);
    if (it == table.end()) {
        std::cerr << "brisko-scenegen: unknown value " << key << "\n";
        return false;
    }
    out = it->second;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace scenegen;
    std::string out;
    std::string truth;
    std::string sequence = "default";
    SceneSetup setup;
    bool playerScene = false;
    bool masks = true;
    int threads = 1;
    bool appearanceSet = false;
    Appearance look;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Every option takes a value, so an argument in last place is an error whatever it is:
        // with "--out a.avi --seed", i is 3 and argc is 4, and the usage text is printed.
        if (i + 1 >= argc) {
            return Usage();
        }
        // Steps i onto the value, so that the loop's own increment lands on the next option.
        const std::string value = argv[++i];
        bool ok = true;
        if (arg == "--out") {
            out = value;
        } else if (arg == "--truth") {
            truth = value;
        } else if (arg == "--seed") {
            setup.seed = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        } else if (arg == "--scene") {
            ok = value == "player";
            playerScene = ok;
        } else if (arg == "--masks") {
            ok = value == "on" || value == "off";
            masks = value == "on";
        } else if (arg == "--threads") {
            // atoi gives 0 for text that doesn't start with a number, so the range check turns
            // that away too.
            threads = std::atoi(value.c_str());
            ok = threads >= 1 && threads <= 64;
        } else if (arg == "--sequence") {
            // The name isn't looked up here. "default" matches no name in NamedSequence and so
            // gets the list at its end, whose segments add up to 310 frames.
            sequence = value;
        } else if (arg == "--background") {
            ok = Pick<Background>({{"plain", Background::PlainWall}, {"room", Background::TexturedRoom},
                                   {"shelves", Background::ClutteredShelves}, {"window", Background::BrightWindow}},
                                  value, setup.background);
        } else if (arg == "--lighting") {
            ok = Pick<Lighting>({{"even", Lighting::Even}, {"dim", Lighting::Dim}, {"uneven", Lighting::Uneven},
                                 {"backlit", Lighting::Backlit}, {"drift", Lighting::ExposureDrift},
                                 {"band50", Lighting::Banding50Hz}, {"band60", Lighting::Banding60Hz}},
                                value, setup.lighting);
        } else if (arg == "--skin") {
            look.skinTone = std::atoi(value.c_str());
            appearanceSet = true;
        } else if (arg == "--sleeves") {
            look.longSleeves = value == "long";
            appearanceSet = true;
        } else if (arg == "--pattern") {
            ok = Pick<SleeveStyle>({{"plain", SleeveStyle::Plain}, {"striped", SleeveStyle::Striped},
                                    {"grey", SleeveStyle::Grey}, {"textured", SleeveStyle::Textured}},
                                   value, look.sleeves);
            appearanceSet = true;
        } else if (arg == "--distance") {
            setup.distance = std::strtof(value.c_str(), nullptr);
        } else if (arg == "--noise") {
            setup.noiseSigma = std::strtof(value.c_str(), nullptr);
        } else if (arg == "--jpeg") {
            setup.jpegQuality = std::atoi(value.c_str());
        } else {
            return Usage();
        }
        if (!ok) {
            std::cerr << "brisko-scenegen: bad value " << value << " for " << arg << "\n";
            return 2;
        }
    }
    if (out.empty()) {
        return Usage();
    }
    if (truth.empty()) {
        // For "a.avi" the truth goes to "a.avi.truth.txt".
        truth = out + ".truth.txt";
    }
    // Decided after the loop, so the order of the options doesn't matter. The assignment replaces
    // the whole setup, including a seed, background, lighting, distance, noise or quality given on
    // the command line; masks and threads are kept outside it and still apply.
    if (playerScene) {
        setup = PlayerScene();   // the data set's video: fixed look, sequence and camera
    } else {
        // One look option is enough to drop the seeded look entirely: with "--skin 3" alone, the
        // hair, clothes and height are the defaults of Appearance, not a draw from the seed.
        setup.person = appearanceSet ? look : RandomAppearance(setup.seed);
        setup.segments = NamedSequence(sequence);
    }
    const SceneGenerator generator(setup);
    if (!WriteRecording(generator, out, truth, masks, threads)) {
        std::cerr << "brisko-scenegen: cannot write " << out << " or " << truth << "\n";
        return 1;
    }
    std::cout << generator.FrameCount() << " frames written to " << out << "\n";
    return 0;
}
