/*
 * Writes a finished KindCheck out as plain text; it judges nothing itself. FormatKindCheck prints
 * the record tallies, the keys of no kind and a line per check, then closes with the sentence
 * KindCheckSummary makes. That sentence combines the outcome counts of the check's lines with the
 * sorts of check the layout declares, which DeclaredSorts gathers. The layout must be the one the
 * check was made with, because kind names are looked up by the index of their tally.
 */
#include "records/check/KindCheckReport.h"

#include "records/check/CheckWords.h"
#include "store/Layout.h"

#include <algorithm>

namespace lintavo {

namespace {

// The hex form is given for every key, and the characters are put before it only when all bytes
// are printable ASCII: bytes 41 31 become 'A1' (X'4131'), bytes 41 00 become X'4100', and an empty
// key becomes X''.
QString ShownKey(const std::string& bytes) {
    QString hex;
    bool printable = !bytes.empty();
    for (const char c : bytes) {
        // Without the cast a byte such as 0xC1 would be a negative number where char is signed,
        // and would not come out as two hex digits.
        hex += QStringLiteral("%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0')).toUpper();
        printable = printable && c >= 0x20 && c < 0x7F;
    }
    // Both values go in with one arg call, so a key that itself contains "%2" is not filled in a
    // second time.
    return printable ? QStringLiteral("'%1' (X'%2')").arg(QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())), hex)
                     : QStringLiteral("X'%1'").arg(hex);
}

// The checks of each sort the layout declares ("count", "sum", "hash total", "first", "last"),
// and those it does not.
void DeclaredSorts(const RecordKinds& kinds, QStringList& declared, QStringList& missing) {
    auto any = [&](auto has) { return std::any_of(kinds.kinds.begin(), kinds.kinds.end(), has); };
    // Element numbers start at 1, so 0 means that the kind declares no such check. First and last
    // count as declared only when the name is found among the kinds, the same test JudgeOrder
    // makes before it counts one.
    const std::pair<const char*, bool> sorts[] = {
        {"count", any([](const RecordKind& k) { return k.countElement > 0; })},
        {"sum", any([](const RecordKind& k) { return k.sumElement > 0; })},
        {"hash total", any([](const RecordKind& k) { return k.hashElement > 0; })},
        {"first", kinds.Find(kinds.first) >= 0},
        {"last", kinds.Find(kinds.last) >= 0},
    };
    for (const auto& [word, has] : sorts)
        (has ? declared : missing) << QString::fromLatin1(word);
}

} // namespace

QString KindCheckSummary(const KindCheck& check, const Layout& layout) {
    if (check.cancelled)
        return QStringLiteral("Cancelled: the counts are partial and nothing was checked.");
    // These counts cover every line, including those for records of no kind and for record
    // lengths, so failed can be above zero even when no check is declared.
    const long long passed = check.Count(KindCheckOutcome::Passed);
    const long long failed = check.Count(KindCheckOutcome::Failed);
    const long long notChecked = check.Count(KindCheckOutcome::NotChecked);
    const auto kinds = static_cast<long long>(check.kinds.size());
    if (check.declared == 0) {
        QString counted = OneOrMany(kinds, "Counted %1 kind", "Counted %1 kinds").arg(GroupedNumber(kinds));
        if (check.lengthChecks > 0)
            counted += QStringLiteral(" and checked their record lengths");
        if (failed > 0)
            counted += OneOrMany(failed, ": %1 problem found", ": %1 problems found").arg(GroupedNumber(failed));
        return counted + QStringLiteral("; no count, sum, first or last check is declared for this type.");
    }
    QStringList declared, missing;
    DeclaredSorts(layout.kinds, declared, missing);
    // Checks that could not be made stay out of the total: 3 passed, 1 failed and 2 not checked
    // read as "1 of 4 checks failed", with the 2 mentioned after it.
    const long long made = passed + failed;
    QString summary;
    // With nothing failed and nothing made the text must not say "passed", hence the separate
    // wording for zero.
    if (failed == 0)
        summary = made == 0 ? QStringLiteral("No check could be made")
                            : OneOrMany(made, "The check passed", "All %1 checks passed").arg(GroupedNumber(made));
    else
        summary = OneOrMany(made, "%1 of %2 check failed", "%1 of %2 checks failed")
                      .arg(GroupedNumber(failed), GroupedNumber(made));
    summary += QStringLiteral(" (%1)").arg(ListedWords(declared));
    if (notChecked > 0)
        summary += OneOrMany(notChecked, "; %1 could not be made", "; %1 could not be made")
                       .arg(GroupedNumber(notChecked));
    if (!missing.isEmpty())
        summary += QStringLiteral("; no %1 check is declared").arg(ListedWords(missing, " or "));
    return summary + QLatin1Char('.');
}

QString FormatKindCheck(const KindCheck& check, const Layout& layout) {
    QString out;
    out += OneOrMany(static_cast<long long>(check.records), "%1 record\n", "%1 records\n")
               .arg(GroupedNumber(static_cast<long long>(check.records)));
    for (std::size_t k = 0; k < check.kinds.size(); ++k)
        out += QStringLiteral("  %1: %2\n")
                   .arg(layout.kinds.kinds[k].name, GroupedNumber(static_cast<long long>(check.kinds[k].records)));
    out += QStringLiteral("  of no kind: %1\n").arg(GroupedNumber(static_cast<long long>(check.unknown.records)));
    // The list of keys is capped, so the records shown here can add up to fewer than the "of no
    // kind" count above. Rows are held from 0 and shown from 1.
    for (const UnknownKey& key : check.unknownKeys)
        out += OneOrMany(static_cast<long long>(key.records), "    key %1: %2 record, record %3\n",
                         "    key %1: %2 records, the first record %3\n")
                   .arg(ShownKey(key.bytes), GroupedNumber(static_cast<long long>(key.records)),
                        GroupedNumber(key.first + 1));
    for (const KindCheckLine& line : check.lines) {
        const char* word = line.outcome == KindCheckOutcome::Passed   ? "Passed"
                           : line.outcome == KindCheckOutcome::Failed ? "Failed"
                                                                      : "Not checked";
        out += QStringLiteral("%1: %2\n").arg(QLatin1String(word), line.text);
    }
    out += KindCheckSummary(check, layout) + QLatin1Char('\n');
    return out;
}

} // namespace lintavo
