#pragma once
// C++20 coroutines for every standard library the game is built with: where <coroutine> is
// missing (the libc++ of the browser build has only <experimental/coroutine>), its names are
// brought into std from there.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
