/*
 * Runs the commands that need no window and turns their outcome into an exit status.
 * RunConsoleCommand hands the copybook commands on and prints what they return; for the others,
 * Parse fills one Arguments by way of the Options table, and RunExport, RunSql, RunCheckKinds or
 * RunGuess works from it. The commands that need a layout get it through FindTypeLayout, which
 * reports its unusable entries first. Results go to standard output through StandardOutput, or to
 * the file of --output, while messages go to standard error. Three exceptions carry failures up to
 * RunConsoleCommand: UsageError and StrictRefusal end in status 2, Error in status 1.
 */
#include "cli/ConsoleCommands.h"

#include "cli/CopybookCommands.h"
#include "cli/GuessCommand.h"
#include "cli/KindCommands.h"
#include "records/cutting/KindElements.h"
#include "cli/StrictLayout.h"
#include "platform/CodePage.h"
#include "platform/DeviceWrite.h"
#include "platform/Error.h"
#include "platform/OutputTarget.h"
#include "platform/Text.h"
#include "platform/TextFile.h"
#include "records/cutting/RecordCutting.h"
#include "records/framing/LoadedText.h"
#include "records/output/RecordExport.h"
#include "records/output/SqlStatement.h"
#include "records/output/StreamedExport.h"
#include "store/Catalogue.h"
#include "store/FileTypeLookup.h"
#include "store/FileTypeNames.h"
#include "store/IniFile.h"
#include "store/Layout.h"
#include "store/LayoutLocation.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

namespace lintavo {

// The options listed here are the rows of Options with forExport set; an option added to one has
// to be added to the other, since Parse knows only the table.
QString ExportUsageText() {
    return QStringLiteral(
        "Usage: lintavo export --type NAME [OPTIONS] FILE\n"
        "       lintavo export --layout FILE.ini [OPTIONS] FILE\n"
        "Writes the records of FILE, cut as the grid cuts them, to standard output.\n"
        "  --type NAME       the file type NAME of FileTypes.txt in the current folder\n"
        "  --layout FILE.ini read the layout from FILE.ini (--type then only names the type)\n"
        "  --format FORMAT   csv (the default; RFC 4180, records end with CR LF),\n"
        "                    tsv (records end with LF; a tab, CR or LF in a field becomes a\n"
        "                    blank) or jsonl (one JSON object per line, keys the captions)\n"
        "  --no-header       no line of captions (csv, tsv)\n"
        "  --trim[=WHICH]    remove the blanks of each field: trailing (the default for\n"
        "                    --trim) or both, leading and trailing (right-aligned numbers)\n"
        "  --invalid=WHAT    a typed value that does not decode: mark (the default; its\n"
        "                    bytes and the reason, #INVALID[40 40: all blanks]), empty (an\n"
        "                    empty field, null in jsonl) or fail (stop with status 1)\n"
        "  --kind NAME       only the records of the layout's kind NAME, with its elements\n"
        "  --split           every kind to a file of its own: OUT with the kind's name before\n"
        "                    its extension (out.csv: out.HEADER.csv ...); needs --output\n"
        "  -o, --output OUT  write to OUT instead (replaced whole, or left as it was on error;\n"
        "                    a named pipe or a device is written as it is, never replaced)\n"
        "  --strict          an entry of the layout that cannot be used (each is said on\n"
        "                    standard error) stops the command: exit status 2, nothing written\n"
        "  --help            show this text\n"
        "  --version         show the program's version\n"
        "Exit status: 0 done, 1 a file could not be read or written or changed while it was\n"
        "read, 2 bad usage or (--strict) a layout entry that cannot be used.\n");
}

// Goes with the forSql rows of Options in the same way. It is also the text RunConsoleCommand
// falls back to when the command is none of the others it tests for.
QString SqlUsageText() {
    return QStringLiteral(
        "Usage: lintavo sql --type NAME --dialect duckdb|spark [OPTIONS]\n"
        "       lintavo sql --layout FILE.ini --dialect duckdb|spark [OPTIONS]\n"
        "Prints a statement that creates a view reading such files with DuckDB or Spark SQL,\n"
        "one column per element, named after its caption.\n"
        "  --type NAME       the file type NAME of FileTypes.txt in the current folder\n"
        "  --layout FILE.ini read the layout from FILE.ini (--type then only names the type)\n"
        "  --dialect D       duckdb: cuts bytes as the grid does (the files must be UTF-8);\n"
        "                    spark: substring counts characters, so positions differ from the\n"
        "                    grid's after a character outside ASCII\n"
        "  --table T         the view's name (default: the type's name, or \"records\")\n"
        "  --path GLOB       the files the view reads (default: *.txt)\n"
        "  --strict          an entry of the layout that cannot be used (each is said on\n"
        "                    standard error) stops the command: exit status 2, nothing printed\n"
        "  --help            show this text\n"
        "  --version         show the program's version\n"
        "Exit status: 0 done, 1 a file could not be read, 2 bad usage or (--strict) a layout\n"
        "entry that cannot be used.\n");
}

namespace {

// A usage error: said on standard error with the usage text, exit status 2.
struct UsageError {
    // Only the complaint itself: RunConsoleCommand puts the command's name before it and the hint
    // to try --help after it.
    QString text;
};

// --strict and a layout with entries that cannot be used (already said): exit status 2.
struct StrictRefusal {
    // How many entries were refused, for the closing line made by StrictRefusalText.
    qsizetype entries;
};

// What Parse read, for all the commands in one struct. An optional without a value means the
// option was not given, which differs from one given an empty value: `--output=` is refused, while
// no --output means standard output. Options the command does not take keep their defaults,
// because Parse refuses them.
struct Arguments {
    QString command;
    std::optional<QString> type;
    std::optional<QString> layoutFile;
    std::optional<QString> format;
    std::optional<QString> output;
    std::optional<QString> dialect;
    std::optional<QString> table;
    std::optional<QString> path;
    std::optional<QString> trim; // "" for --trim alone
    std::optional<QString> invalid;
    std::optional<QString> kind;
    bool split = false;
    bool strict = false;
    bool noHeader = false;
    bool save = false;
    bool replace = false;
    bool help = false;
    bool version = false;
    // The arguments that are no options, in order. Parse accepts any number of them; each command
    // checks the count itself (one for export, guess and check-kinds, none for sql).
    QStringList files;
};

// The options each command takes, with a value or as a flag.
struct OptionRule {
    // Compared whole and with its dashes, so abbreviations such as --form are not recognised.
    const char* name;
    bool forExport;
    bool forSql;
    bool forGuess;
    bool forKinds; // check-kinds
    // The member of Arguments the option fills. In each row exactly one of value and flag is set
    // and the other is null; Parse tests flag first and then uses value without a test, so a row
    // with neither would dereference a null member pointer.
    std::optional<QString> Arguments::*value;
    bool Arguments::*flag;
    bool valueOptional = false; // the value only as --name=value; --name alone gives ""
};

// The four booleans stand for export, sql, guess and check-kinds, in that order. --output and -o
// fill the same member, so when both are given the later one counts.
const OptionRule Options[] = {
    {"--type", true, true, true, true, &Arguments::type, nullptr},
    {"--layout", true, true, false, true, &Arguments::layoutFile, nullptr},
    {"--format", true, false, false, false, &Arguments::format, nullptr},
    {"--output", true, false, false, false, &Arguments::output, nullptr},
    {"-o", true, false, false, false, &Arguments::output, nullptr},
    {"--dialect", false, true, false, false, &Arguments::dialect, nullptr},
    {"--table", false, true, false, false, &Arguments::table, nullptr},
    {"--path", false, true, false, false, &Arguments::path, nullptr},
    {"--no-header", true, false, false, false, nullptr, &Arguments::noHeader},
    {"--trim", true, false, false, false, &Arguments::trim, nullptr, true},
    {"--invalid", true, false, false, false, &Arguments::invalid, nullptr},
    {"--kind", true, false, false, false, &Arguments::kind, nullptr},
    {"--split", true, false, false, false, nullptr, &Arguments::split},
    {"--strict", true, true, false, true, nullptr, &Arguments::strict},
    {"--save", false, false, true, false, nullptr, &Arguments::save},
    {"--replace", false, false, true, false, nullptr, &Arguments::replace},
    {"--help", true, true, true, true, nullptr, &Arguments::help},
    {"--version", true, true, true, true, nullptr, &Arguments::version},
};

// Looks up an option among those the command takes. An option of another command counts as
// unknown: --format is found for export, but gives null for sql. The pointer leads into the static
// table, so it stays valid.
const OptionRule* FindOption(const QString& command, const QString& name) {
    for (const OptionRule& rule : Options) {
        // The last branch serves guess and also every command not named above it, so a new command
        // needs a branch of its own here.
        const bool takes = command == QLatin1String("export")        ? rule.forExport
                           : command == QLatin1String("sql")         ? rule.forSql
                           : command == QLatin1String("check-kinds") ? rule.forKinds
                                                                     : rule.forGuess;
        if (takes && name == QLatin1String(rule.name))
            return &rule;
    }
    // Parse turns null into the "unknown option" error.
    return nullptr;
}

// Sorts the arguments after the command into options and files. It checks only what the table can
// tell: known names, and values present or absent. Whether a value makes sense, and which options
// go together, is left to the Run functions. An option given twice keeps its last value.
Arguments Parse(const QStringList& arguments) {
    Arguments parsed;
    // value(0) gives an empty string for an empty list, where arguments[0] would be out of range.
    parsed.command = arguments.value(0);
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (optionsEnded || argument == QLatin1String("-") ||
            !argument.startsWith(QLatin1Char('-'))) {
            // A single "-" is taken as a file argument, not as an option, and after "--" so is
            // everything else, which lets a file name start with a dash.
            parsed.files << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // --name=value or --name value
        const qsizetype equals =
            argument.startsWith(QLatin1String("--")) ? argument.indexOf(QLatin1Char('=')) : -1;
        // With `--trim=both` the sign is at 6, so the name is "--trim" and the value, from 7 on,
        // "both". Only the first sign splits: `--path=a=b` gives "a=b". Options with a single dash
        // are not split, so `-o=x` is unknown as a whole.
        const QString name = equals < 0 ? argument : argument.left(equals);
        const OptionRule* rule = FindOption(parsed.command, name);
        if (!rule)
            throw UsageError{QStringLiteral("unknown option \"%1\"").arg(argument)};
        if (rule->flag) {
            // `--strict=no` is refused here; otherwise it would switch on what it seems to switch
            // off.
            if (equals >= 0)
                throw UsageError{QStringLiteral("%1 takes no value").arg(name)};
            parsed.*(rule->flag) = true;
            continue;
        }
        if (equals >= 0) {
            parsed.*(rule->value) = argument.mid(equals + 1);
        } else if (rule->valueOptional) {
            // The optional now holds an empty string, which tells `--trim` from no --trim. The
            // next argument is not looked at: in `--trim both`, "both" becomes a file argument.
            parsed.*(rule->value) = QString();
        } else {
            if (i + 1 >= arguments.size())
                throw UsageError{QStringLiteral("%1 needs a value").arg(name)};
            // Moves i past the value so that the loop does not read it again. The value is taken
            // as it is, even with a dash in front: `--table --strict` names the view "--strict".
            parsed.*(rule->value) = arguments[++i];
        }
    }
    return parsed;
}

// The layout named by --layout, or the one of the type --type names in the catalogue, found
// as the main window finds it: entries compared trimmed, the layout file named by the entry's
// bytes.
Layout ReadTypeLayout(const Arguments& arguments) {
    // --layout goes first: when it is given, the catalogue is not consulted and a --type beside it
    // is not checked.
    if (arguments.layoutFile) {
        const QString& path = *arguments.layoutFile;
        ReadWholeFile(path); // a missing or unreadable layout is an error, not the defaults
        IniFile layoutFile(QFileInfo(path).absoluteFilePath(), path);
        return ReadLayout(layoutFile);
    }
    // Neither option was given, so there is no layout to work with; this is bad usage (status 2),
    // not a file error.
    if (!arguments.type)
        throw UsageError{QStringLiteral("the file type is missing: --type NAME or --layout "
                                        "FILE.ini")};
    const std::optional<QByteArray> entry = FindCatalogueEntry(*arguments.type);
    if (!entry)
        throw UsageError{UnknownFileTypeText(*arguments.type, true)};
    IniFile layoutFile = OpenLayoutFileByBytes(ToView(*entry));
    return ReadLayout(layoutFile);
}

// The layout as ReadTypeLayout finds it, each of its entries that cannot be used (left out) said
// on standard error before the command works; with --strict any such entry stops the command.
Layout FindTypeLayout(const Arguments& arguments) {
    Layout layout = ReadTypeLayout(arguments);
    // All the problems are printed before --strict is considered, so a refused run still names
    // every entry to correct, not just the first.
    for (const QString& problem : layout.problems)
        QTextStream(stderr) << "lintavo: " << problem << "\n";
    if (arguments.strict && !layout.problems.isEmpty())
        throw StrictRefusal{layout.problems.size()};
    return layout;
}

// Standard output through its descriptor, not the C stream: every write reaches the system and
// its failure (a full disk, a closed pipe) is seen.
class StandardOutput {
public:
    // Unbuffered, so a write fails at the call that made it and not later, when the object goes
    // away. QFile leaves a descriptor it was given open unless told otherwise, so several of these
    // objects can be used one after another, as RunGuess does.
    StandardOutput() {
        if (!out_.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered))
            throw Failed(DeviceErrorReason(out_));
    }
    // For the export functions, which write to a device themselves. Those writes bypass Write and
    // its check; RunExport catches their ExportWriteError instead.
    QFile& Device() { return out_; }
    void Write(const QByteArray& bytes) {
        // Anything short of the whole text is an error, so a cut-off result does not end with
        // status 0.
        if (!WriteAllBytes(out_, bytes.constData(), static_cast<std::size_t>(bytes.size())))
            throw Failed(DeviceErrorReason(out_));
    }
    // Builds the error without throwing it. It is static so that RunExport can give a failed
    // export to standard output the same wording.
    static Error Failed(const QString& reason) {
        return Error(QStringLiteral("Cannot write to standard output. ") + reason);
    }

private:
    QFile out_;
};

// Checks the options, reads the layout, checks that no output is the input, and only then exports.
// The order matters: a mistyped option or a refused layout must be found before an output file is
// touched. Records go one of two ways, by kind through ExportKinds or streamed as a whole.
int RunExport(const Arguments& arguments) {
    if (arguments.files.isEmpty())
        throw UsageError{QStringLiteral("the file to export is missing")};
    if (arguments.files.size() > 1)
        throw UsageError{
            QStringLiteral("one file at a time (\"%1\" is one too many)").arg(arguments.files[1])};
    ExportOptions options;
    if (arguments.format) {
        const std::optional<ExportFormat> format = ParseExportFormat(*arguments.format);
        if (!format)
            throw UsageError{
                QStringLiteral("unknown format \"%1\": csv, tsv or jsonl").arg(*arguments.format)};
        options.format = *format;
    }
    options.header = !arguments.noHeader;
    if (arguments.trim) {
        // Lower case first, so `--trim=BOTH` works; the message below still shows the word as
        // typed.
        const QString which = arguments.trim->toLower();
        if (!which.isEmpty() && which != QLatin1String("trailing") &&
            which != QLatin1String("both"))
            throw UsageError{QStringLiteral("unknown --trim \"%1\": trailing or both")
                                 .arg(*arguments.trim)};
        options.trim = true;
        // An empty word, from `--trim` alone, leaves this false and so means trailing.
        options.trimLeading = which == QLatin1String("both");
    }
    if (arguments.invalid) {
        const std::optional<InvalidValues> invalid = ParseInvalidValues(*arguments.invalid);
        if (!invalid)
            throw UsageError{QStringLiteral("unknown --invalid \"%1\": mark, empty or fail")
                                 .arg(*arguments.invalid)};
        options.invalid = *invalid;
    }
    // `--output=` or an empty shell variable would otherwise arrive as a file without a name.
    if (arguments.output && arguments.output->isEmpty())
        throw UsageError{QStringLiteral("--output needs a file name")};
    const Layout layout = FindTypeLayout(arguments);
    // Needs the layout as well as the options, since --kind names one of the layout's kinds; hence
    // it comes after the layout is read.
    if (const QString refusal =
            KindExportRefusal(layout, arguments.kind, arguments.split, arguments.output);
        !refusal.isEmpty())
        throw UsageError{refusal};

    const QString& input = arguments.files.front();
    // Throws when an output is the input file. It compares the files through IsSameFile and not
    // the spelling of the paths, and an Error gives status 1.
    auto refuseInput = [&](const QString& output) {
        if (IsSameFile(output, input))
            throw Error(QStringLiteral("Cannot create file \"%1\". It is the file being exported, "
                                       "and data files are never written.")
                            .arg(QFileInfo(output).absoluteFilePath()));
    };
    if (arguments.split) {
        // With --split there is an output for each kind, and each is checked before the first is
        // written: input out.HEADER.csv with `--output out.csv` is caught here although the two
        // names differ. Using output without a test relies on the KindExportRefusal check above.
        for (const QString& name : layout.kinds.Names())
            refuseInput(SplitOutputPath(*arguments.output, name));
    } else if (arguments.output) {
        refuseInput(*arguments.output);
    }
    // A layout whose kinds leave out elements writes each record with its kind's elements only.
    if (arguments.kind || arguments.split ||
        KindsLeaveOutElements(layout.kinds, layout.CutColumns())) {
        QStringList notes;
        if (arguments.output) {
            // The null device at the end means that the output goes to files; the other branch
            // passes no file name and a device.
            notes = ExportKinds(layout, input, arguments.output, arguments.kind, arguments.split,
                                options, nullptr);
        } else {
            StandardOutput out;
            try {
                // Always without --split, as standard output is a single stream.
                notes = ExportKinds(layout, input, arguments.output, arguments.kind, false, options,
                                    &out.Device());
            } catch (const ExportWriteError& error) {
                // Only the reason is kept, so the message speaks of standard output. The new Error
                // ends in RunConsoleCommand with status 1.
                throw StandardOutput::Failed(error.Reason());
            }
        }
        for (const QString& note : notes)
            QTextStream(stderr) << "lintavo: " << note << "\n";
        // The notes do not change the status: the export itself was done.
        return 0;
    }

    // Straight from the file, chunk by chunk (or mapped, for records that are not lines):
    // memory stays small whatever the file's size.
    StreamSource source{input, layout};
    // The source needs the record format and the kind of line breaks from the layout to know where
    // a record ends.
    source.format = layout.records;
    source.ebcdicLineBreaks = IsEbcdic(layout.codePage);
    ExportTally tally;
    if (arguments.output) {
        StreamToFile(*arguments.output, source, options, {}, &tally);
    } else {
        StandardOutput out;
        try {
            StreamRecords(out.Device(), source, options, {}, &tally);
        } catch (const ExportWriteError& error) {
            throw StandardOutput::Failed(error.Reason());
        }
    }
    // What was found wrong in the records, after them: the records were exported all the same.
    for (const QString& fault : FaultReport(tally.faults))
        QTextStream(stderr) << "lintavo: " << fault << "\n";
    // Faults in the records still give status 0, so a script that cares has to look at standard
    // error.
    return 0;
}

// Prints a statement and opens no data file: --path goes into the statement as text, for the
// database to resolve. The layout is all that is read.
int RunSql(const Arguments& arguments) {
    if (!arguments.files.isEmpty())
        throw UsageError{QStringLiteral("unexpected argument \"%1\" (the files are named by "
                                        "--path GLOB)")
                             .arg(arguments.files.front())};
    if (!arguments.dialect)
        throw UsageError{QStringLiteral("the dialect is missing: --dialect duckdb|spark")};
    const std::optional<SqlDialect> dialect = ParseSqlDialect(*arguments.dialect);
    if (!dialect)
        throw UsageError{
            QStringLiteral("unknown dialect \"%1\": duckdb or spark").arg(*arguments.dialect)};
    const Layout layout = FindTypeLayout(arguments);
    SqlSource source;
    // --table goes before the type's name, and that before "records". With `--layout a.ini --type
    // Orders` the view is called Orders; with --layout alone, records.
    source.table = arguments.table  ? *arguments.table
                   : arguments.type ? *arguments.type
                                    : QStringLiteral("records");
    source.path = arguments.path ? *arguments.path : QStringLiteral("*.txt");
    source.layout = layout;
    // Tested after the choice, so an empty name is refused whether it came from --table or from
    // --type.
    if (source.table.isEmpty())
        throw UsageError{QStringLiteral("--table needs a name")};
    // A non-empty text is the reason why the layout has no SQL form. It counts as bad usage,
    // status 2, and nothing is printed to standard output.
    if (const QString refusal = SqlRefusal(layout); !refusal.isEmpty())
        throw UsageError{QStringLiteral("this layout cannot be read in SQL: %1").arg(refusal)};
    StandardOutput().Write(SqlStatement(*dialect, source).toUtf8());
    return 0;
}

// Checks one file against the record kinds its layout declares. A layout without kinds is refused
// as bad usage, because there would be nothing to check.
int RunCheckKinds(const Arguments& arguments) {
    if (arguments.files.isEmpty())
        throw UsageError{QStringLiteral("the file to check is missing")};
    if (arguments.files.size() > 1)
        throw UsageError{
            QStringLiteral("one file at a time (\"%1\" is one too many)").arg(arguments.files[1])};
    const Layout layout = FindTypeLayout(arguments);
    if (layout.kinds.Empty())
        throw UsageError{QStringLiteral("the layout declares no kinds of record")};
    const KindCheckRun run = CheckKindsOfFile(layout, arguments.files.front());
    // The report is written whether the checks passed or not; the status tells which. Status 1 can
    // therefore mean failed checks as well as a file that could not be read.
    StandardOutput().Write(run.report.toUtf8());
    return run.passed ? 0 : 1;
}

// Guesses a layout from one file and prints it; with --save it also becomes a file type.
int RunGuess(const Arguments& arguments) {
    if (arguments.files.isEmpty())
        throw UsageError{QStringLiteral("the file to guess from is missing")};
    if (arguments.files.size() > 1)
        throw UsageError{
            QStringLiteral("one file at a time (\"%1\" is one too many)").arg(arguments.files[1])};
    // --type and --save need each other, and --replace needs --save. All three are tested before
    // the file is read, so a wrong combination costs no guessing.
    if (arguments.save && !arguments.type)
        throw UsageError{QStringLiteral("--save needs the type's name: --type NAME")};
    if (arguments.replace && !arguments.save)
        throw UsageError{QStringLiteral("--replace goes with --save")};
    if (arguments.type && !arguments.save)
        throw UsageError{QStringLiteral("--type names the type to save: add --save")};
    const QString& input = arguments.files.front();
    const LayoutGuessResult guess = GuessLayout(input);
    if (arguments.save) {
        // Asked before anything is saved. When there is a problem, the guess is still printed, so
        // the work is not lost, and the Error then gives status 1.
        if (const std::optional<QString> problem =
                SaveGuessProblem(guess, *arguments.type, arguments.replace)) {
            StandardOutput().Write(FormatLayoutGuess(guess, input).toUtf8());
            throw Error(QStringLiteral("Cannot save the file type. ") + *problem + QLatin1Char('.'));
        }
        // Saved before the guess is printed: if standard output then fails, the status is 1 but
        // the type exists already.
        SaveLayoutGuess(guess, *arguments.type);
    }
    StandardOutput().Write(FormatLayoutGuess(guess, input).toUtf8());
    // Said only once the save went through without throwing, with the name in its normalised form,
    // which may differ from the one typed.
    if (arguments.save)
        StandardOutput().Write(QStringLiteral("Saved as the file type \"%1\".\n")
                                   .arg(NormaliseFileTypeName(*arguments.type))
                                   .toUtf8());
    return 0;
}

} // namespace

// Gives an empty text for no argument, an option, or the name of an existing file, since those are
// meant for the window. An existing file goes first: a file called "exprot" is not taken for a
// typing error.
QString UnknownCommandText(const QStringList& arguments) {
    const QString first = arguments.value(0);
    if (first.isEmpty() || first.startsWith(QLatin1Char('-')) || QFileInfo::exists(first))
        return {};
    const QString nearest =
        NearestName(first, QStringList{QStringLiteral("export"), QStringLiteral("sql"),
                                       QStringLiteral("guess"), QStringLiteral("check-kinds")} +
                               CopybookCommandNames());
    // Nothing close enough to a command, so there is nothing to suggest and the argument is left
    // to the caller.
    if (nearest.isEmpty())
        return {};
    return QStringLiteral("unknown command \"%1\". Did you mean \"lintavo %2\"?")
        .arg(first, nearest);
}

// Does not throw an Error but returns a status, for callers outside the try blocks of
// RunConsoleCommand, such as its own copybook branch.
int PrintToStandardOutput(const QString& text) {
    try {
        StandardOutput().Write(text.toUtf8());
        return 0;
    } catch (const Error& error) {
        QTextStream(stderr) << "lintavo: " << error.Text() << "\n";
        return 1;
    }
}

bool IsConsoleCommand(const QStringList& arguments) {
    // front() needs a list that is not empty, so that is tested first. The names have to agree
    // with those in RunConsoleCommand, where a command it does not know would run as sql.
    return !arguments.isEmpty() && (arguments.front() == QLatin1String("export") ||
                                    arguments.front() == QLatin1String("sql") ||
                                    arguments.front() == QLatin1String("guess") ||
                                    arguments.front() == QLatin1String("check-kinds") ||
                                    IsCopybookCommand(arguments.front()));
}

// Expects arguments that IsConsoleCommand accepted. The copybook commands take a path of their
// own: they print nothing themselves, so their texts and status are passed on here.
int RunConsoleCommand(const QStringList& arguments, const QString& version) {
    if (IsCopybookCommand(arguments.value(0))) {
        const CommandResult result = RunCopybookCommand(arguments, version);
        // The messages go out before the result. If the result then cannot be written, status 1
        // takes the place of the command's own, even of a 0.
        QTextStream(stderr) << result.err;
        if (!result.out.isEmpty() && PrintToStandardOutput(QString::fromUtf8(result.out)) != 0)
            return 1;
        return result.status;
    }
    const QString command = arguments.value(0);
    const bool isExport = command == QLatin1String("export");
    const bool isGuess = command == QLatin1String("guess");
    const bool isCheckKinds = command == QLatin1String("check-kinds");
    const QString usage = isExport       ? ExportUsageText()
                          : isGuess      ? GuessUsageText()
                          : isCheckKinds ? CheckKindsUsageText()
                                         : SqlUsageText();
    try {
        try {
            // The whole line is parsed before --help is looked at, so `export --bogus --help` is
            // an error with status 2. A line with --help and no file is fine, as the Run functions
            // are not reached.
            const Arguments parsed = Parse(arguments);
            if (parsed.help) {
                StandardOutput().Write(usage.toUtf8());
                return 0;
            }
            if (parsed.version) {
                StandardOutput().Write(QStringLiteral("lintavo %1\n").arg(version).toUtf8());
                return 0;
            }
            return isExport       ? RunExport(parsed)
                   : isGuess      ? RunGuess(parsed)
                   : isCheckKinds ? RunCheckKinds(parsed)
                                  : RunSql(parsed);
        } catch (const UsageError& error) {
            // The hint names the command, so that the user gets that command's options and not the
            // general usage.
            QTextStream(stderr) << "lintavo " << arguments.value(0) << ": " << error.text << "\n"
                                << "Try 'lintavo " << arguments.value(0) << " --help'.\n";
            return 2;
        } catch (const StrictRefusal& refusal) {
            // No hint about --help here: the command line was right, and the entries at fault have
            // been listed by FindTypeLayout.
            QTextStream(stderr) << "lintavo " << arguments.value(0) << ": " << StrictRefusalText(refusal.entries)
                                << "\n";
            return 2;
        }
    } catch (const Error& error) {
        QTextStream(stderr) << "lintavo: " << error.Text() << "\n";
        return 1;
    }
}

} // namespace lintavo
