#pragma once
// The C++20 coroutine names in std, for a standard library that still ships them only as
// <experimental/coroutine> (emscripten's libc++). The compiler's coroutines are the same; only
// where the library declares them differs.

#include <experimental/coroutine>

namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
