#pragma once
// The standard coroutine names, wherever the library keeps them. The browser build's C++ library predates
// <coroutine> and offers the same types in <experimental/coroutine>; its compiler accepts them when they
// are also reachable under std, so they are declared there and the rest of the code just says std::.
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
