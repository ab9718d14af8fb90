// Configuration files of the depth SDK: an XML text, then after the first zero byte XPath
// expressions, one a line. The file is loaded from disk, every expression read with each getter
// and written with each setter, then the file is saved and loaded again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "mv/ConfigurationFile.h"
#include "FuzzTempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzz::TempPath("fuzz_ulvo_config_") + "config.xml";
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string xml = input.substr(0, split);
    std::istringstream expressions(split == std::string::npos ? std::string("/CONFIG") : input.substr(split + 1));
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(xml.data(), 1, xml.size(), f);
        std::fclose(f);
    }
    MV::ConfigurationFile file{MV::Path(path.c_str())};
    if (file.load().failed()) {
        return 0;
    }
    std::string line;
    for (int n = 0; n < 8 && std::getline(expressions, line); ++n) {
        const MV::String xpath(line.c_str());
        file.getString(xpath);
        file.getInt(xpath);
        file.getFloat(xpath);
        file.getBool(xpath);
        file.hasNode(xpath);
        float values[8] = {};
        const int32_t count = 8;
        file.getFloatVector(xpath, values, &count);
        file.setString(xpath, MV::String("fuzz"));
        file.setInt(xpath, -7);
        file.setFloat(xpath, 2.5f);
        file.setBool(xpath, true);
    }
    file.toString();
    file.getAllNodes();
    if (file.save().succeeded()) {
        MV::ConfigurationFile again{MV::Path(path.c_str())};
        again.load().ignoreError();
    }
    return 0;
}
