// The main window: lists the file types of the catalogue, holds the record grid and starts
// every other function of the program.
#pragma once

#include "store/IniFile.h"
#include "store/Layout.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace lintavo {

class CopybookImporter;
class FieldSuggestOpener;
class FileTypeComboBox;
class LayoutDetailsOpener;
class RecordCopier;
class RecordExporter;
class FieldChecker;
class KindChecker;
class KindViewer;
class RecordFinder;
class RecordGrid;

class TfTagFileViewer : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString FileTypeName MEMBER FileTypeName)
    Q_PROPERTY(int NumberOfColumns MEMBER NumberOfColumns)
public:
    static constexpr int ClientWidth = 792;
    static constexpr int ClientHeight = 606;
    // Keeps a broken layout file from asking for billions of columns.
    static constexpr int MaxGridColumns = Layout::MaxColumns;

    explicit TfTagFileViewer(QWidget* parent = nullptr);
    ~TfTagFileViewer() override;

    // Controls, in design order.
    QLabel* lblRecCount;
    QLabel* lblFileOrigin;
    QLabel* Label1;
    QPushButton* btnOpenFile;
    RecordGrid* strgrd;
    QPushButton* btnViewRawFile;
    FileTypeComboBox* cmbxFileType;
    QPushButton* btnCreateNewFileType;
    QPushButton* btnHelp;
    QPushButton* btnAbout;

    // Window state.
    QString FileTypeName;
    int NumberOfColumns = 0;
    const QString& DataFilePath() const { return dataFilePath_; }

    // Empties the combo box's list and fills it from the catalogue.
    void LoadFileTypes();
    // Fills the list again when the catalogue lists other types than it (a type was saved from
    // the raw view), keeping the chosen entry chosen.
    void ReloadFileTypesIfChanged();
    // Empties every data cell.
    void ClearGrid();
    // Sets NumberOfColumns, the column count, the captions and the widths from the layout.
    void ConfigureGrid();
    // Fills the grid from the data file; false when the user cancelled the load.
    bool LoadDataFile();

    // Loads the file as "Open a Specific File" does with the file chosen in its dialog.
    void OpenDataFile(const QString& path);
    // Chooses the catalogue entry whose trimmed text is `name`, as if picked from the list;
    // false when there is none.
    bool ChooseFileType(const QString& name);

    // Find, go to record and the record-length check, on the grid's context menu.
    RecordFinder* Finder() const { return finder_; }
    // Copy, copy with captions and select all, there too.
    RecordCopier* Copier() const { return copier_; }
    // Export of the records, there too.
    RecordExporter* Exporter() const { return exporter_; }
    // Layout Details, there and on the captions' own menu.
    LayoutDetailsOpener* Details() const { return details_; }
    // Check Field Values and Next/Previous Invalid Value, there too.
    FieldChecker* Checker() const { return checker_; }
    KindChecker* KindCheck() const { return kindChecker_; }
    // One kind at a time (Ctrl+0 to Ctrl+9, the captions' menu), and the Kind column.
    KindViewer* Kinds() const { return kindViewer_; }
    // New Type from Copybook, there too; a type it saves is listed and chosen.
    CopybookImporter* Importer() const { return importer_; }
    // Open File to Suggest Fields, there too; a type saved for the file is chosen and the file
    // opened with it.
    FieldSuggestOpener* SuggestOpener() const { return suggestOpener_; }

    // Event handlers.
    void btnOpenFileClick();
    void btnViewRawFileClick();
    void btnCreateNewFileTypeClick();
    void btnHelpClick();
    void btnAboutClick();
    void cmbxFileTypeCloseUp();
    // The layout file was changed in Layout Details: the grid takes it, and the file shown is
    // loaded again.
    void LayoutDetailsSaved();

protected:
    // A file dropped on the window opens as "Open a Specific File" would open it; while no type
    // is chosen, it can be opened in the raw view with its fields suggested. A copybook (.cpy or
    // .cob) is imported as a new type instead.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateControls();
    void SetTabOrder();
    void ConnectHandlers();
    void FormCreate();
    // The bytes that name the selected type's layout file.
    QByteArray LayoutNameBytes() const;
    // The selected type's layout file.
    IniFile OpenSelectedLayout() const;

    QString dataFilePath_;
    RecordFinder* finder_ = nullptr;
    RecordCopier* copier_ = nullptr;
    RecordExporter* exporter_ = nullptr;
    LayoutDetailsOpener* details_ = nullptr;
    FieldChecker* checker_ = nullptr;
    KindChecker* kindChecker_ = nullptr;
    KindViewer* kindViewer_ = nullptr;
    CopybookImporter* importer_ = nullptr;
    FieldSuggestOpener* suggestOpener_ = nullptr;
    QByteArray fileTypeNameBytes_; // the chosen catalogue entry as stored, trimmed
};

// The program's one main window.
extern TfTagFileViewer* fTagFileViewer;

} // namespace lintavo
