// COPY statements: the member found and read, its own COPY statements expanded, REPLACING applied.
#include "store/copybook/CopybookSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace lintavo {

namespace {

using Kind = CopybookToken::Kind;
using Tokens = std::vector<CopybookToken>;

// Counted in files on the chain, the file opened first included: a COPY in that file is checked at
// 1, and one at 17 is refused.
constexpr int MaxCopyDepth = 16;

// One REPLACING pair. An empty `to` deletes the matched text; an empty `from` is refused by
// Statement.
struct Replacement {
    Tokens from;
    Tokens to;
};

// Words match in any letter case, other tokens only with equal text and prefix. File and line play
// no part, as the operand and the member's text come from different places.
bool SameToken(const CopybookToken& a, const CopybookToken& b) {
    if (a.kind != b.kind)
        return false;
    if (a.kind == Kind::Word)
        return a.text.compare(b.text, Qt::CaseInsensitive) == 0;
    return a.text == b.text && a.prefix == b.prefix;
}

// Applies the REPLACING operands to a member's tokens: each sequence of tokens that matches an
// operand is replaced once; an operand of one word that begins with ':' or '(' (a tag such as
// :PFX:) is also replaced inside longer words.
Tokens ApplyReplacing(const Tokens& tokens, const std::vector<Replacement>& replacements) {
    Tokens out;
    for (std::size_t i = 0; i < tokens.size();) {
        bool replaced = false;
        for (const Replacement& r : replacements) {
            // An empty operand would match without moving i forward and loop for ever; one longer
            // than the tokens left would read past the end.
            if (r.from.empty() || i + r.from.size() > tokens.size())
                continue;
            bool match = true;
            for (std::size_t k = 0; k < r.from.size() && match; ++k)
                match = SameToken(tokens[i + k], r.from[k]);
            if (!match)
                continue;
            // The new tokens take the place of the first token replaced, so later messages point
            // into the member and not at the COPY statement.
            for (CopybookToken t : r.to) {
                t.file = tokens[i].file;
                t.line = tokens[i].line;
                out.push_back(t);
            }
            // Goes past the matched tokens, so what was put in is not looked at again: with A BY B
            // and B BY C, an A becomes B, not C. The first pair that matches wins.
            i += r.from.size();
            replaced = true;
            break;
        }
        if (replaced)
            continue;
        CopybookToken token = tokens[i++];
        if (token.kind == Kind::Word) {
            // Here the pairs work one after another on the same word, each seeing the result of
            // the one before. With :PFX: BY CUST, the word :PFX:-NAME becomes CUST-NAME.
            for (const Replacement& r : replacements) {
                if (r.from.size() != 1 || r.from[0].kind != Kind::Word ||
                    !(r.from[0].text.startsWith(QLatin1Char(':')) ||
                      r.from[0].text.startsWith(QLatin1Char('('))))
                    continue;
                QString by;
                for (const CopybookToken& t : r.to)
                    by += t.text;
                token.text.replace(r.from[0].text, by, Qt::CaseInsensitive);
            }
        }
        out.push_back(token);
    }
    return out;
}

// Folders come before spellings: any match in the copying file's own folder beats an exact one in
// a later folder. In a folder the name is tried as written, then in upper and in lower case, each
// with every ending. Gives an empty path when nothing is found.
QString FindMember(const QString& member, const QString& ownFolder, const QStringList& dirs) {
    QStringList folders{ownFolder};
    folders += dirs;
    const char* const endings[] = {"", ".cpy", ".CPY", ".cbl", ".CBL", ".cob", ".COB"};
    for (const QString& folder : folders) {
        for (const QString& name : {member, member.toUpper(), member.toLower()}) {
            for (const char* ending : endings) {
                const QString path = QDir(folder).filePath(name + QLatin1String(ending));
                if (QFileInfo(path).isFile())
                    return path;
            }
        }
    }
    return {};
}

// Expand, Statement and ReadFile call each other in turn for nested members. The chain of open
// files is handed down by value, so a member copied twice side by side is no loop; only one that
// is still being expanded is.
class Expander {
public:
    Expander(const QStringList& dirs, std::vector<CopybookProblem>& problems)
        : dirs_(dirs), problems_(problems) {}

    Tokens Expand(Tokens tokens, const QString& folder, QStringList chain) {
        if (std::none_of(tokens.begin(), tokens.end(),
                         [](const CopybookToken& t) { return t.Is("COPY"); }))
            return tokens; // nothing to copy in: the tokens as they are, not moved one by one
        Tokens out;
        out.reserve(tokens.size());
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (!tokens[i].Is("COPY")) {
                out.push_back(std::move(tokens[i]));
                continue;
            }
            const CopybookToken& copy = tokens[i];
            std::size_t end = i + 1;
            // The statement runs to the next period, which is dropped along with it.
            while (end < tokens.size() && tokens[end].kind != Kind::Period)
                ++end;
            // Where the statement ends is unknown, so the tokens from COPY on are dropped and
            // those before it are kept.
            if (end >= tokens.size()) {
                Problem(copy, QStringLiteral("the COPY statement does not end with a period"));
                return out;
            }
            Statement(tokens, i + 1, end, folder, chain, out);
            i = end;
        }
        return out;
    }

    Tokens ReadFile(const QString& path, const QString& shownName, QStringList chain) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            problems_.push_back({shownName, 0,
                                 QStringLiteral("cannot be read: %1").arg(file.errorString())});
            return {};
        }
        const QString text = QString::fromUtf8(file.readAll());
        chain << QFileInfo(path).canonicalFilePath();
        return Expand(TokeniseCopybook(text, shownName, problems_), QFileInfo(path).absolutePath(),
                      chain);
    }

private:
    void Problem(const CopybookToken& at, const QString& text) {
        problems_.push_back({at.file, at.line, text});
    }

    // COPY member [OF|IN library] [SUPPRESS] [REPLACING operand BY operand ...] .
    void Statement(const Tokens& tokens, std::size_t i, std::size_t end, const QString& folder,
                   const QStringList& chain, Tokens& out) {
        const CopybookToken& copy = tokens[i - 1];
        // A PseudoEnd token here means pseudo-text stands where the name should be.
        if (i >= end || tokens[i].kind == Kind::PseudoEnd) {
            Problem(copy, QStringLiteral("COPY names no member"));
            return;
        }
        const QString member = tokens[i].text;
        ++i;
        // The library name is skipped and does not affect the search. An OF with nothing after it
        // is not skipped and is told as unexpected below.
        if (i + 1 < end && (tokens[i].Is("OF") || tokens[i].Is("IN")))
            i += 2;
        if (i < end && tokens[i].Is("SUPPRESS"))
            ++i;
        std::vector<Replacement> replacements;
        if (i < end && tokens[i].Is("REPLACING")) {
            ++i;
            while (i < end) {
                Replacement r;
                if (!Operand(tokens, i, end, r.from) || i >= end || !tokens[i].Is("BY")) {
                    // Operand may have run to `end`, so the place is held to the statement's last
                    // token.
                    Problem(tokens[std::min(i, end - 1)],
                            QStringLiteral("REPLACING takes operands in pairs: ==text== BY "
                                           "==text=="));
                    return;
                }
                ++i;
                if (!Operand(tokens, i, end, r.to)) {
                    Problem(tokens[std::min(i, end - 1)],
                            QStringLiteral("REPLACING ... BY names nothing to put in"));
                    return;
                }
                if (r.from.empty()) {
                    Problem(copy, QStringLiteral("REPLACING an empty text"));
                    return;
                }
                replacements.push_back(std::move(r));
            }
        } else if (i < end) {
            Problem(tokens[i], QStringLiteral("unexpected \"%1\" in the COPY statement")
                                   .arg(tokens[i].text));
            return;
        }
        if (chain.size() > MaxCopyDepth) {
            Problem(copy, QStringLiteral("COPY statements nested more than %1 deep")
                              .arg(MaxCopyDepth));
            return;
        }
        const QString path = FindMember(member, folder, dirs_);
        if (path.isEmpty()) {
            Problem(copy, QStringLiteral("member \"%1\" of the COPY statement is not found in "
                                         "the copybook's folder or an --include folder")
                              .arg(member));
            return;
        }
        // Canonical paths resolve links and relative steps, so the same file reached by another
        // path is still recognised.
        if (chain.contains(QFileInfo(path).canonicalFilePath())) {
            Problem(copy, QStringLiteral("member \"%1\" copies itself").arg(member));
            return;
        }
        // The member comes back with its own COPY statements expanded, so the replacements reach
        // the text of deeper members too.
        const Tokens copied = ReadFile(path, path, chain);
        for (const CopybookToken& t : ApplyReplacing(copied, replacements))
            out.push_back(t);
    }

    // ==pseudo-text==, or one word or literal.
    bool Operand(const Tokens& tokens, std::size_t& i, std::size_t end, Tokens& operand) {
        if (i >= end)
            return false;
        if (tokens[i].kind != Kind::PseudoEnd) {
            operand.push_back(tokens[i++]);
            return true;
        }
        // Starts after the opening mark and leaves i after the closing one. Two marks with nothing
        // between give an empty operand and true; a missing closing mark gives false.
        for (++i; i < end; ++i) {
            if (tokens[i].kind == Kind::PseudoEnd) {
                ++i;
                return true;
            }
            operand.push_back(tokens[i]);
        }
        return false;
    }

    const QStringList& dirs_;
    std::vector<CopybookProblem>& problems_;
};

} // namespace

std::vector<CopybookToken> ReadCopybookTokens(const QString& path, const QStringList& includeDirs,
                                              std::vector<CopybookProblem>& problems) {
    // The chain starts empty and ReadFile adds this path, so a member that copies the first file
    // back is refused.
    return Expander(includeDirs, problems).ReadFile(path, path, {});
}

std::vector<CopybookToken> ExpandCopybookText(const QString& text, const QString& fileName,
                                              const QStringList& includeDirs,
                                              std::vector<CopybookProblem>& problems) {
    // The file name is not opened here: it labels the tokens and gives the folder searched first.
    return Expander(includeDirs, problems)
        .Expand(TokeniseCopybook(text, fileName, problems), QFileInfo(fileName).absolutePath(), {});
}

} // namespace lintavo
