/*
 * Records a variable's value, or its absence, the first time Set touches it, then sets or unsets
 * it. The destructor puts back every recorded variable and unsets those that were absent.
 */
#pragma once
// Environment variables set for one test and restored afterwards.
#include <stdlib.h>

#include <map>
#include <optional>
#include <string>

namespace testsupport {

class ScopedEnv {
  public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    // A null value unsets the variable.
    void Set(const char* name, const char* value) {
        // Only the first Set of a name saves the old value, so the destructor restores the state
        // from before the object, not an intermediate value.
        if (!saved_.count(name)) {
            const char* old = getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace testsupport
