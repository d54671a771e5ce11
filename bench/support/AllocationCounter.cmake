# hn_alloc_counter: the allocation counter of the benchmarks and of the allocation tests. An object
# library, so that its replacement operator new always reaches the link. Both bench/ and tests/
# include this file; the first declares the library.
include_guard(GLOBAL)
add_library(hn_alloc_counter OBJECT ${CMAKE_CURRENT_LIST_DIR}/AllocationCounter.cpp ${CMAKE_CURRENT_LIST_DIR}/AllocationCounter.h)
target_include_directories(hn_alloc_counter PUBLIC ${CMAKE_SOURCE_DIR})
hn_warnings(hn_alloc_counter)
