/*
 * Builds and runs the modal window where a layout of up to 27 elements is typed and saved. The
 * constructor makes all the rows hidden; the create button checks the name and shows as many rows
 * as asked for. The save button copies the controls into a LayoutDraft, checks it, and writes the
 * layout file before the catalogue. A snapshot of the element boxes, taken when the window is
 * shown and after a save, tells on closing whether there are edits to ask about.
 */
#include "editor/window/TfNewFileTypeDescriber.h"

#include "resources/ButtonPictures.h"
#include "resources/Messages.h"
#include "store/Catalogue.h"
#include "store/FileTypeNames.h"
#include "store/IniFile.h"
#include "store/LayoutLocation.h"
#include "ui/ButtonKeys.h"
#include "ui/ErrorReport.h"
#include "ui/Fonts.h"
#include "ui/MessageDialog.h"
#include "ui/UpDown.h"
#include "ui/WindowPlacement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <algorithm>
#include <memory>

namespace lintavo {

namespace {

// Pixel positions for three columns of nine rows: the arrays of nine are indexed by row, the
// arrays of three by column. CreateElementRow combines one of each for every control.
constexpr std::array<int, 9> LabelTops{90, 152, 214, 277, 339, 401, 464, 526, 588};
constexpr std::array<int, 9> CaptionTops{88, 150, 212, 274, 336, 399, 461, 523, 585};
constexpr std::array<int, 9> NumCharsLabelTops{121, 183, 245, 308, 370, 432, 495, 557, 620};
constexpr std::array<int, 9> NumCharsTops{119, 181, 243, 305, 368, 430, 492, 554, 617};
constexpr std::array<int, 3> LabelLefts{8, 267, 525};
constexpr std::array<int, 3> BoxLefts{128, 388, 648};
constexpr std::array<int, 3> NumCharsLabelLefts{27, 293, 551};
constexpr std::array<int, 3> SpinnerLefts{188, 448, 708};

// The parent widget owns what this and the next three helpers create, so the raw pointers they
// return are never deleted by hand.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, QRect geometry,
                  int points, const QColor& colour) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(TahomaPoints(points));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setGeometry(geometry);
    // Laid out for Tahoma's widths: where the face in use draws the text wider, the label grows
    // to the right rather than cut its last characters (it is transparent, and nothing lies
    // right after it).
    const QFontMetrics metrics(label->font());
    // Takes the larger of the text's advance width and the right edge of its ink, since a last
    // glyph can reach past its advance. The 1 is added because QRect::right() is the last pixel
    // inside the rectangle, not the one after it.
    const int needed = std::max(metrics.size(Qt::TextSingleLine, text).width(),
                                metrics.tightBoundingRect(text).right() + 1);
    if (needed > geometry.width())
        label->resize(needed, geometry.height());
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const QString& name, QRect geometry, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    return edit;
}

UpDown* MakeSpinner(QWidget* parent, const QString& name, QRect geometry, QLineEdit* buddy,
                    int maximum) {
    auto* spinner = new UpDown(parent);
    spinner->setObjectName(name);
    spinner->setGeometry(geometry);
    spinner->SetRange(0, maximum);
    spinner->SetBuddy(buddy);
    return spinner;
}

QPushButton* MakeButton(QWidget* parent, const char* name, QRect geometry, const char* text,
                        ButtonPicture picture) {
    auto* button = new QPushButton(LoadButtonPicture(picture), QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setAutoDefault(false); // Enter in a box presses nothing
    button->setDefault(false);
    return button;
}

} // namespace

void TfNewFileTypeDescriber::ShowNewFileTypeDescriber() {
    auto form = std::make_unique<TfNewFileTypeDescriber>();
    // exec() returns when the window is closed, and the unique_ptr then destroys it together with
    // its child controls.
    form->exec();
}

TfNewFileTypeDescriber::TfNewFileTypeDescriber(QWidget* parent) : ModalWindow(parent) {
    setObjectName(QStringLiteral("fNewFileTypeDescriber"));
    setWindowTitle(QString::fromLatin1(msg::EditorCaption));
    setFont(TahomaPoints(8));
    PaintButtonFace(this);
    setSizeGripEnabled(false);
    // The order matters: SetTabOrder and FormCreate walk the header's controls and all 27 entries
    // of the row arrays, so every control has to exist before either runs.
    CreateHeader();
    for (int k = 1; k <= EditorElements; ++k)
        CreateElementRow(k);
    SetTabOrder();
    LetEnterPressFocusedButtons(this);
    resize(ClientWidth, ClientHeight);
    RunGuarded([this] { FormCreate(); });
    CentreOnScreen(this);
}

void TfNewFileTypeDescriber::CreateHeader() {
    const QColor navy(0, 0, 128);
    Label1 = MakeLabel(this, QStringLiteral("Label1"), QString::fromLatin1(msg::NameOfDataFileType),
                       QRect(16, 16, 372, 18), 11, navy);
    edtFileTypeName =
        MakeEdit(this, QStringLiteral("edtFileTypeName"), QRect(392, 16, 200, 21), QString());
    // Sends the box's key presses and input method events through eventFilter first, which drops
    // characters a name may not hold.
    edtFileTypeName->installEventFilter(this);
    // Which characters a name may hold: the key filter drops the others without a sound.
    edtFileTypeName->setToolTip(QString::fromLatin1(msg::NameBoxTip));
    Label2 = MakeLabel(this, QStringLiteral("Label2"), QString::fromLatin1(msg::HowManyElements),
                       QRect(16, 48, 431, 18), 11, navy);
    edtNumElements =
        MakeEdit(this, QStringLiteral("edtNumElements"), QRect(453, 48, 32, 21), QString());
    Label1->setBuddy(edtFileTypeName); // each box is announced with its label
    Label2->setBuddy(edtNumElements);
    // The maximum of 100 holds only until FormCreate narrows it to 27.
    udNumEls =
        MakeSpinner(this, QStringLiteral("udNumEls"), QRect(485, 48, 16, 21), edtNumElements, 100);
    btnCreateList = MakeButton(this, "btnCreateList", QRect(507, 44, 100, 25), msg::CreateLayout,
                               ButtonPicture::NewFileType);
    btnSaveChanges = MakeButton(this, "btnSaveChanges", QRect(648, 24, 100, 25), msg::SaveChanges,
                                ButtonPicture::SaveLayout);
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(2, 80, 776, 4); // FormCreate puts it at its place
    // File errors raised by a handler reach RunGuarded instead of passing through Qt's signal
    // code, which does not support exceptions thrown across it.
    connect(btnCreateList, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { btnCreateListClick(); }); });
    connect(btnSaveChanges, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { btnSaveChangesClick(); }); });
}

void TfNewFileTypeDescriber::CreateElementRow(int k) {
    // Elements run down a column before moving to the next. Element 14 gives i = 13, column 1 and
    // row 4, so its caption box stands at x 388, y 336.
    const auto i = static_cast<std::size_t>(k - 1);
    const auto column = static_cast<std::size_t>((k - 1) / 9);
    const auto row = static_cast<std::size_t>((k - 1) % 9);
    const QColor text = palette().color(QPalette::WindowText);
    const QString number = QString::number(k);
    lblEl[i] =
        MakeLabel(this, QStringLiteral("lblEl") + number,
                  QString::fromLatin1(msg::NameOfElementFormat).arg(k),
                  QRect(LabelLefts[column], LabelTops[row], k <= 9 ? 110 : 117, 14), 9, text);
    edtElement[i] = MakeEdit(this, QStringLiteral("edtElement") + number,
                             QRect(BoxLefts[column], CaptionTops[row], 121, 21), QString());
    lblEl[i]->setBuddy(edtElement[i]);
    lblNumChars[i] = MakeLabel(
        this, QStringLiteral("lblNumChars") + number, QString::fromLatin1(msg::NumberOfChars),
        QRect(NumCharsLabelLefts[column], NumCharsLabelTops[row], 91, 14), 9, text);
    edtNumChars[i] = MakeEdit(this, QStringLiteral("edtNumChars") + number,
                              QRect(BoxLefts[column], NumCharsTops[row], 60, 21), QString());
    lblNumChars[i]->setBuddy(edtNumChars[i]);
    // The spinner touches its box: SpinnerLefts is BoxLefts plus the box's width of 60, as in 128
    // + 60 = 188. A change to that width needs new values in SpinnerLefts. The range lets one
    // element have 0 to 100 characters.
    ud[i] =
        MakeSpinner(this, QStringLiteral("ud") + number,
                    QRect(SpinnerLefts[column], NumCharsTops[row], 16, 21), edtNumChars[i], 100);
    for (QWidget* control : {static_cast<QWidget*>(lblEl[i]), static_cast<QWidget*>(edtElement[i]),
                             static_cast<QWidget*>(lblNumChars[i]),
                             static_cast<QWidget*>(edtNumChars[i]), static_cast<QWidget*>(ud[i])})
        control->hide();
}

void TfNewFileTypeDescriber::SetTabOrder() {
    QWidget* previous = edtFileTypeName;
    // Qt sets the tab order in pairs, so the lambda remembers the last widget and links the next
    // one after it. The save button is created before the rows but comes last in the chain. Hidden
    // boxes are chained too; Qt passes over them until they are shown.
    auto chain = [&previous](QWidget* next) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    };
    chain(edtNumElements);
    chain(btnCreateList);
    for (std::size_t i = 0; i < EditorElements; ++i) {
        chain(edtElement[i]);
        chain(edtNumChars[i]);
    }
    chain(btnSaveChanges);
}

void TfNewFileTypeDescriber::FormCreate() {
    // Limits the count to the rows the window has. The number has to match EditorElements, which
    // sizes the row loops.
    udNumEls->SetRange(0, 27);
    Bevel1->move(Bevel1->x(), BevelTop);
    // Each count box tells the element's bytes, which change with every earlier count.
    for (UpDown* spinner : ud)
        connect(spinner, &UpDown::PositionChanged, this, [this] { UpdateNumCharsTips(); });
    // The connections above act only on later changes, so the first tips are set here.
    UpdateNumCharsTips();
}

// Redoes all the tips from one draft, because one count moves the start of the elements after it:
// raising element 1 from 10 to 12 moves element 2's first byte from 11 to 13.
void TfNewFileTypeDescriber::UpdateNumCharsTips() {
    const LayoutDraft draft = Draft();
    for (int k = 1; k <= EditorElements; ++k)
        edtNumChars[static_cast<std::size_t>(k - 1)]->setToolTip(NumCharsTip(draft, k));
}

// A spontaneous show comes from the window system, for instance when a minimised window is
// restored. Running FormShow then would take a new snapshot, and edits made so far would no longer
// count as unsaved on closing.
void TfNewFileTypeDescriber::showEvent(QShowEvent* event) {
    ModalWindow::showEvent(event);
    if (!event->spontaneous())
        RunGuarded([this] { FormShow(); });
}

void TfNewFileTypeDescriber::FormShow() {
    FSavedSnapshot.clear();
    edtFileTypeName->setFocus();
    // Taken from the boxes as they stand when the window opens, so closing it without an edit asks
    // nothing.
    FSavedSnapshot = GetElementsSnapshot();
}

// Accepts ASCII letters, digits, the underscore and code 8, the Backspace key's text, without
// which that key would be dropped. One key press can deliver several characters, and a single one
// that fails refuses them all. Empty text passes.
bool TfNewFileTypeDescriber::edtFileTypeNameKeyPress(const QString& typed) {
    for (QChar c : typed) {
        const char16_t code = c.unicode();
        const bool passes = code == 8 || (code >= '0' && code <= '9') ||
                            (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ||
                            code == '_';
        if (!passes)
            return false;
    }
    return true;
}

bool TfNewFileTypeDescriber::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtFileTypeName && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only characters pass through the filter; Tab moves the focus and Delete is no
        // character.
        const bool character = !key->text().isEmpty() && key->key() != Qt::Key_Tab &&
                               key->key() != Qt::Key_Backtab && key->key() != Qt::Key_Delete;
        if (character && !edtFileTypeNameKeyPress(key->text())) {
            // Dropped: the box does not change, and its tooltip says why.
            QToolTip::showText(edtFileTypeName->mapToGlobal(QPoint(0, edtFileTypeName->height())),
                               edtFileTypeName->toolTip(), edtFileTypeName);
            // Returning true ends the event here, so the line edit does not see the key.
            return true;
        }
    }
    if (watched == edtFileTypeName && event->type() == QEvent::InputMethod) {
        // Text an input method commits (a dead key, a compose sequence) is typed text too: each
        // character passes the same filter, and the others are dropped.
        auto* input = static_cast<QInputMethodEvent*>(event);
        QString kept;
        for (QChar c : input->commitString())
            if (edtFileTypeNameKeyPress(QString(c)))
                kept += c;
        // An event with nothing to drop goes on unchanged. Otherwise a filtered copy is sent, so
        // "a-1" arrives as "a1". The copy passes through this filter again, but by then its text
        // holds only accepted characters, so it is not sent a second time.
        if (kept != input->commitString()) {
            QInputMethodEvent filtered(input->preeditString(), input->attributes());
            // The preedit text, its attributes and the replacement range are carried over, so only
            // the committed characters differ from the first event.
            filtered.setCommitString(kept, input->replacementStart(), input->replacementLength());
            QCoreApplication::sendEvent(edtFileTypeName, &filtered);
            return true;
        }
    }
    return ModalWindow::eventFilter(watched, event);
}

void TfNewFileTypeDescriber::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    RunGuarded([&] { FormCloseQuery(canClose); });
    if (!canClose) {
        // An ignored close event leaves the window open with its texts as they are.
        event->ignore();
        return;
    }
    ModalWindow::closeEvent(event);
}

// Writes no file: it checks the name and then shows the rows. The layout is stored only by
// btnSaveChangesClick.
void TfNewFileTypeDescriber::btnCreateListClick() {
    const QString name = NormaliseFileTypeName(edtFileTypeName->text());
    // The key filter does not make this check needless: text pasted from the box's context menu
    // arrives without key presses, and an empty box never meets the filter.
    if (!IsUsableFileTypeName(name)) {
        ShowMessage(MessageKind::Warning, QString::fromLatin1(msg::NameNotUsable));
        edtFileTypeName->setFocus();
        return;
    }
    if (FileTypeNameExists(name)) {
        ShowMessage(MessageKind::Warning, QString::fromLatin1(msg::NameAlreadyUsed));
        edtFileTypeName->setFocus();
        return;
    }
    ShowElementRows(udNumEls->Position());
}

// Shows rows 1 to n and hides the rest, so n = 0 hides them all. Hiding a row keeps its caption
// and count, and they are there again when the row is shown.
void TfNewFileTypeDescriber::ShowElementRows(int n) {
    for (QObject* child : children()) {
        auto* control = qobject_cast<QWidget*>(child);
        // A child that is a window of its own is left alone, since its y is a position on the
        // screen and not one inside this form.
        if (control && !control->isWindow() && control->y() > BevelTop)
            control->hide();
    }
    for (int k = 1; k <= EditorElements; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        const bool visible = n >= k;
        lblEl[i]->setVisible(visible);
        edtElement[i]->setVisible(visible);
        lblNumChars[i]->setVisible(visible);
        edtNumChars[i]->setVisible(visible);
        ud[i]->setVisible(visible);
    }
}

// Copies the controls' present state, all 27 rows whether shown or hidden. Each count is taken
// twice: its text goes into the snapshot, while the spinner's position is used for the checks, the
// byte sums and the save.
LayoutDraft TfNewFileTypeDescriber::Draft() const {
    LayoutDraft draft;
    draft.typeName = edtFileTypeName->text();
    draft.elementCount = udNumEls->Position();
    for (std::size_t i = 0; i < EditorElements; ++i) {
        draft.elements[i].caption = edtElement[i]->text();
        draft.elements[i].numCharsText = edtNumChars[i]->text();
        draft.elements[i].numChars = ud[i]->Position();
    }
    return draft;
}

bool TfNewFileTypeDescriber::IsElementFilled(int k) const {
    // The qualifier selects the free function on the draft; the bare name would find this member,
    // which hides it. The next two methods do the same.
    return lintavo::IsElementFilled(Draft(), k);
}

bool TfNewFileTypeDescriber::NoElementSkipped() const {
    return lintavo::NoElementSkipped(Draft());
}

QString TfNewFileTypeDescriber::GetElementsSnapshot() const {
    return lintavo::GetElementsSnapshot(Draft());
}

bool TfNewFileTypeDescriber::IsUnchanged() const {
    // Compares captions and count texts only, so a change to the type name or the number of
    // elements does not by itself count as an edit.
    return GetElementsSnapshot() == FSavedSnapshot;
}

void TfNewFileTypeDescriber::FormCloseQuery(bool& canClose) {
    canClose = IsUnchanged();
    if (canClose)
        return;
    // Yes closes the window without saving; any other answer keeps it open.
    canClose = ShowMessage(MessageKind::Information, QString::fromLatin1(msg::UnsavedChanges),
                           MessageButtons::YesNo) == MessageAnswer::Yes;
}

void TfNewFileTypeDescriber::btnSaveChangesClick() {
    // One copy serves all the checks and the write, so the values written are the ones that were
    // checked, whatever message boxes came in between.
    const LayoutDraft draft = Draft();
    if (!lintavo::NoElementSkipped(draft)) {
        ShowMessage(MessageKind::Error, QString::fromLatin1(msg::ElementSkipped));
        return;
    }
    const QString name = NormaliseFileTypeName(draft.typeName);
    if (!IsUsableFileTypeName(name)) {
        ShowMessage(MessageKind::Warning, QString::fromLatin1(msg::NameNotUsable));
        edtFileTypeName->setFocus();
        return;
    }
    if (const std::optional<int> k = FirstCaptionWithLineBreak(draft)) {
        ShowMessage(MessageKind::Error, QString::fromLatin1(msg::CaptionHasLineBreak).arg(*k));
        return;
    }
    // The catalogue is read on every save, before anything is written: one that cannot be read
    // stops the save with its error and no file changed.
    const bool listed = FileTypeNameExists(name);
    // A type this window did not save is never overwritten without a word.
    if (!savedNames_.contains(name) && listed) {
        // Reached for a listed name this window has not saved. One it has saved is in savedNames_
        // and gets past, so the same type can be saved again after more edits.
        ShowMessage(MessageKind::Warning, QString::fromLatin1(msg::NameAlreadyUsed));
        edtFileTypeName->setFocus();
        return;
    }
    {
        IniFile layoutFile = OpenLayoutFile(name);
        // A layout of more elements than the window's rows (written by Layout Details, an
        // imported copybook or a guess) is never cut down by a save.
        if (const int elements = ElementsBeyondEditor(layoutFile)) {
            ShowMessage(MessageKind::Error,
                        QString::fromLatin1(msg::LayoutHasMoreElements)
                            .arg(layoutFile.FileName(), QString::number(elements)));
            edtFileTypeName->setFocus();
            // Leaves before WriteLayout has erased a section, so the larger layout stays complete.
            return;
        }
        WriteLayout(layoutFile, draft);
        layoutFile.UpdateFile();
    }
    // Taken only after UpdateFile has returned: if writing raises an error, the old snapshot stays
    // and closing the window still asks about the edits.
    FSavedSnapshot = GetElementsSnapshot();
    // Lets a later save of this name past the check above once the catalogue lists it.
    savedNames_.insert(name);
    if (!listed) // the catalogue lists every type once
        AppendToCatalogue(name);
    ShowMessage(MessageKind::Information,
                QString::fromLatin1(msg::FileCreatedFormat).arg(draft.typeName));
}

} // namespace lintavo
