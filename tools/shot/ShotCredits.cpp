// --open CREDITS: the credits page over the canvas, as a click on the header wordmark opens it.
#include "shot/ShotOpen.h"

VORN_SHOT_OPEN (openCredits, "CREDITS")
{
    if (editor.nameSpot.onClick)
        editor.nameSpot.onClick();
}
