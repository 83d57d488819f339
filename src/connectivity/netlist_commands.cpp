// The main window's netlist members: thin wrappers over connectivity/netlist.
#include "connectivity/netlist.h"

#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"

void win_main::collect_net_nodes(QList<node_data*>& found, node_data* node)
{
    connectivity::collect_net_nodes(found, node);
}

void win_main::build_netlist() { netlist = connectivity::build_netlist(sheet_views); }

void win_main::documents_report()
{
    // Comes before the view check, so the netlist and the sheets' node nets are renewed even when
    // there is no report to show.
    build_netlist();
    if (current_view == nullptr)
        return;
    // Lists the current view's components only, but against nets from all of sheet_views.
    const QString text = connectivity::unconnected_pins_text(current_view->components, netlist);
    prompt::message_box(main_window, QMessageBox::Warning, tr("Report NC"),
                        current_view->name + QStringLiteral("\n\n") + text);
}
