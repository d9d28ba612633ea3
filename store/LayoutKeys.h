// Sections and keys of a layout file, and the readers' defaults.
#pragma once

#include <QString>

namespace lintavo::layout {

inline const char* const General = "General";
inline const char* const NumCols = "NumCols";
inline const char* const ColNames = "ColNames";
inline const char* const ColWidths = "ColWidths";
inline const char* const ColStartingPoints = "ColStartingPoints";
inline const char* const ColNumChars = "ColNumChars";

// Sections of our own, which the readers of the sections above pass over.
inline const char* const Records = "Records";
inline const char* const RecordFormatKey = "Format";
inline const char* const RecordLengthKey = "Length";
inline const char* const RdwByteOrderKey = "RdwByteOrder";
inline const char* const RdwLengthKey = "RdwLength";
inline const char* const CodePageKey = "CodePage";
inline const char* const ElementTypes = "ElementTypes";
inline const char* const OccursDependingOn = "OccursDependingOn";
inline const char* const OdoModeKey = "Mode";
inline const char* const RecordKindsSection = "RecordKinds";

inline constexpr int DefaultNumCols = 5;
inline constexpr int DefaultWidth = 50;
inline constexpr int DefaultNumChars = 10;
inline constexpr int DefaultStartFactor = 10; // element k starts at 10 x k by default
inline constexpr char DefaultCaption[] = "?";

inline QString Section(const char* name) {
    return QString::fromLatin1(name);
}
inline QString CaptionKey(int n) {
    return QLatin1String("ElCaption") + QString::number(n);
}
inline QString WidthKey(int n) {
    return QLatin1String("ElWidth") + QString::number(n);
}
inline QString StartKey(int n) {
    return QLatin1String("ElStart") + QString::number(n);
}
inline QString NumCharsKey(int n) {
    return QLatin1String("ElNumChars") + QString::number(n);
}
inline QString ElementTypeKey(int n) {
    return QLatin1String("Element") + QString::number(n);
}

} // namespace lintavo::layout
