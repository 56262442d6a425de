// The PQDIF library reports failures by its results and raises nothing: a step that allocates
// runs here, and a failed allocation becomes false.
#pragma once

#include <new>
#include <stdexcept>

template <typename F>
bool TryAllocating(F&& step) {
    try {
        step();
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}
