// Drop-down lists that act on the camera at once (the maintenance commands, the shutter and
// "Anti Flicker" lists) change only when the user picks an entry in the open list: a wheel
// notch or an arrow key over the closed list must never send a command.
#pragma once

class QComboBox;

namespace t9l53 {

void ActOnlyOnChoice(QComboBox* list);

}  // namespace t9l53
