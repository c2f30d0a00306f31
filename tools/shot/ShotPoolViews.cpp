// The pool's three views, for pictures of the POOL page: --open WATER, --open ESPEJO or --open SOL.
#include "ShotOpen.h"

namespace
{

void showView (VornSarvelEditor& editor, vorn::sarvel::ui::Pool::View view)
{
    editor.poolPage.pool.view = view;
    editor.poolPage.pool.repaint();
}

} // namespace

VORN_SHOT_OPEN (openWater, "WATER")
{
    showView (editor, vorn::sarvel::ui::Pool::View::WATER);
}

VORN_SHOT_OPEN (openEspejo, "ESPEJO")
{
    showView (editor, vorn::sarvel::ui::Pool::View::ESPEJO);
}

VORN_SHOT_OPEN (openSol, "SOL")
{
    showView (editor, vorn::sarvel::ui::Pool::View::SOL);
}
