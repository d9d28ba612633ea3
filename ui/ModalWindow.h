// A window shown modally that, like a form without a closing button, does not close on Esc:
// it closes through its title bar (close box, system menu, Alt+F4), which runs closeEvent. Its
// frame has no maximise function: the window manager is asked for none, and where one maximises
// it anyway (openbox keeps a maximise button on every resizable frame) it returns to its size.
#pragma once

#include <QDialog>

namespace lintavo {

class ModalWindow : public QDialog {
    Q_OBJECT
public:
    explicit ModalWindow(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
};

} // namespace lintavo
