// The 16 x 16 pictures shown on the program's buttons.
#pragma once

#include <QIcon>

namespace lintavo {

enum class ButtonPicture { OpenFile, ViewRawFile, NewFileType, SaveLayout, Help, About };

// The picture for a button; Help and About carry a grey outline for their disabled state.
QIcon LoadButtonPicture(ButtonPicture picture);

} // namespace lintavo
