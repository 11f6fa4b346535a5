// Where routine records live: slabs of equal blocks, handed out from a free list. A routine's
// record and its frame would otherwise alternate in the heap, and the frames, which every frame's
// routine step resumes one after another, would lie twice as far apart.

#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "engine/core/Routine.h"

// Under the address sanitizer every record is an allocation of its own, so that it sees a
// record used after it was let go.
#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_ADDRESS_SANITIZER 1
#endif
#endif

namespace engine {

#ifndef ENGINE_ADDRESS_SANITIZER

namespace {

class SlotPool {
  public:
    void* take() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!free_) grow();
        Block* b = free_;
        free_ = b->next;
        return b;
    }
    void give(void* p) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto* b = static_cast<Block*>(p);
        b->next = free_;
        free_ = b;
    }

  private:
    union Block {
        Block* next;
        alignas(RoutineSlot) unsigned char bytes[sizeof(RoutineSlot)];
    };
    static constexpr size_t kBlocksPerSlab = 256;

    void grow() {
        slabs_.push_back(std::make_unique<Block[]>(kBlocksPerSlab));
        Block* slab = slabs_.back().get();
        for (size_t i = 0; i + 1 < kBlocksPerSlab; ++i) slab[i].next = &slab[i + 1];
        slab[kBlocksPerSlab - 1].next = free_;
        free_ = slab;
    }

    // Routines of several runtimes may start and end at once (a level check runs in a thread).
    std::mutex mutex_;
    Block* free_ = nullptr;
    std::vector<std::unique_ptr<Block[]>> slabs_;  ///< kept for the process
};

/// Never destroyed: a record may be let go during the destruction of static objects.
SlotPool& pool() {
    static SlotPool* const p = new SlotPool;
    return *p;
}

}  // namespace

void* RoutineSlot::operator new(std::size_t) { return pool().take(); }  // records are final

void RoutineSlot::operator delete(void* p) noexcept {
    if (p) pool().give(p);
}

#else

void* RoutineSlot::operator new(std::size_t size) { return ::operator new(size); }

void RoutineSlot::operator delete(void* p) noexcept { ::operator delete(p); }

#endif

}  // namespace engine
