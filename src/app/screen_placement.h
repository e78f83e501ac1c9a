// Placing a top-level window in the middle of the screen it will appear on.
#pragma once

class QWidget;

namespace app {

// Moves `window` so that its frame is centred on the available area of its screen.
void CentreOnScreen(QWidget& window);

} // namespace app
