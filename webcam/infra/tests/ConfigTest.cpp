#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "DefaultConfig.h"
#include "TestDir.h"
#include "Vyr3dLogger/LogCapture.h"
#include "infra/CConfig.h"
#include "infra/WideText.h"
#include "webcam/AccessValue.h"

namespace {

using Status = CConfig::_lastRequestStatus;

class ConfigTest : public ScratchDirTest {
protected:
    CConfig& Load() {
        CConfig& config = CConfig::GetInstance();
        config.LoadValues();
        return config;
    }
};

TEST_F(ConfigTest, WithoutFilesEveryKeyReadsItsDefaultThroughItsGetter) {
    CConfig::GetInstance();   // the first use loads once already
    LogCapture capture;
    CConfig& config = Load();
    EXPECT_EQ(capture.Count("wasn't found", LogLevel::Warning), 2u);
    EXPECT_TRUE(capture.Contains("CConfig::ParseXMLFile: Configuration file ConfigBase.xml wasn't found"));
    EXPECT_TRUE(capture.Contains("CConfig::ParseXMLFile: No development configuration file", LogLevel::Info));
    EXPECT_TRUE(capture.Contains("CPlatformDefaultParams::CPlatformDefaultParams: Started (Windows)", LogLevel::Debug));

    ASSERT_EQ(kDefaultConfigKeyCount, 133u);
    for (size_t i = 0; i < kDefaultConfigKeyCount; ++i) {
        const DefaultConfigKey& row = kDefaultConfigKeys[i];
        switch (row.type) {
            case ConfigValueType::Integer: config.GetInteger(row.key); break;
            case ConfigValueType::Float: config.GetFloat(row.key); break;
            case ConfigValueType::Boolean: config.GetBoolean(row.key); break;
            case ConfigValueType::Wstring:
            case ConfigValueType::None: config.GetWstring(row.key); break;
        }
        EXPECT_EQ(config.GetLastRequestError(), CConfig::STATUS_OK) << WstringToString(row.key);
    }
}

TEST_F(ConfigTest, DefaultValuesConvertByType) {
    CConfig& config = Load();
    EXPECT_FALSE(config.GetBoolean(L"/Skeleton/Profiling/MeasureTimes"));
    EXPECT_TRUE(config.GetBoolean(L"/Skeleton/Initialization/UseMultithreadedEngine"));
    EXPECT_EQ(config.GetWstring(L"/Skeleton/Profiling/TimeMeasurementsOutputFile"), L"SkeletonTimes.csv");
    EXPECT_FLOAT_EQ(config.GetFloat(L"/Skeleton/Initialization/DistanceBetweenHeadsInZ"), 0.6f);
    EXPECT_FLOAT_EQ(config.GetFloat(L"/Skeleton/Warnings/ThresholdFOVMargins"), 0.2f);
    EXPECT_FLOAT_EQ(config.GetFloat(L"/Skeleton/Processors/Skeleton2DBuilder/Stabilizing/StaticPalmYDiff"), 10.0f);
    EXPECT_FLOAT_EQ(config.GetFloat(L"/Skeleton/Processors/Skeleton2DBuilder/Stabilizing/MaxNumStaticFrames"), 5.0f);
    EXPECT_EQ(config.GetInteger(L"/Skeleton/Head/MarginSize"), 15);
    EXPECT_EQ(config.GetInteger(L"/Camera/CameraSettings/CameraSettingGeneral/PowerLine/Val"), -50);
    EXPECT_EQ(config.GetWstring(L"/Skeleton/ProcessorAnalyzers/LPFInputAnalyzer/OutputDirectory"), L"D:\\tmp");
    EXPECT_EQ(config.GetWstring(L"/Manager/ImageAcquisition/Source"), L"Camera");
    EXPECT_EQ(config.GetWstring(L"/Manager/ImageAcquisition/SourceFile"), L"");
    EXPECT_EQ(config.GetLastRequestError(), CConfig::STATUS_OK);
    // The platform layer ranks above the in-code 3.
    EXPECT_EQ(config.GetInteger(L"/Manager/Warnings/MinEngineFrameRate"), 10);
    EXPECT_EQ(config.GetInteger(L"/Manager/Warnings/MinCameraFrameRate"), 15);
    EXPECT_EQ(config.GetInteger(L"/Manager/Warnings/FrameRateInterval"), 20);
    EXPECT_EQ(config.GetInteger(L"/Gestures/Wings/WingsMaxVerticalAngleInDegrees"), 75);
    // The API and the engine read the access value here and agree on its default.
    EXPECT_EQ(static_cast<uint32_t>(config.GetInteger(VYR3D_ACCESS_VALUE_KEY)), VYR3D_ACCESS_VALUE_DEFAULT);
    EXPECT_EQ(config.GetLastRequestError(), CConfig::STATUS_OK);
}

TEST_F(ConfigTest, DevelopmentOverSpecOverBaseOverDefaults) {
    WriteText("ConfigBase.xml", ConfigXml({{"/Skeleton/Head/MarginSize", "20"},
                                           {"/Skeleton/Head/BoundsMaxDescDist", "401"},
                                           {"/Skeleton/Head/BoundsMaxTimeNoVJ", "1001"},
                                           {"/Manager/Warnings/MinEngineFrameRate", "4"},
                                           {"/Hovering/ActivationTime", "700"},
                                           {"/Skeleton/ProcessorAnalyzers/LPFInputAnalyzer/OutputDirectory", "out"}}));
    WriteText("ConfigSpec.xml", ConfigXml({{"/Skeleton/Head/MarginSize", "21"},
                                           {"/Skeleton/Head/BoundsMaxDescDist", "402"}}));
    WriteText("ConfigDev.xml", ConfigXml({{"/Skeleton/Head/MarginSize", "22"},
                                          {"/Skeleton/Warnings/HeadTimeOutFactor", "9"}}));
    CConfig& config = Load();
    const struct {
        const wchar_t* key;
        int expected;
    } cases[] = {
        {L"/Skeleton/Head/MarginSize", 22},          // development
        {L"/Skeleton/Head/BoundsMaxDescDist", 402},  // ConfigSpec.xml
        {L"/Skeleton/Head/BoundsMaxTimeNoVJ", 1001}, // base
        {L"/Skeleton/Warnings/HeadTimeOutFactor", 9}, // development, not in base
        {L"/Manager/Warnings/MinEngineFrameRate", 4}, // base over platform
        {L"/Manager/Warnings/MinCameraFrameRate", 15},
        {L"/Skeleton/Head/ValidationMaxTime", 4000},  // default
        {L"/Hovering/ActivationTime", 700},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(config.GetInteger(c.key), c.expected) << WstringToString(c.key);
        EXPECT_EQ(config.GetLastRequestError(), CConfig::STATUS_OK);
    }
    EXPECT_EQ(config.GetWstring(L"/Skeleton/ProcessorAnalyzers/LPFInputAnalyzer/OutputDirectory"), L"out");
}

// `levels` elements nested inside one another, the outermost `configuration`.
std::string NestedXml(int levels) {
    std::string text = "<configuration>";
    for (int i = 1; i < levels; ++i) text += "<a>";
    for (int i = 1; i < levels; ++i) text += "</a>";
    return text + "</configuration>";
}

TEST_F(ConfigTest, FaultyFilesStopLoadingAndReportTheirStatus) {
    const std::string goodBase = ConfigXml({{"/Skeleton/Head/MarginSize", "20"}});
    const struct {
        const char* name;
        std::string base, configSpec, dev;
        Status status;
        const char* message;
        int marginSize;   // value read back afterwards
        std::string reason = message;   // for the user, naming the file
    } cases[] = {
        {"unknown key in base", ConfigXml({{"/Skeleton/Head/MarginSize", "20"}, {"/Skeleton/Head/Misspelt", "1"}}),
         ConfigXml({{"/Skeleton/Head/MarginSize", "21"}}), "", CConfig::STATUS_BASE_FILE_ERROR,
         "There is a parameter in the xml file ConfigBase.xml that doesn't have a default value\t or  in the code: "
         "/Skeleton/Head/Misspelt",
         20, "Configuration file ConfigBase.xml holds a parameter that has no default value: /Skeleton/Head/Misspelt"},
        {"ConfigSpec key missing in base", goodBase, ConfigXml({{"/Skeleton/Head/BoundsMaxDescDist", "1"}}), "",
         CConfig::STATUS_SPEC_FILE_ERROR,
         "There is a parameter in ConfigSpec.xml that isn't defined in ConfigBase.xml: /Skeleton/Head/BoundsMaxDescDist",
         20},
        {"key twice in dev", goodBase, "",
         ConfigXml({{"/Skeleton/Head/MarginSize", "30"}, {"/Skeleton/Head/MarginSize", "31"}}),
         CConfig::STATUS_DEV_FILE_ERROR,
         "There is a parameter in the xml file ConfigDev.xml that is defined twice: /Skeleton/Head/MarginSize", 30},
        {"malformed base", "<configuration><Skeleton>", "", "", CConfig::STATUS_BASE_FILE_ERROR,
         "Configuration file ConfigBase.xml is corrupted", 15,
         "Configuration file ConfigBase.xml is corrupted: Start-end tags mismatch at byte 24"},
        {"malformed dev", goodBase, "", "<configuration", CConfig::STATUS_DEV_FILE_ERROR,
         "Development configuration file is corrupted", 20,
         "Configuration file ConfigDev.xml is corrupted: Error parsing start element tag at byte 13"},
        {"no configuration root", "<settings><param name=\"x\" value=\"1\"/></settings>", "", "",
         CConfig::STATUS_BASE_FILE_ERROR, "No configuration root to the xml tree in file ConfigBase.xml", 15},
        {"base nested too deep", NestedXml(16000), "", "", CConfig::STATUS_BASE_FILE_ERROR,
         "Configuration file ConfigBase.xml nests elements deeper than 256 levels", 15},
        {"ConfigSpec.xml just past the bound", goodBase, NestedXml(257), "", CConfig::STATUS_SPEC_FILE_ERROR,
         "Configuration file ConfigSpec.xml nests elements deeper than 256 levels", 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* f : {"ConfigBase.xml", "ConfigSpec.xml", "ConfigDev.xml"}) std::remove(f);
        if (!c.base.empty()) WriteText("ConfigBase.xml", c.base);
        if (!c.configSpec.empty()) WriteText("ConfigSpec.xml", c.configSpec);
        if (!c.dev.empty()) WriteText("ConfigDev.xml", c.dev);
        LogCapture capture;
        CConfig& config = Load();
        EXPECT_TRUE(capture.Contains(c.message, LogLevel::Error));
        EXPECT_TRUE(capture.Contains("CConfig::LoadValues: One of the XML files is corrupted", LogLevel::Error));
        // Values read before the fault stay; later files are not read; every get reports
        // the file status.
        EXPECT_EQ(config.GetInteger(L"/Skeleton/Head/MarginSize"), c.marginSize);
        EXPECT_EQ(config.GetLastRequestError(), c.status);
        EXPECT_EQ(config.GetInteger(L"/Skeleton/Head/ValidationMaxTime"), 4000);
        EXPECT_EQ(config.GetLastRequestError(), c.status);
        EXPECT_EQ(config.GetFilesErrorText(), c.reason);
    }
    // A good load clears the file status; nesting up to the bound loads.
    for (const char* f : {"ConfigBase.xml", "ConfigSpec.xml", "ConfigDev.xml"}) std::remove(f);
    WriteText("ConfigDev.xml", NestedXml(256));
    CConfig& config = Load();
    config.GetInteger(L"/Skeleton/Head/MarginSize");
    EXPECT_EQ(config.GetLastRequestError(), CConfig::STATUS_OK);
    EXPECT_EQ(config.GetFilesErrorText(), "");
}

TEST_F(ConfigTest, ConversionRules) {
    struct Case {
        const char* key;
        const char* text;
        char type;   // i, f, b
        bool ok;
        double expected;
    };
    const Case cases[] = {
        {"/Skeleton/Head/MarginSize", "7", 'i', true, 7},
        {"/Skeleton/Head/MarginSize", "-12", 'i', true, -12},
        {"/Skeleton/Head/MarginSize", " 7", 'i', false, 0},
        {"/Skeleton/Head/MarginSize", "+7", 'i', false, 0},
        {"/Skeleton/Head/MarginSize", "-", 'i', false, 0},
        {"/Skeleton/Head/MarginSize", "0x10", 'i', false, 0},
        {"/Skeleton/Head/MarginSize", "", 'i', false, 0},
        {"/Skeleton/Head/MarginSize", "1.5", 'i', false, 0},
        {"/Skeleton/Head/MarginSize", "2147483647", 'i', true, 2147483647},
        {"/Skeleton/Head/MarginSize", "2147483648", 'i', false, 0},   // outside 32 bits
        {"/Skeleton/Warnings/HandSizeFactor", "3", 'f', true, 3},
        {"/Skeleton/Warnings/HandSizeFactor", "-0.25", 'f', true, -0.25},
        {"/Skeleton/Warnings/HandSizeFactor", "5.", 'f', true, 5},
        {"/Skeleton/Warnings/HandSizeFactor", ".5", 'f', false, 0},
        {"/Skeleton/Warnings/HandSizeFactor", "+1.5", 'f', false, 0},
        {"/Skeleton/Warnings/HandSizeFactor", "1e3", 'f', false, 0},
        {"/Skeleton/Warnings/HandSizeFactor", "1,5", 'f', false, 0},
        {"/Skeleton/Warnings/HandSizeFactor", "1.2.3", 'f', false, 0},
        {"/Skeleton/Profiling/MeasureTimes", "true", 'b', true, 1},
        {"/Skeleton/Profiling/MeasureTimes", " True \t", 'b', true, 1},
        {"/Skeleton/Profiling/MeasureTimes", "false", 'b', true, 0},
        {"/Skeleton/Profiling/MeasureTimes", "TRUE", 'b', false, 0},
        {"/Skeleton/Profiling/MeasureTimes", "1", 'b', false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = \"" + c.text + "\"");
        WriteText("ConfigDev.xml", ConfigXml({{c.key, c.text}}));
        LogCapture capture;
        CConfig& config = Load();
        const std::wstring key = Utf8ToWide(c.key);
        double got = 0;
        switch (c.type) {
            case 'i': got = config.GetInteger(key); break;
            case 'f': got = config.GetFloat(key); break;
            case 'b': got = config.GetBoolean(key); break;
        }
        EXPECT_EQ(config.GetLastRequestError(), c.ok ? CConfig::STATUS_OK : CConfig::STATUS_CONVERSION_FAILED);
        EXPECT_FLOAT_EQ(static_cast<float>(got), static_cast<float>(c.expected));
        if (!c.ok) {
            EXPECT_TRUE(capture.Contains(std::string("Failed to convert the value of variable: ") + c.key, LogLevel::Error));
            EXPECT_TRUE(capture.Contains("variable in any of the configuration files or the defaults: " + std::string(c.key),
                                         LogLevel::Fatal));
        }
    }
}

TEST_F(ConfigTest, WstringsAreTrimmedAndListsSplit) {
    WriteText("ConfigDev.xml", ConfigXml({{"/Skeleton/Initialization/InitializationPose", "  a, ,b,,c,"},
                                          {"/Manager/ImageAcquisition/Source", " File\t"}}));
    CConfig& config = Load();
    const std::vector<std::wstring> expected = {L"a", L"", L"b", L"c"};
    EXPECT_EQ(config.GetWstringVector(L"/Skeleton/Initialization/InitializationPose"), expected);
    EXPECT_EQ(config.GetWstring(L"/Manager/ImageAcquisition/Source"), L"File");
    // Non-ASCII text arrives as wide characters.
    WriteText("ConfigDev.xml", ConfigXml({{"/Manager/ImageAcquisition/SourceFile", "c\xC3\xA9l\xE2\x82\xAC.avi"}}));
    config.LoadValues();
    EXPECT_EQ(config.GetWstring(L"/Manager/ImageAcquisition/SourceFile"), L"c\u00e9l\u20ac.avi");
}

TEST_F(ConfigTest, MissingKeyGivesNeutralValuesAndNotFound) {
    LogCapture capture;
    CConfig& config = Load();
    EXPECT_EQ(config.GetInteger(L"/No/Such/Key"), 0);
    EXPECT_EQ(config.GetLastRequestError(), CConfig::STATUS_NOT_FOUND);
    EXPECT_EQ(config.GetFloat(L"/No/Such/Key"), 0.0f);
    EXPECT_FALSE(config.GetBoolean(L"/No/Such/Key"));
    EXPECT_EQ(config.GetWstring(L"/No/Such/Key"), L"");
    EXPECT_TRUE(config.GetWstringVector(L"/No/Such/Key").empty());
    EXPECT_EQ(config.GetLastRequestError(), CConfig::STATUS_NOT_FOUND);
    const char* tail = " variable in any of the configuration files or the defaults: /No/Such/Key";
    EXPECT_TRUE(capture.Contains(std::string("CConfig::GetInteger: Didn't find the integer") + tail, LogLevel::Fatal));
    EXPECT_TRUE(capture.Contains(std::string("CConfig::GetFloat: Didn't find the float") + tail, LogLevel::Fatal));
    EXPECT_TRUE(capture.Contains(std::string("CConfig::GetBoolean: Didn't find the boolean") + tail, LogLevel::Fatal));
    EXPECT_EQ(capture.Count(std::string("Didn't find the wstring") + tail, LogLevel::Fatal), 2u);
    // A successful get clears the status again.
    config.GetInteger(L"/Skeleton/Head/MarginSize");
    EXPECT_EQ(config.GetLastRequestError(), CConfig::STATUS_OK);
    EXPECT_EQ(config.GetFilesErrorText(), "");
}

TEST_F(ConfigTest, ParamWithTextIsAPathAndBarePathsAreWarned) {
    WriteText("ConfigBase.xml",
              "<configuration><Skeleton><Head><param name=\"MarginSize\" value=\"40\">text</param>"
              "<Empty/></Head></Skeleton></configuration>");
    LogCapture capture;
    CConfig& config = Load();
    EXPECT_TRUE(capture.Contains("/Skeleton/Head/param/ is a path without any parameters.", LogLevel::Warning));
    EXPECT_TRUE(capture.Contains("/Skeleton/Head/Empty is a path without any parameters.", LogLevel::Warning));
    EXPECT_EQ(config.GetInteger(L"/Skeleton/Head/MarginSize"), 15);
    EXPECT_EQ(config.GetLastRequestError(), CConfig::STATUS_OK);
}

TEST_F(ConfigTest, RefreshRereadsTheLayerHoldingTheKey) {
    WriteText("ConfigBase.xml", ConfigXml({{"/Skeleton/Head/MarginSize", "20"}}));
    WriteText("ConfigDev.xml", ConfigXml({{"/Skeleton/Head/MarginSize", "22"}}));
    CConfig& config = Load();
    EXPECT_FALSE(config.Refresh(L"/Skeleton/Head/ValidationMaxTime"));   // defaults only
    EXPECT_FALSE(config.Refresh(L"/No/Such/Key"));

    WriteText("ConfigDev.xml", ConfigXml({{"/Skeleton/Head/MarginSize", "23"}}));
    EXPECT_EQ(config.GetInteger(L"/Skeleton/Head/MarginSize"), 22);
    EXPECT_TRUE(config.Refresh(L"/Skeleton/Head/MarginSize"));
    EXPECT_EQ(config.GetInteger(L"/Skeleton/Head/MarginSize"), 23);

    std::remove("ConfigDev.xml");
    EXPECT_TRUE(config.Refresh(L"/Skeleton/Head/MarginSize"));
    EXPECT_EQ(config.GetInteger(L"/Skeleton/Head/MarginSize"), 20);

    // A base file that no longer loads: false with the origin number, file status untouched.
    WriteText("ConfigBase.xml", "<configuration>");
    LogCapture capture;
    EXPECT_FALSE(config.Refresh(L"/Skeleton/Head/MarginSize"));
    EXPECT_TRUE(capture.Contains("Parameter: /Skeleton/Head/MarginSize not found in file: 2", LogLevel::Error));
    EXPECT_EQ(config.GetInteger(L"/Skeleton/Head/MarginSize"), 15);
    EXPECT_EQ(config.GetLastRequestError(), CConfig::STATUS_OK);
    EXPECT_EQ(config.GetFilesErrorText(), "");

    // After a load that failed, a refresh that fails keeps the reason of the file the status names.
    WriteText("ConfigBase.xml", ConfigXml({{"/Skeleton/Head/MarginSize", "20"}}));
    WriteText("ConfigSpec.xml", ConfigXml({{"/Skeleton/Head/BoundsMaxDescDist", "1"}}));
    Load();
    const std::string reason =
        "There is a parameter in ConfigSpec.xml that isn't defined in ConfigBase.xml: /Skeleton/Head/BoundsMaxDescDist";
    ASSERT_EQ(config.GetFilesErrorText(), reason);
    WriteText("ConfigBase.xml", "<configuration>");
    EXPECT_FALSE(config.Refresh(L"/Skeleton/Head/MarginSize"));
    EXPECT_EQ(config.GetLastRequestError(), CConfig::STATUS_SPEC_FILE_ERROR);
    EXPECT_EQ(config.GetFilesErrorText(), reason);
}

}  // namespace

namespace {

TEST_F(ConfigTest, TracedReadersOfDefaultsOnlyRead) {
    // With tracing on, every read names the layer's file; readers share the lock, so naming
    // the defaults (which have no file) must not change the configuration (checked under TSan).
    CConfig& config = Load();
    LogCapture capture(LogLevel::Trace);
    std::vector<std::thread> readers;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
                if (config.GetInteger(L"/Skeleton/Head/MarginSize") != 15) ++wrong;
        });
    }
    for (auto& r : readers) r.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_TRUE(capture.Contains("Parsing parameter: /Skeleton/Head/MarginSize from: "));
}

TEST_F(ConfigTest, ReadersRunAlongsideRefreshAndReload) {
    WriteText("ConfigDev.xml", ConfigXml({{"/Skeleton/Head/MarginSize", "22"}}));
    CConfig& config = Load();
    std::atomic<bool> stop{false};
    std::atomic<int> unexpected{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 2; ++t) {
        readers.emplace_back([&] {
            while (!stop) {
                const int v = config.GetInteger(L"/Skeleton/Head/MarginSize");
                // The old or new file value, or the default while the file layer is rebuilt.
                if (v != 22 && v != 23 && v != 15) ++unexpected;
                config.GetWstringVector(L"/Skeleton/Initialization/InitializationPose");
            }
        });
    }
    for (int i = 0; i < 50; ++i) {
        WriteText("ConfigDev.xml", ConfigXml({{"/Skeleton/Head/MarginSize", i % 2 ? "23" : "22"}}));
        config.Refresh(L"/Skeleton/Head/MarginSize");
        if (i % 10 == 0) config.LoadValues();
    }
    stop = true;
    for (auto& r : readers) r.join();
    EXPECT_EQ(unexpected.load(), 0);
}

}  // namespace
