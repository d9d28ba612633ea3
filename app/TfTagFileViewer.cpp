#include "app/TfTagFileViewer.h"
#include "ui/WindowPlacement.h"

#include "about/TfAboutLintavo.h"
#include "app/CopybookImporter.h"
#include "app/FieldSuggestOpener.h"
#include "app/FileTypeComboBox.h"
#include "app/MainWindowKeys.h"
#include "editor/window/TfNewFileTypeDescriber.h"
#include "grid/check/FieldChecker.h"
#include "grid/check/KindChecker.h"
#include "grid/details/LayoutDetailsOpener.h"
#include "grid/KindViewer.h"
#include "grid/RecordCopier.h"
#include "grid/RecordExporter.h"
#include "grid/RecordFinder.h"
#include "grid/RecordGrid.h"
#include "loading/DataFileLoading.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "platform/Trace.h"
#include "rawview/RawLayout.h"
#include "rawview/window/TfRawViewOfForm.h"
#include "records/cutting/RecordLengths.h"
#include "records/model/RecordModel.h"
#include "resources/ButtonPictures.h"
#include "resources/Messages.h"
#include "store/Catalogue.h"
#include "store/IniFile.h"
#include "store/Layout.h"
#include "store/LayoutLocation.h"
#include "ui/ButtonKeys.h"
#include "ui/ErrorReport.h"
#include "ui/Fonts.h"
#include "ui/GridTextMeasure.h"
#include "ui/MessageDialog.h"
#include "ui/OpenTextFileDialog.h"
#include "ui/ShortcutsWindow.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <algorithm>

namespace lintavo {

TfTagFileViewer* fTagFileViewer = nullptr;

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, const QString& text,
                  const QColor& colour) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(TahomaPixels(13));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setWordWrap(false);
    label->setTextFormat(Qt::PlainText); // a path or a name is shown as it is, never as markup
    label->move(left, top);
    label->adjustSize(); // sized to its text
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, QRect geometry, const char* text,
                        ButtonPicture picture) {
    auto* button = new QPushButton(LoadButtonPicture(picture), QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setIconSize(QSize(16, 16));
    return button;
}

void SetLabelText(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize(); // the label grows and shrinks with its text
}

} // namespace

TfTagFileViewer::TfTagFileViewer(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    fTagFileViewer = this;
    setObjectName(QStringLiteral("fTagFileViewer"));
    setWindowTitle(QString::fromLatin1(msg::MainCaption));
    setFont(TahomaPixels(GridFontPixels));
    PaintButtonFace(this);
    resize(ClientWidth, ClientHeight);
    CreateControls();
    SetTabOrder();
    ConnectHandlers();
    LetEnterPressFocusedButtons(this);
    finder_ = new RecordFinder(this, strgrd);
    copier_ = new RecordCopier(this, strgrd);
    exporter_ = new RecordExporter(this, strgrd, [this] { return dataFilePath_; });
    details_ = new LayoutDetailsOpener(
        this, strgrd, [this] { return FileTypeName.isEmpty() ? QByteArray() : LayoutNameBytes(); });
    connect(details_, &LayoutDetailsOpener::Saved, this,
            [this] { RunGuarded([this] { LayoutDetailsSaved(); }); });
    checker_ = new FieldChecker(this, strgrd);
    kindChecker_ = new KindChecker(this, strgrd);
    kindViewer_ = new KindViewer(this, strgrd,
                                 [this](const QString& text) { SetLabelText(lblRecCount, text); });
    connect(details_, &LayoutDetailsOpener::CaptionMenuMade, kindViewer_,
            &KindViewer::AddToCaptionMenu);
    importer_ = new CopybookImporter(this, strgrd);
    connect(importer_, &CopybookImporter::Imported, this, [this](const QString& name) {
        RunGuarded([this, name] {
            ReloadFileTypesIfChanged();
            ChooseFileType(name);
        });
    });
    suggestOpener_ = new FieldSuggestOpener(this, strgrd);
    connect(suggestOpener_, &FieldSuggestOpener::Saved, this,
            [this](const QString& name, const QString& path) {
                RunGuarded([this, name, path] {
                    ReloadFileTypesIfChanged();
                    if (ChooseFileType(name))
                        OpenDataFile(path);
                });
            });
    new MainWindowKeys(this, strgrd, cmbxFileType); // F6, and Ctrl+C from the type box
    InstallShortcutsHelp();                         // F1 in every window
    setAcceptDrops(true);
    RunGuarded([this] { FormCreate(); });
}

TfTagFileViewer::~TfTagFileViewer() {
    if (fTagFileViewer == this)
        fTagFileViewer = nullptr;
}

void TfTagFileViewer::CreateControls() {
    lblRecCount = MakeLabel(this, "lblRecCount", 10, 66, QString::fromLatin1(msg::NoRecords),
                            QColor(0, 128, 0));
    lblFileOrigin = MakeLabel(this, "lblFileOrigin", 232, 60, QString(), QColor(0, 0, 255));
    Label1 = MakeLabel(this, "Label1", 8, 8, QString::fromLatin1(msg::SelectTypeOfFile),
                       QColor(0, 0, 128));
    btnOpenFile = MakeButton(this, "btnOpenFile", QRect(233, 27, 144, 25), msg::OpenSpecificFile,
                             ButtonPicture::OpenFile);
    btnOpenFile->setEnabled(false);
    strgrd = new RecordGrid(this);
    strgrd->setGeometry(8, 88, 776, 510);
    btnViewRawFile = MakeButton(this, "btnViewRawFile", QRect(409, 27, 100, 25), msg::ViewRawFile,
                                ButtonPicture::ViewRawFile);
    btnViewRawFile->setEnabled(false);
    cmbxFileType = new FileTypeComboBox(this);
    cmbxFileType->setObjectName(QStringLiteral("cmbxFileType"));
    cmbxFileType->setGeometry(8, 30, 200, 21);
    Label1->setBuddy(cmbxFileType); // screen readers announce the list with its label
    btnCreateNewFileType = MakeButton(this, "btnCreateNewFileType", QRect(544, 27, 160, 25),
                                      msg::DescribeNewFileType, ButtonPicture::NewFileType);
    btnHelp = MakeButton(this, "btnHelp", QRect(544, 60, 75, 25), msg::Help, ButtonPicture::Help);
    btnAbout =
        MakeButton(this, "btnAbout", QRect(629, 60, 75, 25), msg::More, ButtonPicture::About);
}

void TfTagFileViewer::SetTabOrder() {
    QWidget::setTabOrder(btnOpenFile, strgrd);
    QWidget::setTabOrder(strgrd, btnViewRawFile);
    QWidget::setTabOrder(btnViewRawFile, cmbxFileType);
    QWidget::setTabOrder(cmbxFileType, btnCreateNewFileType);
    QWidget::setTabOrder(btnCreateNewFileType, btnHelp);
    QWidget::setTabOrder(btnHelp, btnAbout);
}

void TfTagFileViewer::ConnectHandlers() {
    connect(btnOpenFile, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { btnOpenFileClick(); }); });
    connect(btnViewRawFile, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { btnViewRawFileClick(); }); });
    connect(btnCreateNewFileType, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { btnCreateNewFileTypeClick(); }); });
    connect(btnHelp, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { btnHelpClick(); }); });
    connect(btnAbout, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { btnAboutClick(); }); });
    connect(cmbxFileType, &FileTypeComboBox::CloseUp, this,
            [this] { RunGuarded([this] { cmbxFileTypeCloseUp(); }); });
}

void TfTagFileViewer::FormCreate() {
    setFixedSize(size());
    strgrd->setFixedSize(776, 510);
    LoadFileTypes();
    strgrd->SetDefaultColumnWidth(128);
}

void TfTagFileViewer::LoadFileTypes() {
    cmbxFileType->clear();
    cmbxFileType->setCurrentIndex(-1);
    // Each entry keeps its stored bytes: its layout file is named by them, whatever their
    // encoding.
    const QList<QByteArray> entries = ReadCatalogueBytes();
    for (const QByteArray& entry : entries)
        cmbxFileType->addItem(DecodeBytes(ToView(entry)), entry);
    cmbxFileType->setCurrentIndex(-1); // Qt selects the first entry on its own
}

void TfTagFileViewer::ClearGrid() {
    strgrd->Records()->ClearCells();
}

QByteArray TfTagFileViewer::LayoutNameBytes() const {
    // The chosen entry's bytes, unless FileTypeName was set to something else since.
    if (DecodeBytes(ToView(fileTypeNameBytes_)) == FileTypeName)
        return fileTypeNameBytes_;
    return EncodeText(FileTypeName);
}

IniFile TfTagFileViewer::OpenSelectedLayout() const {
    return OpenLayoutFileByBytes(ToView(LayoutNameBytes()));
}

void TfTagFileViewer::ConfigureGrid() {
    IniFile layoutFile = OpenSelectedLayout();
    const Layout layout = ReadLayout(layoutFile);
    NumberOfColumns = layout.numCols;
    RecordModel* records = strgrd->Records();
    records->ShowAllRecords(); // the columns are all records' again
    records->SetColumnCount(layout.GridColumns());
    for (int c = 0; c < records->columnCount(); ++c) {
        records->SetCaption(c, layout.captions[c]);
        strgrd->SetColumnWidth(c, layout.widths[static_cast<std::size_t>(c)]);
    }
}

bool TfTagFileViewer::LoadDataFile() {
    // The layout says how the file is cut into records and how each element is stored.
    const bool typeSelected = !FileTypeName.isEmpty();
    Layout layout;
    if (typeSelected) {
        IniFile layoutFile = OpenSelectedLayout();
        layout = ReadLayout(layoutFile);
    }
    // The grid takes as many records as its scrolling can reach.
    std::shared_ptr<const LoadedText> text = LoadDataFileWithProgress(
        this, dataFilePath_, layout.records, IsEbcdic(layout.codePage),
        LoadLimits{RecordGrid::MaxDataRows});
    if (!text)
        return false; // cancelled: everything stays as it was
    if (!typeSelected && text->LineCount() > 0)
        ShowMessage(MessageKind::Error, QString::fromLatin1(msg::NoFileTypeSelected));
    strgrd->Records()->SetRecords(text, layout, NumberOfColumns, typeSelected);
    SetLabelText(lblRecCount, QString::fromLatin1(msg::RowsFormat).arg(strgrd->RowCount() - 1));
    if (Tracing())
        TraceEvent(std::to_string(strgrd->RowCount() - 1) + " rows");
    ShowLoadNotes(layout.problems, *text);
    // A type with record kinds: every record, with the Kind column (cancelled: without it).
    kindViewer_->Loaded();
    if (layout.kinds.checkAtFirstLoad) { // checks a copybook import proposed: shown once
        IniFile layoutFile = OpenSelectedLayout();
        kindChecker_->CheckAtFirstLoad(layoutFile);
    }
    return true;
}

void TfTagFileViewer::btnOpenFileClick() {
    const std::optional<QString> chosen = ShowOpenTextFileDialog(this);
    if (!chosen)
        return;
    OpenDataFile(*chosen);
}

void TfTagFileViewer::OpenDataFile(const QString& chosen) {
    // A load that is cancelled or fails leaves the path of the file the grid shows, so that
    // "View Raw File" keeps showing that file.
    const QString previousPath = dataFilePath_;
    dataFilePath_ = chosen;
    bool loaded = false;
    try {
        loaded = LoadDataFile();
    } catch (...) {
        dataFilePath_ = previousPath;
        throw;
    }
    if (!loaded) {
        dataFilePath_ = previousPath;
        return;
    }
    btnViewRawFile->setEnabled(true);
    // The label never wraps: a line break in the path shows as its picture.
    SetLabelText(lblFileOrigin, OneLine(dataFilePath_));
}

bool TfTagFileViewer::ChooseFileType(const QString& name) {
    for (int i = 0; i < cmbxFileType->count(); ++i) {
        if (Trim(cmbxFileType->itemText(i)) == name) {
            cmbxFileType->setCurrentIndex(i);
            cmbxFileTypeCloseUp();
            return true;
        }
    }
    return false;
}

namespace {

// The one local file being dragged, or nothing.
QString DraggedFile(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().front().isLocalFile())
        return {};
    return data->urls().front().toLocalFile();
}

} // namespace

void TfTagFileViewer::dragEnterEvent(QDragEnterEvent* event) {
    if (!DraggedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfTagFileViewer::dropEvent(QDropEvent* event) {
    const QString path = DraggedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    RunGuarded([this, path] {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        if (CopybookImporter::IsCopybookFileName(absolute)) {
            importer_->Import(absolute); // a type saved is chosen through Imported
            return;
        }
        if (btnOpenFile->isEnabled())
            return OpenDataFile(absolute);
        // No type yet: the file's fields can be suggested from its data in the raw view, and a
        // type saved there is chosen and the file opened with it.
        if (ShowMessage(MessageKind::Information,
                        QString::fromUtf8(msg::DropWithoutType).arg(absolute),
                        MessageButtons::YesNo) != MessageAnswer::Yes) {
            ShowMessage(MessageKind::Information, QString::fromLatin1(msg::ChooseFileTypeFirst));
            return;
        }
        suggestOpener_->Open(absolute); // a type saved is chosen through Saved
    });
}

void TfTagFileViewer::ReloadFileTypesIfChanged() {
    QList<QByteArray> listed;
    for (int i = 0; i < cmbxFileType->count(); ++i)
        listed << cmbxFileType->itemData(i).toByteArray();
    if (ReadCatalogueBytes() == listed)
        return;
    // The chosen entry stays chosen (its grid and file are kept as they are).
    const QByteArray chosen =
        cmbxFileType->currentIndex() >= 0 ? cmbxFileType->currentData().toByteArray() : QByteArray();
    LoadFileTypes();
    if (!chosen.isNull())
        cmbxFileType->setCurrentIndex(cmbxFileType->findData(chosen));
}

void TfTagFileViewer::btnViewRawFileClick() {
    // Its columns mode marks where the chosen file type's elements start and where its records
    // end; it opens at the line of the grid's current record (data row r holds line r + 1).
    std::vector<int> fieldStarts;
    long long recordLength = 0;
    RawViewFormat format; // the type's record format and code page
    if (!FileTypeName.isEmpty()) {
        IniFile layoutFile = OpenSelectedLayout();
        // The elements as read now, cut as the grid cuts them (the count chosen with the type).
        Layout layout = ReadLayout(layoutFile);
        layout.numCols = NumberOfColumns;
        fieldStarts = FieldStarts(layout);
        recordLength = RecordLength(layout);
        format = RawViewFormat{layout.records, layout.codePage};
    }
    const GridCell current = strgrd->Selection().Current();
    TfRawViewOfForm::ShowRawView(
        dataFilePath_, std::move(fieldStarts), recordLength,
        current.IsValid() ? static_cast<int>(strgrd->Records()->RecordOf(current.row)) + 1 : 1,
        format);
    // A type saved there (Save as File Type) is listed at once.
    ReloadFileTypesIfChanged();
}

void TfTagFileViewer::btnCreateNewFileTypeClick() {
    TfNewFileTypeDescriber::ShowNewFileTypeDescriber();
    LoadFileTypes();
}

void TfTagFileViewer::btnHelpClick() {
    ShowMessage(MessageKind::Information, QString::fromLatin1(msg::HelpText));
}

void TfTagFileViewer::btnAboutClick() {
    TfAboutLintavo::ShowAbout();
}

void TfTagFileViewer::cmbxFileTypeCloseUp() {
    const int index = cmbxFileType->currentIndex();
    btnOpenFile->setEnabled(index >= 0);
    if (index == -1)
        return;
    strgrd->Records()->SetDataRowCount(RecordModel::DesignDataRows);
    ClearGrid();
    FileTypeName = Trim(cmbxFileType->itemText(index));
    const QByteArray stored = cmbxFileType->itemData(index).toByteArray();
    const std::string_view trimmed = TrimBytes(ToView(stored));
    fileTypeNameBytes_ = QByteArray(trimmed.data(), static_cast<qsizetype>(trimmed.size()));
    ConfigureGrid();
}

void TfTagFileViewer::LayoutDetailsSaved() {
    ConfigureGrid();
    if (!dataFilePath_.isEmpty())
        LoadDataFile();
}

} // namespace lintavo
