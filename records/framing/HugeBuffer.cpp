#include "records/framing/HugeBuffer.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace lintavo {

namespace {

std::size_t MappedSize(std::size_t capacity) {
    return capacity == 0 ? 1 : capacity;
}

} // namespace

HugeBuffer::HugeBuffer(std::size_t capacity) {
    // Reserved (no MAP_NORESERVE): a request the system cannot give is refused here, where it
    // can be reported, and not later by the OOM killer.
    void* mapped = ::mmap(nullptr, MappedSize(capacity), PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    ::madvise(mapped, MappedSize(capacity), MADV_HUGEPAGE);
#endif
    data_ = static_cast<char*>(mapped);
    capacity_ = capacity;
}

HugeBuffer::~HugeBuffer() {
    Release();
}

HugeBuffer::HugeBuffer(HugeBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), capacity_(std::exchange(other.capacity_, 0)) {}

HugeBuffer& HugeBuffer::operator=(HugeBuffer&& other) noexcept {
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

void HugeBuffer::Resize(std::size_t capacity) {
    if (!data_) {
        *this = HugeBuffer(capacity);
        return;
    }
    void* moved = ::mremap(data_, MappedSize(capacity_), MappedSize(capacity), MREMAP_MAYMOVE);
    if (moved == MAP_FAILED)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    ::madvise(moved, MappedSize(capacity), MADV_HUGEPAGE);
#endif
    data_ = static_cast<char*>(moved);
    capacity_ = capacity;
}

void AdviseHugePages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t Page = 4096;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + Page - 1) & ~(Page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(Page - 1);
    // Less than a huge page: nothing to gain, and the advice would only split the heap's map.
    constexpr std::uintptr_t HugePage = std::uintptr_t{2} << 20;
    if (data && end > begin && end - begin >= HugePage)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

void HugeBuffer::Release() noexcept {
    if (data_)
        ::munmap(data_, MappedSize(capacity_));
    data_ = nullptr;
    capacity_ = 0;
}

} // namespace lintavo
