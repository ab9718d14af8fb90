#pragma once
// Image kind: the sizer, two codes and the range of the pixel values. MetaInfoImpl<Image, 0>
// holds the codes and the sizer; MetaInfo<Image> adds the range and answers the attributes,
// whose order (sizer first) differs from the field order.
#include "mv/Enum.h"
#include "mv/Image.h"
#include "mv/ImageSizer.h"
#include "mv/MetaInfoImpl.h"
#include "mv/NumericMetaInfo.h"
#include "mv/TypeTraits.h"

namespace MV {

template <>
class MetaInfoImpl<Image, 0> : public MetaInfoBase {
public:
    MetaInfoImpl(const String& description, unsigned int pixelRelation, unsigned int sourceSizeImageType,
                 const ImageSizer& sizer)
        : MetaInfoBase(description),
          sourceSizeImageType(sourceSizeImageType),
          pixelRelation(pixelRelation),
          sizer(sizer) {}

protected:
    Enum sourceSizeImageType;
    Enum pixelRelation;
    ImageSizer sizer;
};

template <>
class MetaInfo<Image> : public MetaInfoImpl<Image, 0> {
public:
    // The two codes come in the reverse of their field order.
    MetaInfo(const String& description, MetaInfo<int> range, unsigned int pixelRelation,
             unsigned int sourceSizeImageType, ImageSizer sizer)
        : MetaInfoImpl<Image, 0>(description, pixelRelation, sourceSizeImageType, sizer), range(range) {}

    MV_META_INFO_ATTRIBUTE_OPERATIONS(false)

private:
    uint32_t attributeRows(detail::AttributeRow* out) const {
        auto* self = const_cast<MetaInfo*>(this);
        out[0] = {"IMAGE_SIZER", TypeTraits<ImageSizer>::id, &self->sizer, &detail::assignField<ImageSizer>};
        out[1] = {"SOURCE_SIZE_IMAGE_TYPE", TypeTraits<Enum>::id, &self->sourceSizeImageType,
                  &detail::assignField<Enum>};
        out[2] = {"PIXEL_RELATION_ENUM", TypeTraits<Enum>::id, &self->pixelRelation, &detail::assignField<Enum>};
        out[3] = {"RANGE_META_INFO", TypeTraits<MetaInfo<int>>::id, &self->range,
                  &detail::assignField<MetaInfo<int>>};
        return 4;
    }

    MetaInfo<int> range;
};

}  // namespace MV
