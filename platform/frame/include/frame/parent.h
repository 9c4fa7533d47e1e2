#pragma once
// Links from a child to the object that owns it. The owner holds its children
// by counted references; a child's link back never counts, so an owner and
// its children never keep each other alive. The link reads as null once the
// owner is gone.
#include <memory>

#include "com/unknown.h"

// Answered by every model object: a token that expires when it is destroyed.
struct IParentLifetime : IUnknown {
    static constexpr IID kIid = MakeGuid("5B0C8E0A-6D3E-4C1F-9A57-2E7F31C4D801");
    virtual std::weak_ptr<void> GetLifetime() = 0;
};

namespace frame {

template <class I>
class ParentRef {
  public:
    // Links to p; an object that cannot tell its lifetime is not linked.
    void Set(I* p) {
        raw_ = nullptr;
        token_.reset();
        if (!p) return;
        ComPtr<IParentLifetime> life;
        if (FAILED(p->QueryInterface(IParentLifetime::kIid, life.put_void())) || !life) return;
        token_ = life->GetLifetime();
        raw_ = p;
    }
    void Reset() { Set(nullptr); }
    // A counted reference to the owner while it lives, else null.
    ComPtr<I> Get() const {
        if (!raw_ || token_.expired()) return nullptr;
        return ComPtr<I>(raw_);
    }
    explicit operator bool() const { return raw_ && !token_.expired(); }

  private:
    I* raw_ = nullptr;
    std::weak_ptr<void> token_;
};

// Base for the classes that answer IParentLifetime.
class ParentLifetime : public IParentLifetime {
  public:
    std::weak_ptr<void> GetLifetime() override { return token_; }

  protected:
    // Expires the token early, when teardown must not be reached through links.
    void ExpireLifetime() { token_.reset(); }

  private:
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

}  // namespace frame
