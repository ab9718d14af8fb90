// Factories of the Ulvo data types: the value, its const reference, the array, the
// const array reference and the meta-information of the value and of the array.
#include "FactoryRanges.h"
#include "mv/Attributes.h"
#include "mv/Color4c.h"
#include "mv/Color4f.h"
#include "mv/Enum.h"
#include "mv/EnumMapper.h"
#include "mv/Error.h"
#include "mv/Frame.h"
#include "mv/FunctionTypeInfo.h"
#include "mv/Image.h"
#include "mv/ImageInfos.h"
#include "mv/ImageSizer.h"
#include "mv/Matrix3.h"
#include "mv/Matrix4.h"
#include "mv/MetaInfo.h"
#include "mv/Quaternion.h"
#include "mv/RawData.h"
#include "mv/Return.h"
#include "mv/TypeInfo.h"
#include "mv/TypeList.h"
#include "mv/Vector2.h"
#include "mv/Vector2i.h"
#include "mv/Vector3.h"
#include "mv/Vector3i.h"
#include "mv/Vector4.h"
#include "mv/Vertex.h"

namespace MV::detail {

std::unique_ptr<BaseRawDataFactory> createUlvoDataFactory(uint32_t id) {
#define MV_CASES(k, T, name) MV_DATA_TYPE_FACTORY_CASES(TypeRange::kUlvoData + 10 * (k), T)
    switch (id) {
        MV_ULVO_DATA_TYPES(MV_CASES)
        default:
            return nullptr;
    }
#undef MV_CASES
}

}  // namespace MV::detail
