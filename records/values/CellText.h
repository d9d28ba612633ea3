// The one rule by which a data cell's bytes become what the grid shows: plain text as UTF-8 or
// Latin-1, anything typed (another code page, national text, hex, numbers) through its decoder,
// and a value that does not decode as a mark with its bytes in hex, never as empty or zero.
#pragma once

#include "records/values/ElementDecoding.h"

#include <QString>
#include <string>
#include <string_view>

namespace lintavo {

// How a cell is drawn beside its text.
struct CellLook {
    bool rightAligned = false;
    ValueStatus status = ValueStatus::Valid;
};

// Whether `type` shows its bytes by the plain rule (text in the default code page).
inline bool IsPlainText(const ElementType& type, int layoutCodePage) {
    return type.kind == ElementKind::Text && type.codePage == DefaultCodePage &&
           layoutCodePage == DefaultCodePage;
}

// The text of a cell holding `bytes`, at most `maxBytes` of them decoded for text; `scratch` is
// reused between calls. Fills `look` when given.
QString ShownCellText(std::string_view bytes, const ElementType& type, int layoutCodePage,
                      std::size_t maxBytes, DecodedValue& scratch, CellLook* look = nullptr);

// What a copy or an export holds for a cell holding `bytes`, whole: plain text as the grid
// shows it (UTF-8 where valid, else Latin-1), a typed element's decoded value, and a value that
// does not decode as AppendInvalidMark's text. `scratch` is reused between calls.
QString CopiedCellText(std::string_view bytes, const ElementType& type, int layoutCodePage,
                       DecodedValue& scratch);

// "✗ 40 40 40": what a value that does not decode shows, its first bytes in hex.
QString InvalidMarkText(std::string_view bytes);

// What an export or a copy writes for a value that does not decode when asked to mark it:
// "#INVALID[40 40 40 40: all blanks]", its bytes (at most 64, then " …") and the reason, in a
// form no number and no decoded value can take. Appended to `out` as UTF-8.
void AppendInvalidMark(std::string& out, std::string_view bytes, std::string_view reason);

// The bytes as upper-case hex pairs with a space between, at most `maxBytes` of them and " …"
// after when there are more.
QString HexPairs(std::string_view bytes, std::size_t maxBytes);

} // namespace lintavo
