#pragma once
// The data set's effects compiled on a recording device, for tests that read back the parameters
// the boards and widgets set.
#include <memory>
#include <string>
#include <vector>

#include "core/CBaseClass.h"
#include "platform/gfx/RecordingDevice.h"

namespace brisko {
class CShaderEffect;
}

namespace brisko::test {

class DataEffects {
public:
    DataEffects();
    ~DataEffects();
    // The effect of a data-relative ".fx" file, with the Id given.
    CShaderEffect* Load(const char* file, const char* id);
    static float Float(CShaderEffect* effect, const char* name);
    static std::vector<float> Vector(CShaderEffect* effect, const char* name);

private:
    std::unique_ptr<gfx::RecordingDevice> m_device;
    std::vector<CBaseClass*> m_made;
    std::string m_savedData;
};

}  // namespace brisko::test
