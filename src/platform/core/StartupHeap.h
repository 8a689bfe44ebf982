// Start-up's big allocations in 2 MB pages. Loading makes tens of megabytes of textures, which
// the GL driver allocates and zero-fills, as much again of decoded pixels, and the sounds.
// Touched 4 KB at a time that is tens of thousands of page faults, each a wait before the
// title appears; in 2 MB pages it is a few dozen. Between Begin and End, blocks up to 32 MB come
// from the main heap (not from a fresh mapping each), the heap grows 64 MB at a time, and its
// new room is marked for huge pages at Begin and at every Advise (after each big allocation
// of the loader's own). End, at the first frame, puts the allocator's usual settings back and
// returns the free pages to the system. Does nothing where the C library or kernel cannot.
#pragma once

namespace plat::detail {

void BeginStartupHeap();
void AdviseStartupHeap();
void EndStartupHeap();

}  // namespace plat::detail
