#pragma once
// MetaInfo<T>: the meta-information class of T, one per type, over the attribute set of its
// kind (MetaInfoImpl.h). An outer Return is described by its value type.
#include <type_traits>

#include "mv/EnumMetaInfo.h"
#include "mv/EventMetaInfo.h"
#include "mv/FlagMetaInfo.h"
#include "mv/MetaInfoImpl.h"
#include "mv/NumericMetaInfo.h"
#include "mv/RawDataFactory.h"
#include "mv/SignatureMetaInfo.h"
#include "mv/StringMetaInfo.h"

namespace MV {

namespace detail {
template <typename T>
using MetaImplOf = MetaInfoImpl<typename MetaSubject<T>::type, MetaKind<typename MetaSubject<T>::type>::value>;
}  // namespace detail

template <typename T>
class MetaInfo : public detail::MetaImplOf<T> {
    using Impl = detail::MetaImplOf<T>;

public:
    using Impl::Impl;
};

}  // namespace MV

#include "mv/ImageMetaInfo.h"

namespace MV {

namespace detail {

template <typename X>
struct DefaultMetaInfo {
    // Empty descriptions and each kind's initial attribute values.
    static MetaInfo<X> make() {
        using Subject = typename MetaSubject<X>::type;
        if constexpr (std::is_same_v<Subject, Enum> || isMapperEvent<Subject>) {
            return MetaInfo<X>(String(), EnumMapper());
        } else if constexpr (std::is_same_v<X, Image>) {
            return MetaInfo<Image>(String(), MetaInfo<int>(String()), 0, 3, ImageSizer());
        } else {
            return MetaInfo<X>(String());
        }
    }
};

template <typename R, typename... P>
struct DefaultMetaInfo<R(P...)> {
    static MetaInfo<R(P...)> make() {
        if constexpr (hasResultMember<R>) {
            return MetaInfo<R(P...)>(String(), DefaultMetaInfo<R>::make(),
                                     DefaultMetaInfo<std::remove_cvref_t<P>>::make()...);
        } else {
            return MetaInfo<R(P...)>(String(), DefaultMetaInfo<std::remove_cvref_t<P>>::make()...);
        }
    }
};

template <typename X>
struct DefaultValue<MetaInfo<X>> {
    static MetaInfo<X>* make() { return new MetaInfo<X>(DefaultMetaInfo<X>::make()); }
};

}  // namespace detail

// A new meta-information object of X as the SDK creates it: empty descriptions, no defaults.
template <typename X>
MetaInfo<X> makeDefaultMetaInfo() {
    return detail::DefaultMetaInfo<X>::make();
}

}  // namespace MV
