#include "platform/MappedFile.h"

#include "platform/FileErrors.h"
#include "platform/RegularFile.h"

#include <QString>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

namespace lintavo {

namespace {

// The registry the SIGBUS handler reads: lock-free atomics only, so the handler may read it at
// any moment. A slot is taken by storing its length and then its start. The handler counts
// itself in `readers` before it reads the start and out when it is done with the slot; a mapping
// that goes clears the start, then waits until no handler is in the slot, and only then unmaps.
// So a handler that found the start before it was cleared is done (its page of zeros mapped)
// before the range is unmapped, and one that comes later finds the start cleared: it never maps
// zeros over a range that was unmapped and perhaps mapped again by someone else. (The count and
// the start are stored and read sequentially consistent: a destructor that reads no handler in
// the slot cleared the start before any later handler reads it.)
struct Slot {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::size_t> length{0};
    std::atomic<int> readers{0};
    std::atomic<bool> taken{false};
    std::atomic<bool> shrank{false};
};

std::array<Slot, MappedFile::MaxMappings> registry;
std::atomic<std::uintptr_t> pageSize{4096};
struct sigaction previousAction {};
std::atomic<void (*)()> faultHook{nullptr};

// Holds a handler's place in a slot while it works there.
class SlotReader {
public:
    explicit SlotReader(Slot& slot) : slot_(slot) { slot_.readers.fetch_add(1); }
    ~SlotReader() { slot_.readers.fetch_sub(1); }
    SlotReader(const SlotReader&) = delete;
    SlotReader& operator=(const SlotReader&) = delete;

private:
    Slot& slot_;
};

// Hands a fault that is not ours to whoever handled SIGBUS before: their disposition is put back
// and the faulting instruction, run again on return, faults under it as if ours had never been
// installed (a handler that ends the program, the default action, a sanitizer's report). A
// SIGBUS that was sent, not caused by a fault, is sent again.
void PassOn(const siginfo_t* info) {
    ::sigaction(SIGBUS, &previousAction, nullptr);
    if (info->si_code <= 0)
        ::raise(SIGBUS);
}

// Async-signal-safe: atomics, mmap and sigaction only.
void OnBusError(int, siginfo_t* info, void*) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    const std::uintptr_t page = pageSize.load(std::memory_order_relaxed);
    if (info->si_code > 0) {
        for (Slot& slot : registry) {
            const SlotReader reading(slot);
            const std::uintptr_t begin = slot.begin.load();
            if (begin == 0 || address < begin || address - begin >= slot.length.load())
                continue;
            if (void (*hook)() = faultHook.load())
                hook();
            void* at = reinterpret_cast<void*>(address & ~(page - 1));
            if (::mmap(at, page, PROT_READ, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) ==
                MAP_FAILED)
                break;
            slot.shrank.store(true, std::memory_order_relaxed);
            return; // the read runs again and finds zeros
        }
    }
    PassOn(info);
}

void InstallHandler() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        pageSize.store(static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)));
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &previousAction);
    });
}

int TakeSlot() {
    for (int i = 0; i < MappedFile::MaxMappings; ++i) {
        bool expected = false;
        if (registry[static_cast<std::size_t>(i)].taken.compare_exchange_strong(expected, true))
            return i;
    }
    return -1;
}

} // namespace

MappedFile::MappedFile(const QString& path) : file_(std::make_unique<RegularFile>(path)) {
    const RegularFile& file = *file_;
    size_ = static_cast<std::size_t>(file.Size());
    if (size_ == 0)
        return;
    InstallHandler();
    slot_ = TakeSlot();
    if (slot_ < 0)
        throw CannotReadFileError(path, QStringLiteral("Too many files are open at once."));
    void* mapped = ::mmap(nullptr, size_, PROT_READ, MAP_SHARED, file.Descriptor(), 0);
    if (mapped == MAP_FAILED) {
        const int error = errno;
        registry[static_cast<std::size_t>(slot_)].taken.store(false);
        throw CannotReadFileError(path, SystemReason(error));
    }
    data_ = static_cast<const char*>(mapped);
    Slot& slot = registry[static_cast<std::size_t>(slot_)];
    slot.shrank.store(false, std::memory_order_relaxed);
    slot.length.store(size_, std::memory_order_relaxed);
    slot.begin.store(reinterpret_cast<std::uintptr_t>(data_), std::memory_order_release);
}

MappedFile::~MappedFile() {
    if (slot_ >= 0) {
        Slot& slot = registry[static_cast<std::size_t>(slot_)];
        slot.begin.store(0);
        while (slot.readers.load() != 0)
            sched_yield(); // a handler maps its page of zeros: a moment
        if (data_)
            ::munmap(const_cast<char*>(data_), size_);
        slot.taken.store(false, std::memory_order_release);
    }
}

void MappedFile::SetFaultHookForTests(void (*hook)()) {
    faultHook.store(hook);
}

bool MappedFile::Shrank() const {
    return slot_ >= 0 && registry[static_cast<std::size_t>(slot_)].shrank.load();
}

std::uint64_t MappedFile::ShorterNowBy() const {
    return file_->ShorterNowThan(size_);
}

const QString& MappedFile::Path() const {
    return file_->Path();
}

void MappedFile::AdviseSequential() const {
    if (data_)
        ::madvise(const_cast<char*>(data_), size_, MADV_SEQUENTIAL);
}

std::size_t MappedFile::ReadAt(char* into, std::size_t length, std::size_t offset) const {
    if (offset >= size_ || length == 0)
        return 0;
    const std::size_t got = file_->ReadAt(into, std::min(length, size_ - offset), offset);
    if (got == 0 && slot_ >= 0)
        registry[static_cast<std::size_t>(slot_)].shrank.store(true);
    return got;
}

void MappedFile::Release(std::size_t from, std::size_t to) const {
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    to = std::min(to, size_);
    from -= from % page;
    to -= to % page;
    if (data_ && from < to)
        ::madvise(const_cast<char*>(data_) + from, to - from, MADV_DONTNEED);
}

void MappedFile::AdviseNormal() const {
    if (data_)
        ::madvise(const_cast<char*>(data_), size_, MADV_NORMAL);
}

} // namespace lintavo
