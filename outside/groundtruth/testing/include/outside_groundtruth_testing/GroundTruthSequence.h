/*
 * Generates a recording with its ground truth in a fresh scratch folder and loads it through the
 * shared ground-truth object, so tests can compare that library's answers with the generator's.
 * The constructor does all the setup and reports problems as test failures; the destructor deletes
 * the folder. Since the paths live in the shared object, a later sequence redirects an earlier
 * one's Truth().
 */
#pragma once
// A generated sequence written to a scratch folder as ground truth ("GT_<name>_GT.txt" with its
// masks), pointed to by the ground-truth library's paths.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Vorlith/GroundTruthAccess.h"
#include "scenegen/SceneGen.h"

// The lines of a text file, without their line feeds.
inline std::vector<std::string> ReadLines(const std::string& path)
{
    // A file that cannot be opened gives an empty list, just as an empty file does.
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class GroundTruthSequence {
public:
    GroundTruthSequence(const std::string& name, scenegen::SceneSetup setup) : m_generator(std::move(setup))
    {
        std::string pattern = testing::TempDir() + "/groundtruth_XXXXXX";
        // mkdtemp replaces the X characters in place, so the string holds the real folder name
        // afterwards.
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "no scratch folder";
            return;
        }
        m_dir = pattern;
        m_truthPath = m_dir + "/GT_" + name + "_GT.txt";
        EXPECT_TRUE(scenegen::WriteRecording(m_generator, m_dir + "/GT_" + name + ".avi", m_truthPath));
        CGroundTruth* truth = CGroundTruth::GetInstance();
        EXPECT_NE(truth, nullptr) << groundtruth::LastLoadError();
        if (truth != nullptr) {
            // The paths are set before Load, which would otherwise fill in its own defaults for
            // the empty ones.
            truth->m_outputFolder = m_dir + "/out";
            truth->m_logRoot = m_dir + "/logs";
            truth->m_recordingPath = m_dir + "/GT_" + name + ".avi";
            truth->m_groundTruthFilePath = m_truthPath;
            EXPECT_TRUE(truth->Load());
            std::filesystem::create_directories(truth->m_outputFolder);
        }
    }
    ~GroundTruthSequence()
    {
        // The error-code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    const scenegen::SceneGenerator& Generator() const { return m_generator; }
    const std::string& Dir() const { return m_dir; }
    const std::string& TruthPath() const { return m_truthPath; }
    // Needs the library to have loaded, which the constructor has checked.
    CGroundTruth& Truth() const { return *CGroundTruth::GetInstance(); }

    // The plain setup the tests share: a plain wall, even light, little noise.
    static scenegen::SceneSetup Setup(std::vector<scenegen::Segment> segments)
    {
        scenegen::SceneSetup setup;
        setup.segments = std::move(segments);
        setup.noiseSigma = 1.0f;
        setup.jpegQuality = 0;
        return setup;
    }

private:
    scenegen::SceneGenerator m_generator;
    std::string m_dir;
    std::string m_truthPath;
};
