/*
 * Holds an INI file in memory as sections of stored lines and answers reads and writes from that
 * copy. The first access calls Load, which fills sections_; a look-up then goes from the section
 * to the key's first line through a map of folded names. Writes change lines in memory and set
 * dirty_, and UpdateFile puts the whole text back on disk, with the destructor as the last chance.
 * A failed load or a path that does not survive text encoding blocks writes but not reads.
 */
#include "store/IniFile.h"

#include "platform/FileErrors.h"
#include "platform/LineRule.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cstdint>
#include <limits>
#include <sys/stat.h>

namespace lintavo {

namespace {

constexpr std::size_t MaxValueLength = 2047;

// Must fold as FoldedName does, since sections are matched here and keys through the map. Bytes
// outside A to Z are compared as they are, so accented letters of different case make different
// names.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The key as SameName compares it: ASCII letters in lower case.
std::string FoldedName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

bool HasLineBreakOrNul(const QByteArray& bytes) {
    for (char c : bytes)
        if (c == '\r' || c == '\n' || c == '\0')
            return true;
    return false;
}

} // namespace

std::optional<int> ParseIniInteger(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    std::string_view hex;
    if (text.front() == '$')
        hex = text.substr(1);
    else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        hex = text.substr(2);
    // A null pointer means no prefix was seen. The text "$" gives an empty view that still points
    // into the text, so it is refused below instead of being tried as decimal.
    if (hex.data() != nullptr) {
        if (hex.empty() || hex.size() > 8)
            return std::nullopt;
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
        if (error != std::errc() || end != hex.data() + hex.size())
            return std::nullopt;
        return static_cast<int>(value); // 32 bits, as the value is stored
    }
    std::string_view digits = text;
    bool negative = false;
    if (digits.front() == '+' || digits.front() == '-') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // from_chars takes a minus sign itself, so without this test "+-5" would pass as -5.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9')
        return std::nullopt;
    long long value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 10);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    if (negative)
        value = -value;
    // Checked after the sign is applied: 2147483648 is too large for an int, but -2147483648 still
    // fits.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

std::string_view IniValue(std::string_view textAfterEquals) {
    std::string_view value = TrimBytes(textAfterEquals);
    // The size test keeps a lone quote from counting as both ends. Trimming came first, so blanks
    // inside the quotes stay.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return FirstCharacters(value, MaxValueLength);
}

IniFile::IniFile(QString path, QString fileName)
    : path_(std::move(path)), nativePath_(QFile::encodeName(path_)),
      fileName_(std::move(fileName)), pathSurvivesText_(true) {}

// Members are set in the order the class declares them: path_ is decoded before the argument is
// moved into nativePath_, and the comparison runs last, when both hold their values. Reordering
// the fields would break this.
IniFile::IniFile(NativeTag, QByteArray nativePath, QString fileName)
    : path_(QFile::decodeName(nativePath)), nativePath_(std::move(nativePath)),
      fileName_(std::move(fileName)), pathSurvivesText_(QFile::encodeName(path_) == nativePath_) {}

IniFile IniFile::AtNativePath(QByteArray nativePath, QString fileName) {
    return IniFile(NativeTag{}, std::move(nativePath), std::move(fileName));
}

IniFile::~IniFile() {
    if (!dirty_)
        return;
    try {
        UpdateFile();
    } catch (...) {
        // Reported by the explicit UpdateFile of whoever wrote; nothing can be shown here.
    }
}

void IniFile::Load() {
    if (loaded_)
        return;
    // Set before anything can fail, so the disk is tried once per object and later changes to the
    // file are not seen.
    loaded_ = true;
    struct stat info {};
    // On this return sections_ stays empty and loadFailed_ false, so a write can still create the
    // file.
    if (nativePath_.isEmpty() || ::stat(nativePath_.constData(), &info) != 0)
        return; // a missing file reads as the defaults
    QByteArray content;
    try {
        content = ReadWholeFile(nativePath_, path_);
    } catch (const Error&) {
        loadFailed_ = true; // reads give the defaults; writes must not replace what is there
        return;
    }
    // FindSection skips this section because it has no header, so its keys cannot be read, but
    // Serialise writes its lines back first.
    sections_.push_back(Section{}); // lines before the first section header
    for (std::string_view line : SplitLines(ToView(content))) {
        const std::string_view trimmed = TrimBytes(line);
        const QByteArray stored(line.data(), static_cast<qsizetype>(line.size()));
        // Tested before the "=", so "[a=b]" is a header; with no closing bracket, the rest of the
        // line is the name.
        if (!trimmed.empty() && trimmed.front() == '[') {
            std::string_view name = trimmed.substr(1);
            const std::size_t close = name.find(']');
            if (close != std::string_view::npos)
                name = name.substr(0, close);
            name = TrimBytes(name);
            Section section;
            section.name = QByteArray(name.data(), static_cast<qsizetype>(name.size()));
            section.hasHeader = true;
            section.header = stored;
            sections_.push_back(std::move(section));
            continue;
        }
        Line entry{stored, {}, false};
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            const std::string_view key = TrimBytes(line.substr(0, equals));
            entry.key = QByteArray(key.data(), static_cast<qsizetype>(key.size()));
            entry.isPair = true;
        }
        AppendLine(sections_.back(), std::move(entry));
    }
}

void IniFile::AppendLine(Section& section, Line line) {
    // try_emplace leaves an existing entry alone, so the first of duplicate keys counts while
    // later ones remain as lines. Indices stay right because lines are added at the end and are
    // not removed one by one.
    if (line.isPair)
        section.firstLineOfKey.try_emplace(FoldedName(ToView(line.key)), section.lines.size());
    section.lines.push_back(std::move(line));
}

IniFile::Line* IniFile::FindLine(Section& section, const QByteArray& key) {
    const auto found = section.firstLineOfKey.find(FoldedName(ToView(key)));
    return found == section.firstLineOfKey.end() ? nullptr : &section.lines[found->second];
}

// The first match wins, so keys in a later section of the same name are not found.
IniFile::Section* IniFile::FindSection(const QByteArray& name) {
    for (Section& section : sections_)
        if (section.hasHeader && SameName(ToView(section.name), ToView(name)))
            return &section;
    return nullptr;
}

// The view points into the stored line and ends with the next change to it, so callers decode or
// parse it at once.
std::optional<std::string_view> IniFile::FindValue(const QByteArray& section,
                                                   const QByteArray& key) {
    Load();
    Section* found = FindSection(section);
    if (!found)
        return std::nullopt;
    const Line* line = FindLine(*found, key);
    if (!line)
        return std::nullopt;
    const std::string_view text = ToView(line->text);
    return IniValue(text.substr(text.find('=') + 1));
}

QString IniFile::ReadString(const QString& section, const QString& key,
                            const QString& defaultValue) {
    const auto value = FindValue(EncodeText(section), EncodeText(key));
    return value ? DecodeBytes(*value) : defaultValue;
}

std::optional<QString> IniFile::FindString(const QString& section, const QString& key) {
    const auto value = FindValue(EncodeText(section), EncodeText(key));
    return value ? std::optional<QString>(DecodeBytes(*value)) : std::nullopt;
}

// Goes round FindValue because IniValue would strip the quotes and cut the length. Like the map,
// the walk stops at the first matching line.
std::optional<QString> IniFile::FindQuotedString(const QString& section, const QString& key) {
    Load();
    const Section* found = FindSection(EncodeText(section));
    if (!found)
        return std::nullopt;
    for (const Line& line : found->lines) {
        if (line.isPair && SameName(ToView(line.key), ToView(EncodeText(key)))) {
            const std::string_view text = ToView(line.text);
            return DecodeBytes(text.substr(text.find('=') + 1)).trimmed();
        }
    }
    return std::nullopt;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) {
    const auto value = FindValue(EncodeText(section), EncodeText(key));
    if (!value)
        return defaultValue;
    return ParseIniInteger(*value).value_or(defaultValue);
}

void IniFile::RefuseWriteIfNeeded() const {
    // A path that does not survive the way through text would be written under another name.
    if (path_.isEmpty() || loadFailed_ || !pathSurvivesText_)
        throw UnableToWriteError(fileName_);
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // Load has to come first, since it decides loadFailed_, which the refusal checks.
    Load();
    RefuseWriteIfNeeded();
    const QByteArray sectionName = EncodeText(section);
    const QByteArray keyName = EncodeText(key);
    const QByteArray bytes = EncodeText(value);
    // A line break would split the line and corrupt the file.
    if (HasLineBreakOrNul(sectionName) || HasLineBreakOrNul(keyName) || HasLineBreakOrNul(bytes))
        throw UnableToWriteError(fileName_);
    // Apart from loading, nothing has changed up to here, so a refused write leaves the sections
    // and dirty_ as they were.
    Section* found = FindSection(sectionName);
    if (!found) {
        Section added;
        added.name = sectionName;
        added.hasHeader = true;
        added.header = '[' + sectionName + ']';
        sections_.push_back(std::move(added));
        found = &sections_.back();
    }
    dirty_ = true;
    // One look-up: the key's line when it has one, else the place of the line added.
    const auto [at, added] =
        found->firstLineOfKey.try_emplace(FoldedName(ToView(keyName)), found->lines.size());
    if (!added) {
        Line& line = found->lines[at->second];
        // Keeps the file's spelling of the key but not the spacing: writing 7 to "width" turns "
        // Width = 5" into "Width=7".
        line.text = line.key + '=' + bytes;
        return;
    }
    found->lines.push_back(Line{keyName + '=' + bytes, keyName, true});
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void IniFile::EraseSection(const QString& section) {
    Load();
    RefuseWriteIfNeeded();
    const QByteArray name = EncodeText(section);
    // Removes all sections of that name, as a second one would otherwise become the first match
    // and its old values would return.
    std::erase_if(sections_, [&](const Section& s) {
        return s.hasHeader && SameName(ToView(s.name), ToView(name));
    });
    dirty_ = true;
}

// Lines end in CR LF in the output whatever the file had. The size is summed first to spare the
// buffer repeated growth.
QByteArray IniFile::Serialise() const {
    qsizetype size = 0;
    for (const Section& section : sections_) {
        size += section.header.size() + 2;
        for (const Line& line : section.lines)
            size += line.text.size() + 2;
    }
    QByteArray out;
    out.reserve(size);
    for (const Section& section : sections_) {
        if (section.hasHeader) {
            out += section.header;
            out += "\r\n";
        }
        for (const Line& line : section.lines) {
            out += line.text;
            out += "\r\n";
        }
    }
    return out;
}

void IniFile::UpdateFile() {
    if (!dirty_)
        return;
    RefuseWriteIfNeeded();
    const QString folder = QFileInfo(path_).absolutePath();
    QString reason;
    if (!QDir().mkpath(folder) || !WriteFileAtomically(path_, Serialise(), &reason))
        throw UnableToWriteError(fileName_);
    // Reached only on success, so after an error the changes stay pending for another call or for
    // the destructor's attempt.
    dirty_ = false;
}

} // namespace lintavo
