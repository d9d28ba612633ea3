// The SIGBUS guard of MappedFile against the mappings that come and go while a fault is handled.
#include "platform/MappedFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstring>
#include <csignal>
#include <memory>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

using namespace lintavo;

namespace {

std::atomic<bool> handlerHeld{false};
std::atomic<bool> handlerReleased{false};

// Runs in the SIGBUS handler: says it is there, and waits to be let go.
void HoldHandler() {
    handlerHeld.store(true);
    while (!handlerReleased.load())
        sched_yield();
}

// The faulting read is tried again once the handler returns, and the destructor that waited for
// the handler may have unmapped the page by then: the test's own read after the mapping is gone.
// A SIGSEGV there maps a page of zeros, so the read ends; any other SIGSEGV crashes as ever.
std::atomic<char*> guardedPage{nullptr};
std::atomic<std::size_t> guardedSize{0};
std::atomic<bool> guardMapped{false};
struct sigaction previousSegv {};

void MapZerosAfterUnmap(int signal, siginfo_t* info, void*) {
    char* const page = guardedPage.load();
    char* const at = static_cast<char*>(info->si_addr);
    if (page && at >= page && at < page + guardedSize.load() &&
        ::mmap(page, guardedSize.load(), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
               0) == page) {
        guardMapped = true;
        return;
    }
    ::sigaction(signal, &previousSegv, nullptr);
    ::raise(signal);
}

} // namespace

class MappedFileTest : public QObject {
    Q_OBJECT

private slots:
    void destructionWaitsForTheHandler();
};

// A fault in a mapping whose handler is at work when the mapping is destroyed: the destructor
// waits for the handler before it unmaps, so the handler can never map its page of zeros over
// the same addresses mapped again by someone else.
void MappedFileTest::destructionWaitsForTheHandler() {
    QTemporaryDir folder;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const QString path = folder.filePath(QStringLiteral("data.bin"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(QByteArray(qsizetype(2 * page), 'x')) == qint64(2 * page));
    }
    auto mapping = std::make_unique<MappedFile>(path);
    const char* second = mapping->Bytes().data() + page;
    QVERIFY(QFile::resize(path, qint64(page))); // the second page is past the end now

    handlerHeld = false;
    handlerReleased = false;
    guardedPage = const_cast<char*>(second);
    guardedSize = page;
    guardMapped = false;
    struct sigaction segv {};
    segv.sa_sigaction = MapZerosAfterUnmap;
    segv.sa_flags = SA_SIGINFO;
    sigemptyset(&segv.sa_mask);
    ::sigaction(SIGSEGV, &segv, &previousSegv);
    MappedFile::SetFaultHookForTests(HoldHandler);
    std::atomic<char> read{'?'};
    std::thread reader([&] { read = *static_cast<volatile const char*>(second); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!handlerHeld && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QVERIFY(handlerHeld);

    std::atomic<bool> destroyed{false};
    std::thread destroyer([&] {
        mapping.reset();
        destroyed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const bool destroyedWhileHandled = destroyed;
    // Someone else maps the page again, if it is free, and writes to it.
    void* again = ::mmap(const_cast<char*>(second), page, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    const bool mappedAgain = again == second;
    if (mappedAgain)
        std::memset(again, 'y', page);
    else if (again != MAP_FAILED)
        ::munmap(again, page); // an old kernel placed it elsewhere
    handlerReleased = true;
    reader.join();
    destroyer.join();
    MappedFile::SetFaultHookForTests(nullptr);
    ::sigaction(SIGSEGV, &previousSegv, nullptr);
    guardedPage = nullptr;
    if (guardMapped)
        ::munmap(const_cast<char*>(second), page);
    const bool reuseSpoiled = mappedAgain && static_cast<const char*>(again)[0] != 'y';
    if (mappedAgain)
        ::munmap(again, page);

    QVERIFY2(!destroyedWhileHandled, "the mapping was unmapped while the handler worked in it");
    QVERIFY2(!reuseSpoiled, "the handler mapped zeros over a page mapped again by someone else");
    QCOMPARE(read.load(), '\0'); // the faulting read found zeros
}

QTEST_GUILESS_MAIN(MappedFileTest)
#include "test_mapped_file.moc"
