#pragma once
// Dual interfaces of the command model, declared once as a member list from
// which both the vtable (get_/put_ members and methods, in list order) and the
// DISPID table that serves late-bound callers are generated.
//
//   #define IFOO_MEMBERS(X)
//       X(PROP, 1, Name, BSTR)          /* get_Name, put_Name */
//       X(PROPGET, 2, Count, LONG)      /* get_Count only */
//       X(PROPPUT, 3, FileVersion, SHORT) /* put_FileVersion only */
//       X(METHOD, 4, Duplicate, IDispatch* pDispatch, LONG* pfRet)
//       X(VTBL, 5, GetBytes, BYTE* pb, LONG cb) /* early-bound callers only */
//       X(PROPGETARG, 6, Item, LONG lIndex, IDispatch** pVal) /* get_Item(lIndex, pVal) */
//       X(PROPPUTARG, 6, Item, LONG lIndex, const VARIANT& newVal) /* put_Item(lIndex, v) */
//   FRAME_DUAL_INTERFACE(IFoo, IFOO_MEMBERS);   // needs IID_IFoo
//   FRAME_DISPATCH_TABLE(IFoo, IFOO_MEMBERS)
//
// Methods are invoked late with their in-arguments in order; a pointer to a
// value type is an out-argument, and the last one is the call's result. A
// VTBL member takes what late binding cannot carry (a caller's raw buffer):
// it keeps its place in the vtable and its DISPID stays unused.
#include <cstring>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

#include "com/bstr.h"
#include "com/dispatch.h"
#include "com/variant.h"

namespace frame {

// How a put receives its value.
template <class T>
struct InParam {
    using type = T;
};
template <>
struct InParam<BSTR> {
    using type = const BSTR&;
};
template <>
struct InParam<VARIANT> {
    using type = const VARIANT&;
};
template <class T>
using In = typename InParam<T>::type;

}  // namespace frame

#define FRAME_DECLARE_MEMBER(kind, dispid, name, ...) FRAME_DECLARE_##kind(name, __VA_ARGS__)
#define FRAME_DECLARE_PROP(name, T)          \
    virtual HRESULT get_##name(T* pVal) = 0; \
    virtual HRESULT put_##name(::frame::In<T> newVal) = 0;
#define FRAME_DECLARE_PROPGET(name, T) virtual HRESULT get_##name(T* pVal) = 0;
#define FRAME_DECLARE_PROPPUT(name, T) virtual HRESULT put_##name(::frame::In<T> newVal) = 0;
#define FRAME_DECLARE_METHOD(name, ...) virtual HRESULT name(__VA_ARGS__) = 0;
#define FRAME_DECLARE_VTBL(name, ...) virtual HRESULT name(__VA_ARGS__) = 0;
#define FRAME_DECLARE_PROPGETARG(name, ...) virtual HRESULT get_##name(__VA_ARGS__) = 0;
#define FRAME_DECLARE_PROPPUTARG(name, ...) virtual HRESULT put_##name(__VA_ARGS__) = 0;

// Declarations of a member list's members inside an implementing class, for
// classes whose interface is assembled from several lists implemented in
// separate source files:  FRAME_OVERRIDES(IFOO_MORE_MEMBERS)
#define FRAME_OVERRIDE_MEMBER(kind, dispid, name, ...) FRAME_OVERRIDE_##kind(name, __VA_ARGS__)
#define FRAME_OVERRIDE_PROP(name, T)      \
    HRESULT get_##name(T* pVal) override; \
    HRESULT put_##name(::frame::In<T> newVal) override;
#define FRAME_OVERRIDE_PROPGET(name, T) HRESULT get_##name(T* pVal) override;
#define FRAME_OVERRIDE_PROPPUT(name, T) HRESULT put_##name(::frame::In<T> newVal) override;
#define FRAME_OVERRIDE_METHOD(name, ...) HRESULT name(__VA_ARGS__) override;
#define FRAME_OVERRIDE_VTBL(name, ...) HRESULT name(__VA_ARGS__) override;
#define FRAME_OVERRIDE_PROPGETARG(name, ...) HRESULT get_##name(__VA_ARGS__) override;
#define FRAME_OVERRIDE_PROPPUTARG(name, ...) HRESULT put_##name(__VA_ARGS__) override;
#define FRAME_OVERRIDES(LIST) LIST(FRAME_OVERRIDE_MEMBER)
// The same for the methods only, for a class whose properties come from
// FRAME_FIELDS (frame/object.h):  FRAME_OVERRIDE_METHODS(IFOO_MEMBERS)
#define FRAME_OVERRIDE_METHOD_ONLY(kind, dispid, name, ...) \
    FRAME_OVERRIDE_ONLY_##kind(name, __VA_ARGS__)
#define FRAME_OVERRIDE_ONLY_PROP(name, T)
#define FRAME_OVERRIDE_ONLY_PROPGET(name, T)
#define FRAME_OVERRIDE_ONLY_PROPPUT(name, T)
#define FRAME_OVERRIDE_ONLY_METHOD(name, ...) FRAME_OVERRIDE_METHOD(name, __VA_ARGS__)
#define FRAME_OVERRIDE_ONLY_VTBL(name, ...) FRAME_OVERRIDE_VTBL(name, __VA_ARGS__)
#define FRAME_OVERRIDE_ONLY_PROPGETARG(name, ...) FRAME_OVERRIDE_PROPGETARG(name, __VA_ARGS__)
#define FRAME_OVERRIDE_ONLY_PROPPUTARG(name, ...) FRAME_OVERRIDE_PROPPUTARG(name, __VA_ARGS__)
#define FRAME_OVERRIDE_METHODS(LIST) LIST(FRAME_OVERRIDE_METHOD_ONLY)

// Members answering E_NOTIMPL, for a class that implements only part of a
// list:  struct IFooStubs : IFoo { IFOO_MEMBERS(FRAME_NOTIMPL_MEMBER) };
#define FRAME_NOTIMPL_MEMBER(kind, dispid, name, ...) FRAME_NOTIMPL_##kind(name, __VA_ARGS__)
#define FRAME_NOTIMPL_PROP(name, T)               \
    HRESULT get_##name(T*) override {             \
        return E_NOTIMPL;                         \
    }                                             \
    HRESULT put_##name(::frame::In<T>) override { \
        return E_NOTIMPL;                         \
    }
#define FRAME_NOTIMPL_PROPGET(name, T) \
    HRESULT get_##name(T*) override {  \
        return E_NOTIMPL;              \
    }
#define FRAME_NOTIMPL_PROPPUT(name, T)            \
    HRESULT put_##name(::frame::In<T>) override { \
        return E_NOTIMPL;                         \
    }
#define FRAME_NOTIMPL_METHOD(name, ...)  \
    HRESULT name(__VA_ARGS__) override { \
        return E_NOTIMPL;                \
    }
#define FRAME_NOTIMPL_VTBL(name, ...) FRAME_NOTIMPL_METHOD(name, __VA_ARGS__)
#define FRAME_NOTIMPL_PROPGETARG(name, ...) FRAME_NOTIMPL_METHOD(get_##name, __VA_ARGS__)
#define FRAME_NOTIMPL_PROPPUTARG(name, ...) FRAME_NOTIMPL_METHOD(put_##name, __VA_ARGS__)

#define FRAME_DUAL_INTERFACE(Name, LIST)        \
    struct Name : IDispatch {                   \
        static constexpr IID kIid = IID_##Name; \
        using Base = IDispatch;                 \
        LIST(FRAME_DECLARE_MEMBER)              \
    }

namespace frame {

// The DISPID table of interface I, over the platform's table helper;
// FRAME_DISPATCH_TABLE defines it (as DispatchTableOf<I>).
template <class I>
struct DispatchTableOf;
template <class I>
std::span<const DispEntry<I>> DispatchTable() {
    return DispatchTableOf<I>::template Get<I>();
}

// Conversions between VARIANT and the types members take.
HRESULT ToVariant(SHORT v, VARIANT* out);
HRESULT ToVariant(LONG v, VARIANT* out);
HRESULT ToVariant(ULONG v, VARIANT* out);
HRESULT ToVariant(double v, VARIANT* out);
HRESULT ToVariant(CY v, VARIANT* out);
HRESULT ToVariant(BSTR v, VARIANT* out);
HRESULT ToVariant(const VARIANT& v, VARIANT* out);
HRESULT ToVariantOwned(IDispatch* p, VARIANT* out);  // takes over the reference
template <class E>
requires std::is_enum_v<E> HRESULT ToVariant(E v, VARIANT* out) {
    return ToVariant(static_cast<LONG>(v), out);
}

// The VARTYPE an argument of type T is converted to, and its value.
template <class T>
struct ArgType;
template <>
struct ArgType<SHORT> {
    static constexpr VARTYPE vt = VT_I2;
    static SHORT From(VARIANT& v) { return v.iVal; }
};
template <>
struct ArgType<LONG> {
    static constexpr VARTYPE vt = VT_I4;
    static LONG From(VARIANT& v) { return v.lVal; }
};
template <>
struct ArgType<ULONG> {
    static constexpr VARTYPE vt = VT_UI4;
    static ULONG From(VARIANT& v) { return v.ulVal; }
};
template <>
struct ArgType<double> {
    static constexpr VARTYPE vt = VT_R8;
    static double From(VARIANT& v) { return v.dblVal; }
};
template <>
struct ArgType<CY> {
    static constexpr VARTYPE vt = VT_CY;
    static CY From(VARIANT& v) { return v.cyVal; }
};
template <>
struct ArgType<BSTR> {
    static constexpr VARTYPE vt = VT_BSTR;
    static BSTR From(VARIANT& v) { return std::move(v.bstrVal); }
};
template <class E>
requires std::is_enum_v<E>
struct ArgType<E> {
    static constexpr VARTYPE vt = VT_I4;
    static E From(VARIANT& v) { return static_cast<E>(v.lVal); }
};

// An argument a late-bound caller may leave out, as a type library's
// [optional, defaultvalue(kDefault)] one: left out at the end of the call,
// or passed as omitted (VT_ERROR, DISP_E_PARAMNOTFOUND), it is kDefault.
// Early-bound callers pass a T as before.
template <class T, auto kDefault>
struct Defaulted {
    using type = T;
    T value = static_cast<T>(kDefault);
    constexpr Defaulted() = default;
    constexpr Defaulted(T v) : value(v) {}
    constexpr operator T() const { return value; }
};
template <class T>
inline constexpr bool kIsDefaulted = false;
template <class T, auto kDefault>
inline constexpr bool kIsDefaulted<Defaulted<T, kDefault>> = true;

// Converts a call's argument (position i, or the put value when i is
// kPutValue) to T.
inline constexpr UINT kPutValue = ~0u;

template <class T>
HRESULT ArgFrom(DispCall& call, UINT i, T* out) {
    const VARIANT* raw = i == kPutValue ? call.PutValue() : call.Arg(i);
    if constexpr (kIsDefaulted<T>) {
        const bool leftOut =
            i != kPutValue && (!raw || (raw->vt == VT_ERROR && raw->scode == DISP_E_PARAMNOTFOUND));
        if (leftOut) {
            *out = T();
            return S_OK;
        }
        typename T::type value{};
        HRESULT hr = ArgFrom(call, i, &value);
        if (FAILED(hr)) return hr;
        *out = T(value);
        return S_OK;
    } else if constexpr (std::is_same_v<T, VARIANT>) {
        // A VARIANT left out at the end of a late-bound call arrives as an
        // omitted optional one does through automation: the member tells it
        // from a value.
        if (!raw && i != kPutValue && i >= call.ArgCount()) {
            out->vt = VT_ERROR;
            out->scode = DISP_E_PARAMNOTFOUND;
            return S_OK;
        }
        if (!raw) return DISP_E_BADPARAMCOUNT;
        return VariantCopy(out, raw);
    } else if constexpr (
        requires { typename T::element_type; } || requires(T t) { t.get(); }) {
        // An interface: the object the argument holds (or none), asked for
        // the interface.
        if (!raw) return DISP_E_BADPARAMCOUNT;
        VARIANT v;
        HRESULT hr =
            i == kPutValue ? call.PutValueAs(VT_UNKNOWN, &v) : call.ArgAs(i, VT_UNKNOWN, &v);
        if (FAILED(hr)) return hr;
        out->reset();
        if (!v.punkVal) return S_OK;
        return v.punkVal->QueryInterface(std::remove_pointer_t<decltype(out->get())>::kIid,
                                         out->put_void());
    } else {
        VARIANT v;
        HRESULT hr = i == kPutValue ? call.PutValueAs(ArgType<T>::vt, &v)
                                    : call.ArgAs(i, ArgType<T>::vt, &v);
        if (FAILED(hr)) return hr;
        *out = ArgType<T>::From(v);
        return S_OK;
    }
}

namespace detail {

template <class T>
constexpr bool kIsInterfacePtr =
    std::is_pointer_v<T>&& std::is_base_of_v<IUnknown, std::remove_pointer_t<T>>;
template <class T>
constexpr bool kIsOut = std::is_pointer_v<T> && !kIsInterfacePtr<T>;

// An out-argument that receives an interface pointer owns it until it is
// handed to the result.
template <class I>
struct OutInterface {
    I* p = nullptr;
    OutInterface() = default;
    OutInterface(const OutInterface&) = delete;
    ~OutInterface() {
        if (p) p->Release();
    }
};

template <class T>
struct SlotOf {
    using type = std::decay_t<T>;
};
template <class T>
requires kIsInterfacePtr<T>
struct SlotOf<T> {
    using type = ComPtr<std::remove_pointer_t<T>>;
};
template <class T>
requires kIsOut<T>
struct SlotOf<T> {
    using P = std::remove_pointer_t<T>;
    using type = std::conditional_t<kIsInterfacePtr<P>, OutInterface<std::remove_pointer_t<P>>, P>;
};
template <class T>
using Slot = typename SlotOf<T>::type;

template <class T, class S>
decltype(auto) Pass(S& slot) {
    if constexpr (kIsInterfacePtr<T>) {
        return slot.get();
    } else if constexpr (kIsOut<T>) {
        if constexpr (kIsInterfacePtr<std::remove_pointer_t<T>>) {
            return &slot.p;
        } else {
            return &slot;
        }
    } else {
        return static_cast<S&>(slot);
    }
}

template <class S>
HRESULT Deliver(S& slot, VARIANT* result) {
    if constexpr (requires { slot.p; }) {
        return ToVariantOwned(std::exchange(slot.p, nullptr), result);
    } else {
        return ToVariant(slot, result);
    }
}

// Calls member M of interface I with the call's arguments: in-arguments in
// order, out-arguments into local slots, the last out-argument as the result.
// A put takes the put value as its last in-argument; in-arguments before it
// (an indexed put) are the call's positional arguments.
template <auto M, bool kPut = false>
struct Thunk;

template <class I, class... A, HRESULT (I::*M)(A...), bool kPut>
struct Thunk<M, kPut> {
    static constexpr std::size_t kCount = sizeof...(A);

    static HRESULT Call(I& obj, DispCall& call) {
        return Run(obj, call, std::index_sequence_for<A...>{});
    }

  private:
    template <std::size_t... K>
    static HRESULT Run(I& obj, DispCall& call, std::index_sequence<K...>) {
        std::tuple<Slot<A>...> slots;
        HRESULT hr = S_OK;
        UINT position = 0;
        [[maybe_unused]] constexpr UINT ins = (0u + ... + (kIsOut<A> ? 0u : 1u));
        [[maybe_unused]] auto fill = [&]<std::size_t N>(std::integral_constant<std::size_t, N>) {
            using T = std::tuple_element_t<N, std::tuple<A...>>;
            if constexpr (!kIsOut<T>) {
                if (FAILED(hr)) return;
                const bool value = kPut && position + 1 == ins;
                hr = ArgFrom(call, value ? kPutValue : position, &std::get<N>(slots));
                ++position;
            }
        };
        (fill(std::integral_constant<std::size_t, K>{}), ...);
        if (FAILED(hr)) return hr;
        hr = (obj.*M)(Pass<A>(std::get<K>(slots))...);
        if (FAILED(hr)) return hr;
        constexpr std::size_t last = LastOut();
        if constexpr (last < kCount) {
            HRESULT hr2 = Deliver(std::get<last>(slots), &call.Result());
            if (FAILED(hr2)) return hr2;
        }
        return hr;
    }

    static constexpr std::size_t LastOut() {
        std::size_t last = kCount;
        std::size_t i = 0;
        ((kIsOut<A> ? (last = i, ++i) : ++i), ...);
        return last;
    }
};

}  // namespace detail
}  // namespace frame

#define FRAME_DISPATCH_ENTRY(kind, dispid, name, ...) FRAME_DISPATCH_##kind(dispid, name)
#define FRAME_DISPATCH_PROP(dispid, name)                                                   \
    {dispid, #name, DISPATCH_PROPERTYGET, &::frame::detail::Thunk<&Itf::get_##name>::Call}, \
        {dispid, #name, DISPATCH_PROPERTYPUT,                                               \
         &::frame::detail::Thunk<&Itf::put_##name, true>::Call},
#define FRAME_DISPATCH_PROPGET(dispid, name) \
    {dispid, #name, DISPATCH_PROPERTYGET, &::frame::detail::Thunk<&Itf::get_##name>::Call},
#define FRAME_DISPATCH_PROPPUT(dispid, name) \
    {dispid, #name, DISPATCH_PROPERTYPUT, &::frame::detail::Thunk<&Itf::put_##name, true>::Call},
#define FRAME_DISPATCH_VTBL(dispid, name)
// A property get that takes arguments before its value (an indexed item).
#define FRAME_DISPATCH_PROPGETARG(dispid, name) FRAME_DISPATCH_PROPGET(dispid, name)
#define FRAME_DISPATCH_PROPPUTARG(dispid, name) FRAME_DISPATCH_PROPPUT(dispid, name)
#define FRAME_DISPATCH_METHOD(dispid, name)                 \
    {dispid, #name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, \
     &::frame::detail::Thunk<&Itf::name>::Call},

// The table is a member template with the interface as its parameter, so
// that its thunks (most of the compile time of a header that declares a
// table) are instantiated only where the table is used, not in every file
// that includes the header.
#define FRAME_DISPATCH_TABLE(Iface, LIST)                                           \
    template <>                                                                     \
    struct frame::DispatchTableOf<Iface> {                                          \
        template <class Itf>                                                        \
        static std::span<const ::DispEntry<Iface>> Get() {                          \
            static const ::DispEntry<Iface> table[] = {LIST(FRAME_DISPATCH_ENTRY)}; \
            return table;                                                           \
        }                                                                           \
    };
