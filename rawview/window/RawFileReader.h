// The raw view's reading of a big file behind its first screen: the whole file is read and
// indexed (LoadTextFile, two halves on two threads) on a thread of its own while the window
// shows the first bytes; a mainframe file (RawViewFormat not plain) is read by LoadRecordFile:
// fixed-length records mapped (no index, no memory of its own), EBCDIC lines read and indexed. The end of the read (the text, or the error that stopped it) is handed
// to the GUI thread once, by the event loop or by Wait, whichever comes first. Stop, and the
// destructor, end the read at its next step and wait for its thread.
#pragma once

#include "rawview/PieceTable.h"
#include "rawview/RawViewFormat.h"
#include "records/framing/LoadedText.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QWidget;

namespace lintavo {

class RawFileReader : public QObject {
    Q_OBJECT
public:
    // The text read, or the error that ended the read (one of the two is set).
    using EndHandler = std::function<void(std::optional<PieceTable>, std::exception_ptr)>;

    // A file up to this size is read whole before the window shows it; of a bigger one the
    // window shows this many bytes first.
    static std::size_t FirstScreenBytes();
    static void SetFirstScreenBytes(std::size_t bytes);
    // Called on the reading thread before the read and after each of its steps: while it
    // returns true the read waits (Stop still ends it). Returns the one set before.
    using ReadHold = std::function<bool()>;
    static ReadHold SetReadHold(ReadHold hold);

    RawFileReader(const QString& path, EndHandler onEnd, QObject* parent = nullptr,
                  RawViewFormat format = {});
    ~RawFileReader() override;

    // Starts reading on the reader's thread.
    void Start();
    // Whether the read has not ended yet (its end not handed over).
    bool Reading() const { return started_ && !delivered_; }
    // Waits for the end of the read with the load's progress window (after half a second,
    // Cancel); the event loop runs meanwhile. True once the end has been handed over; false
    // when Cancel was pressed or the read was stopped.
    bool Wait(QWidget* parent);
    // Ends the read at its next step and waits for its thread; its end is never handed over.
    void Stop();

private:
    void Run();
    bool Held();
    void Deliver();

    QString path_;
    EndHandler onEnd_;
    RawViewFormat format_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    std::atomic<std::uint64_t> done_{0};
    std::atomic<std::uint64_t> total_{0};
    std::mutex mutex_;
    std::condition_variable stopped_;
    std::optional<PieceTable> text_;
    std::exception_ptr error_;
    bool started_ = false;
    bool delivered_ = false;
};

} // namespace lintavo
