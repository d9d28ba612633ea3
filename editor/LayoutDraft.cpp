/*
 * Computes what the layout editor checks, shows and saves from a plain LayoutDraft, without
 * touching a control. Start positions are not stored: the tooltips and the saved values each add
 * up the counts of the earlier elements, so the two sums must stay in step. WriteLayout replaces
 * the element sections through the IniFile it is given and leaves the call to UpdateFile to its
 * caller.
 */
#include "editor/LayoutDraft.h"

#include "platform/Text.h"
#include "resources/Messages.h"
#include "store/ColumnWidth.h"
#include "store/IniFile.h"
#include "store/Layout.h"
#include "store/LayoutKeys.h"

#include <QLocale>
#include <algorithm>

namespace lintavo {

namespace {
// Turns the 1-based number into an array index without a range check, so k must be 1 to 27; 0
// would wrap to a huge index.
const ElementDraft& Element(const LayoutDraft& draft, int k) {
    return draft.elements[static_cast<std::size_t>(k - 1)];
}
} // namespace

bool IsElementFilled(const LayoutDraft& draft, int k) {
    if (k < 1 || k > EditorElements)
        return false;
    const ElementDraft& element = Element(draft, k);
    return !Trim(element.caption).isEmpty() && element.numChars > 0;
}

bool NoElementSkipped(const LayoutDraft& draft) {
    // Comparing neighbours is enough, since a gap has a filled element right after an unfilled
    // one. With 1, 2 and 4 filled, k = 4 finds 3 unfilled and the result is false.
    for (int k = EditorElements; k >= 2; --k)
        if (IsElementFilled(draft, k) && !IsElementFilled(draft, k - 1))
            return false;
    return true;
}

QString GetElementsSnapshot(const LayoutDraft& draft) {
    QString snapshot;
    for (const ElementDraft& element : draft.elements)
        snapshot += element.caption + element.numCharsText;
    return snapshot;
}

std::optional<int> FirstCaptionWithLineBreak(const LayoutDraft& draft) {
    for (int k = 1; k <= EditorElements; ++k) {
        // Trimmed first because the trimmed text is what ElementsToWrite saves.
        const QString caption = Trim(Element(draft, k).caption);
        if (caption.contains(QLatin1Char('\r')) || caption.contains(QLatin1Char('\n')) ||
            caption.contains(QChar(0)))
            return k;
    }
    return std::nullopt;
}

ElementBytes ElementByteRange(const LayoutDraft& draft, int k) {
    int first = 1;
    for (int j = 1; j < k; ++j)
        first += Element(draft, j).numChars;
    const int last = first + Element(draft, k).numChars - 1;
    // Counts of 10 and 0 give element 2 first 11, last 10 and recordSoFar 10. The bound first - 1
    // keeps the record's length from shrinking should a count be negative.
    return ElementBytes{first, last, std::max(last, first - 1)};
}

QString NumCharsTip(const LayoutDraft& draft, int k) {
    const ElementBytes bytes = ElementByteRange(draft, k);
    const QLocale english(QLocale::English); // "2,700", as the program writes counts
    const QString first = english.toString(bytes.first);
    const QString soFar = english.toString(bytes.recordSoFar);
    if (bytes.last < bytes.first)
        return QString::fromUtf8(msg::NumCharsNoBytesTip).arg(first, soFar);
    if (bytes.last == bytes.first)
        return QString::fromUtf8(msg::NumCharsOneByteTip).arg(first, soFar);
    return QString::fromUtf8(msg::NumCharsTipFormat)
        .arg(first, english.toString(bytes.last), soFar);
}

std::vector<ElementValues> ElementsToWrite(const LayoutDraft& draft) {
    std::vector<ElementValues> values;
    int start = 1;
    for (int k = 1; k <= EditorElements; ++k) {
        const ElementDraft& element = Element(draft, k);
        const QString caption = Trim(element.caption);
        if (!caption.isEmpty()) {
            values.push_back(ElementValues{k, caption,
                                           CharacterColumnWidth(caption, element.numChars),
                                           start, element.numChars});
        }
        // Added for an element without a caption too: counts 5, 3 (no caption) and 4 put element 3
        // at start 9.
        start += element.numChars;
    }
    return values;
}

int ElementsBeyondEditor(IniFile& layoutFile) {
    const int cut = ReadLayout(layoutFile).CutColumns();
    return cut > EditorElements ? cut : 0;
}

void WriteLayout(IniFile& layoutFile, const LayoutDraft& draft) {
    using namespace layout;
    // Erased first because only captioned elements are written below: going from five elements to
    // three would otherwise leave the keys of 4 and 5 behind.
    layoutFile.EraseSection(Section(ColNames));
    layoutFile.EraseSection(Section(ColWidths));
    layoutFile.EraseSection(Section(ColStartingPoints));
    layoutFile.EraseSection(Section(ColNumChars));
    layoutFile.WriteInteger(Section(General), NumCols, draft.elementCount);
    for (const ElementValues& element : ElementsToWrite(draft)) {
        layoutFile.WriteString(Section(ColNames), CaptionKey(element.number), element.caption);
        layoutFile.WriteInteger(Section(ColWidths), WidthKey(element.number), element.width);
        layoutFile.WriteInteger(Section(ColStartingPoints), StartKey(element.number),
                                element.start);
        layoutFile.WriteInteger(Section(ColNumChars), NumCharsKey(element.number),
                                element.numChars);
    }
}

} // namespace lintavo
