// The raw view's text area as screen readers see it: an editable text whose text is what is on
// screen (the rows shown, a line break after each row that ends its line), with the caret and
// the selection within it. The text of a file of any size is never copied whole for a reader.
#pragma once

#include <QAccessibleWidget>

namespace lintavo {

class RawTextView;

// Lets Qt's accessibility find the view's interface; installing twice does nothing more.
void InstallRawTextAccessibility();
// Tell screen readers that the text or the caret changed.
void NotifyRawTextChanged(RawTextView* view);
void NotifyRawTextCaret(RawTextView* view);

class RawTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit RawTextAccessible(RawTextView* view);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface, offsets counting the characters of the screen's text.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    RawTextView* View() const;
    // The character of the screen's text at a byte offset of the text (the end when past it).
    int IndexOf(std::size_t byteOffset) const;
};

} // namespace lintavo
