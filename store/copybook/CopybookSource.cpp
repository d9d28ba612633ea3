/*
 * Turns the text of one fixed-form copybook into a flat list of tokens, and formats the problems
 * met on the way. The text is first cut into source lines, with the indicator apart from a body of
 * constant width; these then go in order through one Tokeniser, which carries an open literal or a
 * word to be continued from line to line. Finish must come last, since it reports a literal still
 * open and gives the tokens away. Faults in the text do not stop the reading: they are added to
 * the caller's list.
 */
#include "store/copybook/CopybookSource.h"

#include <optional>
#include <utility>

namespace lintavo {

QString FormatCopybookProblem(const CopybookProblem& problem) {
    const QString kind = problem.isNote ? QStringLiteral("note: ") : QString();
    if (problem.line > 0)
        return QStringLiteral("%1:%2: %3%4").arg(problem.file).arg(problem.line).arg(kind,
                                                                                 problem.text);
    return QStringLiteral("%1: %2%3").arg(problem.file, kind, problem.text);
}

namespace {

constexpr int IndicatorColumn = 7; // from 1
constexpr int LastTextColumn = 72;
// 72 - 7 = 65 characters. The indicator's column counted from 1 is also the index from 0 of the
// first text column.
constexpr int TextWidth = LastTextColumn - IndicatorColumn; // columns 8 to 72

struct SourceLine {
    int number = 0;
    QChar indicator;
    QString text; // columns 8 to 72, padded with blanks to the full width
};

// The lines that hold text, comments and debugging lines left out; problems for an unknown
// indicator.
std::vector<SourceLine> ReadSourceLines(const QString& text, const QString& fileName,
                                        std::vector<CopybookProblem>& problems) {
    std::vector<SourceLine> lines;
    // One line more than there are line feeds, for the text after the last one.
    lines.reserve(static_cast<std::size_t>(text.count(QLatin1Char('\n'))) + 1);
    const QStringView all(text);
    qsizetype lineStart = 0;
    // The <= lets the text after the last line feed, even when empty, count as a line. The index i
    // also advances for lines passed over, so reported numbers match the file.
    for (qsizetype i = 0; lineStart <= all.size(); ++i) {
        qsizetype lineEnd = all.indexOf(QLatin1Char('\n'), lineStart);
        if (lineEnd < 0)
            lineEnd = all.size();
        QStringView raw = all.sliced(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        const int number = static_cast<int>(i) + 1;
        if (raw.size() < IndicatorColumn)
            continue; // blank, or sequence numbers alone
        const QChar indicator = raw[IndicatorColumn - 1];
        if (indicator == QLatin1Char('*') || indicator == QLatin1Char('/') ||
            indicator == QLatin1Char('D') || indicator == QLatin1Char('d'))
            continue;
        if (indicator != QLatin1Char(' ') && indicator != QLatin1Char('-')) {
            problems.push_back({fileName, number,
                                QStringLiteral("unknown indicator '%1' in column 7 (a blank, "
                                               "'*', '/', 'D' or '-')")
                                    .arg(indicator)});
            continue;
        }
        // A line of just 7 characters gives 65 blanks. The padding matters for a literal that runs
        // on to the next line: the blanks up to column 72 belong to it.
        const QString body =
            raw.mid(IndicatorColumn, TextWidth).toString().leftJustified(TextWidth, QLatin1Char(' '));
        lines.push_back({number, indicator, body});
    }
    return lines;
}

// The end of the text counts as a separator, so a period in column 72 still ends an entry.
bool IsSeparatorAt(const QString& text, qsizetype pos) {
    return pos >= text.size() || text[pos] == QLatin1Char(' ') || text[pos] == QLatin1Char('\t');
}

// Whether "==" (the pseudo-text delimiter) stands at `pos`.
bool IsPseudoEndAt(const QString& text, qsizetype pos) {
    return pos + 1 < text.size() && text[pos] == QLatin1Char('=') && text[pos + 1] == QLatin1Char('=');
}

bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Keeps the state between lines: open_ holds a literal that has not met its closing quote, glue_
// says that the next word belongs to the last token. Lines must come in source order.
class Tokeniser {
public:
    Tokeniser(QString fileName, std::vector<CopybookProblem>& problems, std::size_t expected)
        : fileName_(std::move(fileName)), problems_(problems) {
        tokens_.reserve(expected);
    }

    void Line(const SourceLine& line) {
        qsizetype pos = 0;
        const QString& text = line.text;
        if (line.indicator == QLatin1Char('-')) {
            // Skipped before Scan sees the line, because a blank met there clears glue_ and the
            // word would not be joined.
            while (pos < text.size() && IsBlank(text[pos]))
                ++pos;
            if (open_) {
                // The line is passed over as a whole and the literal stays open, so a later
                // continuation line can still go on with it.
                if (pos >= text.size() || text[pos] != open_->quote) {
                    Problem(line.number, QStringLiteral("a continued literal goes on after a "
                                                        "quote, the line's first character"));
                    return;
                }
                ++pos;
                // Moves pos past the closing quote, or to the end of the line if the literal goes
                // on; Scan then takes up what is left.
                ContinueLiteral(line, pos);
            } else if (!tokens_.empty() && tokens_.back().kind == CopybookToken::Kind::Word) {
                glue_ = true; // the first word continues the last one
            } else {
                // Reported, but the line is still scanned as an ordinary one.
                Problem(line.number, QStringLiteral("a continuation line continues nothing"));
            }
        } else if (open_) {
            CloseUnended();
        }
        Scan(line, pos);
    }

    // Call once, after the last line: the tokens are moved out.
    std::vector<CopybookToken> Finish() {
        if (open_)
            CloseUnended();
        return std::move(tokens_);
    }

private:
    struct OpenLiteral {
        QChar quote;
        QString text;
        QString prefix;
        int line = 0;
    };

    void Problem(int line, const QString& text) { problems_.push_back({fileName_, line, text}); }

    // The literal's text is dropped without a token, and the problem names the line where it
    // opened.
    void CloseUnended() {
        Problem(open_->line, QStringLiteral("the literal is not closed (a continuation line "
                                            "with '-' in column 7 would go on with it)"));
        open_.reset();
    }

    // With glue_ set, a word is added to the last token: "CUSTO" and then "MER" on a '-' line give
    // "CUSTOMER", which keeps the line number of its first part. Another kind of token clears
    // glue_ and stands alone.
    void Push(CopybookToken::Kind kind, const QString& text, int line, const QString& prefix = {}) {
        if (glue_ && kind == CopybookToken::Kind::Word && !tokens_.empty()) {
            tokens_.back().text += text;
            glue_ = false;
            return;
        }
        glue_ = false;
        tokens_.push_back(CopybookToken{kind, text, prefix, fileName_, line});
    }

    // Reads the literal from `pos` to its closing quote or the end of the text area.
    void ContinueLiteral(const SourceLine& line, qsizetype& pos) {
        const QString& text = line.text;
        while (pos < text.size()) {
            if (text[pos] == open_->quote) {
                if (pos + 1 < text.size() && text[pos + 1] == open_->quote) {
                    open_->text += open_->quote; // a doubled quote
                    pos += 2;
                    continue;
                }
                ++pos;
                // Pushed with the line of the opening quote, before open_ is reset, as the text is
                // read from it.
                Push(CopybookToken::Kind::Literal, open_->text, open_->line, open_->prefix);
                open_.reset();
                return;
            }
            open_->text += text[pos++];
        }
    }

    // Whether the previous tokens are PIC or PICTURE [IS]: the next token is a character-string.
    bool ExpectsPicture() const {
        const auto n = tokens_.size();
        if (n >= 1 && (tokens_[n - 1].Is("PIC") || tokens_[n - 1].Is("PICTURE")))
            return true;
        return n >= 2 && tokens_[n - 1].Is("IS") &&
               (tokens_[n - 2].Is("PIC") || tokens_[n - 2].Is("PICTURE"));
    }

    void Scan(const SourceLine& line, qsizetype pos) {
        const QString& text = line.text;
        while (pos < text.size()) {
            const QChar c = text[pos];
            if (IsBlank(c)) {
                glue_ = false;
                ++pos;
                continue;
            }
            if (c == QLatin1Char('*') && pos + 1 < text.size() && text[pos + 1] == QLatin1Char('>'))
                return; // an inline comment
            if ((c == QLatin1Char(',') || c == QLatin1Char(';')) && IsSeparatorAt(text, pos + 1)) {
                ++pos;
                continue;
            }
            // A period followed by another character belongs to the word: "9.99." gives the word
            // "9.99" and then a period.
            if (c == QLatin1Char('.') && IsSeparatorAt(text, pos + 1)) {
                Push(CopybookToken::Kind::Period, QStringLiteral("."), line.number);
                ++pos;
                continue;
            }
            if (IsPseudoEndAt(text, pos)) {
                Push(CopybookToken::Kind::PseudoEnd, QStringLiteral("=="), line.number);
                pos += 2;
                continue;
            }
            // A literal, with an optional one-letter prefix (X"C1", N'..').
            QString prefix;
            qsizetype quoteAt = pos;
            if (c.isLetter() && pos + 1 < text.size() &&
                (text[pos + 1] == QLatin1Char('"') || text[pos + 1] == QLatin1Char('\'')) &&
                QStringLiteral("XNGZBxngzb").contains(c)) {
                // In upper case, so that x"C1" and X"C1" give the same prefix.
                prefix = c.toUpper();
                quoteAt = pos + 1;
            }
            if (text[quoteAt] == QLatin1Char('"') || text[quoteAt] == QLatin1Char('\'')) {
                open_ = OpenLiteral{text[quoteAt], {}, prefix, line.number};
                pos = quoteAt + 1;
                ContinueLiteral(line, pos);
                continue;
            }
            // A word, a number or a PICTURE string.
            const bool picture = ExpectsPicture();
            const qsizetype start = pos;
            // Takes at least one character, since the tests above have already dealt with whatever
            // would stop it at once; otherwise the outer loop would not advance.
            while (pos < text.size() && !IsBlank(text[pos])) {
                const QChar d = text[pos];
                if ((d == QLatin1Char('.') || d == QLatin1Char(',') || d == QLatin1Char(';')) &&
                    IsSeparatorAt(text, pos + 1))
                    break;
                // Inside a PICTURE string quotes and "==" are ordinary characters. Elsewhere they
                // end the word, so "==:TAG:==" gives a delimiter, ":TAG:" and a delimiter.
                if (!picture && (d == QLatin1Char('"') || d == QLatin1Char('\'')))
                    break;
                if (!picture && IsPseudoEndAt(text, pos))
                    break;
                ++pos;
            }
            Push(CopybookToken::Kind::Word, text.mid(start, pos - start), line.number);
        }
    }

    QString fileName_;
    // The caller's list, held by reference: it must outlive the tokeniser.
    std::vector<CopybookProblem>& problems_;
    std::vector<CopybookToken> tokens_;
    std::optional<OpenLiteral> open_;
    bool glue_ = false;
};

} // namespace

std::vector<CopybookToken> TokeniseCopybook(const QString& text, const QString& fileName,
                                            std::vector<CopybookProblem>& problems) {
    // About one token in ten characters of fixed-form source: reserved, the tokens are not
    // moved again and again as they grow.
    Tokeniser tokeniser(fileName, problems, static_cast<std::size_t>(text.size() / 10) + 16);
    // The whole text is cut into lines before the first is tokenised, so problems with indicators
    // come ahead of those with literals.
    for (const SourceLine& line : ReadSourceLines(text, fileName, problems))
        tokeniser.Line(line);
    return tokeniser.Finish();
}

} // namespace lintavo
