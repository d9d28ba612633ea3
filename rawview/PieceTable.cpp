/*
 * Edits a text without rewriting it: the text is a list of pieces, each a stretch of either the
 * unchanging original or added_, which only grows. Undo steps keep pieces, not bytes, so bytes in
 * added_ must keep their offsets. Each piece stores the line breaks it would have if it stood
 * alone; sums over pieces take one off where a CR and its LF meet across a seam. With fixed-length
 * rows no breaks are stored and lines come from arithmetic.
 */
#include "rawview/PieceTable.h"

#include "platform/LineRule.h"
#include "records/framing/LoadedText.h"

#include <algorithm>

namespace lintavo {

template <class Sink>
void PieceTable::ScanBreaks(const char* data, std::size_t begin, std::size_t end,
                            Sink&& sink) const {
    if (!FixedRows()) // fixed-length rows are worked out from their length
        ScanLineBreaks(data, begin, end, true, sink, lineBreaks_);
}

PieceTable::PieceTable() = default;

PieceTable::PieceTable(std::shared_ptr<const LoadedText> original)
    : PieceTable(std::move(original), RowRule{}) {}

// The loaded text brings its own line index, so nothing is scanned here. original_ is set before
// the piece is made because BufferBreakCount reads its last byte.
PieceTable::PieceTable(std::shared_ptr<const LoadedText> original, RowRule rule)
    : rule_(rule), lineBreaks_(rule.breaks == BreakRule::Ebcdic ? EbcdicBreaks : AsciiBreaks),
      loaded_(std::move(original)) {
    // At least 1, since row numbers are found by dividing by it.
    if (rule_.breaks == BreakRule::Fixed)
        rule_.length = std::max<std::size_t>(1, rule_.length);
    if (loaded_)
        original_ = loaded_->Text();
    if (!original_.empty())
        pieces_.push_back({false, 0, original_.size(), BufferBreakCount(false)});
    size_ = original_.size();
}

PieceTable::PieceTable(std::string text) : PieceTable(std::move(text), RowRule{}) {}

PieceTable::PieceTable(std::string text, RowRule rule)
    : rule_(rule), lineBreaks_(rule.breaks == BreakRule::Ebcdic ? EbcdicBreaks : AsciiBreaks),
      own_(std::make_shared<const std::string>(std::move(text))) {
    if (rule_.breaks == BreakRule::Fixed)
        rule_.length = std::max<std::size_t>(1, rule_.length);
    // The string stays where it is when the table moves.
    original_ = FixedRows() ? std::string_view(*own_) : TextBeforeNul(*own_);
    // Comes before the first piece is made, whose break count is the size of this list.
    ScanBreaks(original_.data(), 0, original_.size(),
               [&](std::size_t next) { ownBreakEnds_.push_back(next); });
    if (!original_.empty())
        pieces_.push_back({false, 0, original_.size(), BufferBreakCount(false)});
    size_ = original_.size();
}

std::string_view PieceTable::Source(const Piece& piece) const {
    return (piece.added ? std::string_view(added_) : original_).substr(piece.start, piece.length);
}

std::size_t PieceTable::BufferBreakCount(bool added) const {
    if (added)
        return addedBreakEnds_.size();
    if (!loaded_ || FixedRows())
        return ownBreakEnds_.size(); // none with fixed-length rows
    const std::size_t lines = loaded_->LineCount();
    if (lines == 0)
        return 0;
    const char last = original_.back();
    // The index counts no empty line after a final break: two lines hold one break, or two when
    // the last byte is itself a break.
    return lines - 1 + (lineBreaks_.IsLf(last) || last == lineBreaks_.cr ? 1 : 0);
}

std::size_t PieceTable::BufferBreakEnd(bool added, std::size_t index) const {
    if (added)
        return addedBreakEnds_[index];
    if (!loaded_)
        return ownBreakEnds_[index];
    // Line index + 1 starts where break `index` ends; the last break ends the text.
    if (index + 1 < loaded_->LineCount())
        return static_cast<std::size_t>(loaded_->Line(index + 1).data() - original_.data());
    return original_.size();
}

// Counts the break ends at or before the offset. With ends at 3 and 7, offset 3 gives 1, 6 gives 1
// and 7 gives 2. The original's ends may have to be worked out one by one from the line index,
// hence the search by hand.
std::size_t PieceTable::BufferEndsUpTo(bool added, std::size_t offset) const {
    if (added) {
        const auto after =
            std::upper_bound(addedBreakEnds_.begin(), addedBreakEnds_.end(), offset);
        return static_cast<std::size_t>(after - addedBreakEnds_.begin());
    }
    std::size_t low = 0;
    std::size_t high = BufferBreakCount(false);
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (BufferBreakEnd(false, mid) <= offset)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

void PieceTable::AppendAdded(std::string_view bytes) {
    const std::size_t old = added_.size();
    const bool crAtEnd = JoinsAcrossPieces() && old > 0 && added_.back() == lineBreaks_.cr;
    added_.append(bytes);
    std::size_t scanFrom = old;
    // A CR that ended the buffer was a break of its own; an LF after it makes them one.
    if (crAtEnd && !bytes.empty() && lineBreaks_.IsLf(bytes.front())) {
        // With a and CR in the buffer the break ends at 2; adding LF moves it to 3, and scanning
        // goes on from 3 so that the LF is not counted again.
        addedBreakEnds_.back() = old + 1;
        scanFrom = old + 1;
    }
    ScanBreaks(added_.data(), scanFrom, added_.size(),
               [&](std::size_t next) { addedBreakEnds_.push_back(next); });
}

// Counts breaks ending after the piece's start and up to start + length; one that ends exactly at
// the start belongs to the bytes before.
std::size_t PieceTable::EndsWithin(const Piece& piece, std::size_t length) const {
    if (length == 0)
        return 0;
    return BufferEndsUpTo(piece.added, piece.start + length) -
           BufferEndsUpTo(piece.added, piece.start);
}

// In a buffer of a, CR, LF, b split after the CR, the break ends at 3: the left piece finds none
// within its 2 bytes and gets 1 for the CR, the right piece gets 1 for the LF. JoinsPrevious lets
// the callers bring the sum of 2 back to 1.
std::size_t PieceTable::AloneBreaks(const Piece& piece) const {
    if (piece.length == 0)
        return 0;
    // A CR at the end whose LF follows in the buffer: the piece alone ends a line there.
    const std::string_view buffer = Buffer(piece.added);
    const std::size_t end = piece.start + piece.length;
    const bool crBeforeLf = JoinsAcrossPieces() && buffer[end - 1] == lineBreaks_.cr &&
                            end < buffer.size() && lineBreaks_.IsLf(buffer[end]);
    return EndsWithin(piece, piece.length) + (crBeforeLf ? 1 : 0);
}

std::size_t PieceTable::NthBreakEnd(const Piece& piece, std::size_t index) const {
    const std::size_t first = BufferEndsUpTo(piece.added, piece.start);
    const std::size_t inside = BufferEndsUpTo(piece.added, piece.start + piece.length) - first;
    if (index < inside)
        return BufferBreakEnd(piece.added, first + index) - piece.start;
    return piece.length; // the CR at the piece's end
}

// False for an index past the last piece, so LineStart may ask about k + 1.
bool PieceTable::JoinsPrevious(std::size_t k) const {
    return JoinsAcrossPieces() && k > 0 && k < pieces_.size() &&
           LastByte(pieces_[k - 1]) == lineBreaks_.cr && lineBreaks_.IsLf(FirstByte(pieces_[k]));
}

std::size_t PieceTable::BreakCount() const {
    // A full last row opens no empty one: with rows of 80, 160 bytes have 1 break and 161 have 2.
    if (FixedRows())
        return size_ == 0 ? 0 : (size_ - 1) / rule_.length;
    if (breaksVersion_ != version_) {
        std::size_t count = 0;
        for (std::size_t k = 0; k < pieces_.size(); ++k)
            count += pieces_[k].breaks - (JoinsPrevious(k) ? 1 : 0);
        breaks_ = count;
        breaksVersion_ = version_;
    }
    return breaks_;
}

std::size_t PieceTable::LineStart(std::size_t line) const {
    if (line == 0)
        return 0;
    if (FixedRows())
        return line > size_ / rule_.length ? size_ : line * rule_.length;
    std::size_t wanted = line - 1; // the break that ends the line before
    std::size_t pos = 0;
    for (std::size_t k = 0; k < pieces_.size(); ++k) {
        const Piece& piece = pieces_[k];
        // A leading LF whose CR ends the piece before has been counted there, so this piece's
        // break 0 is passed over.
        const std::size_t skip = JoinsPrevious(k) ? 1 : 0;
        const std::size_t own = piece.breaks - skip;
        if (wanted < own) {
            const std::size_t end = NthBreakEnd(piece, wanted + skip);
            // A CR ending this piece and an LF starting the next: the break ends after the LF.
            if (end == piece.length && JoinsPrevious(k + 1))
                return pos + end + 1;
            return pos + end;
        }
        wanted -= own;
        pos += piece.length;
    }
    return size_;
}

std::size_t PieceTable::LineEnd(std::size_t line) const {
    const std::size_t start = LineStart(line);
    if (line + 1 >= LineCount())
        return size_;
    return ContentEnd(start, LineStart(line + 1));
}

// Takes off LF first, then CR, since the other order would leave the CR of a CR LF. Stopping at
// start keeps an empty line from reaching into the line before.
std::size_t PieceTable::ContentEnd(std::size_t start, std::size_t next) const {
    std::size_t end = std::min(next, size_);
    if (FixedRows())
        return end;
    if (end > start && lineBreaks_.IsLf(At(end - 1)))
        --end;
    if (end > start && At(end - 1) == lineBreaks_.cr)
        --end;
    return end;
}

bool PieceTable::InsideBreak(std::size_t offset) const {
    return !FixedRows() && offset > 0 && offset < size_ && At(offset - 1) == lineBreaks_.cr &&
           lineBreaks_.IsLf(At(offset));
}

std::size_t PieceTable::LineOf(std::size_t offset) const {
    offset = std::min(offset, size_);
    // The end of a full last row belongs to that row: with 20 bytes in rows of 10, offset 20 is
    // cut from 2 to 1.
    if (FixedRows())
        return std::min(offset / rule_.length, BreakCount());
    std::size_t count = 0;
    std::size_t pos = 0;
    for (std::size_t k = 0; k < pieces_.size(); ++k) {
        const Piece& piece = pieces_[k];
        const bool joins = JoinsPrevious(k);
        // A piece that ends at the offset counts whole, its final CR included; if an LF opens the
        // next piece, the case below takes that break back.
        if (pos + piece.length <= offset) {
            count += piece.breaks - (joins ? 1 : 0);
            pos += piece.length;
            continue;
        }
        if (offset == pos)
            return count - (joins ? 1 : 0); // between a CR and its LF: the CR's line
        return count + EndsWithin(piece, offset - pos) - (joins ? 1 : 0);
    }
    return count;
}

Utf8Summary PieceTable::BufferUtf8(bool added, std::size_t from, std::size_t to) const {
    constexpr std::size_t Kept = 64;
    const std::string_view bytes = Buffer(added).substr(from, to - from);
    // The latest used comes first and the last falls off beyond 64. Entries do not go stale,
    // because bytes already in a buffer do not change.
    auto keep = [&](const Utf8Summary& summary) {
        knownUtf8_.insert(knownUtf8_.begin(), {added, from, to, summary});
        if (knownUtf8_.size() > Kept)
            knownUtf8_.pop_back();
        return summary;
    };
    for (std::size_t i = 0; i < knownUtf8_.size(); ++i) {
        // A copy, since erase and insert would invalidate a reference.
        const KnownUtf8 known = knownUtf8_[i];
        // A larger stretch whose core is not valid settles nothing, as its bad bytes may lie
        // outside this part, so the search goes on.
        if (known.added != added || known.from > from || known.to < to)
            continue;
        if (known.from == from && known.to == to) {
            knownUtf8_.erase(knownUtf8_.begin() + static_cast<std::ptrdiff_t>(i));
            return keep(known.summary);
        }
        // Inside a stretch whose core is valid: whole sequences of that core lie between this
        // part's own edges, so its core is valid too.
        if (known.summary.coreValid)
            return keep(Utf8Edges(bytes));
    }
    return keep(SummarizeUtf8(bytes));
}

bool PieceTable::RangeIsUtf8(std::size_t from, std::size_t to) const {
    // A sequence may begin in one piece and end in the next, so validity is judged across the
    // seams, not piece by piece.
    Utf8Seams seams;
    std::size_t pos = 0;
    for (const Piece& piece : pieces_) {
        if (pos >= to)
            break;
        const std::size_t end = pos + piece.length;
        if (end > from) {
            const std::size_t a = piece.start + std::max(from, pos) - pos;
            const std::size_t b = piece.start + std::min(to, end) - pos;
            if (!seams.Add(Buffer(piece.added).substr(a, b - a), BufferUtf8(piece.added, a, b)))
                return false;
        }
        pos = end;
    }
    return seams.Valid();
}

char PieceTable::At(std::size_t offset) const {
    std::size_t pos = 0;
    for (const Piece& piece : pieces_) {
        if (offset < pos + piece.length)
            return Source(piece)[offset - pos];
        pos += piece.length;
    }
    return '\0';
}

std::string PieceTable::Read(std::size_t from, std::size_t to) const {
    std::string bytes;
    if (to > from)
        bytes.reserve(to - from);
    ForEachChunk(from, to, [&](std::string_view chunk) { bytes.append(chunk); });
    return bytes;
}

// Returns the index of the piece that starts at the offset, cutting one in two if needed; at or
// past the end it is the piece count. The text itself stays the same.
std::size_t PieceTable::SplitAt(std::size_t offset) {
    std::size_t pos = 0;
    for (std::size_t k = 0; k < pieces_.size(); ++k) {
        Piece& piece = pieces_[k];
        if (offset == pos)
            return k;
        if (offset < pos + piece.length) {
            Piece right = piece;
            const std::size_t left = offset - pos;
            right.start += left;
            right.length -= left;
            piece.length = left;
            // Counted after the length is cut, and before the insert, which may move the pieces
            // and invalidate this reference.
            piece.breaks = AloneBreaks(piece);
            right.breaks = AloneBreaks(right);
            pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(k) + 1, right);
            return k + 1;
        }
        pos += piece.length;
    }
    return pieces_.size();
}

void PieceTable::MergeAround(std::size_t k) {
    // Joins piece k with the one before when they are neighbours in the same buffer.
    if (k == 0 || k >= pieces_.size())
        return;
    Piece& before = pieces_[k - 1];
    const Piece& after = pieces_[k];
    if (before.added != after.added || before.start + before.length != after.start)
        return;
    before.length += after.length;
    before.breaks = AloneBreaks(before);
    pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(k));
}

void PieceTable::InsertPieces(std::size_t at, const std::vector<Piece>& pieces) {
    std::size_t k = SplitAt(at);
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(k), pieces.begin(), pieces.end());
    for (std::size_t i = k; i < k + pieces.size(); ++i) {
        pieces_[i].breaks = AloneBreaks(pieces_[i]); // a step's piece may have grown since
        size_ += pieces_[i].length;
    }
    // The far seam goes first: a merge at k removes a piece and would shift the other index.
    MergeAround(k + pieces.size());
    MergeAround(k);
    Changed();
}

std::vector<PieceTable::Piece> PieceTable::RemovePieces(std::size_t from, std::size_t to) {
    const std::size_t first = SplitAt(from);
    // Split second, so that the new piece lands after first and leaves that index right. Taking 3
    // to 6 from one piece of 10 gives first 1 and last 2.
    const std::size_t last = SplitAt(to);
    std::vector<Piece> removed(pieces_.begin() + static_cast<std::ptrdiff_t>(first),
                               pieces_.begin() + static_cast<std::ptrdiff_t>(last));
    pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(first),
                  pieces_.begin() + static_cast<std::ptrdiff_t>(last));
    size_ -= to - from;
    MergeAround(first);
    Changed();
    return removed;
}

void PieceTable::Insert(std::size_t at, std::string_view bytes) {
    if (bytes.empty())
        return;
    at = std::min(at, size_);
    redo_.clear();
    const std::size_t start = added_.size();
    AppendAdded(bytes);
    // Typing on at the end of the last insert: that insert's piece grows, one piece touched.
    if (mergeable_ && !undo_.empty()) {
        Step& step = undo_.back();
        Piece& last = step.pieces.back();
        if (step.inserted && step.at + step.length == at && last.added &&
            last.start + last.length == start) {
            std::size_t pos = 0;
            for (Piece& piece : pieces_) {
                pos += piece.length;
                // Only the end is compared, because MergeAround may have joined this piece to an
                // earlier one and changed its start.
                if (pos == at && piece.added && piece.start + piece.length == start) {
                    piece.length += bytes.size();
                    piece.breaks = AloneBreaks(piece);
                    last.length += bytes.size();
                    step.length += bytes.size();
                    size_ += bytes.size();
                    Changed();
                    return;
                }
                if (pos > at)
                    break;
            }
        }
    }
    Piece piece{true, start, bytes.size(), 0};
    piece.breaks = AloneBreaks(piece);
    InsertPieces(at, {piece});
    undo_.push_back({true, at, bytes.size(), {piece}});
    mergeable_ = true;
}

void PieceTable::Erase(std::size_t from, std::size_t to) {
    to = std::min(to, size_);
    if (from >= to)
        return;
    redo_.clear();
    undo_.push_back({false, from, to - from, RemovePieces(from, to)});
    // The next insert then starts a step of its own.
    mergeable_ = false;
}

// Returns the caret: where an insert began, or the end of the text an erase gives back. With
// nothing to undo it gives 0, which is also a real position. Steps go newest first, because their
// offsets suit the text of that moment.
std::size_t PieceTable::Undo() {
    if (undo_.empty())
        return 0;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    mergeable_ = false;
    std::size_t caret = step.at;
    if (step.inserted) {
        RemovePieces(step.at, step.at + step.length);
    } else {
        InsertPieces(step.at, step.pieces);
        caret = step.at + step.length;
    }
    redo_.push_back(std::move(step));
    return caret;
}

std::size_t PieceTable::Redo() {
    if (redo_.empty())
        return 0;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    mergeable_ = false;
    std::size_t caret = step.at;
    if (step.inserted) {
        InsertPieces(step.at, step.pieces);
        caret = step.at + step.length;
    } else {
        // The step already holds these pieces, so the returned ones are dropped.
        RemovePieces(step.at, step.at + step.length);
    }
    undo_.push_back(std::move(step));
    return caret;
}

// To be called after each change to the text, or BreakCount returns its old number.
void PieceTable::Changed() {
    ++version_;
}

} // namespace lintavo
