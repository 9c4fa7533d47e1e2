#pragma once
// Stored layouts of model objects, written as tables of items:
//
//   static constexpr frame::Item<CFoo> kStreamRecord[] = {
//       frame::Field<&CFoo::m_Kind>(),                 // width from the field's type
//       frame::Field<&CFoo::m_Name>(),                 // stored string
//       frame::Field<&CFoo::m_Extra>(0x0901),          // read from version 0x0901 on
//       frame::Custom<&CFoo::LoadList, &CFoo::SaveList>(0x0700),
//   };
//
// Load reads every item whose version gate the file's version reaches and
// leaves the others at their values; Save always writes every item (the
// newest layout).
#include <cstdint>
#include <span>

#include "frame/io.h"

namespace frame {

// A gate that every version passes.
inline constexpr SHORT kAlways = INT16_MIN;
// The version used for objects that carry none: every gate passes.
inline constexpr SHORT kNewest = INT16_MAX;

// What a record's items are read from or written to.
struct IoContext {
    IStream* stm = nullptr;
    SHORT version = kNewest;  // FileVersion of the data being read
    BOOL clearDirty = FALSE;  // Save: the clear-dirty argument to pass on
};

template <class C>
struct Item {
    SHORT from;
    HRESULT (*load)(C& obj, const IoContext& ctx);
    HRESULT (*save)(C& obj, const IoContext& ctx);
};

namespace detail {
template <class M>
struct MemberOf;
template <class C, class T>
struct MemberOf<T C::*> {
    using Class = C;
    using Type = T;
};

template <class T>
HRESULT ReadValue(IStream* stm, T* v) {
    if constexpr (std::is_same_v<T, BSTR>) {
        return ReadString(stm, v);
    } else if constexpr (std::is_same_v<T, VARIANT>) {
        return ReadVariant(stm, v);
    } else if constexpr (std::is_floating_point_v<T>) {
        return ReadReal(stm, v);
    } else {
        return ReadInt(stm, v);
    }
}
template <class T>
HRESULT WriteValue(IStream* stm, const T& v) {
    if constexpr (std::is_same_v<T, BSTR>) {
        return WriteString(stm, v);
    } else if constexpr (std::is_same_v<T, VARIANT>) {
        return WriteVariant(stm, v);
    } else if constexpr (std::is_floating_point_v<T>) {
        return WriteReal(stm, v);
    } else {
        return WriteInt(stm, v);
    }
}
}  // namespace detail

// A field stored by its type: integers and enumerations by their width,
// float and double by their IEEE 754 bits, BSTR as a stored string, VARIANT
// as a stored VARIANT.
template <auto M>
constexpr auto Field(SHORT from = kAlways) {
    using C = typename detail::MemberOf<decltype(M)>::Class;
    using T = typename detail::MemberOf<decltype(M)>::Type;
    return Item<C>{
        from, [](C& obj, const IoContext& ctx) { return detail::ReadValue<T>(ctx.stm, &(obj.*M)); },
        [](C& obj, const IoContext& ctx) { return detail::WriteValue<T>(ctx.stm, obj.*M); }};
}

// A field kept in memory as T but stored as W (a narrower or wider integer).
template <auto M, class W>
constexpr auto FieldAs(SHORT from = kAlways) {
    using C = typename detail::MemberOf<decltype(M)>::Class;
    using T = typename detail::MemberOf<decltype(M)>::Type;
    return Item<C>{
        from,
        [](C& obj, const IoContext& ctx) {
            W w{};
            HRESULT hr = ReadInt(ctx.stm, &w);
            if (SUCCEEDED(hr)) obj.*M = static_cast<T>(w);
            return hr;
        },
        [](C& obj, const IoContext& ctx) { return WriteInt(ctx.stm, static_cast<W>(obj.*M)); }};
}

// Items the class reads and writes itself (counts with child records,
// conditional parts): HRESULT C::Load(const IoContext&) and
// HRESULT C::Save(const IoContext&).
template <auto L, auto S>
constexpr auto Custom(SHORT from = kAlways) {
    using C = typename detail::MemberOf<decltype(L)>::Class;
    return Item<C>{from, [](C& obj, const IoContext& ctx) { return (obj.*L)(ctx); },
                   [](C& obj, const IoContext& ctx) { return (obj.*S)(ctx); }};
}

// A step of Load that reads nothing (the defaults an older file implies, or
// a conversion of what the items before it read): HRESULT C::Step(const
// IoContext&). Save writes nothing for it.
template <auto L>
constexpr auto LoadStep(SHORT from = kAlways) {
    using C = typename detail::MemberOf<decltype(L)>::Class;
    return Item<C>{from, [](C& obj, const IoContext& ctx) { return (obj.*L)(ctx); },
                   [](C&, const IoContext&) { return HRESULT{S_OK}; }};
}

// Reads the items the version reaches, stopping at the first failure.
template <class C>
HRESULT LoadRecord(C& obj, std::span<const Item<C>> items, const IoContext& ctx) {
    for (const Item<C>& item : items) {
        if (ctx.version < item.from) continue;
        HRESULT hr = item.load(obj, ctx);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// Writes every item, stopping at the first failure.
template <class C>
HRESULT SaveRecord(C& obj, std::span<const Item<C>> items, const IoContext& ctx) {
    for (const Item<C>& item : items) {
        HRESULT hr = item.save(obj, ctx);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

}  // namespace frame
