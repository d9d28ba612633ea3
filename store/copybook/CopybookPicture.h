// A COBOL PICTURE character-string read into what it holds: its category, its character
// positions, and for numbers the digit count, the scale and whether it keeps a sign.
#pragma once

#include <QString>

namespace lintavo {

enum class PictureCategory {
    Alphanumeric,   // X (with A or 9 mixed in)
    Alphabetic,     // A
    Numeric,        // 9, S, V, P
    NumericEdited,  // Z * B 0 / , . + - CR DB $ with digit positions
    AlphanumericEdited, // X or A with B 0 /
    National,       // N, two bytes a character
    Dbcs,           // G, two bytes a character
};

struct Picture {
    PictureCategory category = PictureCategory::Alphanumeric;
    // Character positions shown (CR and DB two each, S and V and P none).
    int positions = 0;
    // Numbers (and edited numbers): digit positions, and the digits after the point (negative:
    // P positions after the digits).
    int digits = 0;
    int scale = 0;
    bool isSigned = false; // an S
};

struct ParsedPicture {
    Picture picture;
    QString problem; // empty when read
};

// Reads a character-string such as "S9(5)V99", "ZZ,ZZ9.99CR", "X(10)", "N(4)", "9(3)PP".
ParsedPicture ParsePicture(const QString& text);

// "numeric", "numeric-edited" ...: for lists.
QString PictureCategoryName(PictureCategory category);

} // namespace lintavo
