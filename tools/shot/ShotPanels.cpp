// vorn_shot --open RANDOM, RESET or HISTORY: the dock or panel open over the page.
#include "ShotOpen.h"

VORN_SHOT_OPEN (openRandom, "RANDOM")
{
    editor.toggleRandomDock();
}

VORN_SHOT_OPEN (openReset, "RESET")
{
    editor.toggleResetPanel();
}

VORN_SHOT_OPEN (openHistory, "HISTORY")
{
    editor.toggleHistory();
}
