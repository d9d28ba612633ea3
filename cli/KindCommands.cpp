/*
 * Exports records by their kind and checks the kinds of a file. Both ExportKinds and
 * CheckKindsOfFile load the input through Load; the first then indexes the records by kind and
 * writes them, the second formats the result of CheckRecordKinds. ExportKinds relies on its
 * arguments having passed KindExportRefusal, since it does not test them again. Faults found in
 * the records become notes and do not stop either one.
 */
#include "cli/KindCommands.h"

#include "platform/CodePage.h"
#include "records/check/KindCheckReport.h"
#include "records/framing/RecordFileLoading.h"
#include "records/cutting/KindElements.h"
#include "records/kinds/RecordKindIndex.h"
#include "records/output/MappedExport.h"

#include <QFileInfo>
#include <QLocale>

namespace lintavo {

// The order matters: a conflict comes first, then a plain export passes whatever the layout holds,
// and a layout without kinds is named as such before the kind is looked up. An empty result
// guarantees that a given kind can be found and that a split has an output, which ExportKinds
// counts on.
QString KindExportRefusal(const Layout& layout, const std::optional<QString>& kind, bool split,
                          const std::optional<QString>& output) {
    if (kind && split)
        return QStringLiteral("--kind and --split cannot go together");
    if (!kind && !split)
        return {};
    if (layout.kinds.Empty())
        return QStringLiteral("the layout declares no kinds of record");
    if (kind && layout.kinds.Find(*kind) < 0)
        return QStringLiteral("there is no kind \"%1\": %2")
            .arg(*kind, layout.kinds.Names().join(QStringLiteral(", ")));
    if (split && !output)
        return QStringLiteral("--split needs --output OUT: each kind is written to OUT with the "
                              "kind's name before its extension");
    return {};
}

// Letters and digits of any script, "-" and "_" stay; the rest becomes "_", so a kind "A/B" gives
// "A_B" and cannot add a folder to the path.
QString SplitOutputPath(const QString& output, const QString& kindName) {
    QString name;
    for (const QChar c : kindName)
        name += c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')
                    ? c
                    : QLatin1Char('_');
    const QFileInfo info(output);
    const QString file = info.fileName();
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    // A dot at the very start is no extension: ".out" gives ".out.DETAIL", as "out" gives
    // "out.DETAIL". Only the last dot counts, so "out.tar.gz" gives "out.tar.DETAIL.gz".
    const QString made = dot > 0 ? file.left(dot) + QLatin1Char('.') + name + file.mid(dot)
                                 : file + QLatin1Char('.') + name;
    // Cuts the file name off the text as given, so the folder stays spelled as the user wrote it:
    // "data/out.csv" leaves "data/".
    const QString folder = output.left(output.size() - file.size());
    return folder + made;
}

namespace {

// The input bytes exported at a time on two threads (as `lintavo export` streams them).
constexpr std::size_t AllKindsBlockBytes = std::size_t{4} << 20;

// Fixed to English so that messages do not vary with the user's locale: 12345 gives "12,345".
QString Number(std::size_t n) {
    return QLocale(QLocale::English).toString(static_cast<qulonglong>(n));
}

std::shared_ptr<const LoadedText> Load(const Layout& layout, const QString& input) {
    return LoadRecordFile(input, layout.records, IsEbcdic(layout.codePage));
}

} // namespace

// `options` is a copy because each path below fills in its own fields. Without `output`,
// `standardOutput` must not be null.
QStringList ExportKinds(const Layout& layout, const QString& input,
                        const std::optional<QString>& output, const std::optional<QString>& kind,
                        bool split, ExportOptions options, QIODevice* standardOutput) {
    const std::shared_ptr<const LoadedText> text = Load(layout, input);
    const KindIndex index = IndexRecordKinds(*text, layout);
    QStringList notes;
    if (!kind && !split) {
        // Every record, judged by its own kind's elements.
        const KindElements held(layout.kinds, layout.CutColumns(), &index.kindOf);
        // Only the address is kept, so `held` must outlive the writing; both calls are made inside
        // this block.
        options.kinds = &held;
        const ExportSource source{*text, layout};
        const auto writeAll = [&](QIODevice& device) {
            return WriteRecordsOnTwoThreads(device, source, options, AllKindsBlockBytes);
        };
        if (output)
            WriteToFile(*output, writeAll);
        else
            writeAll(*standardOutput);
        notes << FaultReport(text->Faults());
        return notes;
    }
    // Changes the shared `options` on every call: the element numbers and the row list belong to
    // the kind written last, so both must be set again before each export.
    auto write = [&](int k, const std::optional<QString>& path) {
        // Errors name the layout's element numbers, not the kind's columns.
        const Layout kindLayout = KindLayout(layout, k, &options.elementNumbers);
        options.rows = &index.rows[static_cast<std::size_t>(k)];
        const ExportSource source{*text, kindLayout};
        if (path)
            ExportToFile(*path, source, options);
        else
            WriteRecords(*standardOutput, source, options);
    };
    if (split) {
        // Every kind is written, one without records included.
        for (int k = 0; k < static_cast<int>(index.rows.size()); ++k)
            write(k, SplitOutputPath(*output, layout.kinds.kinds[static_cast<std::size_t>(k)].name));
    } else {
        write(layout.kinds.Find(*kind), output);
    }
    // Only a split reports these records; with a single kind asked for, leaving out the others is
    // what was wanted. Rows count from 0 and the message from 1: unknown rows 4 and 9 give "2
    // records" and "record 5".
    if (split && !index.unknown.empty())
        notes << (index.unknown.size() == 1
                      ? QStringLiteral("%1 record of no kind was not written: record %2.")
                      : QStringLiteral("%1 records of no kind were not written; the first is record %2."))
                     .arg(Number(index.unknown.size()), Number(index.unknown.front() + std::size_t{1}));
    notes << FaultReport(text->Faults());
    return notes;
}

QString CheckKindsUsageText() {
    return QStringLiteral(
        "Usage: lintavo check-kinds --type NAME FILE\n"
        "       lintavo check-kinds --layout FILE.ini FILE\n"
        "Counts the records of each kind of FILE (and those of no kind, with their keys), and\n"
        "checks the layout's order rule (First, Last) and trailer checks (a count of records of\n"
        "some kinds, of all or of blocks; the exact sum of an element over a kind's records; a\n"
        "hash total), each said with what it compared, and ends with a summary of what was\n"
        "and was not checked.\n"
        "  --type NAME       the file type NAME of FileTypes.txt in the current folder\n"
        "  --layout FILE.ini read the layout from FILE.ini (--type then only names the type)\n"
        "  --strict          an entry of the layout that cannot be used (each is said on\n"
        "                    standard error) stops the command: exit status 2, nothing printed\n"
        "  --help            show this text\n"
        "  --version         show the program's version\n"
        "Exit status: 0 no check failed (also when the layout declares none: the summary says\n"
        "so), 1 a check failed or a file could not be read or changed while it was read, 2 bad\n"
        "usage or (--strict) a layout entry that cannot be used.\n");
}

KindCheckRun CheckKindsOfFile(const Layout& layout, const QString& input) {
    const std::shared_ptr<const LoadedText> text = Load(layout, input);
    const KindCheck check = CheckRecordKinds(*text, layout);
    KindCheckRun run;
    run.report = FormatKindCheck(check, layout);
    // Faults are added to the report but leave `passed` alone, which follows the kind checks only.
    for (const QString& fault : FaultReport(text->Faults()))
        run.report += QStringLiteral("Note: %1\n").arg(fault);
    run.passed = check.Passed();
    return run;
}

} // namespace lintavo
