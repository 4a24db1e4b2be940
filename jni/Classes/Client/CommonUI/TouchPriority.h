#ifndef GAME_CLIENT_COMMONUI_TOUCHPRIORITY_H
#define GAME_CLIENT_COMMONUI_TOUCHPRIORITY_H

// The one ladder of touch priorities that every screen, popup and widget
// registers with. The dispatcher offers a touch to the smallest number
// first; a swallowing delegate that claims it keeps it from the rest.
namespace touchpriority
{
// The map walk, ahead of everything.
const int kMapScene = -2147483647;
// The card details popup.
const int kCardInfo = -10;
// Its OK button, ahead of the popup.
const int kCardInfoButton = -11;
// Overlays (wait overlay, tutorial, reward popup, welcome), and the buttons
// of the modal boxes, which must answer before their box.
const int kOverlay = 0;
const int kPopupButton = 0;
// Modal boxes: message, confirmation and exit boxes and their kind.
const int kModalBox = 1;
// Screens and their larger parts.
const int kScreen = 10;
// Cells, tooltips and the screens that hold them.
const int kCell = 11;
} // namespace touchpriority

#endif
