// The short slots behind the tool, key, dialog, output and help entries.
//
// A slot that opens a dialog about the current drawing document, or changes
// the document, first ends the canvas operation in progress (the tool's own
// abort rule, which also closes an open undo macro).  The tool dialogs that
// do not depend on the document (XML editor, char editor, converter, options)
// and the two design-rule dialogs open without ending it; About, web and
// mail end it only when there is a view.
//
// Every modal dialog is built on the slot's stack with the main window as
// parent and runs through prompt::exec_dialog; no slot reads a result back.
#include "mainwindow/win_main.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/connectivity.h"
#include "connectivity/win_drc.h"
#include "dialogs/dialog_flags.h"
#include "dialogs/win_add_component.h"
#include "dialogs/win_edit_layers.h"
#include "dialogs/win_options.h"
#include "dialogs/win_page.h"
#include "dialogs/win_settings.h"
#include "dialogs/win_style.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_help_about.h"
#include "mainwindow/win_undo_redo_history.h"
#include "outputs/win_bill_of_materials.h"
#include "outputs/win_drill.h"
#include "outputs/win_gerber.h"
#include "tools/win_char_editor.h"
#include "tools/win_converter.h"
#include "tools/win_xml_editor.h"

#include <QCursor>
#include <QGraphicsView>
#include <QMenu>
#include <QTextEdit>
#include <QUrl>

namespace {

// The maker's pages that the Help menu opens.
const char* const maker_web_page = "https://tarnix.invalid/";
const char* const maker_support_mail = "mailto:support@tarnix.invalid";

// Ends the canvas operation of the current view, when there is one.
void end_operation()
{
    if (current_view != nullptr)
        current_view->abort_operation();
}

void select_tool(quint8 code)
{
    if (current_view != nullptr)
        current_view->set_tool(code);
}

// The zoom and pan keys act only on a drawing document of an open file.
myGraphicsView* key_view(win_main* window)
{
    if (file_type == file_types::none || window->current_document_kind() == doc_kinds::text)
        return nullptr;
    return current_view;
}

// Runs a modal dialog that needs no drawing document.
template <typename Dialog, typename... Args>
void run_dialog(win_main* window, Args... args)
{
    Dialog dialog(window, modal_dialog_flags, args...);
    prompt::exec_dialog(&dialog);
}

// Runs a modal dialog about the current drawing document: nothing without
// one, and the canvas operation ends first.  With refocus the current view
// (the dialog may have switched it) takes the keyboard focus back.
template <typename Dialog, typename... Args>
void run_view_dialog(win_main* window, bool refocus, Args... args)
{
    if (current_view == nullptr)
        return;
    current_view->abort_operation();
    {
        run_dialog<Dialog>(window, args...);
    }
    if (refocus && current_view != nullptr)
        current_view->setFocus();
}

// The settings dialog in the mode for the current view's kind.
void run_settings(win_main* window, int schematic_mode, int board_mode)
{
    if (current_view != nullptr)
        run_view_dialog<win_settings>(window, false,
                                      current_view->is_schematic ? schematic_mode : board_mode);
}

// One step back or forward in the current document's history; a text
// document uses its editor's own.
void step_history(win_main* window, bool back)
{
    if (window->current_document_kind() == doc_kinds::text) {
        if (current_text_edit != nullptr) {
            if (back)
                current_text_edit->undo();
            else
                current_text_edit->redo();
        }
        return;
    }
    myGraphicsView* view = current_view;
    if (view == nullptr)
        return;
    view->abort_operation();
    view->setUpdatesEnabled(false);
    view->clear_selection();
    if (back)
        view->undo_stack.undo();
    else
        view->undo_stack.redo();
    view->setUpdatesEnabled(true);
}

}  // namespace

// ---- tools -----------------------------------------------------------------

void win_main::actions_select() { select_tool(tool_code::select); }
void win_main::actions_edit_node() { select_tool(tool_code::node_edit); }
void win_main::actions_zoom() { select_tool(tool_code::zoom); }
void win_main::actions_hand() { select_tool(tool_code::hand); }
void win_main::actions_connection() { select_tool(tool_code::wire); }
void win_main::actions_polyline() { select_tool(tool_code::polyline); }
void win_main::actions_polygon() { select_tool(tool_code::polygon); }
void win_main::actions_circle() { select_tool(tool_code::circle); }
void win_main::actions_rectangle() { select_tool(tool_code::rectangle); }
void win_main::actions_text() { select_tool(tool_code::text); }
void win_main::actions_pin() { select_tool(tool_code::pin); }
void win_main::actions_padvia() { select_tool(tool_code::pad_via); }
void win_main::actions_port() { select_tool(tool_code::port); }
void win_main::actions_set_origin() { select_tool(tool_code::set_origin); }
void win_main::actions_ruler() { select_tool(tool_code::ruler); }
void win_main::actions_add_power() { select_tool(tool_code::power); }
void win_main::actions_edit_component() { select_tool(tool_code::component_edit); }

void win_main::actions_add()
{
    if (current_view == nullptr)
        return;
    // The place tool is no tool to come back to: the next document switch
    // restores the one used before it.
    const quint8 saved[2] = {last_tool[0], last_tool[1]};
    current_view->set_tool(tool_code::place_floating);
    last_tool[0] = saved[0];
    last_tool[1] = saved[1];
    win_add_component dialog(this, modal_dialog_flags, 0);
    prompt::exec_dialog(&dialog);
}

void win_main::actions_zoom_to_all()
{
    if (current_view != nullptr)
        current_view->zoom_to_all();
}

// ---- keys and the routing menus ---------------------------------------------

void win_main::actions_escape() { end_operation(); }

void win_main::connection_exit()
{
    net_highlight = 0;
    dynamic_ratsnest_on = 0;
    end_operation();
}

void win_main::connection_add_via() {}

void win_main::mainwindow_zoom_in()
{
    if (myGraphicsView* view = key_view(this))
        view->zoom_in(QGraphicsView::AnchorViewCenter);
}

void win_main::mainwindow_zoom_out()
{
    if (myGraphicsView* view = key_view(this))
        view->zoom_out(QGraphicsView::AnchorViewCenter);
}

void win_main::mainwindow_panUp()
{
    if (myGraphicsView* view = key_view(this))
        view->pan_up();
}

void win_main::mainwindow_panDown()
{
    if (myGraphicsView* view = key_view(this))
        view->pan_down();
}

void win_main::mainwindow_panLeft()
{
    if (myGraphicsView* view = key_view(this))
        view->pan_left();
}

void win_main::mainwindow_panRight()
{
    if (myGraphicsView* view = key_view(this))
        view->pan_right();
}

// ---- undo and redo ------------------------------------------------------------

void win_main::edit_undo() { step_history(this, true); }

void win_main::edit_redo() { step_history(this, false); }

void win_main::edit_undo_redo_history() { run_view_dialog<win_undo_redo_history>(this, false); }

// ---- text documents -------------------------------------------------------------

void win_main::TE_popup_menu(QPoint)
{
    if (text_edit_menu != nullptr)
        text_edit_menu->popup(QCursor::pos());
}

void win_main::editor_style()
{
    // One window at a time; the document switch deletes it.
    if (style_dialog == nullptr)
        style_dialog = new win_style(this, tool_window_flags);
    style_dialog->show();
    style_dialog->raise();
    style_dialog->activateWindow();
}

// ---- the document menu ------------------------------------------------------------

void win_main::documents_style() { run_settings(this, 1, 5); }
void win_main::documents_artistic_grid() { run_settings(this, 2, 2); }
void win_main::documents_colours() { run_settings(this, 3, 7); }
void win_main::documents_workspace() { run_settings(this, 4, 8); }
void win_main::documents_grid() { run_settings(this, 6, 6); }

void win_main::documents_page() { run_view_dialog<win_page>(this, false); }

void win_main::documents_layers() { run_view_dialog<win_edit_layers>(this, false); }

// The design rules may be edited while a route is drawn.
void win_main::documents_realtime_drc()
{
    if (current_view != nullptr)
        run_dialog<win_drc>(this, 0);
}

void win_main::documents_insulation_check()
{
    if (current_view != nullptr)
        run_dialog<win_drc>(this, 1);
}

// ---- outputs ------------------------------------------------------------------------
//
// They write or list the open project's drawings, so without a drawing
// document there is nothing for them to work on.

void win_main::output_bom() { run_view_dialog<win_bill_of_materials>(this, false); }

void win_main::output_gerber() { run_view_dialog<win_gerber>(this, true, 0); }

void win_main::output_board_and_drills() { run_view_dialog<win_gerber>(this, true, 1); }

void win_main::output_drill() { run_view_dialog<win_drill>(this, true); }

void win_main::output_spice() {}

// ---- tools menu ---------------------------------------------------------------------

void win_main::tools_options() { run_dialog<win_options>(this); }

void win_main::tools_general_default_settings()
{
    end_operation();
    run_dialog<win_settings>(this, 0);
}

void win_main::tools_xml_editor() { run_dialog<win_xml_editor>(this); }

void win_main::tools_char_editor() { run_dialog<win_char_editor>(this); }

void win_main::tools_length_unit_converter() { run_dialog<win_converter>(this); }

// ---- help ------------------------------------------------------------------------------

// Its entry is always disabled.
void win_main::help_user_manual() {}

void win_main::help_web()
{
    if (file_type != file_types::none)
        end_operation();
    prompt::open_url(QUrl(QString::fromLatin1(maker_web_page)));
}

void win_main::help_email()
{
    if (file_type != file_types::none)
        end_operation();
    prompt::open_url(QUrl(QString::fromLatin1(maker_support_mail)));
}

void win_main::help_about()
{
    if (file_type != file_types::none)
        end_operation();
    // With the main window in place the dialog is the About box, not the
    // splash.
    win_help_about about(this, Qt::SplashScreen);
    prompt::exec_dialog(&about);
}

// ---- component edit: nothing is connected to these ---------------------------------------

void win_main::actions_edit_component_rotate_r() {}
void win_main::actions_edit_component_rotate_l() {}
