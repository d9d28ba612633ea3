// Cutting bytes into records by a record format: the first byte picks the format (and the
// EBCDIC line breaks), the second the fixed length or the RDW's byte order and whether it counts
// itself; the rest are the file. Every record lies inside the bytes, the starts strictly rise,
// each record lies within its own start and the next, LineOf finds it again, and the indexer
// run over the input itself (where the sanitizer sees any read past it) finds the same records.
#include "FuzzSupport.h"
#include "records/framing/LoadedText.h"
#include "records/framing/RecordFileLoading.h"
#include "records/framing/RecordIndexing.h"

#include <vector>

using namespace lintavo;
using namespace lintavo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    RecordFormat format;
    format.kind = static_cast<RecordFormatKind>(data[0] % 6);
    const bool ebcdic = (data[0] & 0x80) != 0;
    format.length = 1 + data[1] % 64;
    format.rdwOrder = (data[1] & 1) ? ByteOrder::Little : ByteOrder::Big;
    format.rdwIncludesItself = (data[1] & 2) == 0;
    const std::string_view bytes = View(data + 2, size - 2);

    LoadLimits limits;
    limits.availableMemory = {};
    const auto text = IndexRecordBytes(bytes, format, ebcdic, limits);
    Check(text != nullptr, "a text");
    const std::string_view all = text->Text();
    Check(all.size() <= bytes.size(), "the text within the bytes");
    Check(text->LineStart(text->LineCount()) == all.size(), "the last start is the end");
    for (std::size_t i = 0; i < text->LineCount(); ++i) {
        const std::size_t start = text->LineStart(i);
        const std::size_t next = text->LineStart(i + 1);
        Check(start < next, "starts strictly rise");
        const std::string_view line = text->Line(i);
        Check(line.data() >= all.data(), "a record inside the bytes");
        const auto at = static_cast<std::size_t>(line.data() - all.data());
        Check(at >= start && at + line.size() <= next, "a record within its own bytes");
        Check(text->LineOf(start) == i && text->LineOf(next - 1) == i, "LineOf finds it");
    }

    // The same cut on the input's own bytes.
    if (format.IsFixed()) {
        const FixedShape shape = MeasureFixedRecords(bytes, format);
        Check(shape.count == text->LineCount(), "fixed: the same count");
        RecordFaults faults;
        CheckFixedBreaks(bytes, shape, format, 0, shape.whole, faults);
        Check(faults.Count(RecordFaultKind::MissingBreak) + (shape.tailFault ? 1 : 0) ==
                  text->Faults().Total(),
              "fixed: the same faults");
    } else if (format.kind != RecordFormatKind::Lines) {
        DescriptorWalker walker(bytes, format);
        RecordFaults faults;
        std::uint64_t entry = 0;
        std::size_t i = 0;
        while (walker.Next(entry, faults)) {
            Check(i < text->LineCount() && EntryOffset(entry) == text->LineStart(i),
                  "descriptors: the same starts");
            Check(EntryHeader(entry) == 4 || EntryHeader(entry) == 8, "a header of 4 or 8");
            ++i;
        }
        Check(i == text->LineCount() && walker.End() == all.size(), "descriptors: the same end");
        Check(walker.Position() <= bytes.size(), "the walk within the bytes");
        std::size_t stops = 0;
        for (const RecordFault& fault : faults.Kept())
            stops += fault.StopsReading() ? 1 : 0;
        Check(stops <= 1, "one stop at most");
        Check(stops == 1 || walker.End() == bytes.size(), "all bytes read unless stopped");
    }
    return 0;
}
