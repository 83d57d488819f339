// Painting of a whole document, for the screen and for paper: the layers in
// their fixed order, pads and drill holes of boards, junction marks and the
// title block of sheets, the selection and the floating items.
//
// The objects come from the scene painted; everything else (layer flags,
// kind of document, nodes, tool) from current_view, which the foreground
// paint always pairs with current_scene.
#include "canvas/canvas_state.h"
#include "canvas/clipboard_lists.h"
#include "canvas/copper_mix.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "canvas/painter.h"
#include "model/documents.h"
#include "model/program.h"
#include "mainwindow/win_main.h"
#include "model/geometry.h"
#include "canvas/view_queries.h"
#include "model/records.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "model/tables.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>
#include <QVector>

#include <algorithm>
#include <iterator>
#include <map>
#include <numeric>
#include <vector>

namespace {

// Sheets draw wires under frames under everything else.
constexpr int sheet_layer_order[] = {2, 1, 0};

// Calls draw(layer) for every layer of the view in painting order (sheets:
// sheet_layer_order; boards: Help down to Board) that it shows, or with
// printed, that it prints.
template <class F>
void for_each_painted_layer(const myGraphicsView* view, bool printed, F&& draw)
{
    const auto wanted = [view, printed](int layer) {
        const auto& flags = view->layer_flags[layer];
        return (printed ? flags.printed : flags.shown) != 0;
    };
    if (view->is_schematic) {
        for (const int layer : sheet_layer_order) {
            if (wanted(layer))
                draw(layer);
        }
        return;
    }
    for (int layer = layer_rows::help; layer >= layer_rows::board; --layer) {
        if (wanted(layer))
            draw(layer);
    }
}

constexpr int document_background_row = 4;
constexpr int pad_through_row = 6;
constexpr int pad_top_row = 7;
constexpr int pad_bottom_row = 8;
constexpr int via_row = 9;

// The frame lies 10 mm inside the page edges.
constexpr int frame_inset = 39370;
// The junction dot is 4000 units across, the dangling-end cross 1000.
constexpr int junction_dot = 4000;
constexpr int dangling_half = 500;

// The texts of a layer gathered by pen width, kept between paints for
// their room.
std::map<int, text_batch> layer_text_batches;
// The same for the texts that move with a drag, which are stroked.
std::map<int, text_batch> moving_text_batches;

// Texts, idents and values: drawn as their text alone.
bool is_text_object(const object_data* object)
{
    return object->type == object_type::text || object->type == object_type::ident
           || object->type == object_type::value;
}

// What the painters visit of the objects and of the nodes: list
// positions, ascending.
std::vector<int> object_hits;
std::vector<int> node_hits;

// Every position of a list of count entries.
void every_position(qsizetype count, std::vector<int>& out)
{
    out.resize(std::size_t(count));
    std::iota(out.begin(), out.end(), 0);
}

// Asks for the nodes ahead of a walk over node_hits, and for the terminals
// of those a little less far ahead (their nodes asked for before).
void prefetch_terminals(const QList<node_data*>& nodes, const std::vector<int>& hits, std::size_t k)
{
    prefetch_listed(nodes, hits, k);
    if (k + 8 < hits.size())
        __builtin_prefetch(nodes.at(hits[k + 8])->terminal);
}

// The nodes with a terminal whose box may meet area, in list order.
void nodes_meeting(myGraphicsView* view, const QRect& area)
{
    if (view->doc_scene != nullptr && view->doc_scene->full_scan) {
        every_position(view->nodes().size(), node_hits);
        return;
    }
    view->update_node_index();
    view->derived().terminal_boxes.find(area, drag_offset, node_hits);
}

bool pads_filled() { return document_style.PCB_pad_via_filled != 0; }

void set_paint_colour(const QColor& colour)
{
    paint_pen.setColor(colour);
    paint_brush.setColor(colour);
}

void render_hints_off(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::TextAntialiasing, false);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
}

// The painter's viewport in device-independent pixels: widgets report it so,
// images and pixmaps in their own pixels.
QRect logical_viewport(const QPainter* painter)
{
    const QRect viewport = painter->viewport();
    const QPaintDevice* device = painter->device();
    if (!device)
        return viewport;
    const int type = device->devType();
    const qreal ratio = device->devicePixelRatioF();
    if ((type != QInternal::Image && type != QInternal::Pixmap) || ratio == 1.0)
        return viewport;
    return QRectF(viewport.x() / ratio, viewport.y() / ratio, viewport.width() / ratio,
                  viewport.height() / ratio)
        .toAlignedRect();
}

// Whether the painter draws onto pixels of the screen or of an image (and
// not onto paper or into a vector file).
bool draws_pixels(const QPainter* painter)
{
    const QPaintDevice* device = painter->device();
    if (!device)
        return false;
    const int type = device->devType();
    return type == QInternal::Widget || type == QInternal::Image || type == QInternal::Pixmap;
}

// The painter's viewport in scene units.
QRect visible_rect(const QPainter* painter, const QTransform& matrix)
{
    return matrix.inverted().mapRect(QRectF(logical_viewport(painter))).toAlignedRect();
}

// The clip grown by two device pixels, for the pixel rounding of pad and
// hole outlines at a box's edge.
QRect pad_area(const QRect& clip, const QTransform& matrix)
{
    const double scale = qAbs(matrix.m11());
    const int margin = scale > 0 ? qMin(static_cast<int>(2.0 / scale) + 1, 1 << 28) : 0;
    return clip.adjusted(-margin, -margin, margin, margin);
}

// Whether a pad or via may show pixels in the area: its box meets it, or it
// was never measured.
bool may_show(const object_data* terminal, const QRect& area)
{
    const QRect box = object_rect(terminal);
    return box_is_null(box) || box.intersects(area);
}

// Net highlighting lightens what it marks, on screen only.
bool lightened(const object_data* object, bool skip_selected)
{
    return skip_selected && net_highlight && object->highlighted;
}

// The cache key copper_image had when it was last left all 0.
qint64 cleared_copper_key = 0;

// While a copper layer is drawn into copper_image: where its objects lie.
copper_mix::painted_tiles copper_painted;
copper_mix::painted_tiles* painting_marks = nullptr;

// Marks where the object may set pixels: its box on the device (a wire's
// from the ends it is drawn between, which a move may stretch apart; a
// moving object's both where it was and where the drag has taken it, since
// node editing moves one vertex alone), with its pen and the few pixels the
// engine may set beyond a shape's edge.  An object never measured may set
// them anywhere.
void mark_painted(const object_data* object, const QTransform& matrix)
{
    if (painting_marks == nullptr)
        return;
    int pen = device_length(matrix, object->penwidth);
    QRect box;
    if (object->type == object_type::wire) {
        const QLine line = wire_device_line(object, matrix);
        box = QRect(line.p1(), line.p2()).normalized();
    } else {
        const QRect& scene_box = object->bbox;
        if (box_is_null(scene_box)) {
            painting_marks->mark_all();
            return;
        }
        box = matrix.mapRect(scene_box);
        if (object->moving)
            box |= matrix.mapRect(scene_box.translated(drag_offset));
        if (is_text_object(object))
            pen = qMax(pen, text_pen_width(object, matrix));
    }
    const int margin = qMax(pen, 0) + 4;
    painting_marks->mark(box.adjusted(-margin, -margin, margin, margin));
}

// Draws one layer onto the screen painter through copper_image, so that the
// two copper layers mix where they cross while the tracks of one layer still
// merge into one shape.
void draw_copper_through_image(myGraphicsScene* scene, QPainter* painter, const QTransform* matrix,
                               const QRect& visible, int layer)
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QRect viewport = logical_viewport(painter);
    const QSize size(round_half_up(viewport.width() * ratio),
                     round_half_up(viewport.height() * ratio));
    if (size.isEmpty())
        return;
    if (copper_image.size() != size || copper_image.devicePixelRatio() != ratio) {
        copper_image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        copper_image.setDevicePixelRatio(ratio);
    }
    // The image is left cleared after each layer; anything else that wrote
    // to it since changed its cache key.
    if (copper_image.cacheKey() != cleared_copper_key)
        copper_image.fill(0);
    copper_painted.reset(copper_image.size());
    {
        QPainter layer_painter(&copper_image);
        render_hints_off(&layer_painter);
        // The marks are in image pixels, which are the matrix's only at a
        // pixel ratio of 1 (other ratios are mixed by the engine).
        painting_marks = ratio == 1.0 ? &copper_painted : nullptr;
        scene->draw_layer(&layer_painter, matrix, visible, true, static_cast<uchar>(layer));
        painting_marks = nullptr;
    }
    if (ratio != 1.0)
        copper_painted.mark_all();
    if (!copper_mix::mix_onto(painter, copper_image, &copper_painted)) {
        painter->setCompositionMode(QPainter::CompositionMode_Exclusion);
        painter->drawImage(QPoint(0, 0), copper_image);
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        copper_image.fill(0);
    }
    cleared_copper_key = copper_image.cacheKey();
}

// Texts stroked anew at every paint while the scene is scanned in full, so
// that a full scan gives the plain picture the kept masks are checked
// against.
struct plain_texts_while {
    paint_caches& caches = current_caches();
    bool saved = caches.reuse_pixels;
    explicit plain_texts_while(bool plain)
    {
        if (plain)
            caches.reuse_pixels = false;
    }
    ~plain_texts_while() { caches.reuse_pixels = saved; }
    plain_texts_while(const plain_texts_while&) = delete;
    plain_texts_while& operator=(const plain_texts_while&) = delete;
};

// Objects drawn in one opaque colour as paint_object draws them, gathered
// where that is quicker: wires and hairline outlines by pen width, texts by
// pen width or straight from the pixels kept of them (raster painters).  In
// one opaque colour the order of strokes and shapes changes no pixel, so
// the batches wait until flush (call it before drawing in another colour,
// and at the end).  With square_thin_wires, wires of 2 to thin_wire_pixels
// pixels go out with square caps, as the layers draw them.
class object_batches {
public:
    object_batches(QPainter* painter_, const QTransform& matrix_, bool square_thin_wires)
        : painter(painter_), matrix(matrix_), pixels(draws_pixels(painter_)),
          square_caps(square_thin_wires && pixels), kept_texts(painter_)
    {
        const QPaintEngine* engine = painter->paintEngine();
        gather_texts = engine && engine->type() == QPaintEngine::Raster;
    }
    object_batches(const object_batches&) = delete;
    object_batches& operator=(const object_batches&) = delete;

    void add(object_data* object)
    {
        if (object->type == object_type::wire) {
            wires_by_width[device_length(matrix, object->penwidth)].append(
                wire_device_line(object, matrix));
        } else if (object->type == object_type::polyline && pixels
                   && device_length(matrix, object->penwidth) <= 1) {
            // A hairline outline is drawn in the wires' pen of its width,
            // and goes out with them.
            add_polyline_lines(object, matrix,
                               wires_by_width[device_length(matrix, object->penwidth)]);
        } else if (gather_texts && is_text_object(object)) {
            // A text that moves with the drag lies at another fraction of
            // a pixel at nearly every paint: it is stroked, not made into
            // a mask that the next paint would not find again.
            if (object->moving) {
                add_text_strokes(object, matrix, object->text, object->text.anchor().x(),
                                 object->text.anchor().y(),
                                 moving_texts[text_pen_width(object, matrix)]);
                return;
            }
            if (kept_texts.put(object, matrix, object->text, object->text.anchor().x(),
                               object->text.anchor().y()))
                return;
            add_text_strokes(object, matrix, object->text, object->text.anchor().x(),
                             object->text.anchor().y(),
                             texts_by_width[text_pen_width(object, matrix)]);
        } else {
            paint_object(object, painter, &matrix);
        }
    }

    void flush()
    {
        kept_texts.flush();
        for (auto& [width, lines] : wires_by_width) {
            paint_wire_lines(painter, lines, width, square_caps);
            lines.clear();
        }
        for (auto& [width, batch] : texts_by_width) {
            paint_text_batch(painter, batch, width);
            batch.clear();
        }
        const plain_texts_while stroked(true);
        for (auto& [width, batch] : moving_texts) {
            paint_text_batch(painter, batch, width);
            batch.clear();
        }
    }

private:
    QPainter* painter;
    const QTransform& matrix;
    bool pixels;
    bool square_caps;
    bool gather_texts = false;
    std::map<int, QVector<QLine>> wires_by_width;
    // The texts' dots and strokes: laid out once and kept (painter.h), their
    // hairlines go out in two calls per width instead of two per text.
    std::map<int, text_batch>& texts_by_width = layer_text_batches;
    std::map<int, text_batch>& moving_texts = moving_text_batches;
    // Where the painter writes into an image, the texts drawn as they were
    // at the last paint come straight from the pixels kept of them.
    kept_text_writer kept_texts;
};

}  // namespace

void myGraphicsScene::draw_document(QPainter* painter, const QTransform* matrix)
{
    myGraphicsView* view = current_view;
    if (!view)
        return;
    const plain_texts_while plain(full_scan);
    update_layer_index();
    render_hints_off(painter);
    if (view->is_schematic && file_type == file_types::project)
        view->draw_title_block(painter, matrix);
    const QRect visible = visible_rect(painter, *matrix);
    painter->setWorldMatrixEnabled(false);

    // Board copper in draft goes through the copper image; sheet wires are
    // always drawn straight.
    const bool draft = !view->is_schematic && !pads_filled();
    for_each_painted_layer(view, false, [&](int layer) {
        if (draft && layer_table[layer].conductive)
            draw_copper_through_image(this, painter, matrix, visible, layer);
        else
            draw_layer(painter, matrix, visible, true, static_cast<uchar>(layer));
    });
    if (view->is_schematic) {
        view->draw_junctions(painter, matrix);
    } else {
        if (draft)
            view->draw_pads(painter, matrix, true, visible);
        view->draw_drill_holes(painter, matrix, visible);
    }

    // The selection in the selection colour, on top of everything and
    // whatever layer it lies on.
    set_paint_colour(selection_colour);
    bool every_layer[layer_count + 1];
    std::fill(std::begin(every_layer), std::end(every_layer), true);
    objects_meeting(visible, every_layer, object_hits, true);
    const QList<object_data*>& objects = listed();
    if (full_scan || !selection_colour.isValid() || selection_colour.alpha() != 255) {
        for (const int i : object_hits) {
            object_data* object = objects.at(i);
            if (object->selected && object_rect(object).intersects(visible))
                paint_object(object, painter, matrix);
        }
    } else {
        // One opaque colour: the same batches as the layers' (with round
        // caps, as each object alone draws its wires), and the round pads
        // and vias from their kept pixels.  The plain walk draws the
        // selection object by object, which the batches are checked
        // against.
        const kept_ellipse_writer round_pads(painter);
        object_batches batches(painter, *matrix, false);
        for (std::size_t k = 0; k < object_hits.size(); ++k) {
            prefetch_listed(objects, object_hits, k);
            object_data* object = objects.at(object_hits[k]);
            if (object->selected && object_rect(object).intersects(visible))
                batches.add(object);
        }
        batches.flush();
    }

    // The floating items of a paste, duplicate or component placement, still
    // in the selection colour: the components' members first, then the free
    // objects.  Not clipped: they follow the mouse and are few.
    if (view->tool == tool_code::place_floating && main_window != nullptr
        && main_window->operation_active) {
        for (component_data* component : float_components) {
            for (object_data* member : component->objects)
                paint_object(member, painter, matrix);
        }
        for (object_data* object : float_objects)
            paint_object(object, painter, matrix);
    }

    painter->setWorldMatrixEnabled(true);
}

void myGraphicsScene::render_for_print(QPainter* painter, const QTransform* matrix)
{
    myGraphicsView* view = current_view;
    if (!view)
        return;
    update_layer_index();
    // Paper always shows pads filled and drilled.
    const quint8 saved_filled = document_style.PCB_pad_via_filled;
    document_style.PCB_pad_via_filled = 1;

    render_hints_off(painter);
    if (view->is_schematic && file_type == file_types::project)
        view->draw_title_block(painter, matrix);
    const QRect visible = visible_rect(painter, *matrix);
    painter->setWorldMatrixEnabled(false);

    for_each_painted_layer(view, true, [&](int layer) {
        draw_layer(painter, matrix, visible, false, static_cast<uchar>(layer));
    });
    if (view->is_schematic) {
        view->draw_junctions(painter, matrix);
    } else {
        QColor& background = workspace_colour_table[document_background_row].colour;
        const QColor saved_background = background;
        background = QColor(255, 255, 255);
        view->draw_drill_holes(painter, matrix, visible);
        background = saved_background;
    }

    document_style.PCB_pad_via_filled = saved_filled;
}

void myGraphicsScene::draw_layer(QPainter* painter, const QTransform* matrix, QRect clip,
                                 bool skip_selected, uchar layer)
{
    myGraphicsView* view = current_view;
    if (!view || layer >= layer_count)
        return;
    const plain_texts_while plain(full_scan);
    // Pads and vias lie under the layer's other objects.
    if (pads_filled())
        view->draw_layer_pads(painter, matrix, skip_selected, layer, clip);

    const QColor colour = layer_table[layer].colour;
    set_paint_colour(colour);
    const bool board = !view->is_schematic;
    // Everything below but the lightened objects is drawn in the one opaque
    const QList<object_data*>& objects = this->objects();
    // layer colour: the batches wait until a lightened object or the end.
    object_batches batches(painter, *matrix, true);
    if (full_scan) {
        every_position(objects.size(), object_hits);
    } else {
        update_layer_index();
        derived_.layer_boxes[layer].find(clip, drag_offset, object_hits);
    }
    for (std::size_t k = 0; k < object_hits.size(); ++k) {
        prefetch_listed(objects, object_hits, k);
        object_data* object = objects.at(object_hits[k]);
        if (object->type == object_type::pad || object->type == object_type::via)
            continue;
        if (object->layerfrom != layer)
            continue;
        if (skip_selected && object->selected)
            continue;
        if (!object_rect(object).intersects(clip))
            continue;
        mark_painted(object, *matrix);
        if (board && lightened(object, skip_selected)) {
            batches.flush();
            set_paint_colour(colour.lighter(150));
            paint_object(object, painter, matrix);
            set_paint_colour(colour);
        } else {
            batches.add(object);
        }
    }
    batches.flush();
}

void myGraphicsView::draw_layer_pads(QPainter* painter, const QTransform* matrix,
                                     bool skip_selected, uchar layer, const QRect& clip)
{
    if (layer != layer_rows::copper_top && layer != layer_rows::copper_bottom)
        return;
    const QColor colour = layer_table[layer].colour;
    const QRect area = pad_area(clip, *matrix);
    const kept_ellipse_writer round_pads(painter);
    nodes_meeting(this, area);
    const QList<node_data*>& nodes = this->nodes();
    for (std::size_t k = 0; k < node_hits.size(); ++k) {
        prefetch_terminals(nodes, node_hits, k);
        node_data* node = nodes.at(node_hits[k]);
        object_data* terminal = node->terminal;
        if (!terminal || (skip_selected && terminal->selected) || !may_show(terminal, area))
            continue;
        if (!object_on_layers(terminal, layer, layer))
            continue;
        mark_painted(terminal, *matrix);
        set_paint_colour(lightened(terminal, skip_selected) ? colour.lighter(150) : colour);
        paint_object(terminal, painter, matrix);
    }
}

void myGraphicsView::draw_pads(QPainter* painter, const QTransform* matrix, bool skip_selected,
                               const QRect& clip)
{
    const QRect area = pad_area(clip, *matrix);
    const kept_ellipse_writer round_pads(painter);
    nodes_meeting(this, area);
    const QList<node_data*>& nodes = this->nodes();
    for (std::size_t k = 0; k < node_hits.size(); ++k) {
        prefetch_terminals(nodes, node_hits, k);
        node_data* node = nodes.at(node_hits[k]);
        object_data* terminal = node->terminal;
        if (!terminal || (skip_selected && terminal->selected) || !may_show(terminal, area))
            continue;
        int row = via_row;
        if (terminal->type == object_type::pad) {
            if (terminal->layerfrom != terminal->layerto)
                row = pad_through_row;
            else if (terminal->layerfrom == layer_rows::copper_top)
                row = pad_top_row;
            else if (terminal->layerfrom == layer_rows::copper_bottom)
                row = pad_bottom_row;
        }
        const QColor colour = workspace_colour_table[row].colour;
        set_paint_colour(lightened(terminal, skip_selected) ? colour.lighter(150) : colour);
        paint_object(terminal, painter, matrix);
    }
}

void myGraphicsView::draw_drill_holes(QPainter* painter, const QTransform* matrix,
                                      const QRect& clip)
{
    if (!pads_filled())
        return;
    painter->setPen(Qt::NoPen);
    painter->setBrush(
        QBrush(workspace_colour_table[document_background_row].colour, Qt::SolidPattern));
    const QRect area = pad_area(clip, *matrix);
    const kept_ellipse_writer holes(painter);
    nodes_meeting(this, area);
    const QList<node_data*>& nodes = this->nodes();
    for (const int i : node_hits) {
        const node_data* node = nodes.at(i);
        const object_data* terminal = node->terminal;
        if (!terminal || terminal->layerfrom == terminal->layerto || !may_show(terminal, area))
            continue;
        const QPoint at = terminal->moving ? node->point + drag_offset : node->point;
        const QPoint centre = device_point(*matrix, at);
        const int r = truncate_to_int(terminal->drill * matrix->m11() * 0.5);
        draw_ellipse(painter, centre, r, r);
    }
}

void myGraphicsView::draw_junctions(QPainter* painter, const QTransform* matrix)
{
    const double s = dangling_half * matrix->m11();
    for (const node_data* node : nodes()) {
        if (node->moving)
            continue;
        const int wires = node->wires.size();
        const QPoint c = device_point(*matrix, node->point);
        if (!node->terminal && wires == 1) {
            paint_pen.setWidth(0);
            painter->setPen(paint_pen);
            painter->drawLine(QPoint(truncate_to_int(c.x() - s), truncate_to_int(c.y() - s)),
                              QPoint(truncate_to_int(c.x() + s), truncate_to_int(c.y() + s)));
            painter->drawLine(QPoint(truncate_to_int(c.x() + s), truncate_to_int(c.y() - s)),
                              QPoint(truncate_to_int(c.x() - s), truncate_to_int(c.y() + s)));
        } else if ((!node->terminal && wires >= 3) || (node->terminal && wires >= 2)) {
            paint_pen.setWidth(device_length(*matrix, junction_dot));
            painter->setPen(paint_pen);
            painter->drawPoint(c);
        }
    }
}

void myGraphicsView::draw_title_block(QPainter* painter, const QTransform* matrix)
{
    painter->setWorldMatrixEnabled(false);
    const QColor frame_colour = layer_table[layer_rows::frame].colour;
    auto frame_pen = [&] {
        paint_pen.setWidth(device_length(*matrix, document_style.SCH_pen_width_frame));
        paint_pen.setColor(frame_colour);
        painter->setPen(paint_pen);
        painter->setBrush(Qt::NoBrush);
    };
    auto map = [&](int x, int y) { return device_point(*matrix, QPoint(x, y)); };
    auto line = [&](int x1, int y1, int x2, int y2) {
        painter->drawLine(map(x1, y1), map(x2, y2));
    };

    const int half_w = page_width / 2;
    const int half_h = page_height / 2;
    const int xr = half_w - frame_inset;
    const int yb = half_h - frame_inset;
    frame_pen();
    painter->drawRect(QRect(map(frame_inset - half_w, frame_inset - half_h), map(xr, yb)));

    win_main::update_title_blocks();

    object_data* const texts[] = {title_organization, title_title, title_doc_number,
                                  title_revision,     title_date,  title_page};
    for (object_data* text : texts) {
        if (!text) {
            painter->setWorldMatrixEnabled(true);
            return;
        }
        update_object_geometry(text);
    }
    auto width = [](const object_data* text) { return object_rect(text).width(); };
    const int h = title_organization->text_height;
    const int u = 2400 * h;
    const int inset_x = 1200 * h;
    const int inset_y = 1500 * h;
    const int a = u + qMax(width(title_doc_number), width(title_date));
    const int b = u + qMax(width(title_revision), width(title_page));
    const int c = u + qMax(width(title_organization), width(title_title));
    const int k = qMax(c, a + b);
    const int left = xr - k;
    const int separator = xr - b;

    auto place_text = [&](object_data* text, int x, int y) {
        text->point1 = QPoint(x, y);
        update_object_geometry(text);
        paint_pen.setColor(frame_colour);
        paint_brush.setColor(frame_colour);
        paint_object(text, painter, matrix);
    };
    // A row of the block: its top line across the block and its left edge,
    // optionally the column separator.
    auto row_lines = [&](int top, int bottom, bool split) {
        frame_pen();
        line(left, top, xr, top);
        line(left, top, left, bottom);
        if (split)
            line(separator, top, separator, bottom);
    };

    int top = yb - u;
    row_lines(top, yb, true);
    place_text(title_date, left + inset_x, top + inset_y);
    place_text(title_page, separator + inset_x, top + inset_y);

    if (!title_doc_number->text.isEmpty() || !title_revision->text.isEmpty()) {
        const int bottom = top;
        top -= u;
        row_lines(top, bottom, true);
        place_text(title_doc_number, left + inset_x, top + inset_y);
        place_text(title_revision, separator + inset_x, top + inset_y);
    }
    for (object_data* text : {title_title, title_organization}) {
        if (text->text.isEmpty())
            continue;
        const int bottom = top;
        top -= u;
        row_lines(top, bottom, false);
        place_text(text, left + inset_x, top + inset_y);
    }
    painter->setWorldMatrixEnabled(true);
}
