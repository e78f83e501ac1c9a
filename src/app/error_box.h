// The one error box of the program: a failed command or an unexpected error is shown here, with
// the critical icon and the program's name as title, and the program goes on.
#pragma once

#include "common/error.h"

#include <QString>

class QWidget;

namespace app {

void ShowErrorBox(QWidget* owner, const QString& text);
void ShowErrorBox(QWidget* owner, const common::Error& error);

} // namespace app
