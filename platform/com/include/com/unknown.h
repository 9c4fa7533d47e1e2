#pragma once
// Reference-counted objects: IUnknown, the smart pointer that owns references
// and the base that implements IUnknown for a class.
#include <atomic>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "com/guid.h"
#include "com/hresult.h"

// Every interface declares its identifier as `static constexpr IID kIid` and,
// unless it derives from IUnknown directly, the interface it extends as `Base`.
struct IUnknown {
    static constexpr IID kIid = MakeGuid("00000000-0000-0000-C000-000000000046");
    virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

  protected:
    virtual ~IUnknown() = default;
};

template <class I>
constexpr const IID& uuidof() {
    return I::kIid;
}

inline constexpr const IID& IID_IUnknown = IUnknown::kIid;

namespace com_detail {
template <class I, class = void>
struct BaseOf {
    using type = IUnknown;
};
template <class I>
struct BaseOf<I, std::void_t<typename I::Base>> {
    using type = typename I::Base;
};

// True when riid names I or one of the interfaces I extends (IUnknown aside).
template <class I>
bool Implements(REFIID riid) {
    if constexpr (std::is_same_v<I, IUnknown>) {
        return false;
    } else {
        return riid == I::kIid || Implements<typename BaseOf<I>::type>(riid);
    }
}
}  // namespace com_detail

// Owns one reference. Copy adds a reference, destruction releases it.
template <class T>
class ComPtr {
  public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    ComPtr(T* p) : p_(p) {
        if (p_) p_->AddRef();
    }
    ComPtr(const ComPtr& o) : ComPtr(o.p_) {}
    ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ComPtr(const ComPtr<U>& o) : ComPtr(static_cast<T*>(o.get())) {}
    ~ComPtr() { reset(); }

    ComPtr& operator=(const ComPtr& o) {
        ComPtr(o).swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& o) noexcept {
        ComPtr(std::move(o)).swap(*this);
        return *this;
    }
    ComPtr& operator=(T* p) {
        ComPtr(p).swap(*this);
        return *this;
    }
    ComPtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    void reset() {
        if (T* p = std::exchange(p_, nullptr)) p->Release();
    }
    void swap(ComPtr& o) noexcept { std::swap(p_, o.p_); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // Releases what is held and gives the address to receive a new reference
    // (an out argument that already carries its reference).
    T** put() {
        reset();
        return &p_;
    }
    void** put_void() { return reinterpret_cast<void**>(put()); }

    // Takes over a reference without adding one.
    void attach(T* p) {
        reset();
        p_ = p;
    }
    // Gives up the reference without releasing it.
    [[nodiscard]] T* detach() { return std::exchange(p_, nullptr); }

    // Hands a new reference to an out argument.
    HRESULT CopyTo(T** pp) const {
        if (!pp) return E_POINTER;
        *pp = p_;
        if (p_) p_->AddRef();
        return S_OK;
    }

    template <class U>
    HRESULT As(ComPtr<U>* out) const {
        if (!p_) return E_POINTER;
        return p_->QueryInterface(U::kIid, out->put_void());
    }
    template <class U>
    ComPtr<U> As() const {
        ComPtr<U> out;
        if (p_) p_->QueryInterface(U::kIid, out.put_void());
        return out;
    }

    friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.p_ == b.p_; }
    friend bool operator==(const ComPtr& a, std::nullptr_t) { return a.p_ == nullptr; }

  private:
    T* p_ = nullptr;
};

// Same object identity: both answer the same IUnknown.
bool IsSameObject(IUnknown* a, IUnknown* b);

// Implements IUnknown for a class that implements the interfaces Is...
// A class derives from ComImpl<I1, I2, ...>; objects are created with
// MakeComObject, which hands out the first reference. QueryInterface answers
// every listed interface and the interfaces they extend; IUnknown is answered
// through the first listed interface so that identity holds.
template <class First, class... Rest>
class ComImpl : public First, public Rest... {
  public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid == IID_IUnknown) {
            *ppv = static_cast<IUnknown*>(static_cast<First*>(this));
        } else if (!Find<First, Rest...>(riid, ppv)) {
            if (!QueryExtraInterface(riid, ppv)) return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG n = --refs_;
        if (n == 0) delete this;
        return n;
    }

  protected:
    ComImpl() = default;
    ~ComImpl() override = default;

    // Hook for interfaces not listed in the template arguments (set *ppv
    // without adding a reference and answer true).
    virtual bool QueryExtraInterface(REFIID, void**) { return false; }

    // The object's own IUnknown, for passing `this` without ambiguity.
    IUnknown* GetUnknown() { return static_cast<First*>(this); }

  private:
    template <class I, class... More>
    bool Find(REFIID riid, void** ppv) {
        if (com_detail::Implements<I>(riid)) {
            *ppv = static_cast<I*>(this);
            return true;
        }
        if constexpr (sizeof...(More) > 0) {
            return Find<More...>(riid, ppv);
        } else {
            return false;
        }
    }

    std::atomic<ULONG> refs_{0};
};

// Creates an object of class T and answers the first reference to it.
template <class T, class... Args>
ComPtr<T> MakeComObject(Args&&... args) {
    return ComPtr<T>(new T(std::forward<Args>(args)...));
}
