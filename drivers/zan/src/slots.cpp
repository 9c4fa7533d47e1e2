/*
 * Keeps a fixed table of connection slots numbered 1 to kZanMaxConnections, so a slot number
 * serves as the caller's handle, and each slot has an atomic state and an owned Connection. A slot
 * goes from kFree to kClaimed in Claim, then after Attach to kOpen or kFailed in Settle. Abandon
 * and Release put it back to kFree, and Take hands a slot's context to a single caller. busy_
 * gates Claim, and Reset frees every slot and sets that gate again.
 */
#include "zan/slots.h"

#include "zan/output.h"

namespace zan {

namespace {

bool InRange(std::int32_t handle) {
    return handle >= 1 && handle <= kZanMaxConnections;
}

}  // namespace

std::int32_t SlotTable::Claim(const DriverTraits& driver, std::int32_t* slot) {
    // With searchClearsBusy, busy_ is swapped from true to false for the search, so a Claim made
    // meanwhile gets ZAN_IN_PROCESS; both exits below set it back to true.
    if (driver.searchClearsBusy) {
        bool expected = true;
        if (!busy_.compare_exchange_strong(expected, false)) return ZAN_IN_PROCESS;
    } else if (!busy_.load()) {
        return ZAN_IN_PROCESS;
    }
    for (std::int32_t i = 1; i <= kZanMaxConnections; ++i) {
        std::uint8_t expected = kFree;
        // The compare-exchange lets only one caller turn a given free slot into kClaimed.
        if (slots_[i].state.compare_exchange_strong(expected, kClaimed)) {
            busy_.store(true);
            *slot = i;
            return ZAN_OK;
        }
    }
    busy_.store(true);
    return ZAN_CONNECT_OVER;
}

void SlotTable::Abandon(std::int32_t slot) {
    slots_[slot].state.store(kFree);
}

void SlotTable::Attach(std::int32_t slot, std::unique_ptr<Connection> context) {
    slots_[slot].context = std::move(context);
}

void SlotTable::Settle(std::int32_t slot, bool opened) {
    slots_[slot].state.store(opened ? kOpen : kFailed);
}

Connection* SlotTable::Find(std::int32_t handle) {
    if (!InRange(handle) || slots_[handle].state.load() != kOpen) return nullptr;
    return slots_[handle].context.get();
}

Connection* SlotTable::Take(std::int32_t handle, State from) {
    if (!InRange(handle)) return nullptr;
    std::uint8_t expected = from;
    // A second Take on the same handle finds kClaimed rather than `from`, and gets nullptr.
    if (!slots_[handle].state.compare_exchange_strong(expected, kClaimed)) return nullptr;
    return slots_[handle].context.get();
}

void SlotTable::Release(std::int32_t slot) {
    slots_[slot].context.reset();
    slots_[slot].state.store(kFree);
}

std::int32_t SlotTable::Error(std::int32_t handle, std::int32_t kind, char* buffer,
                              std::size_t* length) {
    if (!InRange(handle)) return ZAN_NOT_CONNECT;
    const std::uint8_t state = slots_[handle].state.load();
    if (state != kOpen && state != kFailed) return ZAN_NOT_CONNECT;
    if (kind != ZAN_ERR_GET && kind != ZAN_ERR_NOTGET) return ZAN_INVALID_PARAM;
    if (kind == ZAN_ERR_GET && !length) return ZAN_INVALID_PARAM;

    // Asking only for the size, with a zero length or no buffer, keeps a failed slot so that its
    // text can still be fetched afterwards.
    const bool measureOnly = kind == ZAN_ERR_GET && (*length == 0 || !buffer);
    if (state == kOpen || measureOnly) {
        if (kind == ZAN_ERR_NOTGET) return ZAN_OK;
        const Connection* c = slots_[handle].context.get();
        return PutText(c->error.text(), buffer, length);
    }
    // A failed connect: the text is read once, then the slot is free again.
    Connection* c = Take(handle, kFailed);
    if (!c) return ZAN_NOT_CONNECT;
    const std::int32_t r = kind == ZAN_ERR_GET ? PutText(c->error.text(), buffer, length) : ZAN_OK;
    Release(handle);
    return r;
}

void SlotTable::Reset() {
    for (std::int32_t i = 1; i <= kZanMaxConnections; ++i) Release(i);
    busy_.store(true);
}

}  // namespace zan
