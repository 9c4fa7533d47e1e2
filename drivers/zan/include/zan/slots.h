#pragma once
// The connection slot table of a driver module: handles 1 to 1000, each the
// index of a slot that holds the connection's context. One table per loaded
// module, shared by every caller in the process.
//
// A slot is free, claimed (a connect or a release is working on it), open, or
// failed (the connect failed; the context is kept until ZanError has been
// asked for its text). Slots are claimed by an atomic compare-exchange, so two
// threads connecting at once never get one slot, and the lowest free slot is
// given out first. Beside the slots the table keeps the module's busy flag:
// a driver whose connect clears it while it searches answers ZAN_IN_PROCESS to
// a connect that starts meanwhile. Calls on one open handle come from one
// caller at a time; the table does not guard a context against that.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "zan/driver.h"
#include "zan/errortext.h"
#include "zan/zan.h"

namespace zan {

// What every driver keeps per connection; each driver derives its own
// context from it. Options and scratch buffers live here, never in the module.
class Connection {
  public:
    explicit Connection(const DriverTraits& driver) : error(driver) {}
    virtual ~Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    ErrorText error;            // the last error text
    bool anyStatement = false;  // option 0: a text with no keyword runs
};

class SlotTable {
  public:
    SlotTable() = default;
    SlotTable(const SlotTable&) = delete;
    SlotTable& operator=(const SlotTable&) = delete;

    // ZanConnect's frame: finds the lowest free slot, makes the context with
    // make() (a null context gives ZAN_NO_MEMORY and frees the slot), writes
    // the handle, and opens the session with open(context). When open answers
    // anything but ZAN_OK the context is kept for ZanError and the answer is
    // returned.
    template <class Make, class Open>
    std::int32_t Connect(const DriverTraits& driver, std::int32_t* handle, Make make, Open open) {
        std::int32_t slot = 0;
        if (const std::int32_t r = Claim(driver, &slot); r != ZAN_OK) return r;
        std::unique_ptr<Connection> context;
        try {
            context = make();
        } catch (const std::bad_alloc&) {
        }
        if (!context) {
            Abandon(slot);
            return ZAN_NO_MEMORY;
        }
        Connection* c = context.get();
        Attach(slot, std::move(context));
        if (handle) *handle = slot;
        const std::int32_t r = open(*c);
        Settle(slot, r == ZAN_OK);
        return r;
    }

    // The handle check: the context of an open connection, or null
    // (ZAN_NOT_CONNECT).
    Connection* Find(std::int32_t handle);
    template <class C>
    C* Find(std::int32_t handle) {
        return static_cast<C*>(Find(handle));
    }

    // ZanDisconnect's frame: ends the session with close(context) and frees the
    // slot whatever close answers. ZAN_NOT_CONNECT for a handle that names no
    // open connection.
    template <class Close>
    std::int32_t Disconnect(std::int32_t handle, Close close) {
        Connection* c = Take(handle, kOpen);
        if (!c) return ZAN_NOT_CONNECT;
        const std::int32_t r = close(*c);
        Release(handle);
        return r;
    }

    // ZanError: copies the last error text of an open or failed connection
    // (ZAN_ERR_GET) or not (ZAN_ERR_NOTGET); *length as in the catalog
    // protocol. After a failed connect the slot is freed, unless the call only
    // measured (a capacity of 0).
    std::int32_t Error(std::int32_t handle, std::int32_t kind, char* buffer, std::size_t* length);

    // Frees every slot; for the tests of a module.
    void Reset();

  private:
    enum State : std::uint8_t { kFree, kClaimed, kOpen, kFailed };
    struct Slot {
        std::atomic<std::uint8_t> state{kFree};
        std::unique_ptr<Connection> context;
    };

    std::int32_t Claim(const DriverTraits& driver, std::int32_t* slot);
    void Abandon(std::int32_t slot);
    void Attach(std::int32_t slot, std::unique_ptr<Connection> context);
    void Settle(std::int32_t slot, bool opened);
    // Claims a slot in the given state for the caller alone; null when the
    // handle names no slot in that state.
    Connection* Take(std::int32_t handle, State from);
    void Release(std::int32_t slot);

    std::array<Slot, kZanMaxConnections + 1> slots_{};  // entry 0 is never used
    std::atomic<bool> busy_{true};                      // set from load on
};

}  // namespace zan
