#include "canvas/myGraphicsView.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/painter.h"
#include "connectivity/connectivity.h"
#include "model/documents.h"
#include "model/geometry.h"
#include "model/program.h"
#include "mainwindow/win_main.h"
#include "model/records.h"
#include "model/settings.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPalette>

bool current_view_is_schematic()
{
    return current_view != nullptr && current_view->is_schematic != 0;
}

const component_data* current_edited_component()
{
    return current_view != nullptr ? current_view->edited_component : nullptr;
}

as_current_view::as_current_view(myGraphicsView* view) : view_(current_view), scene_(current_scene)
{
    current_view = view;
    current_scene = view->doc_scene;
}

as_current_view::~as_current_view()
{
    current_view = view_;
    current_scene = scene_;
}

myGraphicsView* view_of(const myGraphicsScene* scene)
{
    if (current_view != nullptr && current_view->doc_scene == scene)
        return current_view;
    for (myGraphicsView* view : std::as_const(graphic_views)) {
        if (view->doc_scene == scene)
            return view;
    }
    return nullptr;
}

void apply_wire_width(const QList<myGraphicsView*>& sheets)
{
    const double width = document_style.SCH_pen_width_wire;
    for (myGraphicsView* view : sheets) {
        if (view == nullptr || view->is_schematic == 0 || view->doc_scene == nullptr)
            continue;
        for (object_data* object : view->doc_scene->objects()) {
            if (object->type != object_type::wire)
                continue;
            object->penwidth = width;
            update_object_geometry(object);
        }
    }
}

void apply_wire_width() { apply_wire_width(sheet_views); }

const char* const tool_action_texts[tool_code::count] = {
    "Select",
    "Node Edit",
    "Zoom",
    "Hand",
    "Insert Wire",
    "Insert Polyline",
    "Insert Polygon",
    "Insert Circle",
    "Insert Rectangle",
    "Insert Text",
    "Insert Pin",
    "Insert Pad/Via",
    "Insert Module Port",
    nullptr,
    "Set Origin",
    "Ruler",
    "Insert Power",
    "Component Edit",
};

namespace {

// A title-block text: a plain text on the frame layer at 0, 0.
object_data* new_title_text(const QString& text)
{
    object_data* object = new object_data(object_type::text);
    object->layerfrom = layer_rows::frame;
    object->layerto = layer_rows::frame;
    object->text_height = 10;
    object->bold = 0;
    object->italic = 0;
    object->textposition = orientation::right;
    object->text = text;
    return object;
}

}  // namespace

myGraphicsView::myGraphicsView(const QString& name_, bool is_schematic_, myGraphicsScene* scene,
                               QWidget* parent)
    : QGraphicsView(scene, parent), doc_scene(scene)
{
    caches_ = std::make_unique<paint_caches>();
    // A step of the stack is where the edits its commands deferred end (a
    // paste, the footprints of Update Netlist, their undo): the lists are
    // read, and so settled, at its end.  Connected first, so that whoever
    // follows the step, or kept a reference to a list, sees it settled.
    connect(&undo_stack, &QUndoStack::indexChanged, this, [this] {
        nodes();
        if (doc_scene != nullptr)
            doc_scene->objects();
    });
    if (main_window) {
        connect(&undo_stack, &QUndoStack::canUndoChanged, main_window,
                &win_main::edit_can_undo_changed);
        connect(&undo_stack, &QUndoStack::canRedoChanged, main_window,
                &win_main::edit_can_redo_changed);
    }

    panning = 0;
    setRenderHint(QPainter::Antialiasing, false);
    setRenderHint(QPainter::TextAntialiasing, false);
    setRenderHint(QPainter::SmoothPixmapTransform, false);

    setSceneRect(-scene_reach, -scene_reach, scene_span, scene_span);

    make_zoom_cursor();

    name = name_;
    is_schematic = is_schematic_ ? 1 : 0;
    preview_only = 0;
    page_width = 1169289;
    page_height = 826770;

    if (is_schematic) {
        current_layer = layer_rows::normal;
    } else {
        current_layer = layer_rows::copper_top;
        drc_settings.clearance_line_line = 5000;
        drc_settings.clearance_line_via = 5000;
        drc_settings.clearance_via_via = 5000;
        drc_settings.check_line_line = 5000;
        drc_settings.check_line_via = 5000;
        drc_settings.check_via_via = 5000;
        drc_settings.drc_realtime = 1;
        drc_settings.drc_low_insulation = 1;
    }

    if (file_type != file_types::project) {
        edited_component = new component_data;
        edited_component->alias = "U";
        edited_component->name = "U***";
        edited_component->value = "Value";
    }

    for (layer_flag_row& row : layer_flags) {
        row.shown = 1;
        row.printed = 1;
    }
    // A first Gerber export writes the usual set: the board outline, both
    // silks, both masks and both coppers; not the pastes and not Help.
    for (int layer :
         {layer_rows::board, layer_rows::silk_top, layer_rows::mask_top, layer_rows::copper_top,
          layer_rows::copper_bottom, layer_rows::mask_bottom, layer_rows::silk_bottom})
        layer_flags[layer].gerber = 1;

    drag_offset = QPoint(0, 0);
    dynamic_ratsnest_on = 0;
    drc_prompt_open = 0;
    origin = QPoint(0, 0);

    setMouseTracking(true);
    viewport()->setMouseTracking(true);

    if (is_schematic) {
        title_organization = new_title_text(tr("Organization"));
        title_title = new_title_text(tr("Title"));
        title_doc_number = new_title_text(tr("Doc. Num."));
        title_revision = new_title_text(tr("Rev."));
        title_date = new_title_text(QString());
        title_page = new_title_text(QString());
    }

    measure_label = new QLabel(this);
    measure_label->hide();
    measure_label->setMargin(5);
    measure_label->setAutoFillBackground(true);
    measure_label->setBackgroundRole(QPalette::ToolTipBase);
    measure_label->setFrameShape(QFrame::Box);
}

derived_state& myGraphicsView::derived() const { return doc_scene->derived(); }

myGraphicsView::~myGraphicsView()
{
    // The stack clears itself as it is destroyed, after the scene has gone:
    // its last steps must not settle the lists of records already freed.
    undo_stack.disconnect(this);
    free_document_items();
    // Nothing else holds the template and the title texts once the view is
    // gone.  The node records are left alone: undo commands of the stack
    // (destroyed after this body) may own the ones they took out.
    delete edited_component;
    edited_component = nullptr;
    for (object_data** text : {&title_organization, &title_title, &title_doc_number,
                               &title_revision, &title_date, &title_page}) {
        delete *text;
        *text = nullptr;
    }
}

void myGraphicsView::free_document_items()
{
    selected_objects.clear();
    selected_components.clear();
    moving_nodes.clear();
    // A component record holds its strings and its member list; the member
    // objects belong to the scene.
    qDeleteAll(components);
    components.clear();
    nodes_later_out_.clear();
    listed_nodes().clear();
}

QList<node_data*> myGraphicsView::remove_orphan_nodes() { return ::remove_orphan_nodes(this); }

node_data* myGraphicsView::new_node() { return new node_data; }

node_data* myGraphicsView::copy_node(node_data* source)
{
    node_data* node = new_node();
    set_node_point(node, source->point);
    set_node_copy(source, node);
    return node;
}
