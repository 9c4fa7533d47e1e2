#pragma once
// Calls on an object reached late, by member name, as a host calls the
// controls it embeds: each name is looked up once (GetIDsOfNames) and its
// DISPID kept; arguments are given in call order.
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "com/dispatch.h"

class LateBound {
  public:
    LateBound() = default;
    explicit LateBound(ComPtr<IDispatch> object) : object_(std::move(object)) {}

    IDispatch* get() const { return object_.get(); }
    explicit operator bool() const { return static_cast<bool>(object_); }

    // A property's value; E_POINTER without an object.
    HRESULT Get(std::string_view name, VARIANT* result);
    // Puts a property, with the arguments of a parameterised property
    // before the value.
    HRESULT Put(std::string_view name, const VARIANT& value,
                std::initializer_list<VARIANT> args = {});
    // Calls a method (or a property get with arguments); result may be null.
    HRESULT Call(std::string_view name, std::initializer_list<VARIANT> args = {},
                 VARIANT* result = nullptr);

  private:
    HRESULT IdOf(std::string_view name, DISPID* id);
    HRESULT Invoke(std::string_view name, WORD flags, std::initializer_list<VARIANT> args,
                   const VARIANT* value, VARIANT* result);

    ComPtr<IDispatch> object_;
    std::map<std::string, DISPID, std::less<>> ids_;
};
