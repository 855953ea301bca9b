// The engine core: the model pack and its records, the interface to a model's native
// procedures, request inputs and answers, input coercion, the capability runner, solve
// and the JSON compute entry.
//
// Every refusal is an Answer with an outcome code and a whole English sentence; nothing
// here throws. The loaded Model is read-only and shared by every thread; the only state
// of this layer is the per-thread answer cache of the compute entry.
//
// This header gathers the engine's public headers, one per concern.
#pragma once

#include "engine/answer.hpp"
#include "engine/answer_cache.hpp"
#include "engine/coerce.hpp"
#include "engine/compute.hpp"
#include "engine/expr_node.hpp"
#include "engine/model.hpp"
#include "engine/pack.hpp"
#include "engine/relations.hpp"
#include "engine/solve.hpp"
#include "engine/units.hpp"
#include "json/json.hpp"
#include "runtime/arg.hpp"
