// The one place where the platform's loaders meet an allocation that fails (a hostile file
// asking for much, or a machine short of memory): the asset is missing, and the game runs
// on without it, as it does when a file is absent.
#pragma once
#include <new>

namespace plat::detail {

template <typename Result, typename Load>
Result UnlessOutOfMemory(Result missing, Load load) {
    try {
        return load();
    } catch (const std::bad_alloc&) {
        return missing;
    }
}

}  // namespace plat::detail
