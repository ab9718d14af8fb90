/*
 * Checks how many output slots CCyclicProcessor gets from the threading key in ConfigDev.xml, and
 * which slot each frame uses. Doubler carries the frame id from GetInput through DoProcess to the
 * frame record, so a slot's value tells which frame wrote it. The configuration is a single shared
 * instance and the constructor reads it, so values must be loaded before a Doubler is built. The
 * fixture therefore works in a scratch folder and reloads the configuration when it leaves.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Vyr3dLogger/LogCapture.h"
#include "framework/CCyclicProcessor.h"
#include "framework/CFrameData.h"
#include "infra/CConfig.h"

// Outside any namespace, so that the log prefix reads as the engine's stages write it.
struct NumberInput : CBasicElement {
    int value = 0;
};
struct NumberOutput : CBasicElement {
    int value = -1;
};

namespace {

// Doubles the frame id into its output; the record keeps the value in the skeleton count.
class Doubler : public CCyclicProcessor<NumberInput, NumberOutput> {
public:
    // The using declarations below make the base's accessors public, so a test can compare the
    // addresses and contents of the slots.
    Doubler() : CCyclicProcessor("Doubler") {}
    using CCyclicProcessor::Inputs;
    using CCyclicProcessor::OutputAt;
    using CCyclicProcessor::Outputs;

    EReturnCode GetInput() override
    {
        Inputs().value = static_cast<int>(m_currentFrameData->GetFrameId());
        return RC_OK;
    }
    EReturnCode DoProcess() override
    {
        Outputs().value = 2 * Inputs().value;
        return RC_OK;
    }
    EReturnCode UpdateWithOutput() override
    {
        m_currentFrameData->m_skeletonCount = Outputs().value;
        return RC_OK;
    }
};

// Runs a test in a scratch folder whose ConfigDev.xml sets the engine's threading key.
class CyclicConfig : public testing::Test {
protected:
    void SetUp() override
    {
        // Saved first, because TearDown runs even when the assertion below ends SetUp early, and
        // it needs a folder to return to.
        m_previous = std::filesystem::current_path();
        std::string pattern = testing::TempDir() + "/vyr3dskeleton_XXXXXX";
        // mkdtemp fills in the X characters in place, so pattern holds the real folder name
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        std::filesystem::current_path(m_dir);
    }
    void TearDown() override
    {
        // Leaves the scratch folder before deleting it.
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_dir);
        // Reloads from the original folder, so the value a test set does not stay in the shared
        // configuration.
        CConfig::GetInstance().LoadValues();
    }
    static void SetThreading(const char* value)
    {
        // The stream is a temporary that ends with this statement, which closes the file before
        // LoadValues reads it.
        std::ofstream("ConfigDev.xml")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<configuration><Skeleton><Initialization>"
            << "<param name=\"UseMultithreadedEngine\" value=\"" << value << "\"/>"
            << "</Initialization></Skeleton></configuration>\n";
        CConfig::GetInstance().LoadValues();
    }
    std::filesystem::path m_dir;
    std::filesystem::path m_previous;
};

TEST_F(CyclicConfig, MultithreadedRingVisitsOneTwoZero)
{
    CConfig::GetInstance().LoadValues(); // no file: the default, true
    // Must exist before the Doubler, whose constructor writes the lines looked for.
    LogCapture capture;
    Doubler d;
    EXPECT_TRUE(capture.Contains("CCyclicProcessor<NumberInput, NumberOutput>::CCyclicProcessor: "
                                 "m_multiThreadedEngine = true",
                                 LogLevel::Info));
    EXPECT_FALSE(capture.Contains("Failed reading"));
    EXPECT_EQ(d.NumberOfOutputs(), 3);
    NumberInput* input = &d.Inputs();
    // The ring moves on before a frame is processed, so the first frame lands in slot 1 and slot 0
    // comes third. The fourth frame shows the wrap back to slot 1.
    const int expectedIndex[] = {1, 2, 0, 1};
    for (int i = 0; i < 4; ++i) {
        auto frame = std::make_shared<CFrameData>(10 + i, 0);
        EXPECT_EQ(d.ProcessFrame(frame), RC_OK);
        EXPECT_EQ(d.CurrentOutputIndex(), expectedIndex[i]);
        EXPECT_EQ(&d.Outputs(), &d.OutputAt(expectedIndex[i]));
        EXPECT_EQ(frame->m_skeletonCount, 2 * (10 + i));
        // There is a single input, reused for every frame; only the outputs rotate.
        EXPECT_EQ(&d.Inputs(), input);
    }
    // Frame 10's output is still in slot 1 after frames 11 and 12.
    EXPECT_EQ(d.OutputAt(2).value, 22);
    EXPECT_EQ(d.OutputAt(0).value, 24);
    // Frame 13 came round to slot 1 and replaced frame 10's 20 with 2 * 13 = 26, while slots 2 and
    // 0 still hold the results of frames 11 and 12.
    EXPECT_EQ(d.OutputAt(1).value, 26);
}

TEST_F(CyclicConfig, SingleThreadedEngineReusesOutputZero)
{
    SetThreading("false");
    LogCapture capture;
    Doubler d;
    EXPECT_TRUE(capture.Contains("m_multiThreadedEngine = false", LogLevel::Info));
    EXPECT_EQ(d.NumberOfOutputs(), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.ProcessFrame(std::make_shared<CFrameData>(i, 0)), RC_OK);
        EXPECT_EQ(d.CurrentOutputIndex(), 0);
    }
}

TEST_F(CyclicConfig, FailedReadIsLoggedAndTheValueUsed)
{
    // A value that does not read as a boolean. The key is present, so the default of true does not
    // apply.
    SetThreading("maybe");
    LogCapture capture;
    Doubler d;
    EXPECT_TRUE(capture.Contains("::CCyclicProcessor: Failed reading INITIALIZATION_USE_MULTITHREADED_ENGINE",
                                 LogLevel::Error));
    // One slot, against the three that a missing file gives.
    EXPECT_EQ(d.NumberOfOutputs(), 1); // a failed read gives false
}

} // namespace
