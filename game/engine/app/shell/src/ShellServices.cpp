#include "app/ShellServices.h"

namespace brisko {

ShellServices& GetShellServices() {
    static ShellServices services;
    return services;
}

CMatrix MatrixFromKey(const AnimationKey& key) {
    CMatrix local;
    local.SetRotationQuaternion(key.rotation[0], key.rotation[1], key.rotation[2], key.rotation[3]);
    local.AddTranslation(key.translation);
    CMatrix scale;
    scale.SetScale(key.scale);
    return local * scale;
}

}  // namespace brisko
