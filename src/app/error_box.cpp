// The error box, opened through ExecModal.
#include "app/error_box.h"

#include "app/modal_window.h"
#include "app/window_texts.h"

#include <QMessageBox>

namespace app {

void ShowErrorBox(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(texts::kProgramName), text,
                    QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    ExecModal(box);
}

void ShowErrorBox(QWidget* owner, const common::Error& error) {
    ShowErrorBox(owner, QString::fromStdString(error.Message()));
}

} // namespace app
