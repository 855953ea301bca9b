// The handlers behind call_method's dispatch tables, one per method; each takes the
// receiver and the arguments. Only the method-call files use them.
#pragma once

#include "runtime/runtime.hpp"

namespace vel {

using MethodArgs = std::span<const PyValue>;
// Handlers of the Str table. The dispatcher has already matched the tag and the name but has not
// looked at the arguments, so a handler may get any number of any kind and has to check them
// itself. A new handler keeps this exact signature, since the tables store plain function pointers
// of one type.
PyResult str_upper(const PyValue& s, MethodArgs args);
PyResult str_lower(const PyValue& s, MethodArgs args);
PyResult str_title(const PyValue& s, MethodArgs args);
PyResult str_strip(const PyValue& s, MethodArgs args);
PyResult str_split(const PyValue& s, MethodArgs args);
PyResult str_find(const PyValue& s, MethodArgs args);
PyResult str_index(const PyValue& s, MethodArgs args);
PyResult str_count(const PyValue& s, MethodArgs args);
PyResult str_zfill(const PyValue& s, MethodArgs args);
PyResult str_ljust(const PyValue& s, MethodArgs args);
PyResult str_rjust(const PyValue& s, MethodArgs args);
PyResult str_join(const PyValue& s, MethodArgs args);

// These two stand in both the list and the tuple table, so they must accept either tag and leave
// the receiver unchanged.
PyResult seq_index(const PyValue& seq, MethodArgs args);  // list and tuple
PyResult seq_count(const PyValue& seq, MethodArgs args);  // list and tuple
// Reached from the List table alone; a tuple asked for one of these names is refused before any
// handler runs.
PyResult list_pop(const PyValue& list, MethodArgs args);
PyResult list_add(const PyValue& list, MethodArgs args);
PyResult list_copy(const PyValue& list, MethodArgs args);
PyResult list_clear(const PyValue& list, MethodArgs args);

// Reached for Tag::Dict alone. A declaration here has no effect on scripts until the dict table
// has a row for it.
PyResult dict_get(const PyValue& dict, MethodArgs args);
PyResult dict_pop(const PyValue& dict, MethodArgs args);
PyResult dict_copy(const PyValue& dict, MethodArgs args);
PyResult dict_keys(const PyValue& dict, MethodArgs args);
PyResult dict_items(const PyValue& dict, MethodArgs args);
PyResult dict_clear(const PyValue& dict, MethodArgs args);

// Reached for Tag::Set alone, through the longest of the tables; the same name on a list or dict
// leads to that kind's own handler.
PyResult set_add(const PyValue& set, MethodArgs args);
PyResult set_remove(const PyValue& set, MethodArgs args);
PyResult set_discard(const PyValue& set, MethodArgs args);
PyResult set_pop(const PyValue& set, MethodArgs args);
PyResult set_copy(const PyValue& set, MethodArgs args);
PyResult set_clear(const PyValue& set, MethodArgs args);
PyResult set_union(const PyValue& set, MethodArgs args);
PyResult set_update(const PyValue& set, MethodArgs args);
PyResult set_intersection(const PyValue& set, MethodArgs args);
PyResult set_intersection_update(const PyValue& set, MethodArgs args);
PyResult set_difference(const PyValue& set, MethodArgs args);
PyResult set_difference_update(const PyValue& set, MethodArgs args);
PyResult set_symmetric_difference(const PyValue& set, MethodArgs args);
PyResult set_issubset(const PyValue& set, MethodArgs args);
PyResult set_issuperset(const PyValue& set, MethodArgs args);
PyResult set_isdisjoint(const PyValue& set, MethodArgs args);

}  // namespace vel
