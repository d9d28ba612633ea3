// The program's texts: every message and format text shown to the user lives here.
#pragma once

namespace lintavo::msg {

// Main window
inline constexpr char MainCaption[] = "Lintavo";
inline constexpr char NoRecords[] = "No Records";
// HelpText quotes this label and those of the next three buttons word for word, so a change here
// needs the same change there.
inline constexpr char SelectTypeOfFile[] = "Select Type of File to Open";
// An & makes the letter after it the Alt key of the control, so the letters within one window have
// to differ: O, V, D, H and M here.
inline constexpr char OpenSpecificFile[] = "&Open a Specific File";
inline constexpr char ViewRawFile[] = "&View Raw File";
inline constexpr char DescribeNewFileType[] = "&Describe a New File Type";
inline constexpr char Help[] = "&Help";
inline constexpr char More[] = "&More...";

// The example has to add up: first name, last name, ISBN, title, publisher, release date and price
// are the 7 elements of steps 3 and 5. The "1. Name of Element" box is NameOfElementFormat with 1
// for %1, and the other quoted names are labels of the main window and the layout editor. Each
// line is broken by hand, so reworded text must be broken again.
inline constexpr char HelpText[] =
    "In order to use this utility, you must first \"tell\" it about\r\n"
    "the type of file[s] you want to view.\r\n"
    "\r\n"
    "It needs to know how many discrete/atomic values are contained\r\n"
    "on each line/row of your data and how many characters long each\r\n"
    "value is. To do this, follow these steps:\r\n"
    "\r\n"
    "1) Select the \"Describe a New File Type\" button. The \"Describe a New...\"\r\n"
    "   form will display.\r\n"
    "2) In the \"Name of Data File Type\" edit box, enter the name for\r\n"
    "   the file type you are describing (for example, it could be\r\n"
    "   something like \"Monthly Sales\" or \"Books_New Releases\").\r\n"
    "3) In the \"How Many Discrete Data Elements\" edit box, enter the\r\n"
    "   number of elements each row of the file type contains.\r\n"
    "   For example, if the \"Books_New Releases\" file contains pieces\r\n"
    "   of data for Author First Name, Author Last Name, ISBN, Title,\r\n"
    "   Publisher, Release Date, and Suggested List Price, the value\r\n"
    "   would be 7.\r\n"
    "4) Select the \"Create Layout\" button. This will make the appropriate\r\n"
    "   number of controls visible in the lower part of the form.\r\n"
    "5) Enter the values for your file type. For example, in the hypothetical\r\n"
    "   \"Books_New Releases\" file, you might enter \"Author FName\" in the\r\n"
    "   \"1. Name of Element\" edit box, and then 15 in the \"Number of Chars\"\r\n"
    "   edit box below it. You would add the appropriate values for each of\r\n"
    "   the 7 data elements for that file.\r\n"
    "6) Once you finish adding all the information, select the \"Save Changes\"\r\n"
    "   button.\r\n"
    "\r\n"
    "At this point, you can close the \"Describe a New...\" form, returning to the\r\n"
    "main form. The \"Select Type of File to Open\" combo box will now contain the\r\n"
    "value you just entered (in the example above, \"Books_New Releases\").\r\n"
    "Once you select that from the combo box, the string grid at the bottom of the\r\n"
    "form will configure itself to hold the data from a \"Books_New Releases\" file.\r\n"
    "\r\n"
    "To populate the string grid with data from a \"Books\" text file, select the\r\n"
    "\"Open a Specific File\" button and navigate to a \"Books\" text file. When you\r\n"
    "open it, the contents of the file will display in the string grid.\r\n"
    "\r\n"
    "If you want to view the file itself (in its raw form), select the \"View Raw File\"\r\n"
    "button.";

// Message dialog captions and buttons
inline constexpr char WarningCaption[] = "Warning";
inline constexpr char ErrorCaption[] = "Error";
inline constexpr char InformationCaption[] = "Information";

// Loading and viewing records
inline constexpr char RowsFormat[] = "%1 Rows";
inline constexpr char NoFileTypeSelected[] = "No file type has been selected";
inline constexpr char RawViewFormat[] = "Raw view of %1";
// This one has no %1 and ends in a colon and a blank, so a name can only be added behind it;
// RawViewFormat takes the name as an argument.
inline constexpr char RawViewDesignCaption[] = "Raw view of file: ";
// Both this question and CopyingText give the size in MB, so a count of bytes has to be divided
// before it goes in.
inline constexpr char CopyManyBytes[] =
    "Copy about %1 MB of text? The clipboard is no place for a whole file.";
inline constexpr char CopyingText[] = "Copying about %1 MB of text";
// The raw view's own commands use the letters M, G, E, B and Y. Go to Line and Go to Record can
// share G because one takes the place of the other.
inline constexpr char ShowColumnsAction[] = "Show Colu&mns";
inline constexpr char GoToLineAction[] = "&Go to Line...";
// The same command where the rows are fixed-length records, asked for by record number.
inline constexpr char GoToRecordInRawAction[] = "&Go to Record...";
// Fields suggested from the data in the raw view's columns mode (UTF-8)
inline constexpr char SuggestFieldsAction[] = "Sugg&est Fields";
inline constexpr char ToggleBoundaryAction[] = "Add or Remove &Boundary at the Caret";
inline constexpr char SaveAsFileTypeAction[] = "Save as File T&ype...";
inline constexpr char SuggestingFields[] = "Suggesting fields for %1";
// %1 stands inside escaped quotation marks, so the name goes in without quotes of its own.
inline constexpr char NoFieldsToSuggest[] = "\"%1\" holds no records: there are no fields to suggest.";
// The wording is plural, so it fits two kinds or more. %3 counts the records of the most common
// kind alone, not those of the file.
inline constexpr char SeveralKindsShown[] =
    "The records fall into %1 kinds by their first byte, each with fields of its own. The "
    "fields of the most common kind (first byte \"%2\", %3 records) are shown.";
// %3 is used twice, and arg() replaces both. Both ends of the range are counted: a field with
// start 5 and length 4 reads "bytes 5–8", as 5 + 4 - 1 = 8. The last % has no digit behind it, so
// it is no placeholder and is shown as a percent sign.
inline constexpr char FieldTipFormat[] =
    "Field %1, %2: bytes %3\u2013%4 (start %3, length %5)\n%6, confidence %7 %";
// Here too the % before "of" is a plain percent sign: with 12 and 97 the tip reads "Boundary at
// byte 12: 97 % of the records support it".
inline constexpr char BoundaryGuessedTip[] =
    "Boundary at byte %1: %2 % of the records support it";
// A boundary the user set rests on no count of records, so this tip has no percentage.
inline constexpr char BoundaryUserTip[] = "Boundary at byte %1: set by you";
// Ctrl+B is spelled out here and again in RawViewKeys; a new shortcut has to be changed in both.
inline constexpr char RulerEditTip[] =
    "Click the ruler to add or remove a boundary, drag one to move it; Ctrl+B at the caret.";
inline constexpr char SaveFileTypeCaption[] = "Save as File Type";
// The labels and the button of this window use the letters N, C and S.
inline constexpr char TypeNameLabel[] = "&Name of the file type:";
inline constexpr char FieldCaptionsLabel[] = "&Captions of the fields:";
inline constexpr char SaveButton[] = "&Save";
// These headings are single strings, one a column, while FieldCheckColumns, DetailsColumns and
// KindChecksColumns each hold a whole heading row.
inline constexpr char FieldColumn[] = "Field";
inline constexpr char StartColumn[] = "Start";
inline constexpr char LengthColumn[] = "Length";
inline constexpr char TypeColumn[] = "Type";
inline constexpr char CaptionColumn[] = "Caption";
// The field can be named by its number only, as the caption is the very thing it lacks.
inline constexpr char FieldNeedsCaption[] = "Field %1 needs a caption.";
inline constexpr char ReplaceFileType[] = "The file type \"%1\" exists already. Replace its layout?";
// Open File to Suggest Fields (the grid's context menu, Ctrl+Shift+O; lintavo --suggest FILE).
inline constexpr char OpenToSuggestAction[] = "Open File to S&uggest Fields...";
// The last sentence explains the answer No, so the question has to be asked with Yes and No
// buttons.
inline constexpr char DropWithoutType[] =
    "No file type is chosen. Open \"%1\" in the raw view with its fields suggested from its "
    "data?\n\nNo: choose a file type first.";
inline constexpr char LoadingFile[] = "Loading %1";
inline constexpr char Cancel[] = "Cancel";
inline constexpr char NotEnoughMemory[] = "There is not enough memory to load \"%1\".";
inline constexpr char TooManyLines[] = "\"%1\" has more lines than the grid can show.";
// A file cut short while a pass read it: %1 the path as given, %2 the bytes it lost.
inline constexpr char FileChangedWhileRead[] = "%1 changed while it was read (it is now %2 shorter).";
// The same when it is no shorter now (cut, then written again).
inline constexpr char FileChangedNoShorter[] = "%1 changed while it was read.";

// File errors: the full path, then the system's reason
inline constexpr char CannotOpenFile[] = "Cannot open file \"%1\". %2";
// %2 is a whole sentence with its own full stop, because the format ends right after it.
inline constexpr char CannotReadFile[] = "Cannot read file \"%1\". %2";
inline constexpr char CannotCreateFile[] = "Cannot create file \"%1\". %2";
// Takes the path alone: unlike the three formats above, it has no place for the system's reason.
inline constexpr char UnableToWrite[] = "Unable to write to %1";
// Fits as %2 of the formats above: Cannot open file "x". It is not a regular file.
inline constexpr char NotARegularFile[] = "It is not a regular file.";

// Finding one's way in a file (the grid's context menu and shortcuts)
inline constexpr char FindAction[] = "&Find...";
inline constexpr char FindNextAction[] = "Find &Next";
inline constexpr char FindPreviousAction[] = "Find &Previous";
inline constexpr char GoToRecordAction[] = "&Go to Record...";
inline constexpr char CheckRecordLengthsAction[] = "Check Record &Lengths";
// "Odd" means a length other than the expected one, not a number that two does not divide: where
// records are 80 bytes long, one of 78 is odd.
inline constexpr char NextOddRecordAction[] = "Next &Odd-Length Record";
inline constexpr char FindCaption[] = "Find";
// The Find window uses the letters W, C, H, I, N and P; its Close button has none.
inline constexpr char FindWhat[] = "Find &what:";
inline constexpr char MatchCase[] = "Match &case";
inline constexpr char WholeField[] = "W&hole field";
inline constexpr char SearchIn[] = "&In:";
inline constexpr char AllFields[] = "all fields";
inline constexpr char FindNextButton[] = "Find &Next";
inline constexpr char FindPreviousButton[] = "Find &Previous";
inline constexpr char CloseButton[] = "Close";
inline constexpr char NotFound[] = "Not found";
// A search that wraps round has to say so, or a hit above the starting record would look like one
// further on. This text is for searching forward, WentOnFromEnd for searching back.
inline constexpr char WentOnFromStart[] = "Passed the end of the file; went on from the start.";
inline constexpr char WentOnFromEnd[] = "Passed the start of the file; went on from the end.";
inline constexpr char Searching[] = "Searching for \"%1\"";
inline constexpr char GoToRecordCaption[] = "Go to Record";
// %1 is the highest number allowed, so the prompt suits only a grid that holds at least one
// record; NoRecordsLoaded covers the empty one.
inline constexpr char GoToRecordPrompt[] = "Record number (1 to %1):";
inline constexpr char GoToLineCaption[] = "Go to Line";
inline constexpr char GoToLinePrompt[] = "Line number (1 to %1):";
// The last sentence is a promise to the user: the text may be shown only where the edit was
// refused as a whole.
inline constexpr char NotInCodePage[] =
    "The character \"%1\" is not in code page %2, the code page of this file: it cannot be "
    "written into the file. Nothing was changed.";
// %1 is the text as typed, which need not be a number, and the highest number is %2; in
// GoToRecordPrompt the highest number is %1.
inline constexpr char BadRecordNumber[] = "\"%1\" is no record number. Enter a number from 1 to %2.";
inline constexpr char NoRecordsLoaded[] = "No records are loaded.";
inline constexpr char ChooseFileTypeFirst[] = "Choose a file type first.";
inline constexpr char AllRecordsFit[] = "All %1 records are %2 bytes long.";
// The singular form of AllRecordsFit. With the count written out, the length moves from %2 to %1.
inline constexpr char OneRecordFits[] = "The one record is %1 bytes long.";
// %3 is the verb, chosen by the count in %1: "1 of 50 records is not 80 bytes long" but "3 of 50
// records are not 80 bytes long". With a single odd record, shortest and longest are the same
// number.
inline constexpr char OddRecordsFormat[] =
    "%1 of %2 records %3 not %4 bytes long: shortest %5, longest %6; first at record %7.";
inline constexpr char NoOddRecordAfter[] = "There is no odd-length record after record %1.";
inline constexpr char NoOddRecordBefore[] = "There is no odd-length record before record %1.";
inline constexpr char PreviousOddRecordAction[] = "Pre&vious Odd-Length Record";
inline constexpr char GoToOddRecordButton[] = "&Go to Record %1";
inline constexpr char CellDetailsAction[] = "Cell &Details";
inline constexpr char CellTipMore[] = "Right-click or Shift+F10 for more.";
inline constexpr char FoundAt[] = "Record %1, %2";
// Starts with a small letter, so it can stand inside a sentence where a caption is missing, as in
// "Record 12, element 3" by FoundAt.
inline constexpr char NoCaptionElement[] = "element %1";

// Checking the kinds of record (the grid's context menu and a shortcut)
inline constexpr char CheckRecordKindsAction[] = "Check Record &Kinds...";
inline constexpr char KindCheckCaption[] = "Check Record Kinds";
inline constexpr char CheckingRecordKinds[] = "Checking the kinds of %1 records";
inline constexpr char NoRecordKinds[] =
    "This file type declares no kinds of record. Kinds are declared in the [RecordKinds] section "
    "of its layout file.";
// Showing one kind of record at a time (Ctrl+0 to Ctrl+9, the captions' context menu)
inline constexpr char ShowAllRecordsAction[] = "Show All Records";
inline constexpr char ShowOnlyKindAction[] = "Show Only %1";
// The same command for a kind called by its number; ShowOnlyKindAction puts the kind's name
// straight after "Only".
inline constexpr char ShowOnlyKindNumberAction[] = "Show Only Record Kind %1";
// The grid's own context menu: the right-clicked row's kind alone, before the menu names it
inline constexpr char ShowOnlyRowKindAction[] = "Show Only the Row's Kind";
// The record count label while every record is shown with its kind: the count, then how to
// show one kind alone (its key and name; a kind past the ninth has no key)
inline constexpr char AllKindsCountFormat[] = "%1 of all kinds (Ctrl+%2: %3)";
// %2 is the kind's name here, but the key's digit in AllKindsCountFormat, where the name is %3.
// Neither format has a noun for the count, so %1 has to bring it, as "500 Rows" does.
inline constexpr char AllKindsCountMenuFormat[] = "%1 of all kinds (menu: Show Only %2)";
inline constexpr char ListingRecordKinds[] = "Listing the kinds of %1 records";
// %2 is the kind of the record asked for and %3 the kind on show. Swapped, they would still make a
// smooth sentence, but a false one.
inline constexpr char RecordOfOtherKind[] =
    "Record %1 is not shown: it is of kind %2 and the grid shows only %3 records. Ctrl+0 shows "
    "all records.";
// The window's summary: the records checked, then what was and was not checked (a sentence of
// records/check/KindCheckReport.h).
inline constexpr char KindCheckSummary[] = "%1 records. %2";
// The singular form: the count is written out, so the sentence that is %2 in KindCheckSummary is
// %1 here.
inline constexpr char KindCheckSummaryOne[] = "1 record. %1";

// Checking the values of typed fields (the grid's context menu and shortcuts)
inline constexpr char CheckFieldValuesAction[] = "C&heck Field Values...";
inline constexpr char NextInvalidValueAction[] = "Next &Invalid Value";
inline constexpr char PreviousInvalidValueAction[] = "P&revious Invalid Value";
inline constexpr char FieldCheckCaption[] = "Check Field Values";
inline constexpr char CheckingFieldValues[] = "Checking the values of %1 records";
inline constexpr char LookingForInvalidValue[] = "Looking for a value that does not decode";
// The kinds of field named here should match those the check really judges; a newly checked type
// has to be added to the sentence.
inline constexpr char NothingToCheck[] =
    "No field of this file type can hold a value that does not decode: every field is text or "
    "hex. Zoned, packed, binary and floating-point numbers and national text are checked.";
inline constexpr char FieldCheckSummary[] =
    "%1 records, %2 fields checked: %3 invalid values, %4 warnings.";
// Without this line the counts of a cancelled check would pass for those of the whole file.
inline constexpr char FieldCheckCancelled[] =
    "Cancelled after part of the records: the counts are of the records read.";
inline constexpr char FieldCheckHint[] =
    "Double-click a count, or press Enter on it, to go to the first such record.";
// Eight headings with a tab between, and none after the last. The cells of a row have to follow
// the same order, and the two literals of DetailsColumns hold twelve headings in the same way.
inline constexpr char FieldCheckColumns[] =
    "Field\tType\tInvalid\tWarnings\tAll blanks\tAll 0x00\tAll 0xFF\tFirst invalid";
// The dash keeps "not checked" apart from a count of 0, which would say that the field was checked
// and nothing was found.
inline constexpr char FieldNotChecked[] = "\u2013"; // en dash: not checked
inline constexpr char FieldNotCheckedTip[] = "Text and hex values are shown as they are: not checked.";
inline constexpr char FieldGoToTip[] = "Go to record %1, the first of them.";
inline constexpr char FieldNoneTip[] = "None.";
// The place is a record and a field, as one record can hold several invalid values and the next
// may be further along in the same record.
inline constexpr char NoInvalidValueAfter[] = "There is no invalid value after record %1, %2.";
inline constexpr char NoInvalidValueBefore[] = "There is no invalid value before record %1, %2.";
inline constexpr char NoInvalidValue[] = "There is no invalid value in the records.";

// The shortcuts window (F1) of every window
inline constexpr char ShortcutsCaption[] = "Keys of %1";
inline constexpr char ShortcutsKeyColumn[] = "Keys";
inline constexpr char ShortcutsCommandColumn[] = "Command";
inline constexpr char ShortcutsHelpKey[] = "F1";
inline constexpr char ShortcutsHelpCommand[] = "This list of keys";
// %1 is the letter that follows the & in a control's label: SaveButton gives Alt+S.
inline constexpr char AltKeyFormat[] = "Alt+%1";
inline constexpr char PressesButton[] = "%1 (button)";
// arg() copies its argument unchanged, so a label has to lose its & and its colon first.
// TypeNameLabel put in as it stands would read: to the box "&Name of the file type:".
inline constexpr char GoesToBox[] = "to the box \"%1\"";
inline constexpr char TogglesBox[] = "%1 (on or off)";
inline constexpr char ContextMenuCommand[] = "%1 (context menu)";
// Each key list: pairs of keys and what they do, one pair a line, a tab between.
inline constexpr char MainWindowKeys[] =
    "F6\tTo the grid and back to where the focus was\n"
    "Arrow keys, Page Up, Page Down\tMove the current cell (in the grid)\n"
    "Home, End\tFirst and last cell of the record\n"
    "Ctrl+Home, Ctrl+End\tFirst and last cell of the file\n"
    "Shift with the keys above\tExtend the selection\n"
    "Menu key, Shift+F10\tThe grid's context menu at the current cell\n"
    "Ctrl+C, Ctrl+A in the file-type box\tCopy or select the grid's cells while the grid "
    "shows a selection\n"
    "Tab, Shift+Tab\tNext and previous control\n"
    "A .cpy or .cob file dropped on the window\tNew Type from Copybook: the copybook read as a "
    "file type\n"
    "A file dropped while no type is chosen\tIts fields suggested from its data in the raw view";
// The last pair has no line feed behind it, so splitting the list at line feeds leaves no empty
// row. The tab parts the keys from the command, so neither side may contain one.
inline constexpr char EditorKeys[] =
    "Tab, Shift+Tab\tNext and previous box\n"
    "Up, Down\tOne more or one less in a number box\n"
    "Alt+F4\tClose (asks first when there are unsaved changes)";
// Adjacent literals join into one string, and only a line feed starts a new row: the entry for the
// context menu is spread over three literals but is one row. Command names are repeated here
// without their &, so renaming an action above means changing this list as well.
inline constexpr char RawViewKeys[] =
    "Ctrl+G\tGo to Line... (Go to Record... when the records have a fixed length)\n"
    "Ctrl+K\tShow Columns: the columns mode on or off\n"
    "Ctrl+F\tFind...\n"
    "F3, Shift+F3\tFind the text again, forward or back\n"
    "Ctrl+Shift+F\tSuggest Fields: boundaries proposed from the data, in the columns mode\n"
    "Ctrl+B\tAdd or remove a suggested boundary at the caret's column\n"
    "Ctrl+Shift+S\tSave as File Type... (the suggested fields)\n"
    "Menu key, Shift+F10\tContext menu: Undo, Redo, Cut, Copy, Paste, Select All, Show "
    "Columns, Go to Line..., Find..., Suggest Fields, Add or Remove Boundary, Save as File "
    "Type...\n"
    "Ctrl+Z\tUndo\n"
    "Ctrl+Shift+Z, Ctrl+Y\tRedo\n"
    "Ctrl+X, Ctrl+C, Ctrl+V\tCut, Copy, Paste\n"
    "Ctrl+A\tSelect All\n"
    "Arrow keys, Page Up, Page Down, Home, End\tMove the caret; with Shift, select\n"
    "Ctrl+Home, Ctrl+End\tStart and end of the file\n"
    "Alt+F4\tClose";
inline constexpr char AboutKeys[] = "Alt+F4\tClose";
// General enough for any window with a default button that Esc closes; it names no command of a
// particular window.
inline constexpr char DialogKeys[] =
    "Enter\tThe default button\n"
    "Tab, Shift+Tab\tNext and previous control\n"
    "Esc\tClose";

// Getting data out
inline constexpr char CopyAction[] = "&Copy";
inline constexpr char CopyWithCaptionsAction[] = "Copy &with Captions";
inline constexpr char SelectAllAction[] = "Select &All";
inline constexpr char ExportAction[] = "&Export...";
// Asked before the copy starts; %2 is an estimate in MB, as "about" says, and %1 is the exact
// number of cells.
inline constexpr char CopyManyCells[] = "Copy %1 cells (about %2 MB)? Export is better suited.";
inline constexpr char Copying[] = "Copying %1 cells";
inline constexpr char ExportCaption[] = "Export";
// The Export window is the fullest one for Alt keys: F, L, S, D, R, T, I, V, B and E are taken by
// its labels, boxes and buttons.
inline constexpr char ExportFormatLabel[] = "&Format:";
inline constexpr char ExportCsv[] = "CSV (comma-separated values)";
inline constexpr char ExportTsv[] = "TSV (tab-separated values)";
inline constexpr char ExportJsonLines[] = "JSON Lines (one object per record)";
inline constexpr char ExportHeader[] = "Captions as the first &line";
// Records and fields are limited by separate boxes, so a selection can narrow the rows, the
// columns, both or neither.
inline constexpr char ExportSelectedRows[] = "Only the &selected records";
inline constexpr char ExportSelectedColumns[] =
    "Only the selected fiel&ds (otherwise every field is written)";
inline constexpr char ExportTrim[] = "&Remove trailing blanks of each field";
// "Too" leans on ExportTrim above: with both in force a field holding "  42 " is written as "42".
inline constexpr char ExportTrimLeading[] = "Remove leading blanks &too (right-aligned numbers)";
inline constexpr char ExportFileLabel[] = "F&ile:";
inline constexpr char ExportInvalidLabel[] = "In&valid values:";
// One of three answers to a value that does not decode. Marking keeps the bytes and the reason in
// the output, leaving it empty drops both, and stopping accepts no such value at all.
inline constexpr char ExportInvalidMark[] = "Marked with their bytes and the reason";
inline constexpr char ExportInvalidEmpty[] = "Left empty (null in JSON Lines)";
inline constexpr char ExportInvalidFail[] = "Stop the export at the first one";
inline constexpr char ExportBrowse[] = "&Browse...";
inline constexpr char ExportButton[] = "&Export";
inline constexpr char Exporting[] = "Exporting to %1";
inline constexpr char ExportNoFile[] = "Choose the file to export to.";
inline constexpr char ExportDone[] = "%1 records exported to \"%2\".";
// The blank at the front parts this sentence from ExportDone, which it follows: "500 records
// exported to "x". 3 of them are not 80 bytes long, as the layout is."
inline constexpr char ExportOddRecords[] = " %1 of them are not %2 bytes long, as the layout is.";
// A question, which the user may answer with yes; ExportOverDataFile below is a refusal and leaves
// only the choice of another file.
inline constexpr char ExportReplace[] = "\"%1\" already exists. Do you want to replace it?";
inline constexpr char ExportOverDataFile[] =
    "\"%1\" is the data file the grid shows, which is never written. Choose another file.";
// Reads the same as CannotCreateFile with NotARegularFile as its %2, so a change to either of
// those belongs here as well.
inline constexpr char ExportIntoNotAFile[] = "Cannot create file \"%1\". It is not a regular file.";

// Layout Details: a layout's record format, code page and element types
inline constexpr char LayoutDetailsAction[] = "Layout De&tails...";
// Has the letter T in common with LayoutDetailsAction, so the two can replace each other in a menu
// but not stand side by side.
inline constexpr char LayoutDetailsOfAction[] = "Layout Details of %1...";
// New Type from Copybook (the grid's context menu, or a .cpy or .cob file dropped).
inline constexpr char NewTypeFromCopybookAction[] = "New Type from Cop&ybook...";
inline constexpr char CopybookImportCaption[] = "New Type from Copybook: %1";
// This window uses the letters R, O, A and I. In COBOL a level number of 01 starts a record, so a
// copybook with several of them describes several records.
inline constexpr char CopybookRecordLabel[] = "&Record (01 level):";
// Such a table varies in length from record to record, while a layout has fixed positions. Taken
// at its maximum, OCCURS 1 TO 10 with 5 bytes an entry fills 50 bytes, and the fields behind it
// start after those.
inline constexpr char CopybookOdoAtMax[] = "&OCCURS ... DEPENDING ON at its maximum count";
inline constexpr char CopybookProblemsLabel[] = "Re&ading problems and notes:";
inline constexpr char CopybookImportButton[] = "&Import";
// Blanks are treated as NameBoxTip describes for the editor, but here only the two slashes are
// ruled out, not every character beyond letters, digits and the underscore.
inline constexpr char CopybookNameTip[] =
    "Proposed from the 01 level's name. Blanks at either end are removed and the others "
    "become \"_\"; a name must not hold \"/\" or \"\\\".";
inline constexpr char CopybookNoProblems[] = "The copybook was read without a problem.";
// The "(s)" lets one text serve a single problem as well as several. The list it points to has to
// be shown below it.
inline constexpr char CopybookNotImportable[] =
    "Nothing can be imported: the copybook has %1 problem(s), listed below with their line "
    "numbers. Correct the copybook and import it again.";
// %1 the 01 level, %2 its elements, %3 its bytes.
inline constexpr char CopybookSummary[] = "Record %1: %2 element(s), %3 bytes.";
// The record list's last entry when the copybook holds several 01 levels.
inline constexpr char CopybookEveryRecordAsKinds[] = "Every record, as record kinds";
// %1 the 01 levels, %2 the elements, %3 the kinds.
inline constexpr char CopybookKindsSummary[] = "Records %1: %2 element(s); record kinds %3.";
inline constexpr char LayoutDetailsCaption[] = "Layout Details - %1";
// The letters of Layout Details are F, L, B, I, P, E and S.
inline constexpr char DetailsRecordFormat[] = "Record &format:";
inline constexpr char DetailsRecordLength[] = "Record &length (bytes):";
inline constexpr char DetailsRdwOrder[] = "RDW &byte order:";
// A record descriptor word is 4 bytes long, so for 80 bytes of data the length reads 84 when it
// includes the word and 80 when it does not.
inline constexpr char DetailsRdwIncludes[] = "Length &includes the descriptor word";
inline constexpr char DetailsCodePage[] = "Code &page:";
inline constexpr char DetailsElements[] = "&Elements:";
inline constexpr char DetailsSave[] = "&Save";
inline constexpr char FormatLines[] = "lines (ended by line breaks)";
// A fixed-length record is found by counting bytes, also in the two forms with a line break behind
// it; in FormatLines the break itself ends the record, whose length may vary.
inline constexpr char FormatFixed[] = "fixed length";
inline constexpr char FormatFixedCrLf[] = "fixed length + CR LF";
inline constexpr char FormatFixedLf[] = "fixed length + LF";
inline constexpr char FormatRdw[] = "RDW (record descriptor words)";
inline constexpr char FormatBdw[] = "RDW in BDW blocks";
inline constexpr char BigEndian[] = "big-endian";
inline constexpr char LittleEndian[] = "little-endian";
inline constexpr char DefaultCodePageName[] = "default (UTF-8 or Latin-1)";
// For an element without a code page of its own. The layout's own choice falls back on
// DefaultCodePageName instead.
inline constexpr char LayoutCodePageName[] = "the layout's";
// Shown when the number of digits follows from the length: by PackedDigits a packed element of 3
// bytes then has 2 x 3 - 1 = 5 digits.
inline constexpr char DigitsFromLength[] = "auto";
inline constexpr char SignUnsigned[] = "unsigned";
inline constexpr char SignTrailing[] = "trailing overpunch";
inline constexpr char SignLeading[] = "leading overpunch";
// A separate sign takes a byte from the digits: a 5-byte element holds 4 digits and a sign, while
// an overpunched one of the same length holds 5 digits.
inline constexpr char SignTrailingSeparate[] = "trailing separate";
inline constexpr char SignLeadingSeparate[] = "leading separate";
inline constexpr char FloatIbm[] = "IBM hexadecimal";
inline constexpr char FloatIeee[] = "IEEE 754";
// The element table's columns, tab-separated.
inline constexpr char DetailsColumns[] =
    "Caption\tStart\tLength\tType\tDigits\tScale\tSign\tSigned\tByte order\tFloat form\tCode page\t"
    "Width";
inline constexpr char DetailsElementCell[] = "Element %1 %2";
// The lines listed under this heading are not part of the layout on screen, so saving removes them
// from the file for good.
inline constexpr char DetailsLeftOut[] =
    "Left out of the layout file when it was read (a save writes the layout as shown):";
inline constexpr char DetailsNoCaption[] = "Element %1 has no caption.";
// Starts count from 1, so 0 is refused; %2 is the caption, which DetailsNoCaption above cannot
// give.
inline constexpr char DetailsBadStart[] = "Element %1 (%2): the start must be 1 or more.";
inline constexpr char DetailsBadLength[] = "Element %1 (%2): the length must be 1 or more.";
// The limit is the largest 32-bit signed integer. An element of 8 bytes that starts at
// 2,147,483,640 ends exactly on it, and one of 9 bytes would go past it.
inline constexpr char DetailsTooFar[] = "Element %1 (%2) would end past byte 2,147,483,647.";
// The format supplies the colon and the full stop, so %3 is a bare phrase without an end mark.
inline constexpr char DetailsTypeProblem[] = "Element %1 (%2): %3.";
inline constexpr char DetailsNoRecordLength[] =
    "A fixed record length needs a length of at least 1 byte.";
// %3 is the last byte the element covers: a start of 76 and a length of 8 end at byte 83, past a
// record of 80 bytes. This is a question, so the user may still save, unlike with the problems
// above.
inline constexpr char DetailsPastRecordEnd[] =
    "Element %1 (%2) ends at byte %3, past the record length of %4 bytes. Save anyway?";
inline constexpr char DetailsSaveChanges[] = "Save the changes to the layout of %1?";

// Record Kinds... (Layout Details' context menu): First, Last and the trailers' checks
inline constexpr char KindChecksAction[] = "&Record Kinds...";
inline constexpr char KindChecksCaption[] = "Record Kinds - %1";
// Names both ways to get kinds; NoRecordKinds, which the check itself uses, mentions the section
// alone.
inline constexpr char KindChecksNoKinds[] =
    "The file type %1 declares no kinds of record (a [RecordKinds] section, or a copybook "
    "imported with every 01 level as a kind).";
// The words ALL, ALL-BUT-FIRST-LAST and BLOCKS are what the user has to type, and
// KindChecksCountMissing lists them again; the two texts have to agree.
inline constexpr char KindChecksIntro[] =
    "One row a kind. First and Last: one record of that kind, the file's first (last). A "
    "trailer's element may hold a count (of the kinds named, separated by commas, or ALL, "
    "ALL-BUT-FIRST-LAST, BLOCKS), the exact sum of an element over a kind's records, or a hash "
    "total (that sum kept to the element's digits).";
// Nine headings parted by "|", not by tabs as in the other tables, so they have to be split at
// that character.
inline constexpr char KindChecksColumns[] =
    "Kind|First|Last|Count in|Counts|Sum in|Sum of|Hash total in|Hash total of";
inline constexpr char KindChecksNone[] = "(none)";
inline constexpr char KindChecksOf[] = "%1 of %2";
// %1 is the kind whose row has the gap and %2 the element chosen for the count: an element was
// chosen, but nothing was named for it to count.
inline constexpr char KindChecksCountMissing[] = "%1: the count in %2 counts nothing; name the kinds or ALL, ALL-BUT-FIRST-LAST or BLOCKS.";
// %2 is a single name out of the comma-separated list, so the user can see which one is wrong.
inline constexpr char KindChecksUnknownKind[] = "%1: there is no kind named \"%2\" to count.";
inline constexpr char KindChecksOfMissing[] = "%1: %2 holds a sum; choose the element it sums.";
// Saving makes no check by itself; the text sends the user to the command that does, and so has to
// follow any change of its shortcut.
inline constexpr char KindChecksSaved[] = "The checks of %1 are saved; Check Record Kinds (Ctrl+Shift+R) makes them.";

// Layout editor
inline constexpr char EditorCaption[] = "Describe a New Fixed-Length Record File Type";
// HelpText quotes the words before the bracket, and from HowManyElements those before "Does", as
// the names of these two boxes.
inline constexpr char NameOfDataFileType[] =
    "Name of Data File Type (Choose something descriptive):";
inline constexpr char HowManyElements[] =
    "How Many Discrete Data Elements Does the File Have (Per Row)?";
inline constexpr char CreateLayout[] = "&Create Layout";
inline constexpr char SaveChanges[] = "&Save Changes";
// With 1 for %1 this is the "1. Name of Element" that HelpText mentions.
inline constexpr char NameOfElementFormat[] = "%1. Name of Element";
inline constexpr char NumberOfChars[] = "Number of Chars";
inline constexpr char NameAlreadyUsed[] =
    "The name you entered has already been used.\r\nPlease enter another.";
inline constexpr char NameNotUsable[] =
    "The name you entered cannot be used as a file name.\r\nPlease enter another.";
// The element is given by number, because a caption with a line break in it would tear the message
// apart.
inline constexpr char CaptionHasLineBreak[] = "Element %1: a caption cannot contain a line break.";
// %1 the layout file's name, %2 its number of cut elements.
inline constexpr char LayoutHasMoreElements[] =
    "The layout file %1 describes %2 elements, more than the 27 this window writes: saving here "
    "would drop elements 28 to %2. Nothing was saved.\r\nChange that file type with Layout "
    "Details (Ctrl+Shift+D on the grid), or enter another name.";
// Yes throws the changes away, so No has to leave the window open with everything in it.
inline constexpr char UnsavedChanges[] = "There are unsaved changes. Close anyway?";
inline constexpr char ElementSkipped[] = "At least one element was skipped. Fix that first.";
// %1 is the file's name here, but the type's name in TypeCreatedFormat below.
inline constexpr char FileCreatedFormat[] = "%1 file successfully created";
// The same said by our own windows that save a type (a copybook import, Save as File Type).
inline constexpr char TypeCreatedFormat[] = "File type %1 created.";
// Tooltips of the editor's boxes (UTF-8)
inline constexpr char NameBoxTip[] =
    "A name may hold the letters A to Z and a to z, the digits 0 to 9 and the underscore \"_\".\n"
    "Any other character typed here (a blank, a hyphen, a full stop) is dropped.\n"
    "In pasted text, blanks at either end are removed and the others become \"_\".";
// Both ends are counted: an element of 15 characters behind one of 10 takes bytes 11–25. An
// element of one byte or of none would make an odd range, so the next two formats serve those.
inline constexpr char NumCharsTipFormat[] = "bytes %1\u2013%2; record so far %3 bytes";
inline constexpr char NumCharsOneByteTip[] = "byte %1; record so far %2 bytes";
// For a length of 0 no byte can be named, so %1 is where the element would begin: behind 25 bytes
// that is byte 26.
inline constexpr char NumCharsNoBytesTip[] = "no bytes (would start at byte %1); record so far %2 bytes";

// About window
inline constexpr char AboutCaption[] = "TANSTAAFL (Well, actually there is...)";
// Ends in a colon, so the link has to come straight after it.
inline constexpr char AboutSpiel[] =
    "If you find this program useful, please consider purchasing one of my books from:";
inline constexpr char BooksLink[] = "https://lintavo.example/books";
// "That page" refers back to the link, so this text only makes sense below it.
inline constexpr char AboutSpiel2[] =
    "The books on that page are novels, short-story collections and plain-spoken guides "
    "to programming.";
// "Them" and "the same page" lean on the two texts before, so the order of the three is fixed.
inline constexpr char AboutSpiel3[] =
    "Every one of them can also be downloaded from the same page free of charge.";

} // namespace lintavo::msg
