#pragma once
// Signature kind: the meta-information of a function's result (unless it returns void or
// Return<void>) and of each parameter, held by value in that order. Each member is one
// attribute: "RETURN_META_INFO", then "P1_META_INFO" upward.
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "mv/MetaInfoImpl.h"
#include "mv/TypeTraits.h"

namespace MV {

namespace detail {

template <bool HasResult, typename... M>
class SignatureMetaInfo : public MetaInfoBase {
    static_assert(sizeof...(M) <= kMaxAttributes, "too many members for a signature");

public:
    explicit SignatureMetaInfo(const String& description, const M&... parts)
        : MetaInfoBase(description), members(parts...) {}

    MV_META_INFO_ATTRIBUTE_OPERATIONS(false)

private:
    uint32_t attributeRows(AttributeRow* out) const {
        fillRows(out, std::index_sequence_for<M...>());
        return static_cast<uint32_t>(sizeof...(M));
    }

    template <std::size_t... I>
    void fillRows(AttributeRow* out, std::index_sequence<I...>) const {
        [[maybe_unused]] static constexpr const char* kNames[] = {"RETURN_META_INFO", "P1_META_INFO", "P2_META_INFO",
                                                 "P3_META_INFO",     "P4_META_INFO", "P5_META_INFO"};
        constexpr std::size_t first = HasResult ? 0 : 1;
        [[maybe_unused]] auto* self = const_cast<SignatureMetaInfo*>(this);
        ((out[I] = AttributeRow{kNames[first + I], TypeTraits<M>::id, &std::get<I>(self->members),
                                &assignField<M>}),
         ...);
    }

    std::tuple<M...> members;
};

template <typename R>
inline constexpr bool hasResultMember = !std::is_void_v<R> && !std::is_same_v<R, Return<void>>;

template <typename R, typename... P>
struct SignatureBase {
    using type = std::conditional_t<hasResultMember<R>,
                                    SignatureMetaInfo<true, MetaInfo<R>, MetaInfo<std::remove_cvref_t<P>>...>,
                                    SignatureMetaInfo<false, MetaInfo<std::remove_cvref_t<P>>...>>;
};

}  // namespace detail

template <typename R, typename... P>
class MetaInfoImpl<R(P...), 16> : public detail::SignatureBase<R, P...>::type {
    using Base = typename detail::SignatureBase<R, P...>::type;

public:
    using Base::Base;
};

}  // namespace MV
