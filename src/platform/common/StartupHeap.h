// Start-up's big allocations in 2 MB pages. Loading makes about 70 MB of textures, which the
// GL driver allocates and zero-fills, and as much again of decoded pixels. Touched 4 KB at a
// time that is some 30 000 page faults, several microseconds each on a virtual machine; in
// 2 MB pages it is a few dozen. Between Begin and End, blocks up to 32 MB come from the main
// heap (not from a fresh mapping each) and room for `bytes` of them at the heap's top is
// marked for huge pages. End, at the first frame, puts the allocator's usual settings back and
// returns the free pages to the system. Does nothing where the C library or kernel cannot.
#pragma once
#include <cstddef>

namespace plat::detail {

void BeginStartupHeap(std::size_t bytes);
void EndStartupHeap();

}  // namespace plat::detail
