// A layout proposed from a data file alone: how it is cut into records, its code page, and for
// each kind of record (told apart by their first byte when their columns differ clearly) the
// elements with their starts, lengths, types, the share of records that support their
// boundaries, and sample values. Every record of a file up to 2 GB is profiled (both halves at
// once on two threads); of a larger file a sample of records spread through it.
#pragma once

#include "records/guess/ElementTypeGuess.h"
#include "records/guess/RecordShapeGuess.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace lintavo {

struct GuessedElement {
    int start = 1;  // from 1
    int length = 1; // bytes
    GuessedType type;
    double confidence = 1.0; // the share of records that support both its boundaries
    double startSupport = 1.0; // the share of records that support the boundary it starts at
    QStringList samples;     // up to three values, decoded as shown
    QString caption;         // from a header line, or "FieldN"
};

struct GuessedRecordKind {
    QString key;                // the first byte, as text; empty for the only kind
    std::uint64_t records = 0;  // profiled
    int width = 0;              // the longest record profiled (bytes)
    std::vector<GuessedElement> elements;
};

struct LayoutGuessResult {
    RecordShape shape;
    std::uint64_t fileSize = 0;
    std::uint64_t records = 0; // profiled
    bool sampled = false;      // a sample of the records, not all of them
    bool header = false;       // the first record was taken as a line of captions
    std::string headerLine;    // that record's bytes
    std::vector<GuessedRecordKind> kinds;
};

// Lets another thread follow a guess and stop it: `done` of `total` units (bytes of lines,
// records otherwise) are profiled; once `stop` is set the guess raises GuessCancelled soon.
struct GuessControl {
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> total{0};
};

struct GuessCancelled {};

// Where a guess's time went, for the benchmark: each phase's name and its wall time, in order;
// the threads' own spans of profiling are given as phases too.
struct GuessPhases {
    std::vector<std::pair<std::string, double>> milliseconds;
};

struct GuessOptions {
    // Files up to this size are profiled whole.
    std::uint64_t wholeFileBytes = std::uint64_t(2) << 30;
    // Of a larger one, about this many records in 1,000 places.
    std::uint64_t sampleRecords = 1000000;
    // Two threads from this size on.
    std::uint64_t twoThreadBytes = std::uint64_t(4) << 20;
    // Progress and stopping, when another thread watches.
    GuessControl* control = nullptr;
    // Filled when given (the benchmark's --phases).
    GuessPhases* phases = nullptr;
    // For tests: called once the head of the file is read, before its records are profiled.
    std::function<void()> afterHead;
};

// Raises the file's error when it cannot be opened or read, and "FILE changed while it was read
// (...)." when it is shorter after the records were profiled than when it was opened.
LayoutGuessResult GuessLayout(const QString& path, const GuessOptions& options = {});

} // namespace lintavo
