// Coverage-guided fuzzing of the remembered-logon file: the first byte of
// each input chooses the NEC layout, the rest is the file.
// Reading ends on any bytes, and what is written back holds no password of
// any form and reads back as it was written.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "designer/logon/memfile.h"
#include "text/connectiontext.h"

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool nec = (data[0] & 1) != 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    designer::RememberedLogon read;
    designer::DecodeRememberedLogon(bytes, nec, &read);

    const std::string written = designer::EncodeRememberedLogon(read, nec);
    designer::RememberedLogon again;
    Check(designer::DecodeRememberedLogon(written, nec, &again) == designer::MemFileEnd::kWhole,
          "a written file reads whole");
    Check(ConnectionPasswords(again.server.value_or("")).empty(), "no password is remembered");
    Check(again.userId.value_or("") == read.userId.value_or(""), "the user reads back");
    Check(again.tables == read.tables, "the tables read back");
    Check(designer::EncodeRememberedLogon(again, nec) == written, "writing again changes nothing");
    return 0;
}
