// The dynamic value of the script runtime, its errors and the per-thread state.
//
// This header gathers the runtime's value headers, one per concern: errors, heap payloads,
// the value itself, its constructors and the per-thread state.
#pragma once

#include "runtime/constructors.hpp"
#include "runtime/error.hpp"
#include "runtime/heap.hpp"
#include "runtime/py_value.hpp"
#include "runtime/thread_state.hpp"
