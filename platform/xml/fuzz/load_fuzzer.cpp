// Coverage-guided fuzzing of the XML load: any bytes load or fail with a
// reason, and a document that loads is written as text that loads again, in
// UTF-8 and, where its names allow, in CP932; from the second writing on the
// text stays the same (line breaks in text read back as line feeds).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "xml/dom.h"

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    xml::Document doc;
    xml::ParseError error;
    if (!doc.LoadBytes(bytes, &error)) {
        Check(!error.reason.empty() && error.reason.size() >= 2 &&
                  error.reason.compare(error.reason.size() - 2, 2, "\r\n") == 0,
              "a failed load has a reason ending in a line break");
        Check(error.errorCode != 0, "a failed load has a code");
        return 0;
    }
    const std::string text = doc.Xml();
    xml::Document again;
    Check(again.LoadXml(text, &error), "the written text loads again");
    const std::string second = again.Xml();
    xml::Document third;
    Check(third.LoadXml(second, &error), "the text written again loads");
    Check(third.Xml() == second, "the text written a third time is the same");
    std::string cp932;
    try {
        cp932 = doc.Cp932Bytes();
    } catch (const xml::DomError&) {
        return 0;  // a name CP932 cannot hold
    }
    xml::Document fromFile;
    Check(fromFile.LoadBytes(cp932, &error), "the CP932 form loads again");
    return 0;
}
