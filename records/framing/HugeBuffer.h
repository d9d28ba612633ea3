// Fresh anonymous memory for big loads: asks for transparent huge pages (page faults are the
// main cost of filling hundreds of megabytes) and grows without copying.
#pragma once

#include <cstddef>

namespace lintavo {

class HugeBuffer {
public:
    HugeBuffer() = default;
    // Raises std::bad_alloc when the memory cannot be had.
    explicit HugeBuffer(std::size_t capacity);
    ~HugeBuffer();
    HugeBuffer(HugeBuffer&& other) noexcept;
    HugeBuffer& operator=(HugeBuffer&& other) noexcept;
    HugeBuffer(const HugeBuffer&) = delete;
    HugeBuffer& operator=(const HugeBuffer&) = delete;

    char* Data() { return data_; }
    const char* Data() const { return data_; }
    std::size_t Capacity() const { return capacity_; }

    // Changes the capacity, keeping the content up to the smaller of both sizes.
    // Raises std::bad_alloc when the memory cannot be had; the buffer is then unchanged.
    void Resize(std::size_t capacity);

private:
    void Release() noexcept;

    char* data_ = nullptr;
    std::size_t capacity_ = 0;
};

// Asks the system for huge pages under the whole pages of [data, data + bytes), memory taken
// but not touched yet (what a std::vector reserved, say): their first touch then costs one fault
// a 2 MB page, not one a 4 KB page. Only a hint: nothing changes where it is not taken, nor for
// less than 2 MB.
void AdviseHugePages(void* data, std::size_t bytes);

} // namespace lintavo
