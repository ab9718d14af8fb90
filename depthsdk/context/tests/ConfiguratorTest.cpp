/*
 * Checks how XML settings become the configurations for a handle and a device, and how
 * ConfigurationFile reads, changes and saves such XML. The configurator tests write small files
 * into a TempFolder, pass the path to ApplicationConfigurator::create and compare either the
 * fields of the result or its error code and message. With no file given, the engine is looked for
 * in the folder named by ULVO_BIN_DIR, so BinDirVariable controls that variable while a test needs
 * it. Many expected messages contain the temporary path and are therefore put together at run
 * time.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ulvo_context_testing/TempFolder.h"
#include "mv/ApplicationConfigurator.h"
#include "mv/ConfigurationFile.h"

using MV::ApplicationConfigurator;
using MV::Return;
using MV::UlvoHandle;

namespace {

// Copies into a std::string, so that the comparisons look at the characters and a failure prints
// readable text.
std::string configText(const MV::String& s) {
    return s.ptr();
}

// Sets or clears ULVO_BIN_DIR for one test and restores it afterwards.
class BinDirVariable {
public:
    explicit BinDirVariable(const char* value) {
        if (const char* old = std::getenv("ULVO_BIN_DIR")) {
            // The old value is copied before the variable changes, because setenv and unsetenv may
            // invalidate the pointer that getenv returned.
            saved = old;
            hadValue = true;
        }
        if (value != nullptr) {
            ::setenv("ULVO_BIN_DIR", value, 1);
        } else {
            ::unsetenv("ULVO_BIN_DIR");
        }
    }
    ~BinDirVariable() {
        if (hadValue) {
            ::setenv("ULVO_BIN_DIR", saved.c_str(), 1);
        } else {
            ::unsetenv("ULVO_BIN_DIR");
        }
    }

private:
    std::string saved;
    // Tells a variable that was set to an empty string from one that was not set: the first is put
    // back as empty, the second is removed again.
    bool hadValue = false;
};

// Puts the body inside the CONFIG root without escaping it, so the body must already be
// well-formed XML.
std::string config(const std::string& body) {
    return "<?xml version=\"1.0\"?><CONFIG>" + body + "</CONFIG>";
}

}  // namespace

// Having no file is a valid start, while a named file that is missing or malformed makes create
// itself fail with code 769.
TEST(ApplicationConfigurator, CreateWithoutAFileAndWithMissingOrBrokenFiles) {
    TempFolder folder;
    Return<ApplicationConfigurator> none = ApplicationConfigurator::create(nullptr);
    ASSERT_TRUE(none.succeeded());
    EXPECT_FALSE(none.get().hasFile());
    EXPECT_TRUE(ApplicationConfigurator::create("").succeeded());

    const std::string missing = folder.file("missing.xml");
    Return<ApplicationConfigurator> absent = ApplicationConfigurator::create(missing.c_str());
    ASSERT_TRUE(absent.failed());
    EXPECT_EQ(absent.getErrorCode(), 769u);
    EXPECT_EQ(configText(absent.getError().getMessage()), "Failed to load configuration file '" + missing + "'");

    const std::string broken = folder.write("broken.xml", "<CONFIG><A></CONFIG>");
    Return<ApplicationConfigurator> bad = ApplicationConfigurator::create(broken.c_str());
    ASSERT_TRUE(bad.failed());
    EXPECT_EQ(bad.getErrorCode(), 769u);
    EXPECT_EQ(configText(bad.getError().getMessage()), "Failed to load configuration file '" + broken + "'");
    // The outer error names the file that was asked for, and its child carries the parser's own
    // report with the position.
    ASSERT_NE(bad.getError().getChild(), nullptr);
    // rfind with position 0 can match only at the very start, so this is a prefix test: the line
    // number and the parser's wording after it stay open.
    EXPECT_EQ(configText(bad.getError().getChild()->getMessage()).rfind("Failed to load '" + broken + "' - Error at line ", 0),
              0u);
}

// Each row passes create and then fails in getHandleConfiguration: create checks that the file can
// be read, and the settings in it are judged when a handle configuration is asked for.
TEST(ApplicationConfigurator, HandleConfigurationErrorTable) {
    struct Case {
        const char* name;
        std::string body;
        bool library;       // the engine library exists in the engine folder
        bool engineConfig;  // the engine's configuration file exists there
        unsigned int code;
        std::string message;  // "{bin}" stands for the engine folder
    } cases[] = {
        {"no bin dir", config("<ULVO_CONFIG_FILE>e.xml</ULVO_CONFIG_FILE>"), true, true, 769,
         "ULVO_BIN_DIR not specified in configuration file"},
        {"no config file", config("<ULVO_BIN_DIR>{bin}</ULVO_BIN_DIR>"), true, true, 769,
         "ULVO_CONFIG_FILE not specified in configuration file"},
        {"no library", config("<ULVO_BIN_DIR>{bin}</ULVO_BIN_DIR><ULVO_CONFIG_FILE>e.xml</ULVO_CONFIG_FILE>"), false,
         false, 1025, "Could not find ulvo dll at specified location '{bin}/libulvo.so'"},
        {"no engine config", config("<ULVO_BIN_DIR>{bin}</ULVO_BIN_DIR><ULVO_CONFIG_FILE>e.xml</ULVO_CONFIG_FILE>"),
         true, false, 768, "Could not find ulvo configuration file '{bin}/e.xml'"},
        {"no root", "<?xml version=\"1.0\"?><!-- nothing -->", true, true, 769, "Configuration file not properly loaded"},
        {"port too large",
         config("<CAMERA>NETWORK_CLIENT</CAMERA><OPTIONS><NETWORK><IP_ADDRESS>127.0.0.1</IP_ADDRESS>"
                "<CLIENT_PORT_NUMBER>70000</CLIENT_PORT_NUMBER></NETWORK></OPTIONS>"),
         false, false, 769, "CLIENT_PORT_NUMBER '70000' in configuration file is not a port number (1 to 65535)"},
        {"port not a number",
         config("<CAMERA>NETWORK_CLIENT</CAMERA><OPTIONS><NETWORK><CLIENT_PORT_NUMBER>x1</CLIENT_PORT_NUMBER>"
                "</NETWORK></OPTIONS>"),
         false, false, 769, "CLIENT_PORT_NUMBER 'x1' in configuration file is not a port number (1 to 65535)"},
        {"port zero",
         config("<CAMERA>NETWORK_CLIENT</CAMERA><OPTIONS><NETWORK><CLIENT_PORT_NUMBER>0</CLIENT_PORT_NUMBER>"
                "</NETWORK></OPTIONS>"),
         false, false, 769, "CLIENT_PORT_NUMBER '0' in configuration file is not a port number (1 to 65535)"},
    };
    for (const Case& c : cases) {
        // A new folder for each row, so a library or configuration file written for one row cannot
        // be found by the next.
        TempFolder folder;
        const std::string bin = folder.file("engine");
        // The engine folder exists even when the row puts nothing in it, so "no library" fails on
        // the missing file and not on a missing folder.
        std::filesystem::create_directories(bin);
        if (c.library) {
            // An empty file is enough here: the row "no engine config" gets past the library check
            // with it, so the check at this stage is for presence and the library is not loaded.
            folder.write("engine/libulvo.so", "");
        }
        if (c.engineConfig) {
            folder.write("engine/e.xml", config(""));
        }
        // The placeholder is filled in on copies, in the XML and in the expected message alike, so
        // both name the same folder.
        std::string body = c.body;
        std::string message = c.message;
        for (std::string* text : {&body, &message}) {
            // Replaces the five characters of "{bin}" until none is left, so "{bin}/e.xml" becomes
            // the engine folder followed by "/e.xml". The search starts over each time and ends
            // because the inserted path does not contain the placeholder.
            for (size_t at = text->find("{bin}"); at != std::string::npos; at = text->find("{bin}")) {
                text->replace(at, 5, bin);
            }
        }
        const std::string file = folder.write("app.xml", body);
        Return<ApplicationConfigurator> configurator = ApplicationConfigurator::create(file.c_str());
        ASSERT_TRUE(configurator.succeeded()) << c.name;
        Return<UlvoHandle::Configuration> result = configurator.get().getHandleConfiguration();
        // The assertion comes before the error is read, so a row that unexpectedly succeeds stops
        // here under its name.
        ASSERT_TRUE(result.failed()) << c.name;
        EXPECT_EQ(result.getErrorCode(), c.code) << c.name;
        EXPECT_EQ(configText(result.getError().getMessage()), message) << c.name;
    }
}

// An empty ULVO_PARAMETER_FILE and an absent one both give "param_settings.xml". Logging to
// standard output is on when the element is absent and off for 0, whereas autoconfiguration,
// tested further down, starts with it off.
TEST(ApplicationConfigurator, LocalAndRemoteHandleConfigurations) {
    TempFolder folder;
    const std::string bin = folder.file("engine");
    folder.write("engine/libulvo.so", "");
    folder.write("engine/e.xml", config(""));
    struct Case {
        std::string body;
        std::string parameterFile;
        bool toStandardOutput;
    } cases[] = {
        {"<ULVO_PARAMETER_FILE></ULVO_PARAMETER_FILE>", "param_settings.xml", true},
        {"<ULVO_PARAMETER_FILE>p.xml</ULVO_PARAMETER_FILE><OPTIONS><LOG_TO_STANDARD_OUTPUT>0"
         "</LOG_TO_STANDARD_OUTPUT></OPTIONS>",
         "p.xml", false},
        {"<OPTIONS><LOG_TO_STANDARD_OUTPUT>1</LOG_TO_STANDARD_OUTPUT><LOG_PATH>/tmp/l</LOG_PATH></OPTIONS>"
         "<ULVO_LOAD_LAYERS>a;b</ULVO_LOAD_LAYERS>",
         "param_settings.xml", true},
    };
    for (const Case& c : cases) {
        // Opening the file for writing truncates it, so each row replaces the app.xml of the row
        // before.
        const std::string file = folder.write(
            "app.xml", config("<ULVO_BIN_DIR>" + bin + "</ULVO_BIN_DIR><ULVO_CONFIG_FILE>e.xml</ULVO_CONFIG_FILE>" + c.body));
        // The configurator is a temporary that ends with this statement, so the checks below also
        // show that the result stands on its own.
        Return<UlvoHandle::Configuration> result =
            ApplicationConfigurator::create(file.c_str()).get().getHandleConfiguration();
        ASSERT_TRUE(result.succeeded()) << c.body << " " << result.getDescription().ptr();
        const UlvoHandle::Configuration& conf = result.get();
        EXPECT_TRUE(conf.isLocal);
        EXPECT_EQ(configText(conf.binDir), bin);
        EXPECT_EQ(configText(conf.configFile), "e.xml");
        EXPECT_EQ(configText(conf.parameterFile), c.parameterFile);
        EXPECT_EQ(conf.logToStandardOutput, c.toStandardOutput);
    }
    const std::string last =
        folder.write("app.xml", config("<ULVO_BIN_DIR>" + bin + "</ULVO_BIN_DIR><ULVO_CONFIG_FILE>e.xml</ULVO_CONFIG_FILE>"
                                       "<ULVO_LOAD_LAYERS>a;b</ULVO_LOAD_LAYERS><OPTIONS><LOG_PATH>/tmp/l</LOG_PATH>"
                                       "</OPTIONS>"));
    // Layers and log path are checked apart from the table, whose rows compare just the parameter
    // file and the output flag.
    UlvoHandle::Configuration conf = ApplicationConfigurator::create(last.c_str()).get().getHandleConfiguration().get();
    EXPECT_EQ(configText(conf.loadLayers), "a;b");
    EXPECT_EQ(configText(conf.logPath), "/tmp/l");

    // Remote mode needs no engine folder at all.
    const std::string remote = folder.write(
        "remote.xml", config("<CAMERA>NETWORK_CLIENT</CAMERA><OPTIONS><NETWORK><IP_ADDRESS>127.0.0.1</IP_ADDRESS>"
                             "<CLIENT_PORT_NUMBER>5150</CLIENT_PORT_NUMBER></NETWORK></OPTIONS>"));
    // CAMERA set to NETWORK_CLIENT selects the remote mode. ULVO_BIN_DIR is left out of the file
    // on purpose: in local mode its absence would be the error 769 seen in the table above.
    Return<UlvoHandle::Configuration> r = ApplicationConfigurator::create(remote.c_str()).get().getHandleConfiguration();
    ASSERT_TRUE(r.succeeded());
    EXPECT_FALSE(r.get().isLocal);
    EXPECT_EQ(configText(r.get().ipAddress), "127.0.0.1");
    EXPECT_EQ(r.get().port, 5150);
}

// Without a file the engine folder comes from ULVO_BIN_DIR. The steps add one missing piece at a
// time and so fix the order of the checks: library, configuration file, its XML, and last its
// AUTOCONFIG setting.
TEST(ApplicationConfigurator, AutoconfigurationFromTheEngineFolder) {
    TempFolder folder;
    const std::string bin = folder.path;
    {
        // Clears the variable for this block alone, in case the surrounding environment sets it;
        // the earlier value is back before the next BinDirVariable saves it.
        BinDirVariable unset(nullptr);
        Return<UlvoHandle::Configuration> r = ApplicationConfigurator::create(nullptr).get().getHandleConfiguration();
        EXPECT_EQ(r.getErrorCode(), 769u);
        EXPECT_EQ(configText(r.getError().getMessage()), "Configuration file not properly loaded");
    }
    BinDirVariable variable(bin.c_str());
    // One configurator serves all the steps. Its answers follow the files as they change, so it
    // must look at the folder on each call and not keep an earlier result.
    const ApplicationConfigurator configurator = ApplicationConfigurator::create(nullptr).get();
    // The first step has neither file and must report the library, which shows that it is looked
    // for first. The last step shows that the word "true" does not switch AUTOCONFIG on, while 1
    // does further down.
    struct Step {
        const char* library;  // null: no library file
        const char* engineConfig;  // null: no ulvo_config.xml
        unsigned int code;
        std::string message;
    } steps[] = {
        {nullptr, nullptr, 1025, "Failed to locate DLL '" + bin + "/libulvo.so'"},
        {"", nullptr, 768, "Failed to locate config file '" + bin + "/ulvo_config.xml'"},
        {"", "<CONFIG>", 769, "Failed to load ulvo config file '" + bin + "/ulvo_config.xml'"},
        {"", "<CONFIG/>", 769, "ulvo config file '" + bin + "/ulvo_config.xml' not configured for autoconfig"},
        {"", "<CONFIG><OPTIONS><AUTOCONFIG>true</AUTOCONFIG></OPTIONS></CONFIG>", 769,
         "ulvo config file '" + bin + "/ulvo_config.xml' not configured for autoconfig"},
    };
    for (const Step& s : steps) {
        // Both files go first, so a step sees just what it writes itself. Removing a file that
        // does not exist is no error for std::filesystem::remove.
        std::filesystem::remove(folder.file("libulvo.so"));
        std::filesystem::remove(folder.file("ulvo_config.xml"));
        if (s.library != nullptr) {
            folder.write("libulvo.so", s.library);
        }
        if (s.engineConfig != nullptr) {
            folder.write("ulvo_config.xml", s.engineConfig);
        }
        Return<UlvoHandle::Configuration> r = configurator.getHandleConfiguration();
        ASSERT_TRUE(r.failed()) << s.message;
        EXPECT_EQ(r.getErrorCode(), s.code) << s.message;
        EXPECT_EQ(configText(r.getError().getMessage()), s.message);
        // No child even for the file that does not parse, unlike a broken application file, whose
        // error carries the parser's report.
        EXPECT_EQ(r.getError().getChild(), nullptr);
    }
    folder.write("ulvo_config.xml", "<CONFIG><OPTIONS><AUTOCONFIG>1</AUTOCONFIG></OPTIONS></CONFIG>");
    Return<UlvoHandle::Configuration> ok = configurator.getHandleConfiguration();
    ASSERT_TRUE(ok.succeeded());
    EXPECT_TRUE(ok.get().isLocal);
    EXPECT_EQ(configText(ok.get().binDir), bin);
    EXPECT_EQ(configText(ok.get().configFile), "ulvo_config.xml");
    EXPECT_EQ(configText(ok.get().parameterFile), "param_settings.xml");
    EXPECT_EQ(configText(ok.get().logPath), "");
    EXPECT_FALSE(ok.get().logToStandardOutput);
    // The same configurator picks up the rewritten file: the output flag was false a moment ago
    // and is now true.
    folder.write("ulvo_config.xml",
                 "<CONFIG><OPTIONS><AUTOCONFIG>1</AUTOCONFIG><LOG_TO_STANDARD_OUTPUT>1</LOG_TO_STANDARD_OUTPUT>"
                 "</OPTIONS></CONFIG>");
    EXPECT_TRUE(configurator.getHandleConfiguration().get().logToStandardOutput);
}

// Without a file each setting has its default. CAMERA_DRIVEN works in reverse on the result: 1
// turns asynchronous, which is true by default, to false.
TEST(ApplicationConfigurator, DeviceConfiguration) {
    TempFolder folder;
    const MV::Device::Configuration defaults = ApplicationConfigurator::create(nullptr).get().getDeviceConfiguration().get();
    EXPECT_TRUE(defaults.asynchronous);
    EXPECT_FALSE(defaults.enableServer);
    EXPECT_FALSE(defaults.extraBuffer);
    EXPECT_EQ(configText(defaults.moviePath), "");
    EXPECT_EQ(configText(defaults.camera), "");
    const std::string file = folder.write(
        "app.xml", config("<OPTIONS><ENABLE_SERVER>1</ENABLE_SERVER><CAMERA_DRIVEN>1</CAMERA_DRIVEN>"
                          "<EXTRA_BUFFER>1</EXTRA_BUFFER></OPTIONS><MOVIE_PATH>m.avi</MOVIE_PATH><CAMERA>cam</CAMERA>"));
    const MV::Device::Configuration c = ApplicationConfigurator::create(file.c_str()).get().getDeviceConfiguration().get();
    EXPECT_FALSE(c.asynchronous);
    EXPECT_TRUE(c.enableServer);
    EXPECT_TRUE(c.extraBuffer);
    EXPECT_EQ(configText(c.moviePath), "m.avi");
    EXPECT_EQ(configText(c.camera), "cam");
}

// Follows one file through its life: a failed load, a reset to an empty document, typed writes and
// reads, a save, and a load by a second object.
TEST(ConfigurationFile, TypedReadsWritesAndSave) {
    TempFolder folder;
    MV::ConfigurationFile file(MV::Path(folder.file("c.xml").c_str()));
    EXPECT_FALSE(file.isLoaded());
    Return<void> missing = file.load();
    ASSERT_TRUE(missing.failed());
    EXPECT_EQ(missing.getErrorCode(), 769u);
    EXPECT_EQ(configText(missing.getError().getMessage()),
              "Failed to load '" + folder.file("c.xml") + "' - Error at line 0 (0) : Failed to open file");
    // The failed load left no document to write into, so reset supplies one with a bare CONFIG
    // root, as the text below shows.
    ASSERT_TRUE(file.reset());
    EXPECT_EQ(configText(file.toString()), "<?xml version=\"1.0\" ?><CONFIG />");
    // OPTIONS does not exist yet; a write creates the missing elements along its path.
    file.setString("/CONFIG/OPTIONS/NAME", "n");
    file.setInt("/CONFIG/OPTIONS/COUNT", 12);
    file.setFloat("/CONFIG/SCALE", 0.5f);
    file.setBool("/CONFIG/OPTIONS/FLAG", true);
    // A second write to the same path replaces the value and adds no element, which the node count
    // below confirms.
    file.setInt("/CONFIG/OPTIONS/COUNT", 13);
    EXPECT_EQ(configText(file.getString("/CONFIG/OPTIONS/NAME")), "n");
    EXPECT_EQ(file.getInt("/CONFIG/OPTIONS/COUNT"), 13);
    EXPECT_FLOAT_EQ(file.getFloat("/CONFIG/SCALE"), 0.5f);
    EXPECT_TRUE(file.getBool("/CONFIG/OPTIONS/FLAG"));
    // A path that does not exist reads as false or 0 and raises no error, so hasNode is needed to
    // tell a missing value from a stored zero.
    EXPECT_FALSE(file.getBool("/CONFIG/NONE"));
    EXPECT_EQ(file.getInt("/CONFIG/NONE"), 0);
    EXPECT_TRUE(file.hasNode("//COUNT"));
    EXPECT_FALSE(file.hasNode("//NONE"));
    // The six are CONFIG, OPTIONS, NAME, COUNT, FLAG and SCALE; COUNT was written twice but counts
    // once.
    EXPECT_EQ(file.getAllNodes().size(), 6u);
    float v[3] = {1, 2, 3};
    const int32_t three = 3;
    // A missing vector overwrites as many elements as the count says: 1, 2 and 3 become zeros.
    // With a count of 0, below, the buffer is left alone and keeps its 4.
    file.getFloatVector("/CONFIG/MISSING", v, &three);
    EXPECT_EQ(v[0] + v[1] + v[2], 0.0f);
    float w[1] = {4};
    const int32_t zero = 0;
    file.getFloatVector("/CONFIG/MISSING", w, &zero);
    EXPECT_EQ(w[0], 4.0f);
    ASSERT_TRUE(file.save().succeeded());
    // A separate object has to read the value from disk, so this proves that save wrote it.
    MV::ConfigurationFile again(MV::Path(folder.file("c.xml").c_str()));
    ASSERT_TRUE(again.load().succeeded());
    EXPECT_EQ(again.getInt("/CONFIG/OPTIONS/COUNT"), 13);
    // file() just builds the path and creates no folder, and save does not create one either, so
    // it has to fail.
    again.setPath(MV::Path(folder.file("no/such/dir/c.xml").c_str()));
    Return<void> unsaved = again.save();
    ASSERT_TRUE(unsaved.failed());
    EXPECT_EQ(unsaved.getErrorCode(), 769u);
    EXPECT_EQ(configText(unsaved.getError().getMessage()).rfind("Failed to save configuration file ", 0), 0u);
}
