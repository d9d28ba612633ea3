// The INI reader: any bytes as a layout file; reads of fuzzed sections and keys follow the
// value and integer rules; a written value reads back equal and leaves other sections alone.
#include "FuzzSupport.h"
#include "platform/Text.h"
#include "store/IniFile.h"
#include "store/Layout.h"
#include "store/LayoutKeys.h"
#include "store/LayoutLocation.h"

#include <QFile>
#include <algorithm>

using namespace lintavo;
using namespace lintavo::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareWorkspace();
    QDir().mkpath(LayoutFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Input: section \x01 key \x01 value \x01 file content.
    std::string_view input = View(data, size);
    const std::string_view sectionView = TakePart(input, '\x01');
    const std::string_view keyView = TakePart(input, '\x01');
    const std::string_view valueView = TakePart(input, '\x01');
    const QString sectionName = DecodeBytes(sectionView);
    const QString key = DecodeBytes(keyView);
    const QString value = DecodeBytes(valueView);
    {
        QFile file(LayoutFolder() + QStringLiteral("/Fuzz.ini"));
        Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "write the layout file");
        file.write(input.data(), static_cast<qsizetype>(input.size()));
    }

    const QString other = QStringLiteral("Other_Section_Not_Fuzzed");
    QString otherBefore;
    {
        IniFile file = OpenLayoutFile(QStringLiteral("Fuzz"));
        const QString text = file.ReadString(sectionName, key,
                                             QStringLiteral("\x01"
                                                            "default"));
        Check(text.size() <= 2047, "values are at most 2047 characters");
        const int number = file.ReadInteger(sectionName, key, 12345);
        if (text == QStringLiteral("\x01"
                                   "default"))
            Check(number == 12345, "a missing key gives the default integer");
        else
            Check(number == ParseIniInteger(ToView(EncodeText(text))).value_or(12345),
                  "an integer is read from the value text");
        otherBefore = file.ReadString(QStringLiteral("General"), QStringLiteral("NumCols"), {});
        // The whole layout, read as every part of the program reads it.
        const Layout layout = ReadLayout(file);
        Check(layout.GridColumns() >= 1 && layout.GridColumns() <= Layout::MaxColumns,
              "the grid has 1 to 1000 columns");
        Check(layout.CutColumns() >= 0 &&
                  layout.CutColumns() <= std::max(StandardElements, layout.GridColumns()) &&
                  layout.types.size() == layout.elements.size(),
              "0 to 27 columns are cut, or as many as the grid has; a type for each");
        // An element past 27 is cut only when the file gives both of its keys.
        for (int k = StandardElements + 1; k <= layout.CutColumns(); ++k) {
            const bool keyed =
                file.FindString(layout::Section(layout::ColStartingPoints), layout::StartKey(k)) &&
                file.FindString(layout::Section(layout::ColNumChars), layout::NumCharsKey(k));
            const ElementSpan& span = layout.elements[static_cast<std::size_t>(k - 1)];
            Check(keyed || (span.start == 0 && span.width == 0),
                  "an element past 27 without its keys cuts nothing");
        }
        Check(layout.captions.size() == layout.GridColumns() &&
                  layout.widths.size() == static_cast<std::size_t>(layout.GridColumns()) &&
                  layout.CutCaptions().size() == layout.CutColumns(),
              "a caption and a width for every column");
        for (int k = 1; k <= StandardElements; k += 13)
            Check(layout.elements[static_cast<std::size_t>(k - 1)].width ==
                      file.ReadInteger(layout::Section(layout::ColNumChars),
                                       layout::NumCharsKey(k), layout::DefaultNumChars),
                  "an element's length is its key's value");
        (void)file.ReadString(other, QStringLiteral("k"), {});
    }

    // Write a value that the value rule keeps as it is, under a section and key that a file
    // line can hold, then read it back from the file.
    const bool writable = !value.contains(QLatin1Char('\r')) &&
                          !value.contains(QLatin1Char('\n')) && !value.contains(QChar(0));
    const QByteArray encoded = EncodeText(value);
    const bool keptAsIs = IniValue(ToView(encoded)) == ToView(encoded);
    const QString safeKey = QStringLiteral("Key");
    if (writable && keptAsIs) {
        {
            IniFile file = OpenLayoutFile(QStringLiteral("Fuzz"));
            file.WriteString(other, safeKey, value);
            file.UpdateFile();
        }
        IniFile file = OpenLayoutFile(QStringLiteral("Fuzz"));
        Check(file.ReadString(other, safeKey,
                              QStringLiteral("\x01"
                                             "missing")) == value,
              "a written value reads back equal");
        if (otherBefore != QString())
            Check(file.ReadString(QStringLiteral("General"), QStringLiteral("NumCols"), {}) ==
                      otherBefore,
                  "other sections keep their values");
    }
    return 0;
}
