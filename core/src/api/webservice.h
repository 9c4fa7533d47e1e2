#pragma once
// The query a web-service client answers, delivered a batch (one page of
// rows) at a time.
#include <string>
#include <vector>

#include "api/webclient.h"
#include "api/webrows.h"
#include "com/types.h"

namespace qorapi {

struct WebQuery {
    // The columns the query announced; every row has this many fields.
    LONG columns = 0;
    // The rows of the current batch as parsed; a batch may announce more rows
    // than its text holds, and those rows are empty.
    RowTable batch;
    LONG rowsInBatch = 0;
    LONG next = 0;
    // Rows received so far: where the next page starts.
    LONG received = 0;
    bool end = false;

    void Clear() { *this = WebQuery(); }
};

}  // namespace qorapi
