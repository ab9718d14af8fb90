#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

#include "TestDir.h"
#include "Vyr3dLogger/LogCapture.h"
#include "infra/CConfig.h"
#include "infra/CConfigWriter.h"

namespace {

class ConfigWriterTest : public ScratchDirTest {
protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        ASSERT_NE(m_writer, nullptr);
    }
    CConfig& Store() {
        CConfig& config = CConfig::GetInstance();
        config.LoadValues();
        return config;
    }
    CConfigWriter* m_writer = CConfigWriter::GetInstance();
};

TEST_F(ConfigWriterTest, WritesIntoTheHighestFileAndTheStoreRereadsIt) {
    // One row per file that ends up edited: the round trip of each file.
    const struct {
        const char* name;
        bool base, configSpec, dev;
        const char* edited;
        const char* logged;
    } cases[] = {
        {"base only", true, false, false, "ConfigBase.xml", CConfigWriter::kLogBaseEdited},
        {"middle layer file sets the key", true, true, false, "ConfigSpec.xml", CConfigWriter::kLogMiddleLayerEdited},
        {"development file present", true, true, true, "ConfigDev.xml", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* f : {"ConfigBase.xml", "ConfigSpec.xml", "ConfigDev.xml"}) std::remove(f);
        if (c.base) WriteText("ConfigBase.xml", ConfigXml({{"/Manager/ImageAcquisition/Source", "Camera"}}));
        if (c.configSpec) WriteText("ConfigSpec.xml", ConfigXml({{"/Manager/ImageAcquisition/Source", "Camera"}}));
        if (c.dev) WriteText("ConfigDev.xml", ConfigXml({{"/Manager/ImageAcquisition/Source", "Camera"}}));
        CConfig& config = Store();
        LogCapture capture;
        EXPECT_TRUE(m_writer->WriteToConfig(L"/Manager/ImageAcquisition/Source", L"File"));
        if (c.logged) {
            EXPECT_TRUE(capture.Contains(std::string("CConfigWriter::ChangeValueInFile: ") + c.logged));
        }
        EXPECT_EQ(config.GetWstring(L"/Manager/ImageAcquisition/Source"), L"File");
        EXPECT_NE(ReadText(c.edited).find("value=\"File\""), std::string::npos);
        config.LoadValues();
        EXPECT_EQ(config.GetWstring(L"/Manager/ImageAcquisition/Source"), L"File");
        EXPECT_EQ(config.GetLastRequestError(), CConfig::STATUS_OK);
    }
}

TEST_F(ConfigWriterTest, DevelopmentFileGetsMissingPathAndParamAppended) {
    WriteText("ConfigBase.xml", ConfigXml({{"/Manager/ImageAcquisition/SourceFile", "old.avi"}}));
    WriteText("ConfigDev.xml", ConfigXml({{"/Skeleton/Head/MarginSize", "22"}}));
    CConfig& config = Store();
    // The store re-reads the base layer that held the key, so it keeps the former value.
    EXPECT_TRUE(m_writer->WriteToConfig(L"/Manager/ImageAcquisition/SourceFile", std::wstring(L"new.avi")));
    EXPECT_EQ(config.GetWstring(L"/Manager/ImageAcquisition/SourceFile"), L"old.avi");
    const std::string dev = ReadText("ConfigDev.xml");
    EXPECT_NE(dev.find("\t<Manager>\n\t\t<ImageAcquisition>\n\t\t\t<param name=\"SourceFile\" value=\"new.avi\" />"),
              std::string::npos)
        << dev;
    EXPECT_EQ(ReadText("ConfigBase.xml").find("new.avi"), std::string::npos);
    config.LoadValues();
    EXPECT_EQ(config.GetWstring(L"/Manager/ImageAcquisition/SourceFile"), L"new.avi");
    EXPECT_EQ(config.GetInteger(L"/Skeleton/Head/MarginSize"), 22);
}

TEST_F(ConfigWriterTest, ValueTextsOfTheOverloads) {
    WriteText("ConfigDev.xml", ConfigXml({{"/Skeleton/Head/MarginSize", "1"},
                                          {"/Skeleton/Warnings/HandSizeFactor", "1"},
                                          {"/Skeleton/Profiling/MeasureTimes", "false"}}));
    CConfig& config = Store();
    EXPECT_TRUE(m_writer->WriteToConfig(L"/Skeleton/Head/MarginSize", int32_t{-42}));
    EXPECT_EQ(config.GetInteger(L"/Skeleton/Head/MarginSize"), -42);
    EXPECT_TRUE(m_writer->WriteToConfig(L"/Skeleton/Profiling/MeasureTimes", true));
    EXPECT_NE(ReadText("ConfigDev.xml").find("name=\"MeasureTimes\" value=\"true\""), std::string::npos);
    EXPECT_TRUE(config.GetBoolean(L"/Skeleton/Profiling/MeasureTimes"));
    EXPECT_TRUE(m_writer->WriteToConfig(L"/Skeleton/Warnings/HandSizeFactor", 0.125f));
    EXPECT_FLOAT_EQ(config.GetFloat(L"/Skeleton/Warnings/HandSizeFactor"), 0.125f);
    // Six significant digits, exponent form when shorter: the store's float check refuses it.
    EXPECT_TRUE(m_writer->WriteToConfig(L"/Skeleton/Warnings/HandSizeFactor", 1.5e-7f));
    EXPECT_NE(ReadText("ConfigDev.xml").find("value=\"1.5e-07\""), std::string::npos);
    EXPECT_EQ(config.GetFloat(L"/Skeleton/Warnings/HandSizeFactor"), 0.0f);
    EXPECT_EQ(config.GetLastRequestError(), CConfig::STATUS_CONVERSION_FAILED);
}

TEST_F(ConfigWriterTest, KeepsCommentsDeclarationAndEntityTextIntact) {
    WriteText("ConfigDev.xml",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<!-- tuning for the lab camera -->\n"
              "<configuration>\n"
              "  <Manager><ImageAcquisition>\n"
              "    <param name=\"SourceFile\" value=\"a &amp; b &lt;c&gt; &#233;.avi\"/>\n"
              "    <param name=\"Source\" value=\"Camera\"/>\n"
              "  </ImageAcquisition></Manager>\n"
              "</configuration>\n");
    WriteText("ConfigBase.xml", ConfigXml({{"/Manager/ImageAcquisition/Source", "Camera"}}));
    CConfig& config = Store();
    ASSERT_TRUE(m_writer->WriteToConfig(L"/Manager/ImageAcquisition/Source", L"File \"1\" & <2>"));
    const std::string dev = ReadText("ConfigDev.xml");
    EXPECT_NE(dev.find("<!-- tuning for the lab camera -->"), std::string::npos) << dev;
    EXPECT_NE(dev.find("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), std::string::npos);
    EXPECT_NE(dev.find("value=\"a &amp; b &lt;c> \xC3\xA9.avi\""), std::string::npos) << dev;
    EXPECT_EQ(dev.find("&amp;amp;"), std::string::npos);
    config.LoadValues();
    EXPECT_EQ(config.GetWstring(L"/Manager/ImageAcquisition/SourceFile"), L"a & b <c> \u00e9.avi");
    EXPECT_EQ(config.GetWstring(L"/Manager/ImageAcquisition/Source"), L"File \"1\" & <2>");
}

TEST_F(ConfigWriterTest, ParamWithoutValueAttributeGetsOne) {
    WriteText("ConfigDev.xml", "<configuration><Manager><ImageAcquisition><param name=\"Source\"/>"
                               "</ImageAcquisition></Manager></configuration>");
    CConfig& config = Store();
    EXPECT_TRUE(m_writer->WriteToConfig(L"/Manager/ImageAcquisition/Source", L"File"));
    EXPECT_EQ(config.GetWstring(L"/Manager/ImageAcquisition/Source"), L"File");
}

TEST_F(ConfigWriterTest, KeyUnderARepeatedAreaElementIsEditedWhereItIs) {
    // The store reads every element of an area; the key sits under the second "Manager".
    const std::string repeated =
        "<configuration><Manager><Camera><param name=\"MirrorInputImage\" value=\"true\"/></Camera></Manager>"
        "<Manager><ImageAcquisition><param name=\"Source\" value=\"Camera\"/></ImageAcquisition></Manager>"
        "</configuration>";
    for (const char* edited : {"ConfigDev.xml", "ConfigSpec.xml"}) {
        SCOPED_TRACE(edited);
        for (const char* f : {"ConfigBase.xml", "ConfigSpec.xml", "ConfigDev.xml"}) std::remove(f);
        WriteText("ConfigBase.xml", ConfigXml({{"/Manager/ImageAcquisition/Source", "Camera"},
                                               {"/Manager/Camera/MirrorInputImage", "true"}}));
        WriteText(edited, repeated);
        CConfig& config = Store();
        ASSERT_EQ(config.GetWstring(L"/Manager/ImageAcquisition/Source"), L"Camera");
        EXPECT_TRUE(m_writer->WriteToConfig(L"/Manager/ImageAcquisition/Source", L"File"));
        EXPECT_EQ(config.GetWstring(L"/Manager/ImageAcquisition/Source"), L"File");
        const std::string text = ReadText(edited);
        EXPECT_EQ(text.find("Camera\""), std::string::npos) << text;
        EXPECT_EQ(text.find("<ImageAcquisition>"), text.rfind("<ImageAcquisition>")) << text;
        EXPECT_EQ(ReadText("ConfigBase.xml").find("File"), std::string::npos);
        config.LoadValues();
        EXPECT_EQ(config.GetWstring(L"/Manager/ImageAcquisition/Source"), L"File");
        EXPECT_EQ(config.GetLastRequestError(), CConfig::STATUS_OK);
    }
}

TEST_F(ConfigWriterTest, FileWithoutConfigurationRootGetsOneAppended) {
    WriteText("ConfigBase.xml", "<settings/>\n");
    Store();
    LogCapture capture;
    // No file layer held the key before: the store cannot re-read it.
    EXPECT_FALSE(m_writer->WriteToConfig(L"/Manager/ImageAcquisition/Source", L"File"));
    EXPECT_TRUE(capture.Contains("CConfigWriter::ChangeValueInFile: CConfig::Refresh returned false!", LogLevel::Error));
    const std::string base = ReadText("ConfigBase.xml");
    const size_t settings = base.find("<settings />");
    const size_t comment = base.find("<!--This is the tree roots-->");
    const size_t root = base.find("<configuration>");
    ASSERT_NE(settings, std::string::npos) << base;
    EXPECT_TRUE(settings < comment && comment < root) << base;
    EXPECT_NE(base.find("<param name=\"Source\" value=\"File\" />"), std::string::npos);
}

// A development file cut short at any byte is never rewritten from what could be read of it: the
// write goes to the next file and the cut file stays as it is.
TEST_F(ConfigWriterTest, FileCutShortIsNeverReplaced) {
    const std::string dev = "<?xml version=\"1.0\"?>\n<!-- mine -->\n" +
                            ConfigXml({{"/Manager/ImageAcquisition/Source", "Camera"},
                                       {"/Skeleton/Head/MarginSize", "12"}});
    const size_t end = dev.find_last_not_of("\n") + 1;
    for (size_t length = 1; length < end; ++length) {
        SCOPED_TRACE(length);
        const std::string cut = dev.substr(0, length);
        WriteText("ConfigBase.xml", ConfigXml({{"/Manager/ImageAcquisition/Source", "Camera"}}));
        WriteText("ConfigDev.xml", cut);
        Store();
        m_writer->WriteToConfig(L"/Manager/ImageAcquisition/Source", L"File");
        ASSERT_EQ(ReadText("ConfigDev.xml"), cut);
    }
}

TEST_F(ConfigWriterTest, NoFileOrFailedSaveIsAFailure) {
    Store();
    {
        LogCapture capture;
        EXPECT_FALSE(m_writer->WriteToConfig(L"/Manager/ImageAcquisition/Source", L"File"));
        EXPECT_TRUE(capture.Contains("Failed to load any xml file for changing", LogLevel::Warning));
        EXPECT_FALSE(std::filesystem::exists("ConfigBase.xml"));
    }
    EXPECT_FALSE(m_writer->WriteToConfig(L"///", L"File"));   // no name part

    // A save that cannot be completed (the file-size limit stands in for a full disk).
    WriteText("ConfigBase.xml", ConfigXml({{"/Manager/ImageAcquisition/Source", "Camera"}}));
    Store();
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = previous;
    tiny.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    LogCapture capture;
    const bool written = m_writer->WriteToConfig(L"/Manager/ImageAcquisition/Source", L"File");
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_TRUE(capture.Contains("Failed to save ConfigBase.xml", LogLevel::Error));
    EXPECT_EQ(ReadText("ConfigBase.xml"), ConfigXml({{"/Manager/ImageAcquisition/Source", "Camera"}}));
    EXPECT_FALSE(std::filesystem::exists("ConfigBase.xml.tmp"));
}

}  // namespace
