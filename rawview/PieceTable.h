// The raw view's editable text: the bytes as read (never copied) plus an append buffer of what
// was typed, joined by a list of pieces. A keystroke touches one piece; lines are found by
// walking the few pieces, counting the line breaks of each buffer by binary search in its index
// of break ends (the bytes as read have theirs from the load, the append buffer's are indexed as
// bytes are appended). Lines follow the line rule: CR LF, a lone CR or a lone LF ends a line.
// Undo and redo keep the pieces an edit added or removed, never copies of the text. Whether a
// range is UTF-8 is worked out piece by piece, each stretch of a buffer checked once.
// Other rules (RowRule): in an EBCDIC page NL (0x15) and LF (0x25) take the part of LF, as the
// line rule says (LineRule.h); with records of a fixed length, line k is the bytes from
// k x length, worked out without any index.
#pragma once

#include "platform/LineRule.h"
#include "rawview/RawViewFormat.h"
#include "rawview/Utf8Seams.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lintavo {

class LoadedText;

class PieceTable {
public:
    PieceTable();
    // Over the bytes as read, kept alive by the table; their line index is used with the ASCII
    // and EBCDIC rules (it must have been made by the same rule), none with fixed-length rows.
    explicit PieceTable(std::shared_ptr<const LoadedText> original);
    PieceTable(std::shared_ptr<const LoadedText> original, RowRule rule);
    // Over text of its own (a replaced text, a test's text), cut at its first NUL.
    explicit PieceTable(std::string text);
    // Over bytes of its own, rows by `rule`. Lines end at the first NUL as above; fixed-length
    // rows keep every byte (their records hold binary fields).
    PieceTable(std::string text, RowRule rule);

    const RowRule& Rule() const { return rule_; }

    std::size_t Size() const { return size_; }
    // The line breaks in the text; a CR that ends one piece and an LF that starts the next are
    // one break.
    std::size_t BreakCount() const;
    // The lines as an editor shows them: one more than the breaks (a final break leaves an
    // empty last line).
    std::size_t LineCount() const { return BreakCount() + 1; }
    // Where line `line` (from 0, below LineCount) starts and where it ends before its break.
    std::size_t LineStart(std::size_t line) const;
    std::size_t LineEnd(std::size_t line) const;
    // The line an offset lies in: the breaks that end at or before it. With fixed-length
    // rows, the end of a row is the start of the next: the offset is in the next row.
    std::size_t LineOf(std::size_t offset) const;
    // Where a line's content ends, given where it starts and where the next line starts (the
    // line's break taken off).
    std::size_t ContentEnd(std::size_t start, std::size_t next) const;
    // Whether `offset` lies inside a line break (between its CR and the rest).
    bool InsideBreak(std::size_t offset) const;
    // Whether rows follow each other with no break bytes (fixed-length records).
    bool FixedRows() const { return rule_.breaks == BreakRule::Fixed; }

    // Whether the bytes [from, to) are valid UTF-8, without copying them: stretches of the
    // buffers are checked once and their answers kept (the buffers never change), so an edit
    // in a long line checks only the typed bytes and the seams.
    bool RangeIsUtf8(std::size_t from, std::size_t to) const;

    char At(std::size_t offset) const;
    // The bytes [from, to), copied.
    std::string Read(std::size_t from, std::size_t to) const;
    // Calls sink(std::string_view) with the bytes [from, to), piece by piece.
    template <class Sink> void ForEachChunk(std::size_t from, std::size_t to, Sink&& sink) const;

    // Edits. Offsets past the end are taken as the end.
    void Insert(std::size_t at, std::string_view bytes);
    void Erase(std::size_t from, std::size_t to);
    // Ends the typing that the next insert would continue in the same undo step.
    void EndUndoGroup() { mergeable_ = false; }
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // Undoes or redoes one step; returns where the caret goes (after the text put back, or
    // where the text was taken out).
    std::size_t Undo();
    std::size_t Redo();

    std::size_t PieceCount() const { return pieces_.size(); }
    // Changes with every edit: lets views keep what they worked out until the text changes.
    std::uint64_t Version() const { return version_; }

private:
    struct Piece {
        bool added = false;    // in the append buffer, else in the original bytes
        std::size_t start = 0; // in its buffer
        std::size_t length = 0;
        std::size_t breaks = 0; // the breaks of the piece alone (a CR at its end counts)
    };
    struct Step {
        bool inserted = false; // the pieces went in; else they were taken out
        std::size_t at = 0;
        std::size_t length = 0;
        std::vector<Piece> pieces;
    };

    struct KnownUtf8 {
        bool added;
        std::size_t from;
        std::size_t to;
        Utf8Summary summary;
    };

    std::string_view Buffer(bool added) const {
        return added ? std::string_view(added_) : original_;
    }
    std::string_view Source(const Piece& piece) const;
    char FirstByte(const Piece& piece) const { return Source(piece)[0]; }
    char LastByte(const Piece& piece) const { return Source(piece)[piece.length - 1]; }
    // The break ends of a buffer (the original bytes or the append buffer), in order: where each
    // line after a break starts, a CR at the buffer's end counting as a break.
    std::size_t BufferBreakCount(bool added) const;
    std::size_t BufferBreakEnd(bool added, std::size_t index) const;
    // How many break ends of a buffer are at or before an offset of it.
    std::size_t BufferEndsUpTo(bool added, std::size_t offset) const;
    // Appends to the append buffer and indexes the breaks of what was appended.
    void AppendAdded(std::string_view bytes);
    // Break ends within the piece's first `length` bytes (an LF at the piece's start counts, a
    // CR at `length` - 1 counts only when its next byte in the buffer is no LF).
    std::size_t EndsWithin(const Piece& piece, std::size_t length) const;
    // The UTF-8 summary of the buffer's bytes [from, to), kept for later.
    Utf8Summary BufferUtf8(bool added, std::size_t from, std::size_t to) const;
    std::size_t AloneBreaks(const Piece& piece) const;
    // The end of the piece's break `index` (alone), from the piece's start.
    std::size_t NthBreakEnd(const Piece& piece, std::size_t index) const;
    // Whether piece k's first break (its leading LF) joins the CR that ends piece k - 1.
    bool JoinsPrevious(std::size_t k) const;
    // The piece that starts at the offset, splitting one when it lies inside; the piece count
    // at the end.
    std::size_t SplitAt(std::size_t offset);
    void InsertPieces(std::size_t at, const std::vector<Piece>& pieces);
    std::vector<Piece> RemovePieces(std::size_t from, std::size_t to);
    void MergeAround(std::size_t k);
    void Changed();
    // Calls sink(next) with the end of every break in data[begin, end) by the rule.
    template <class Sink> void ScanBreaks(const char* data, std::size_t begin, std::size_t end,
                                          Sink&& sink) const;
    bool JoinsAcrossPieces() const { return !FixedRows(); }

    RowRule rule_;
    LineBreaks lineBreaks_ = AsciiBreaks;
    std::shared_ptr<const LoadedText> loaded_;
    std::shared_ptr<const std::string> own_;  // the original bytes when not loaded
    std::vector<std::uint64_t> ownBreakEnds_; // their break ends
    std::string_view original_;
    std::string added_;
    std::vector<std::uint64_t> addedBreakEnds_; // the break ends of the append buffer
    std::vector<Piece> pieces_;
    std::size_t size_ = 0;
    std::vector<Step> undo_;
    std::vector<Step> redo_;
    bool mergeable_ = false;
    std::uint64_t version_ = 0;
    mutable std::uint64_t breaksVersion_ = ~std::uint64_t{0};
    mutable std::size_t breaks_ = 0;
    mutable std::vector<KnownUtf8> knownUtf8_; // most recently used first
};

template <class Sink>
void PieceTable::ForEachChunk(std::size_t from, std::size_t to, Sink&& sink) const {
    std::size_t pos = 0;
    for (const Piece& piece : pieces_) {
        if (pos >= to)
            break;
        const std::size_t end = pos + piece.length;
        if (end > from) {
            const std::size_t a = std::max(from, pos) - pos;
            const std::size_t b = std::min(to, end) - pos;
            sink(Source(piece).substr(a, b - a));
        }
        pos = end;
    }
}

} // namespace lintavo
