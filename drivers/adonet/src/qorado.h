#pragma once
// The coclass QorAdo: the object the API object binds for SQL Server. It
// keeps the database kind and the time-outs; Connect makes the agent that
// holds the connection, Disconnect and the object's release end it.
#include <memory>

#include "adonet/qorado.h"
#include "agent.h"
#include "frame/object.h"

namespace adonet {

class CQorAdo final : public frame::Object<CQorAdo, IQorAdo> {
  public:
    static constexpr const CLSID& kClsid = CLSID_QorAdo;
    static constexpr const char* kProgId = "QorApi4AdoNet.QorAdo.1";

    FRAME_OVERRIDES(IQORADO_MEMBERS)

  private:
    HRESULT SetTimeout(LONG Timeouts::*field, LONG seconds);
    // The agent with an open connection, or null (before Connect, and after a
    // failed one: its text stays readable, but no request reaches a server).
    Agent* Connected() const { return agent_ && agent_->connected() ? agent_.get() : nullptr; }

    SHORT kind_ = 0;
    Timeouts timeouts_;
    std::unique_ptr<Agent> agent_;
};

}  // namespace adonet
