/*
 * Turns COBOL copybooks into file types and file types back into copybooks. RunCopybookCommand has
 * Parse read the arguments into Options and passes them to Import or Export, which return a
 * CommandResult: the status, the bytes for standard output and the text for standard error.
 * Nothing is printed here; the caller does that. Import saves a layout only after the options, the
 * copybook's problems and clashes with existing names have been dealt with, while Export only
 * reads. UsageError becomes a result with status 2 and Error one with status 1.
 */
#include "cli/CopybookCommands.h"

#include "cli/StrictLayout.h"
#include "editor/CopybookImport.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/Text.h"
#include "platform/TextFile.h"
#include "store/Catalogue.h"
#include "store/copybook/CopybookExport.h"
#include "store/copybook/CopybookLayout.h"
#include "store/copybook/CopybookSave.h"
#include "store/ElementTypeText.h"
#include "store/FileTypeLookup.h"
#include "store/FileTypeNames.h"
#include "store/IniFile.h"
#include "store/Layout.h"
#include "store/LayoutLocation.h"

#include <QFileInfo>

#include <optional>

namespace lintavo {

// The one list of these names: IsCopybookCommand tests against it and UnknownCommandText draws its
// suggestions from it. Parse and RunCopybookCommand compare with "import-copybook" themselves and
// treat any other name as the export.
QStringList CopybookCommandNames() {
    return {QStringLiteral("import-copybook"), QStringLiteral("export-copybook")};
}

bool IsCopybookCommand(const QString& name) {
    return CopybookCommandNames().contains(name);
}

// Has to agree with the options Parse accepts when import is true, and with the defaults set in
// Import, such as code page 037 and the fixed format.
QString ImportCopybookUsageText() {
    return QStringLiteral(
        "Usage: lintavo import-copybook [OPTIONS] FILE.cpy\n"
        "Reads a COBOL copybook (fixed form: columns 8 to 72) into a file type: its layout file\n"
        "and a line of FileTypes.txt in the current folder. Nothing is saved when a line of\n"
        "the copybook cannot be read (each is said with its line number) unless --force.\n"
        "  --type NAME        the new type's name (default: the 01 level's name); an existing\n"
        "                     type is refused\n"
        "  --encoding CP      the code page of the records (default 037; 1047, 500 ..., or\n"
        "                     'default' for UTF-8 or Latin-1)\n"
        "  --format FORMAT    fixed (the default, the record's length), fixed-crlf, fixed-lf,\n"
        "                     lines, rdw or bdw\n"
        "  --include DIR      a folder where COPY members are looked for (may be repeated;\n"
        "                     the copybook's own folder is searched first)\n"
        "  --record NAME      the 01 level to read when there are several (default: the first)\n"
        "  --odo=max          read OCCURS ... DEPENDING ON at its maximum count\n"
        "  --comp5-order big|little\n"
        "                     the byte order of COMP-5 (default: big for an EBCDIC code\n"
        "                     page, as z/OS writes it; little for the others)\n"
        "  --kinds            read every 01 level, one record kind each (their elements one\n"
        "                     list, each from byte 1)\n"
        "  --kind-from NAME   make a record kind of each alternative of the REDEFINES NAME\n"
        "                     takes part in (may be repeated)\n"
        "  --kind-key NAME    the field whose 88 levels give the kinds' values (default: the\n"
        "                     first whose 88 levels tell the kinds apart)\n"
        "  --list             print the layout (level, name, start, end, length, type, digits,\n"
        "                     scale) and save nothing\n"
        "  --force            save even when problems were reported, and replace a layout\n"
        "                     file of that name that no catalogue line names\n"
        "  --help             show this text\n"
        "  --version          show the program's version\n"
        "Exit status: 0 done, 1 a problem reported or a file that could not be read or\n"
        "written, 2 bad usage.\n");
}

// Lists the four options Parse accepts for the export: --type, --strict, --help and --version.
QString ExportCopybookUsageText() {
    return QStringLiteral(
        "Usage: lintavo export-copybook --type NAME\n"
        "Prints the layout of the file type NAME as a COBOL copybook: captions made COBOL\n"
        "words (each caption kept in a comment), bytes no element covers as FILLER, an element\n"
        "inside another as REDEFINES; the record format and code page as comments.\n"
        "  --type NAME        the file type NAME of FileTypes.txt in the current folder\n"
        "  --strict           an entry of the layout that cannot be used (each is said on\n"
        "                     standard error) stops the command: exit status 2, nothing printed\n"
        "  --help             show this text\n"
        "  --version          show the program's version\n"
        "Exit status: 0 done, 1 the layout cannot be written as a copybook or a file could not\n"
        "be read, 2 bad usage or (--strict) a layout entry that cannot be used.\n");
}

namespace {

// Bad usage, caught in RunCopybookCommand. ConsoleCommands.cpp has a struct of the same name; the
// unnamed namespaces keep the two apart.
struct UsageError {
    QString text;
};

// The options of both commands. An optional without a value means not given, so Import can tell
// its own default from a value the user chose.
struct Options {
    QString command;
    std::optional<QString> type, encoding, format, record, odo, comp5Order;
    // These two may be repeated and collect every value in order; the single options keep the last
    // one given.
    QStringList includes, kindFrom;
    std::optional<QString> kindKey;
    bool kinds = false;
    bool list = false, force = false, strict = false, help = false, version = false;
    QStringList files;
};

// Reads the arguments by the same rules as the other commands: `--name value` or `--name=value`,
// files anywhere, and everything after "--" a file. An if chain takes the place of a table,
// because some options add to a list instead of setting a value.
Options Parse(const QStringList& arguments) {
    Options o;
    o.command = arguments.value(0);
    // Decides which options exist: those guarded by it below are unknown to the export, and
    // --strict is unknown to the import.
    const bool import = o.command == QLatin1String("import-copybook");
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (optionsEnded || a == QLatin1String("-") || !a.startsWith(QLatin1Char('-'))) {
            o.files << a;
            continue;
        }
        if (a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // In `--odo=max` the sign is at 5, which gives the name "--odo" and the value "max". An
        // argument with a single dash is not split.
        const qsizetype equals = a.startsWith(QLatin1String("--")) ? a.indexOf(QLatin1Char('=')) : -1;
        const QString name = equals < 0 ? a : a.left(equals);
        // Fetches the option's value, from behind the sign or from the next argument. In the
        // second case it moves the loop's i forward, so it may be called only once for an option
        // and only in the branch that matched.
        const auto value = [&]() -> QString {
            if (equals >= 0)
                return a.mid(equals + 1);
            if (i + 1 >= arguments.size())
                throw UsageError{QStringLiteral("%1 needs a value").arg(name)};
            return arguments[++i];
        };
        // Sets a switch and refuses a value, so `--force=no` is an error and does not force.
        const auto flag = [&](bool& target) {
            if (equals >= 0)
                throw UsageError{QStringLiteral("%1 takes no value").arg(name)};
            target = true;
        };
        if (name == QLatin1String("--type"))
            o.type = value();
        else if (name == QLatin1String("--help"))
            flag(o.help);
        else if (name == QLatin1String("--version"))
            flag(o.version);
        else if (import && name == QLatin1String("--encoding"))
            o.encoding = value();
        else if (import && name == QLatin1String("--format"))
            o.format = value();
        else if (import && name == QLatin1String("--include"))
            o.includes << value();
        else if (import && name == QLatin1String("--record"))
            o.record = value();
        else if (import && name == QLatin1String("--kinds"))
            flag(o.kinds);
        else if (import && name == QLatin1String("--kind-from"))
            o.kindFrom << value();
        else if (import && name == QLatin1String("--kind-key"))
            o.kindKey = value();
        else if (import && name == QLatin1String("--odo"))
            o.odo = value();
        else if (import && name == QLatin1String("--comp5-order"))
            o.comp5Order = value();
        else if (import && name == QLatin1String("--list"))
            flag(o.list);
        else if (import && name == QLatin1String("--force"))
            flag(o.force);
        else if (!import && name == QLatin1String("--strict"))
            flag(o.strict);
        else
            throw UsageError{QStringLiteral("unknown option \"%1\"").arg(a)};
    }
    return o;
}

// Reads a copybook and saves it as a file type, or lists it with --list. It goes from cheap to
// costly: options first, then the copybook, then the names already taken, and the save last. Bad
// options throw UsageError; problems with the copybook or the names come back as a result with
// status 1, so that the messages gathered so far go with it.
CommandResult Import(const Options& o) {
    if (o.files.isEmpty())
        throw UsageError{QStringLiteral("the copybook to read is missing")};
    if (o.files.size() > 1)
        throw UsageError{
            QStringLiteral("one copybook at a time (\"%1\" is one too many)").arg(o.files[1])};
    if (o.odo && *o.odo != QLatin1String("max"))
        throw UsageError{QStringLiteral("unknown --odo \"%1\": --odo=max is the one choice")
                             .arg(*o.odo)};
    // Used when there is no --encoding; it also decides the byte order of COMP-5 below.
    int codePage = 37;
    if (o.encoding) {
        codePage = ParseCodePage(ToView(o.encoding->toUtf8()));
        // A negative number is ParseCodePage's sign for a name it does not know.
        if (codePage < 0)
            throw UsageError{QStringLiteral("unknown code page \"%1\"").arg(*o.encoding)};
    }
    RecordFormat records;
    records.kind = RecordFormatKind::Fixed;
    if (o.format) {
        // In lower case, so `--format RDW` is taken as rdw. The words of --odo and --comp5-order
        // are compared as typed, and `BIG` is refused.
        const std::optional<RecordFormatKind> kind = ParseRecordFormatWord(o.format->toLower());
        if (!kind)
            throw UsageError{QStringLiteral("unknown format \"%1\": lines, fixed, fixed-crlf, "
                                            "fixed-lf, rdw or bdw")
                                 .arg(*o.format)};
        records.kind = *kind;
    }
    if (o.comp5Order && *o.comp5Order != QLatin1String("big") &&
        *o.comp5Order != QLatin1String("little"))
        throw UsageError{
            QStringLiteral("unknown --comp5-order \"%1\": big or little").arg(*o.comp5Order)};
    // The next three checks keep the ways of forming kinds apart: --kinds makes one of every 01
    // level, --kind-from one of each alternative of a REDEFINES. --record contradicts the first,
    // and --kind-key means something only with one of the two.
    if (o.kinds && o.record)
        throw UsageError{QStringLiteral("--kinds reads every 01 level; --record reads one")};
    if (o.kinds && !o.kindFrom.isEmpty())
        throw UsageError{QStringLiteral("--kinds and --kind-from go one at a time")};
    if (o.kindKey && !o.kinds && o.kindFrom.isEmpty())
        throw UsageError{QStringLiteral("--kind-key goes with --kinds or --kind-from")};
    // A folder that does not exist is reported now; otherwise it would show up only as COPY
    // members that cannot be found.
    for (const QString& dir : o.includes)
        if (!QFileInfo(dir).isDir())
            throw UsageError{QStringLiteral("--include \"%1\" is not a folder").arg(dir)};
    // The name is tested in its normalised form, the one it would be saved under, and before the
    // copybook is read.
    if (o.type && !IsUsableFileTypeName(NormaliseFileTypeName(*o.type)))
        throw UsageError{QStringLiteral("\"%1\" cannot name a file type").arg(*o.type)};
    if (o.type && NormaliseFileTypeName(*o.type).isEmpty())
        throw UsageError{QStringLiteral("--type needs a name")};

    const QString& path = o.files.front();
    CopybookOptions options;
    options.record = o.record.value_or(QString());
    // Being given is enough, as any value other than "max" was refused above.
    options.odoAtMax = o.odo.has_value();
    options.everyRecord = o.kinds;
    options.kindFrom = o.kindFrom;
    options.kindKey = o.kindKey.value_or(QString());
    options.format = records.kind;
    // Passed beside the order itself, so that the reader can tell an order the user chose from one
    // that merely follows from the code page.
    options.comp5OrderChosen = o.comp5Order.has_value();
    // Without the option the code page decides; otherwise only "big" and "little" can get this
    // far, so whatever is not "big" is little.
    options.comp5Order = !o.comp5Order                           ? Comp5OrderOf(codePage)
                         : *o.comp5Order == QLatin1String("big") ? ByteOrder::Big
                                                                 : ByteOrder::Little;
    const CopybookReading reading = ReadCopybookForImport(path, o.includes, options);
    const CopybookLayout& layout = reading.layout;
    // This count, not the number of messages in found, decides about saving and the status.
    const int problems = reading.problems;

    CommandResult result;
    // Every message is added before any of the returns below, so the user sees them whether the
    // layout is listed, refused or saved.
    for (const CopybookProblem& p : reading.found)
        result.err += FormatCopybookProblem(p) + QLatin1Char('\n');
    // Comes before anything about the type's name, so a listing works even when the name is taken
    // or cannot be used. The layout is printed despite problems, but the status is then 1.
    if (o.list) {
        result.out = FormatCopybookList(layout).toUtf8();
        result.status = problems > 0 ? 1 : 0;
        return result;
    }
    const QString prefix = QStringLiteral("lintavo import-copybook: ");
    // With two problems and no --force nothing is saved; with --force the elements that could be
    // read are. If no element could be read, --force does not help either, and the message leaves
    // out the hint about it.
    if (problems > 0 && (!o.force || layout.elements.empty())) {
        result.err += prefix + QStringLiteral("nothing saved: %1 problem(s) reported%2\n")
                                   .arg(problems)
                                   .arg(layout.elements.empty() ? QString()
                                                                : QStringLiteral(" (--force "
                                                                                 "saves all the "
                                                                                 "same)"));
        result.status = 1;
        return result;
    }
    const QString typeName = o.type ? NormaliseFileTypeName(*o.type)
                                     : SuggestCopybookTypeName(layout.recordName);
    // A name from --type passed this test earlier. Here it is for the name suggested from the 01
    // level, which may turn out unusable; the message then shows the record's name and asks for
    // --type.
    if (!IsUsableFileTypeName(typeName) || typeName.isEmpty())
        throw UsageError{QStringLiteral("\"%1\" cannot name a file type; name one with --type")
                             .arg(o.type.value_or(layout.recordName))};
    // Refused even with --force: a type in the catalogue is not replaced by an import.
    if (FileTypeNameExists(typeName)) {
        result.err += prefix + QStringLiteral("the file type \"%1\" exists already in %2; "
                                              "nothing saved (--type names another)\n")
                                   .arg(typeName, CatalogueFileName());
        result.status = 1;
        return result;
    }
    IniFile layoutFile = OpenLayoutFile(typeName);
    // The catalogue has no such type at this point, so the layout file is one that no type claims.
    // --force may replace it; without --force it is left as it is.
    if (QFileInfo::exists(layoutFile.Path()) && !o.force) {
        result.err += prefix + QStringLiteral("the layout file \"%1\" exists already; nothing "
                                              "saved (--force replaces it)\n")
                                   .arg(layoutFile.Path());
        result.status = 1;
        return result;
    }
    const FullLayout full = ImportedCopybookLayout(layout, records.kind, codePage);
    // The first step that writes anything. All the refusals lie before it, so status 1 from those
    // returns means that the catalogue and the layout file are unchanged.
    SaveImportedCopybook(typeName, full);
    // The six places are filled by one arg call, which replaces them in a single pass; a "%1"
    // within a record's name or the path is left as it stands.
    QString said =
        QStringLiteral("Saved file type %1: %2 elements of %3, %4, code page %5 (%6).\n")
            .arg(typeName, QString::number(layout.elements.size()),
                 o.kinds ? QStringLiteral("records ") + layout.recordNames.join(QStringLiteral(", "))
                         : QStringLiteral("record ") + layout.recordName,
                 DescribeRecordFormat(full.records), CodePageName(codePage), layoutFile.Path());
    // More elements than the grid has columns is no error. Every one is in the layout file, and
    // the user is told why some do not appear. The cast makes both sides of the comparison
    // unsigned.
    if (layout.elements.size() > static_cast<std::size_t>(Layout::MaxColumns))
        said += QStringLiteral("The layout file holds all %1 elements; the grid shows the first "
                               "%2.\n")
                    .arg(layout.elements.size())
                    .arg(Layout::MaxColumns);
    if (!full.kinds.Empty())
        said += QStringLiteral("Record kinds: %1.\n").arg(full.kinds.Names().join(QStringLiteral(", ")));
    if (full.kinds.HasChecks())
        said += QStringLiteral("Checks proposed and saved (said above): the first load of a file of "
                               "this type runs Check Record Kinds and shows its report; lintavo "
                               "check-kinds runs them any time.\n");
    // Only --force gets past the check above with problems left, so the message can name it.
    if (problems > 0)
        said += QStringLiteral("Saved with %1 problem(s) reported (--force).\n").arg(problems);
    result.out = said.toUtf8();
    return result;
}

// Builds the copybook text of a file type. All that is found goes to the error text, and the
// output stays empty unless the whole copybook could be made, so a redirected file does not end up
// with half of one.
CommandResult Export(const Options& o) {
    if (!o.files.isEmpty())
        throw UsageError{QStringLiteral("unexpected argument \"%1\"").arg(o.files.front())};
    if (!o.type)
        throw UsageError{QStringLiteral("the file type is missing: --type NAME")};
    // The entry is kept as the catalogue's bytes, and the layout file is opened by those bytes and
    // not by the name typed, which may differ from them in blanks around it.
    const std::optional<QByteArray> entry = FindCatalogueEntry(*o.type);
    if (!entry)
        throw UsageError{UnknownFileTypeText(*o.type, false)};
    IniFile layoutFile = OpenLayoutFileByBytes(ToView(*entry));
    ReadWholeFile(layoutFile.Path()); // a missing or unreadable layout is an error
    const FullLayout full = ReadFullLayout(layoutFile);
    const ExportedCopybook copybook = ExportCopybook(QString::fromUtf8(*entry), full);
    CommandResult result;
    const QString prefix = QStringLiteral("lintavo export-copybook: ");
    for (const QString& problem : full.problems)
        result.err += prefix + QStringLiteral("note: ") + problem + QLatin1Char('\n');
    // Looked at before the copybook's own problems, so a layout with both kinds of trouble ends
    // with status 2 and not 1.
    if (o.strict && !full.problems.isEmpty()) {
        result.err += prefix + StrictRefusalText(full.problems.size()) + QLatin1Char('\n');
        result.status = 2;
        return result;
    }
    for (const QString& problem : copybook.problems)
        result.err += prefix + problem + QLatin1Char('\n');
    // These are problems of writing the layout as COBOL, unlike the layout's unusable entries,
    // which without --strict are only noted.
    if (!copybook.problems.isEmpty()) {
        result.err += prefix + QStringLiteral("nothing written\n");
        result.status = 1;
        return result;
    }
    // Notes go to the error text, so that standard output holds the copybook alone and can be
    // redirected into a file.
    for (const QString& note : copybook.notes)
        result.err += prefix + QStringLiteral("note: ") + note + QLatin1Char('\n');
    result.out = copybook.text.toUtf8();
    return result;
}

} // namespace

// Returns everything as a CommandResult, errors included: a UsageError or an Error thrown below
// does not reach the caller, who only prints the texts and passes the status on.
CommandResult RunCopybookCommand(const QStringList& arguments, const QString& version) {
    const QString command = arguments.value(0);
    const bool import = command == QLatin1String("import-copybook");
    try {
        try {
            const Options o = Parse(arguments);
            // Looked at after the whole line was parsed, so an unknown option beside --help is
            // still an error, but a missing file or --type is not.
            if (o.help)
                return {0, (import ? ImportCopybookUsageText() : ExportCopybookUsageText()).toUtf8(), {}};
            if (o.version)
                return {0, QStringLiteral("lintavo %1\n").arg(version).toUtf8(), {}};
            return import ? Import(o) : Export(o);
        } catch (const UsageError& error) {
            // The command's name appears twice and is filled in both times by the same argument.
            // No output goes with bad usage.
            return {2, {},
                    QStringLiteral("lintavo %1: %2\nTry 'lintavo %1 --help'.\n")
                        .arg(command, error.text)};
        }
    } catch (const Error& error) {
        // An Error, such as a file that cannot be read, gives status 1. The message starts with
        // the program's name alone, as for the other console commands.
        return {1, {}, QStringLiteral("lintavo: %1\n").arg(error.Text())};
    }
}

} // namespace lintavo
