// The choice lists of the Layout Details window: each entry a text for people and, as its item
// data, the value the layout holds.
#pragma once

#include <QString>
#include <initializer_list>

class QComboBox;

namespace lintavo {

// The default entry (code page 0) with `defaultText`, then every EBCDIC page by its name; a
// `current` page outside the list gets an entry of its own, so that it is kept.
void FillCodePageChoices(QComboBox* combo, const QString& defaultText, int current);
// Fills a combo box with the texts, item data 0, 1, 2 ... (the values of an enumeration).
void FillEnumChoices(QComboBox* combo, std::initializer_list<const char*> texts);
// Makes the entry whose item data is `value` current (the first entry when there is none).
void SelectChoice(QComboBox* combo, int value);
// The current entry's item data.
int ChosenValue(const QComboBox* combo);

} // namespace lintavo
