// Asio's and Beast's own compiled code (the deflate of WebSocket frames,
// SHA-1, the field table, the reactor), built once here rather than inline
// in every source of the server: they compile side by side.

// GCC under the sanitizers takes an optional in Beast's parser for unset.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <utility>  // first: Boost 1.74's headers use std::exchange without it

#include <boost/asio/impl/src.hpp>
#include <boost/beast/src.hpp>
