#pragma once
// The base of the settings records: each is bound to one section of the
// program's profile, reads typed values from it and queues its writes there.
// Records hand values to the query designer control and take them back
// through the control's dispatch interface.
#include <optional>
#include <string>
#include <type_traits>

#include "app/settings/profile.h"
#include "designer/dvantor.h"

namespace app {

class CQorRegData {
  public:
    explicit CQorRegData(const char* section, CProfile& profile = AppProfile())
        : section_(section), profile_(&profile) {}
    virtual ~CQorRegData() = default;

    const std::string& Section() const { return section_; }

    // The value of the section, or the default when it is missing or of
    // another type.
    int GetProfileInt(const char* name, int defaultValue) const {
        return profile_->GetInt(section_, name, defaultValue);
    }
    // A null default gives an empty string.
    std::string GetProfileString(const char* name, const char* defaultValue) const {
        return profile_->GetString(section_, name, defaultValue ? defaultValue : "");
    }
    // The bytes of a binary value; nullopt when missing.
    std::optional<std::string> GetProfileBinary(const char* name) const {
        return profile_->GetBinary(section_, name);
    }

  protected:
    void WriteProfileInt(const char* name, int value) const {
        profile_->WriteInt(section_, name, value);
    }
    void WriteProfileString(const char* name, const std::string& value) const {
        profile_->WriteString(section_, name, value);
    }
    void WriteProfileBinary(const char* name, std::string_view bytes) const {
        profile_->WriteBinary(section_, name, bytes);
    }
    CProfile& Profile() const { return *profile_; }

  private:
    std::string section_;
    CProfile* profile_;
};

// Putting a record's value into a property of the control and reading it
// back: integers travel as the property's type (SHORT, LONG or OLE_COLOR,
// truncated on the way in, sign-extended from SHORT on the way back),
// strings as BSTR.
namespace detail {

template <class Arg>
void Put(_DVantor& c, HRESULT (_DVantor::*put)(Arg), int value) {
    using T = std::decay_t<Arg>;
    (c.*put)(static_cast<T>(value));
}

inline void Put(_DVantor& c, HRESULT (_DVantor::*put)(const BSTR&), const std::string& value) {
    (c.*put)(BSTR(value));
}

template <class T>
void Get(_DVantor& c, HRESULT (_DVantor::*get)(T*), int& value) {
    T v{};
    if (SUCCEEDED((c.*get)(&v))) value = static_cast<int>(v);
}

inline void Get(_DVantor& c, HRESULT (_DVantor::*get)(BSTR*), std::string& value) {
    BSTR v;
    if (SUCCEEDED((c.*get)(&v))) value = v.str();
}

}  // namespace detail

}  // namespace app
