// Factories of the meta-information of the command signatures: the upper half.
#include "SignatureFactoryHalves.h"

namespace MV::detail {

template std::unique_ptr<BaseRawDataFactory> createSignatureFactoryHalf<true>(uint32_t id);

}  // namespace MV::detail
