// An INI file object made for one file: sections of "key=value" lines, section and key names
// matched without regard to letter case. The file is read when a value is first needed and
// written by UpdateFile (or on release); other sections, keys and lines are kept as they were.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lintavo {

// An integer as the readers take it: decimal digits with an optional sign, or hexadecimal
// digits after a leading "$" or "0x"; anything else (the empty text included) is no integer.
std::optional<int> ParseIniInteger(std::string_view text);

// A value as the readers take it from the text after the first "=": blanks around it removed,
// one pair of enclosing double or single quotes removed, at most 2047 characters
// (cut on a character boundary).
std::string_view IniValue(std::string_view textAfterEquals);

class IniFile {
public:
    // `path` is where the file lives, or empty when the name cannot name a file: reads then
    // give the defaults and writes are refused. `fileName` is the name as handed in, for
    // messages.
    IniFile(QString path, QString fileName);
    // A file named by the bytes the system takes, where they are no UTF-8 text (a hand-written
    // catalogue entry in another encoding). Such a file is read; writes to it are refused.
    static IniFile AtNativePath(QByteArray nativePath, QString fileName);
    // Writes what is still pending; an error here is not reported (UpdateFile reports it).
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue);
    int ReadInteger(const QString& section, const QString& key, int defaultValue);
    // The value, or nothing when the file has no such key.
    std::optional<QString> FindString(const QString& section, const QString& key);
    // The same with the value's quotes kept (blanks around it removed), for keys of our own whose
    // values are quoted words.
    std::optional<QString> FindQuotedString(const QString& section, const QString& key);

    // Writes and erases raise "Unable to write to <file name>" when the file cannot be written.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void EraseSection(const QString& section);
    void UpdateFile();

    const QString& Path() const { return path_; }
    // The file's name as handed in, for messages.
    const QString& FileName() const { return fileName_; }

private:
    struct Line {
        QByteArray text; // the whole line as stored
        QByteArray key;  // trimmed key when the line holds "=", else empty
        bool isPair = false;
    };
    struct Section {
        QByteArray name; // trimmed name between the brackets
        bool hasHeader = false;
        QByteArray header;
        std::vector<Line> lines;
        // Each key's first line, by the key in lower case: a layout of many elements is
        // written without searching its sections line by line for every key.
        std::unordered_map<std::string, std::size_t> firstLineOfKey;
    };

    struct NativeTag {};
    IniFile(NativeTag, QByteArray nativePath, QString fileName);

    void Load();
    void RefuseWriteIfNeeded() const;
    static void AppendLine(Section& section, Line line);
    static Line* FindLine(Section& section, const QByteArray& key);
    Section* FindSection(const QByteArray& name);
    std::optional<std::string_view> FindValue(const QByteArray& section, const QByteArray& key);
    QByteArray Serialise() const;

    QString path_;
    QByteArray nativePath_; // the path as the system takes it
    QString fileName_;
    std::vector<Section> sections_;
    bool loaded_ = false;
    bool loadFailed_ = false;
    bool pathSurvivesText_ = false; // the path, encoded again, gives the same bytes
    bool dirty_ = false;
};

} // namespace lintavo
