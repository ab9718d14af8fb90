// Wire factories of the other data types: value, const reference, array, const array reference,
// meta-information of the value and of the array.
#include "WireFactory.h"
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
#include "mv/Quaternion.h"
#include "mv/TypeList.h"
#include "mv/Vector2.h"
#include "mv/Vector2i.h"
#include "mv/Vector3.h"
#include "mv/Vector3i.h"
#include "mv/Vector4.h"
#include "mv/Vertex.h"
#include "WireFactoryCases.h"
#include "mv/TypeTable.h"

namespace MV::detail {

#define MV_WIRE_WRITER_CASES_OtherData(k, T, name) \
    MV_WIRE_DATA_TYPE_CASES(SerializationFactory, TypeRange::kOtherData + 10 * (k), T)
#define MV_WIRE_READER_CASES_OtherData(k, T, name) \
    MV_WIRE_DATA_TYPE_CASES(DeserializationFactory, TypeRange::kOtherData + 10 * (k), T)
MV_WIRE_DATA_RANGE_LOOKUPS(OtherData, MV_OTHER_DATA_TYPES)

}  // namespace MV::detail

#undef MV_WIRE_READER_CASES_OtherData
#undef MV_WIRE_WRITER_CASES_OtherData
