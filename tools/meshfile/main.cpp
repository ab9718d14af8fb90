// brisko-meshgen <data folder>: writes the light-volume meshes the render pipeline loads, the
// hit effects' burst mesh, the gems and the squid, the word plate of the level's words of praise with its pop, the
// sample meshes and animations, the track decorations' meshes and the levels' scenery meshes. The shapes must stay those of
// the data-set tests in tools/tests.
#include <cstdio>
#include <filesystem>
#include <string>

#include "DecorationMeshes.h"
#include "GemObjectMeshes.h"
#include "MeshFileWriter.h"
#include "MeshShapes.h"
#include "SampleAssets.h"
#include "SceneryMeshes.h"
#include "WordPlates.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: brisko-meshgen <data folder>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    fs::path folder = fs::path(argv[1]) / "Common" / "Objects" / "LightVolumes";
    std::error_code ec;
    fs::create_directories(folder, ec);
    brisko::tools::MeshFileOptions options;
    options.binary = false;
    const struct {
        const char* name;
        brisko::CMeshFileReader mesh;
    } files[] = {
        {"Sphere.3DO", brisko::tools::MakeSphere(8, 12)},
        {"Cone.3DO", brisko::tools::MakeCone(12)},
        {"HalfSphere8.3DO", brisko::tools::MakeHalfSphere(8)},
    };
    for (const auto& f : files) {
        std::string path = (folder / f.name).string();
        if (!brisko::tools::SaveFile(path, brisko::tools::WriteMeshFile(f.mesh, options))) {
            std::fprintf(stderr, "brisko-meshgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    // The hit effects' burst.
    {
        const fs::path effects = fs::path(argv[1]) / "Common" / "Objects" / "Effects";
        fs::create_directories(effects, ec);
        const std::string path = (effects / "HitBurst.3DO").string();
        if (!brisko::tools::SaveFile(path, brisko::tools::WriteMeshFile(brisko::tools::MakeBurst(8), options))) {
            std::fprintf(stderr, "brisko-meshgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    // The words of praise: the plate and its pop.
    {
        const struct {
            const char* relative;
            std::string bytes;
        } plates[] = {
            {brisko::tools::kWordPlateMesh, brisko::tools::WriteMeshFile(brisko::tools::MakeWordPlate(), options)},
            {brisko::tools::kWordPopAnimation,
             brisko::tools::WriteAnimationFile(brisko::tools::MakeWordPop(), options)},
        };
        for (const auto& f : plates) {
            std::string relative = f.relative;
            for (char& c : relative)
                if (c == '\\') c = '/';
            const fs::path path = fs::path(argv[1]) / relative;
            fs::create_directories(path.parent_path(), ec);
            if (!brisko::tools::SaveFile(path.string(), f.bytes)) {
                std::fprintf(stderr, "brisko-meshgen: cannot write %s\n", path.string().c_str());
                return 1;
            }
        }
    }
    // The pickups' gem (in the layout their batch rows copy) and shadow, and the debris brick.
    const struct {
        const char* path;
        brisko::CMeshFileReader mesh;
    } objects[] = {
        {"Common/Objects/Gems/Gem.3DO", brisko::tools::MakeGem()},
        {"Common/Objects/Gems/GemShadow.3DO", brisko::tools::MakeShadow(16)},
        {"Common/Objects/Effects/Brick.3DO", brisko::tools::MakeBrick()},
        // The tinted gems of the other pickup visuals and the invading squid.
        {brisko::tools::kGemMeshFiles[1], brisko::tools::MakeTintedGem({0.45f, 0.7f, 1.0f, 1.0f})},
        {brisko::tools::kGemMeshFiles[2], brisko::tools::MakeTintedGem({1.0f, 0.4f, 0.35f, 1.0f})},
        {brisko::tools::kSquidMeshFile, brisko::tools::MakeSquid()},
    };
    for (const auto& f : objects) {
        const fs::path path = fs::path(argv[1]) / f.path;
        fs::create_directories(path.parent_path(), ec);
        if (!brisko::tools::SaveFile(path.string(), brisko::tools::WriteMeshFile(f.mesh, options))) {
            std::fprintf(stderr, "brisko-meshgen: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    std::vector<brisko::tools::SampleFile> generated = brisko::tools::SampleFiles();
    for (brisko::tools::SampleFile& f : brisko::tools::DecorationFiles()) generated.push_back(std::move(f));
    for (brisko::tools::SampleFile& f : brisko::tools::SceneryFiles()) generated.push_back(std::move(f));
    for (const brisko::tools::SampleFile& f : generated) {
        const fs::path path = fs::path(argv[1]) / f.path;
        fs::create_directories(path.parent_path(), ec);
        if (!brisko::tools::SaveFile(path.string(), f.bytes)) {
            std::fprintf(stderr, "brisko-meshgen: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
