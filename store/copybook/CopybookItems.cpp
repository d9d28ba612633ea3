/*
 * Groups tokens into entries at the periods, reads each entry into an item and links the items
 * into trees by their level numbers. One reader object handles one entry, taking its clauses in
 * whatever order they stand. Mistakes go into a shared problem list, and reading continues with as
 * much of the entry as was understood. Links between items are indexes into one list, not
 * pointers. Entries of levels 66 and 88 are kept beside the trees, with the item they follow.
 */
#include "store/copybook/CopybookItems.h"

#include <algorithm>

namespace lintavo {

// Gives one spelling for each usage, whichever the source used: COMPUTATIONAL-4 and BINARY both
// come back as COMP. UsageOfWord reads each of these words back to the same usage.
QString CopybookUsageWord(CopybookUsage usage) {
    switch (usage) {
    case CopybookUsage::Display: return QStringLiteral("DISPLAY");
    case CopybookUsage::Binary: return QStringLiteral("COMP");
    case CopybookUsage::Packed: return QStringLiteral("COMP-3");
    case CopybookUsage::Comp5: return QStringLiteral("COMP-5");
    case CopybookUsage::Comp1: return QStringLiteral("COMP-1");
    case CopybookUsage::Comp2: return QStringLiteral("COMP-2");
    case CopybookUsage::IeeeShort: return QStringLiteral("FLOAT-BINARY-32");
    case CopybookUsage::IeeeLong: return QStringLiteral("FLOAT-BINARY-64");
    case CopybookUsage::National: return QStringLiteral("NATIONAL");
    case CopybookUsage::Display1: return QStringLiteral("DISPLAY-1");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

namespace {

using Kind = CopybookToken::Kind;
using Tokens = std::vector<CopybookToken>;

// The whole word must match, in either case. No value means that the word is not a usage, which
// callers use to tell a usage from other clauses.
std::optional<CopybookUsage> UsageOfWord(const QString& word) {
    const QString w = word.toUpper();
    if (w == QLatin1String("DISPLAY"))
        return CopybookUsage::Display;
    if (w == QLatin1String("COMP") || w == QLatin1String("COMPUTATIONAL") ||
        w == QLatin1String("COMP-4") || w == QLatin1String("COMPUTATIONAL-4") ||
        w == QLatin1String("BINARY"))
        return CopybookUsage::Binary;
    if (w == QLatin1String("COMP-3") || w == QLatin1String("COMPUTATIONAL-3") ||
        w == QLatin1String("PACKED-DECIMAL"))
        return CopybookUsage::Packed;
    if (w == QLatin1String("COMP-5") || w == QLatin1String("COMPUTATIONAL-5"))
        return CopybookUsage::Comp5;
    if (w == QLatin1String("COMP-1") || w == QLatin1String("COMPUTATIONAL-1"))
        return CopybookUsage::Comp1;
    if (w == QLatin1String("COMP-2") || w == QLatin1String("COMPUTATIONAL-2"))
        return CopybookUsage::Comp2;
    if (w == QLatin1String("FLOAT-BINARY-32"))
        return CopybookUsage::IeeeShort;
    if (w == QLatin1String("FLOAT-BINARY-64"))
        return CopybookUsage::IeeeLong;
    if (w == QLatin1String("NATIONAL"))
        return CopybookUsage::National;
    if (w == QLatin1String("DISPLAY-1"))
        return CopybookUsage::Display1;
    return std::nullopt;
}

// The words that start a clause: a VALUE list or a KEY list ends before one.
bool StartsClause(const CopybookToken& t) {
    static const char* const words[] = {
        "PIC", "PICTURE", "USAGE", "SIGN", "LEADING", "TRAILING", "SYNC", "SYNCHRONIZED",
        "OCCURS", "REDEFINES", "VALUE", "VALUES", "JUST", "JUSTIFIED", "BLANK", "GLOBAL",
        "EXTERNAL", "RENAMES", "INDEXED", "ASCENDING", "DESCENDING", "DEPENDING"};
    // Quoted text never starts a clause, so VALUE 'PIC' keeps its literal.
    if (t.kind != Kind::Word)
        return false;
    for (const char* w : words)
        if (t.Is(w))
            return true;
    // A usage may stand without the word USAGE, as in 05 A COMP-3, so each usage word starts a
    // clause as well.
    return UsageOfWord(t.text).has_value();
}

// Accepts one or two digits: "5" and "05" both give 5, while "00", "50" and "100" give nothing.
std::optional<int> LevelOf(const CopybookToken& t) {
    if (t.kind != Kind::Word || t.text.size() > 2)
        return std::nullopt;
    bool ok = false;
    const int level = t.text.toInt(&ok);
    // The number conversion accepts a sign, so "+5" would otherwise pass as level 5.
    if (!ok || t.text.startsWith(QLatin1Char('-')) || t.text.startsWith(QLatin1Char('+')))
        return std::nullopt;
    if ((level >= 1 && level <= 49) || level == 66 || level == 77 || level == 88)
        return level;
    return std::nullopt;
}

// Reads the tokens from `begin` up to but not including `end`, where the period stands. The range
// must hold at least one token: Read looks at the first without checking, and Here falls back to
// the last.
class EntryReader {
public:
    EntryReader(const Tokens& tokens, std::size_t begin, std::size_t end,
                std::vector<CopybookProblem>& problems)
        : t_(tokens), i_(begin), end_(end), problems_(problems) {}

    // The item, or nothing when the entry cannot be read at all.
    std::optional<CopybookItem> Read() {
        CopybookItem item;
        const CopybookToken& first = t_[i_];
        item.file = first.file;
        item.line = first.line;
        const std::optional<int> level = LevelOf(first);
        if (!level) {
            Problem(first, first.kind == Kind::Word
                               ? QStringLiteral("\"%1\" is not a level number (01 to 49, 66, "
                                                "77 or 88) starting a data description entry")
                                     .arg(first.text)
                               : QStringLiteral("a data description entry starts with its level "
                                                "number"));
            return std::nullopt;
        }
        // A level-77 item stands alone, so it is treated as an 01 level and starts a tree of its
        // own.
        item.level = *level == 77 ? 1 : *level;
        ++i_;
        // The name may be left out: in 05 PIC X the next word starts a clause, and the item
        // becomes FILLER. Names are stored in upper case, as are the names that REDEFINES and
        // DEPENDING ON refer to, so they can be compared directly.
        if (i_ < end_ && t_[i_].kind == Kind::Word && !StartsClause(t_[i_])) {
            item.name = t_[i_].text.toUpper();
            ++i_;
        } else {
            item.name = QStringLiteral("FILLER");
        }
        item.filler = item.name == QLatin1String("FILLER");
        // Level 66 goes its own way before the clause loop, since RENAMES is the one thing it may
        // hold.
        if (item.level == 66)
            return Renames(item);
        // A clause that cannot be read ends the loop but not the item, which keeps the clauses
        // read so far.
        while (i_ < end_)
            if (!Clause(item))
                break;
        return item;
    }

private:
    void Problem(const CopybookToken& at, const QString& text) {
        problems_.push_back({at.file, at.line, text});
    }
    bool More() const { return i_ < end_; }
    // Gives a problem somewhere to point when the entry has run out: the last token before the
    // period.
    const CopybookToken& Here() const { return t_[i_ < end_ ? i_ : end_ - 1]; }
    // Moves on only when the word matches. Optional words such as IS are passed by calling this
    // and ignoring the answer.
    bool Take(const char* word) {
        if (More() && t_[i_].Is(word)) {
            ++i_;
            return true;
        }
        return false;
    }
    // A word, or nothing (said) when the entry ends or a literal stands there.
    std::optional<QString> Word(const char* what) {
        if (!More() || t_[i_].kind != Kind::Word) {
            Problem(Here(), QStringLiteral("%1 is missing").arg(QLatin1String(what)));
            return std::nullopt;
        }
        return t_[i_++].text;
    }
    std::optional<int> Integer(const char* what) {
        const std::optional<QString> word = Word(what);
        if (!word)
            return std::nullopt;
        bool ok = false;
        const int n = word->toInt(&ok);
        // Letters, a number too large for an int and a negative one are all refused. Zero passes,
        // and Occurs judges it.
        if (!ok || n < 0) {
            // Word has already moved past the token, so the one to blame is one step back.
            Problem(t_[i_ - 1], QStringLiteral("%1 is a whole number, not \"%2\"")
                                    .arg(QLatin1String(what), *word));
            return std::nullopt;
        }
        return n;
    }

    std::optional<CopybookItem> Renames(CopybookItem item) {
        if (!Take("RENAMES")) {
            Problem(Here(), QStringLiteral("a level-66 entry holds RENAMES"));
            return std::nullopt;
        }
        // Everything to the end of the entry is joined with single blanks, so RENAMES A THRU B is
        // kept as "A THRU B".
        while (More())
            item.renames += (item.renames.isEmpty() ? QString() : QStringLiteral(" ")) +
                            t_[i_++].text.toUpper();
        return item;
    }

    // Reads one clause; false (said) when the rest of the entry cannot be read.
    bool Clause(CopybookItem& item) {
        const CopybookToken& at = t_[i_];
        // The clauses are tried one after another, and a failed Take uses up nothing, so their
        // order in the source does not matter. A clause given twice overwrites the earlier one,
        // apart from VALUE, whose tokens add up.
        if (Take("PIC") || Take("PICTURE")) {
            Take("IS");
            const std::optional<QString> text = Word("the PICTURE string");
            if (!text)
                return false;
            const ParsedPicture parsed = ParsePicture(*text);
            if (!parsed.problem.isEmpty()) {
                Problem(at, parsed.problem);
                // The picture string has been passed already, so the clauses after it can still be
                // read; the item is left without a picture.
                return true;
            }
            item.picture = parsed.picture;
            item.pictureText = text->toUpper();
            return true;
        }
        if (Take("USAGE")) {
            Take("IS");
            // After USAGE a usage word must follow. It is only looked at here and taken by the
            // branch below, which serves the bare word too.
            if (!More() || !UsageOfWord(t_[i_].text)) {
                Problem(Here(), QStringLiteral("unknown USAGE \"%1\"").arg(Here().text));
                return false;
            }
        }
        if (More() && t_[i_].kind == Kind::Word) {
            if (const std::optional<CopybookUsage> usage = UsageOfWord(t_[i_].text)) {
                item.usage = usage;
                ++i_;
                return true;
            }
        }
        const bool signWord = Take("SIGN");
        if (signWord)
            Take("IS");
        // LEADING and TRAILING are accepted without SIGN before them, but SIGN without either of
        // them is an error.
        if (Take("LEADING") || Take("TRAILING")) {
            CopybookSign sign;
            // Looks back at the word just taken to learn which of the two it was.
            sign.leading = t_[i_ - 1].Is("LEADING");
            if (Take("SEPARATE")) {
                sign.separate = true;
                Take("CHARACTER");
            }
            item.sign = sign;
            return true;
        }
        if (signWord) {
            Problem(at, QStringLiteral("SIGN is followed by LEADING or TRAILING"));
            return false;
        }
        if (Take("SYNC") || Take("SYNCHRONIZED")) {
            // LEFT and RIGHT are read past and make no difference to the item.
            if (!Take("LEFT"))
                Take("RIGHT");
            item.sync = true;
            return true;
        }
        if (Take("OCCURS"))
            return Occurs(item, at);
        if (Take("REDEFINES")) {
            const std::optional<QString> name = Word("the name REDEFINES names");
            if (!name)
                return false;
            item.redefines = name->toUpper();
            return true;
        }
        if (Take("VALUE") || Take("VALUES")) {
            if (!Take("IS"))
                Take("ARE");
            // Marks the first token, so that the loop can let one value through and the check
            // after it can tell that none was given.
            const std::size_t start = i_;
            // One value (ALL and a literal at most); condition names take a list and ranges.
            while (More() && !StartsClause(t_[i_]) &&
                   (item.level == 88 || i_ == start || t_[i_ - 1].Is("ALL"))) {
                const CopybookToken& v = t_[i_++];
                item.valueTokens.push_back(v);
                if (!item.value.isEmpty())
                    item.value += QLatin1Char(' ');
                // The text form puts a literal back in double quotes after its prefix, so it can
                // be told from a plain word; the tokens themselves are kept in `valueTokens`.
                item.value += v.kind == Kind::Literal ? v.prefix + QLatin1Char('"') + v.text +
                                                            QLatin1Char('"')
                                                      : v.text;
            }
            if (i_ == start) {
                Problem(at, QStringLiteral("VALUE gives no value"));
                return false;
            }
            return true;
        }
        if (Take("JUST") || Take("JUSTIFIED")) {
            Take("RIGHT");
            return true;
        }
        if (Take("BLANK")) {
            Take("WHEN");
            if (!(Take("ZERO") || Take("ZEROS") || Take("ZEROES"))) {
                Problem(at, QStringLiteral("BLANK WHEN is followed by ZERO"));
                return false;
            }
            // Not applied: said, so that an all-blank value found invalid is understood.
            problems_.push_back({at.file, at.line,
                                 QStringLiteral("%1: BLANK WHEN ZERO is not applied: a value "
                                                "of blanks is invalid where the picture has a 9")
                                     .arg(item.name),
                                 true});
            // The clause was understood, so the rest of the entry is still read.
            return true;
        }
        if (Take("GLOBAL") || Take("EXTERNAL"))
            return true;
        // Nothing has been taken by this point, so `at` is the very token that no clause accepted.
        Problem(at, at.kind == Kind::Literal
                        ? QStringLiteral("a literal stands where a clause should")
                        : QStringLiteral("unknown clause \"%1\"").arg(at.text));
        return false;
    }

    // OCCURS n [TIMES] | OCCURS m TO n [TIMES] DEPENDING [ON] name, then KEY and INDEXED phrases.
    bool Occurs(CopybookItem& item, const CopybookToken& at) {
        const std::optional<int> first = Integer("the OCCURS count");
        if (!first)
            return false;
        item.occurs = *first;
        // A single count is both the least and the most; only TO below sets them apart, so OCCURS
        // 1 TO 10 gives a minimum of 1 and a maximum of 10.
        item.occursMin = *first;
        if (Take("TO")) {
            const std::optional<int> max = Integer("the OCCURS maximum");
            if (!max)
                return false;
            item.occurs = *max;
        }
        Take("TIMES");
        if (Take("DEPENDING")) {
            Take("ON");
            const std::optional<QString> name = Word("the name DEPENDING ON names");
            if (!name)
                return false;
            item.dependingOn = name->toUpper();
            // The qualifying group is read past and not stored. Left in place, it would be taken
            // for an unknown clause and end the entry.
            if (Take("IN") || Take("OF"))
                Word("the qualifier");
        }
        if (item.occurs < 1 || item.occursMin > item.occurs) {
            Problem(at, QStringLiteral("OCCURS %1 TO %2: the maximum is at least 1 and not "
                                       "below the minimum")
                            .arg(item.occursMin)
                            .arg(item.occurs));
            // Keeps the count usable after the problem is said: OCCURS 0 is read on as a maximum
            // of 1.
            item.occurs = std::max(item.occurs, 1);
        }
        // An entry may have several KEY phrases. Their names are skipped up to the next clause
        // word, as are the index names below.
        while (Take("ASCENDING") || Take("DESCENDING")) {
            Take("KEY");
            Take("IS");
            while (More() && t_[i_].kind == Kind::Word && !StartsClause(t_[i_]))
                ++i_;
        }
        if (Take("INDEXED")) {
            Take("BY");
            while (More() && t_[i_].kind == Kind::Word && !StartsClause(t_[i_]))
                ++i_;
        }
        return true;
    }

    // The tokens and the problem list belong to the caller, so a reader is made for one entry and
    // used at once.
    const Tokens& t_;
    std::size_t i_;
    std::size_t end_;
    std::vector<CopybookProblem>& problems_;
};

} // namespace

// Does not stop at a problem: each entry is tried, and the result holds those that could be read.
CopybookItems ReadCopybookItems(const Tokens& tokens, std::vector<CopybookProblem>& problems) {
    CopybookItems result;
    // An entry ends at each period: reserved, the items are not moved as they grow.
    result.items.reserve(static_cast<std::size_t>(
        std::count_if(tokens.begin(), tokens.end(),
                      [](const CopybookToken& t) { return t.kind == Kind::Period; })) + 1);
    std::vector<std::size_t> open; // the items that can still take children, outermost first
    std::size_t begin = 0;
    while (begin < tokens.size()) {
        std::size_t end = begin;
        while (end < tokens.size() && tokens[end].kind != Kind::Period)
            ++end;
        if (end == begin) { // a period alone
            ++begin;
            continue;
        }
        // Said, but the entry is still read up to the end of the tokens.
        if (end >= tokens.size())
            problems.push_back({tokens[begin].file, tokens.back().line,
                                QStringLiteral("the last entry does not end with a period")});
        std::optional<CopybookItem> item = EntryReader(tokens, begin, end, problems).Read();
        // Set before the item is tested, so an unreadable entry is passed over and cannot be read
        // again and again.
        begin = end + 1;
        if (!item)
            continue;
        // These entries belong to the data item read last, which is always the innermost open one.
        // The three lists grow together, so one index serves an entry, its owner's name and its
        // owner's position. They are not opened and take no children.
        if (item->level == 66 || item->level == 88) {
            const QString owner = open.empty() ? QString() : result.items[open.back()].name;
            if (open.empty())
                problems.push_back({item->file, item->line,
                                    QStringLiteral("level %1 stands before any data item")
                                        .arg(item->level)});
            result.asides.push_back(std::move(*item));
            result.asideOwners.push_back(owner);
            result.asideOwnerItems.push_back(open.empty() ? CopybookItems::NoItem : open.back());
            continue;
        }
        // Closes the items that cannot hold the new one. With 01, 05 and 10 open, another 05
        // closes the 10 and the 05 and becomes a child of the 01.
        while (!open.empty() && result.items[open.back()].level >= item->level) {
            const int closing = result.items[open.back()].level;
            open.pop_back();
            // True when the new level lies strictly between a closed item and the one around it:
            // with 01 and 10 open, an 05 matches neither. It is said, and the 05 is still placed
            // under the 01.
            if (closing > item->level && !open.empty() &&
                result.items[open.back()].level < item->level) {
                problems.push_back({item->file, item->line,
                                    QStringLiteral("level %1 matches no level of the group it "
                                                   "ends (%2 is open, within %3)")
                                        .arg(item->level)
                                        .arg(closing)
                                        .arg(result.items[open.back()].level)});
            }
        }
        // Only the first data item can arrive here, since an open 01 is closed by nothing but
        // another 01. Raising it to level 1 keeps every root at that level.
        if (open.empty() && item->level != 1) {
            problems.push_back({item->file, item->line,
                                QStringLiteral("level %1 stands outside any 01 level; read as "
                                               "01")
                                    .arg(item->level, 2, 10, QLatin1Char('0'))});
            item->level = 1;
        }
        // Taken before the item is added, this is the position it will have; parents and roots
        // refer to it by this number.
        const std::size_t index = result.items.size();
        result.items.push_back(std::move(*item));
        if (open.empty())
            result.roots.push_back(index);
        else
            result.items[open.back()].children.push_back(index);
        // Every data item is opened, even one with a picture, so that the 88 levels after it find
        // their owner.
        open.push_back(index);
    }
    return result;
}

} // namespace lintavo
