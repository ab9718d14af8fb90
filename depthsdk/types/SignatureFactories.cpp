// Factories of the meta-information of the command signatures: the lower half, and the
// dispatch over both halves.
#include "SignatureFactoryHalves.h"

namespace MV::detail {

template std::unique_ptr<BaseRawDataFactory> createSignatureFactoryHalf<false>(uint32_t id);

std::unique_ptr<BaseRawDataFactory> createSignatureFactory(uint32_t id) {
    if (auto factory = createSignatureFactoryHalf<false>(id)) {
        return factory;
    }
    return createSignatureFactoryHalf<true>(id);
}

}  // namespace MV::detail
