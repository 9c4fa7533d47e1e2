#pragma once
// Record pieces of the form classes: two 32-bit fields written and read as
// one 8-byte block (a position or a size), and records joined from parts.
#include <array>
#include <cstddef>

#include "frame/record.h"

namespace forms {

// Fields A and B as one 8-byte block: a short read changes neither.
template <auto A, auto B>
constexpr auto PairField(SHORT from = frame::kAlways) {
    using C = typename frame::detail::MemberOf<decltype(A)>::Class;
    return frame::Item<C>{from,
                          [](C& obj, const frame::IoContext& ctx) -> HRESULT {
                              unsigned char b[8];
                              HRESULT hr = frame::ReadBytes(ctx.stm, b, sizeof b);
                              if (FAILED(hr)) return hr;
                              auto at = [&](int i) {
                                  return static_cast<LONG>(static_cast<ULONG>(b[i]) |
                                                           static_cast<ULONG>(b[i + 1]) << 8 |
                                                           static_cast<ULONG>(b[i + 2]) << 16 |
                                                           static_cast<ULONG>(b[i + 3]) << 24);
                              };
                              obj.*A = at(0);
                              obj.*B = at(4);
                              return S_OK;
                          },
                          [](C& obj, const frame::IoContext& ctx) -> HRESULT {
                              unsigned char b[8];
                              auto put = [&](int i, LONG v) {
                                  ULONG u = static_cast<ULONG>(v);
                                  for (int k = 0; k < 4; ++k, u >>= 8)
                                      b[i + k] = static_cast<unsigned char>(u);
                              };
                              put(0, obj.*A);
                              put(4, obj.*B);
                              return frame::WriteBytes(ctx.stm, b, sizeof b);
                          }};
}

// The items of a followed by those of b.
template <class C, std::size_t N, std::size_t M>
constexpr std::array<frame::Item<C>, N + M> Join(const std::array<frame::Item<C>, N>& a,
                                                 const std::array<frame::Item<C>, M>& b) {
    std::array<frame::Item<C>, N + M> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = a[i];
    for (std::size_t i = 0; i < M; ++i) out[N + i] = b[i];
    return out;
}

}  // namespace forms
