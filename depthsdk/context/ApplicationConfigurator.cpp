/*
 * Turns an XML configuration file, or the ULVO_BIN_DIR environment variable when no file was
 * given, into the settings for creating a handle and a device. create loads the file and keeps it
 * in the configurator; the two getters then read from it and treat a null file as "no file given".
 * Handle settings come out either as local, with engine paths checked on disk, or as remote, with
 * an address and port. Problems are returned as errors with a message that names the setting or
 * path concerned.
 */
#include "mv/ApplicationConfigurator.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "EngineLibrary.h"
#include "mv/ConfigurationFile.h"
#include "mv/Path.h"

namespace MV {

namespace {

// 769 covers settings that are unusable, 768 a missing engine configuration file and 1025 a
// missing engine library. A missing file passed to create is reported as 769, not 768.
constexpr unsigned int kGeneralConfigError = 769;
constexpr unsigned int kFileMissing = 768;
constexpr unsigned int kLibraryMissing = 1025;

// Decimal port text: a number in 1..65535, nothing else.
bool parsePort(const String& text, uint16_t& port) {
    const char* s = text.ptr();
    // strtol would skip leading blanks and accept a sign, so " 80", "+80" and "-1" are turned away
    // here, as is empty text.
    if (*s < '0' || *s > '9') {
        return false;
    }
    // strtol sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(s, &end, 10);
    // "80a" fails because end stops at the 'a', "0" and "70000" fail the range, and "00080" passes
    // as 80. The port is written only after all checks pass.
    if (errno != 0 || *end != '\0' || value < 1 || value > 65535) {
        return false;
    }
    port = static_cast<uint16_t>(value);
    return true;
}

String joined(const String& folder, const char* name) {
    return folder + "/" + name;
}

}  // namespace

UlvoHandle::Configuration::Configuration()
    : isLocal(true), port(0), logToStandardOutput(false) {}

// Local form: the engine is loaded from bin, and address and port stay unset.
UlvoHandle::Configuration::Configuration(const String& bin, const String& config, const String& parameters,
                                         const String& layers, bool toStandardOutput, const String& logs)
    : isLocal(true),
      ipAddress(),
      port(0),
      configFile(config),
      binDir(bin),
      parameterFile(parameters),
      loadLayers(layers),
      logToStandardOutput(toStandardOutput),
      logPath(logs) {}

// Remote form: only address and port matter, and the engine paths stay empty.
UlvoHandle::Configuration::Configuration(const String& address, uint16_t p)
    : isLocal(false), ipAddress(address), port(p), logToStandardOutput(false) {}

UlvoHandle::Configuration::Configuration(const Configuration& other) = default;
UlvoHandle::Configuration& UlvoHandle::Configuration::operator=(const Configuration& other) = default;
UlvoHandle::Configuration::~Configuration() = default;

ApplicationConfigurator::ApplicationConfigurator() = default;
ApplicationConfigurator::ApplicationConfigurator(const ApplicationConfigurator& other) = default;
ApplicationConfigurator& ApplicationConfigurator::operator=(const ApplicationConfigurator& other) = default;
ApplicationConfigurator::~ApplicationConfigurator() = default;

// A null or empty path is not an error: it yields a configurator without a file, which makes
// getHandleConfiguration use the environment instead.
Return<ApplicationConfigurator> ApplicationConfigurator::create(const char* path) {
    ApplicationConfigurator configurator;
    if (path == nullptr || *path == '\0') {
        return configurator;
    }
    const Path filePath(path);
    ErrorMessage message("Failed to load configuration file '");
    message << filePath.getPath() << "'";
    if (!filePath.exists()) {
        return Return<void>(message, kGeneralConfigError, 0);
    }
    auto file = std::make_shared<ConfigurationFile>(filePath);
    Return<void> loaded = file->load();
    if (loaded.failed()) {
        return Return<void>(loaded, message, kGeneralConfigError, 0);
    }
    // Stored only after a successful load. Copies of the configurator share this one document
    // through the shared pointer.
    configurator.file = file;
    return configurator;
}

// Picks one of three sources in order: the environment if there is no file, a network client if
// the file's camera says so, otherwise a local engine described by the file.
Return<UlvoHandle::Configuration> ApplicationConfigurator::getHandleConfiguration() const {
    if (file == nullptr) {
        const char* binDir = std::getenv("ULVO_BIN_DIR");
        if (binDir == nullptr) {
            return Return<void>("Configuration file not properly loaded", kGeneralConfigError, 0);
        }
        const String folder(binDir);
        const String library = joined(folder, kEngineLibraryName);
        if (!Path(library).exists()) {
            ErrorMessage message("Failed to locate DLL '");
            message << library << "'";
            return Return<void>(message, kLibraryMissing, 0);
        }
        const Path configPath(joined(folder, kEngineConfigName));
        if (!configPath.exists()) {
            ErrorMessage message("Failed to locate config file '");
            message << configPath.getPath() << "'";
            return Return<void>(message, kFileMissing, 0);
        }
        ConfigurationFile engineConfig(configPath);
        Return<void> loaded = engineConfig.load();
        if (loaded.failed()) {
            // The load error is dropped on purpose and replaced by one that names the path, unlike
            // create, which passes the cause along.
            loaded.ignoreError();
            ErrorMessage message("Failed to load ulvo config file '");
            message << configPath.getPath() << "'";
            return Return<void>(message, kGeneralConfigError, 0);
        }
        // Running from the environment alone needs the consent of the engine's own configuration
        // file through this switch.
        if (!engineConfig.getBool("/CONFIG/OPTIONS/AUTOCONFIG")) {
            ErrorMessage message("ulvo config file '");
            message << configPath.getPath() << "' not configured for autoconfig";
            return Return<void>(message, kGeneralConfigError, 0);
        }
        // The empty last argument leaves the log folder open; Context then falls back to a logs
        // folder under the engine folder.
        return UlvoHandle::Configuration(folder, String(kEngineConfigName), String(kDefaultParameterFile), String(),
                                         engineConfig.getBool("/CONFIG/OPTIONS/LOG_TO_STANDARD_OUTPUT"), String());
    }

    if (!file->isLoaded()) {
        return Return<void>("Configuration file not properly loaded", kGeneralConfigError, 0);
    }
    // Tested before the engine paths, because a network client needs no local engine and may leave
    // ULVO_BIN_DIR out.
    if (file->getString("//CONFIG/CAMERA") == String("NETWORK_CLIENT")) {
        const String address = file->getString("//CONFIG/OPTIONS/NETWORK/IP_ADDRESS");
        const String portText = file->getString("//CONFIG/OPTIONS/NETWORK/CLIENT_PORT_NUMBER");
        uint16_t port = 0;
        if (!parsePort(portText, port)) {
            ErrorMessage message("CLIENT_PORT_NUMBER '");
            message << portText << "' in configuration file is not a port number (1 to 65535)";
            return Return<void>(message, kGeneralConfigError, 0);
        }
        return UlvoHandle::Configuration(address, port);
    }

    // Folder and configuration file are mandatory for a local engine; the settings read after them
    // may be empty.
    const String binDir = file->getString("/CONFIG/ULVO_BIN_DIR");
    if (binDir.size() == 0) {
        return Return<void>("ULVO_BIN_DIR not specified in configuration file", kGeneralConfigError, 0);
    }
    const String configFile = file->getString("/CONFIG/ULVO_CONFIG_FILE");
    if (configFile.size() == 0) {
        return Return<void>("ULVO_CONFIG_FILE not specified in configuration file", kGeneralConfigError, 0);
    }
    String parameterFile = file->getString("/CONFIG/ULVO_PARAMETER_FILE");
    const String loadLayers = file->getString("/CONFIG/ULVO_LOAD_LAYERS");
    const String logPath = file->getString("/CONFIG/OPTIONS/LOG_PATH");
    bool toStandardOutput = true;
    // An absent node means logging to standard output, so presence has to be tested apart from the
    // value.
    if (file->hasNode("/CONFIG/OPTIONS/LOG_TO_STANDARD_OUTPUT")) {
        toStandardOutput = file->getBool("/CONFIG/OPTIONS/LOG_TO_STANDARD_OUTPUT");
    }
    const String library = joined(binDir, kEngineLibraryName);
    if (!Path::exists(library)) {
        ErrorMessage message("Could not find ulvo dll at specified location '");
        message << library << "'";
        return Return<void>(message, kLibraryMissing, 0);
    }
    // The configuration file name is taken relative to the engine folder: "/opt/ulvo" and
    // "engine.xml" give "/opt/ulvo/engine.xml".
    const String engineConfig = binDir + "/" + configFile;
    if (!Path::exists(engineConfig)) {
        ErrorMessage message("Could not find ulvo configuration file '");
        message << engineConfig << "'";
        return Return<void>(message, kFileMissing, 0);
    }
    // The default name is filled in without checking that the file exists.
    if (parameterFile.size() == 0) {
        parameterFile = String(kDefaultParameterFile);
    }
    return UlvoHandle::Configuration(binDir, configFile, parameterFile, loadLayers, toStandardOutput, logPath);
}

// Without a file the defaults of Device::Configuration are returned, so this getter reports no
// error of its own.
Return<Device::Configuration> ApplicationConfigurator::getDeviceConfiguration() const {
    Device::Configuration configuration;
    if (file != nullptr) {
        configuration.enableServer = file->getBool("/CONFIG/OPTIONS/ENABLE_SERVER");
        // The file states the opposite of the field: CAMERA_DRIVEN true gives asynchronous false.
        configuration.asynchronous = !file->getBool("/CONFIG/OPTIONS/CAMERA_DRIVEN");
        configuration.extraBuffer = file->getBool("/CONFIG/OPTIONS/EXTRA_BUFFER");
        configuration.moviePath = file->getString("/CONFIG/MOVIE_PATH");
        configuration.camera = file->getString("/CONFIG/CAMERA");
    }
    return configuration;
}

}  // namespace MV
