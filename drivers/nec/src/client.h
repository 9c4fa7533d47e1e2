#pragma once
// The NEC RDB client's five functions, as one table the driver calls through.
// The module fills it with the client library's functions; tests give the
// same functions or wrap them.
#include "dbclient/necrdb.h"

namespace nec {

struct Client {
    NecRdbRequestFn request = nullptr;
    NecRdbConnectFn connect = nullptr;
    NecRdbReleaseFn release = nullptr;
    NecRdbDescribeFn describe = nullptr;
    NecRdbErrorDetailFn errorDetail = nullptr;
};

// The client library's own functions.
inline Client LibraryClient() {
    return {NecRdbRequest, NecRdbConnect, NecRdbRelease, NecRdbDescribe, NecRdbErrorDetail};
}

}  // namespace nec
