// The control's three password routines over the one scrambler.
#include "designer/logon/password.h"

#include <algorithm>
#include <cstring>

#include "com/safearray.h"
#include "secman/scrambler.h"
#include "text/encoding.h"

namespace designer {

// Both sides must agree on the block size, since whole blocks are copied between them.
static_assert(kPasswordBlockBytes == secman::kPasswordBlockBytes);

// block must hold kPasswordBlockBytes bytes; block and code are written only on success.
HRESULT ScramblePassword(std::string_view password, BYTE* block, LONG* code) {
    if (!block || !code) return E_POINTER;
    std::string cp932;
    // A password that cannot be encoded, or that the scrambler refuses, is an invalid argument.
    if (secman::EncodePassword(password, &cp932) != secman::PasswordFault::kNone) {
        return E_INVALIDARG;
    }
    const std::optional<secman::ScrambledPassword> scrambled = secman::Scramble(cp932);
    if (!scrambled) return E_INVALIDARG;
    std::copy(scrambled->block.begin(), scrambled->block.end(), block);
    *code = scrambled->key;
    return S_OK;
}

HRESULT PasswordBlockToVariant(const BYTE* block, VARIANT* out) {
    if (!block || !out) return E_POINTER;
    SafeArrayPtr array(SafeArrayCreateVector(VT_UI1, 0, kPasswordBlockBytes));
    if (!array) return E_OUTOFMEMORY;
    void* data = nullptr;
    const HRESULT hr = SafeArrayAccessData(array.get(), &data);
    // On any failure out is not touched; it is cleared only once the new array is filled.
    if (FAILED(hr)) return hr;
    std::memcpy(data, block, kPasswordBlockBytes);
    SafeArrayUnaccessData(array.get());
    VariantClear(out);
    out->vt = VT_ARRAY | VT_UI1;
    // The array's ownership passes to the VARIANT, to be freed when the VARIANT is cleared.
    out->parray = array.release();
    return S_OK;
}

HRESULT ScramblePassword(std::string_view password, VARIANT* block, LONG* code) {
    if (!block || !code) return E_POINTER;
    BYTE bytes[kPasswordBlockBytes];
    LONG key = 0;
    HRESULT hr = ScramblePassword(password, bytes, &key);
    if (SUCCEEDED(hr)) hr = PasswordBlockToVariant(bytes, block);
    // code is set only if the VARIANT was filled as well.
    if (SUCCEEDED(hr)) *code = key;
    return hr;
}

bool UnscramblePassword(const BYTE* block, LONG code, std::string* password) {
    if (!password) return false;
    // The output is emptied first, so every later failure leaves it empty.
    password->clear();
    if (!block) return false;
    secman::PasswordBlock bytes;
    std::copy(block, block + kPasswordBlockBytes, bytes.begin());
    const std::optional<std::string> cp932 = secman::Unscramble(bytes, code);
    if (!cp932) return false;
    std::optional<std::string> utf8 = Cp932ToUtf8(*cp932);
    // Passwords that fail to convert from CP932 or hold a NUL are rejected.
    if (!utf8 || utf8->find('\0') != std::string::npos) return false;
    *password = std::move(*utf8);
    return true;
}

void SetPasswordScramblerSources(std::function<std::tm()> localTime,
                                 std::function<std::uint32_t()> random) {
    // Replaces the clock and random sources the scrambler draws on, which changes the blocks and
    // codes later scrambles produce.
    secman::SetScramblerSources({std::move(localTime), std::move(random)});
}

}  // namespace designer
