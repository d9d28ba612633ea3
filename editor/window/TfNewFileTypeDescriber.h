// The layout editor: the modal window in which a new file type is described and saved.
#pragma once

#include "editor/LayoutDraft.h"

#include "ui/ModalWindow.h"

#include <QSet>
#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lintavo {

class UpDown;

class TfNewFileTypeDescriber : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 780;
    static constexpr int ClientHeight = 646;
    static constexpr int BevelTop = 75;

    // Creates a new editor window, shows it modally and destroys it when it closes.
    static void ShowNewFileTypeDescriber();

    explicit TfNewFileTypeDescriber(QWidget* parent = nullptr);

    // Header controls.
    QLabel* Label1;
    QLineEdit* edtFileTypeName;
    QLabel* Label2;
    QLineEdit* edtNumElements;
    UpDown* udNumEls;
    QPushButton* btnCreateList;
    QPushButton* btnSaveChanges;
    QFrame* Bevel1;

    // The element rows, element k at index k - 1.
    std::array<QLabel*, EditorElements> lblEl{};
    std::array<QLineEdit*, EditorElements> edtElement{};
    std::array<QLabel*, EditorElements> lblNumChars{};
    std::array<QLineEdit*, EditorElements> edtNumChars{};
    std::array<UpDown*, EditorElements> ud{};

    QString FSavedSnapshot;

    // Shows element rows 1 to N and hides the others.
    void ShowElementRows(int n);
    bool IsElementFilled(int k) const;
    bool NoElementSkipped() const;
    QString GetElementsSnapshot() const;
    bool IsUnchanged() const;
    // What the controls hold, as plain data.
    LayoutDraft Draft() const;

    // Event handlers.
    void btnCreateListClick();
    void btnSaveChangesClick();
    void FormCloseQuery(bool& canClose);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateHeader();
    void CreateElementRow(int k);
    void SetTabOrder();
    void FormCreate();
    void FormShow();
    // Each count box's tooltip: the element's bytes and the record's length so far.
    void UpdateNumCharsTips();
    // The key filter of the name box: true when the typed text may pass.
    static bool edtFileTypeNameKeyPress(const QString& typed);

    // Names this window has saved: saving one of them again rewrites it without a question.
    QSet<QString> savedNames_;
};

} // namespace lintavo
