// "Clean Up": dangling and doubled copper of the board, offered group by
// group for deletion.
#include "mainwindow/win_main.h"

void win_main::clean_up_copper()
{
    // Comes with the copper clean-up.
}

void win_main::documents_clean_up()
{
    clean_up_copper();
}
