// The SIGBUS guard of MappedFile against the mappings that come and go while a fault is handled.
#include "MappedFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstring>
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
    const bool reuseSpoiled = mappedAgain && static_cast<const char*>(again)[0] != 'y';
    if (mappedAgain)
        ::munmap(again, page);

    QVERIFY2(!destroyedWhileHandled, "the mapping was unmapped while the handler worked in it");
    QVERIFY2(!reuseSpoiled, "the handler mapped zeros over a page mapped again by someone else");
    QCOMPARE(read.load(), '\0'); // the faulting read found zeros
}

QTEST_GUILESS_MAIN(MappedFileTest)
#include "test_mapped_file.moc"
