// Canvas performance on a large board: about 20,000 tracks, 1,000 pads,
// 1,000 vias and 500 texts, generated from a fixed seed.  Measures a full
// paint of a 1920 x 1080 view at fit zoom (pads filled and draft), a paint
// of a zoomed-in window (also on boards of a tenth and of ten times the
// size), one click-candidate search, and Select All with the clearing of
// the selection.
//
// The editor stays interactive while a paint takes well under 100 ms and a
// click well under 10 ms.
//
// Then the same on the board of the file and edit benchmarks' project
// (bench_project.h: footprints with their idents and values, loose silk
// texts, tracks of real widths) at 0.64, 1 and 2.56 times its size (about
// 56,000, 88,000 and 225,000 objects): the paint of a 1920 x 1080 window at
// scale 0.02 centred on the free track nearest the origin, steady, filled
// and draft; the floor of that paint, the same strokes and shapes drawn
// with a bare QPainter into a QImage; what a text of that window costs (the
// paint with the texts minus the paint with them hidden, over their
// count); the paint at fit zoom; the fit paint with the whole board
// selected beside the unselected one, in pairs; the first paint of the
// board after File > Open in a fresh process with the steady paint after
// it; and what each further object costs in memory after the open, the
// first paint and the paints of every zoom level and 1,000 windows of the
// board's outline (fresh processes on the project at once and twice its
// size); and a wheel zoom from fit, 10 steps in and 10 out, twice.  Every
// row prints the load average.
//
// Runs headless (offscreen platform unless QT_QPA_PLATFORM says otherwise)
// and never touches the user's settings.
#include "bench_board.h"
#include "bench_project.h"

#include "canvas/canvas_state.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "canvas/painter_caches.h"
#include "canvas/stroke_raster.h"
#include "connectivity/connectivity.h"
#include "model/documents.h"
#include "model/program.h"
#include "mainwindow/win_main.h"
#include "model/commands/commands_basic.h"
#include "model/commands/commands_structural.h"
#include "model/geometry.h"
#include "canvas/view_queries.h"
#include "model/records.h"
#include "model/settings.h"
#include "model/tables.h"
#include "model/vector_font.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsView>
#include <QImage>
#include <QTabBar>
#include <QTabWidget>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

namespace {

using canvas_test::project_file;
using namespace bench_board;

constexpr int view_width = 1920;
constexpr int view_height = 1080;
// A window of about 25 x 14 mm.
constexpr double zoomed_scale = 0.02;

board* the_board = nullptr;

// A full paint of the viewport, as the window system would ask for it.
QImage paint(board& b)
{
    QImage image(b.view->viewport()->size(), QImage::Format_RGB32);
    b.view->viewport()->render(&image);
    return image;
}

void paint_at(benchmark::State& state, double scale, bool filled)
{
    board& b = *the_board;
    document_style.PCB_pad_via_filled = filled ? 1 : 0;
    canvas_test::centre_at_scale(b.view.get(), scale);
    paint(b);  // the first paint also rebuilds the ratsnest
    for (auto _ : state) {
        QImage image = paint(b);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["scale"] = scale;
}

void BM_paint_fit_filled(benchmark::State& state) { paint_at(state, the_board->fit_scale, true); }
void BM_paint_fit_draft(benchmark::State& state) { paint_at(state, the_board->fit_scale, false); }
void BM_paint_zoomed_filled(benchmark::State& state) { paint_at(state, zoomed_scale, true); }
void BM_paint_zoomed_draft(benchmark::State& state) { paint_at(state, zoomed_scale, false); }

// The view set-up of every board of this program.
void set_up_view(board& b)
{
    canvas_test::hide_frame(b.view.get());
    b.view->resize(view_width, view_height);
    b.view->show();
}

// The documents of the benchmark board current again.
void return_to_the_board()
{
    board_view = the_board->view.get();
    current_view = the_board->view.get();
    current_scene = &the_board->scene;
}

// The zoomed-in window painted on boards of a tenth, once and ten times the
// size (2,250, 22,500 and 225,000 objects at one density), pads filled or
// draft: what it costs should not grow with the board.  in_window counts the
// objects the window shows.  With "edited" every paint is the first after an
// edit, so the paint also brings the look-up grids and the ratsnest up to
// date: 1, a track in the window moved through its undo commands, or that
// move undone; 2, a track added beside it (between its end nodes) through
// its undo command, or that add undone; 3, a few tracks in the window
// deleted as Delete does it, or that delete undone; 4, a segment routed from
// the track's end to the middle of a straight track in the window, which it
// splits, through the commands the routing tool pushes, or that route
// undone.  Every undone edit is redone the next time but one.
void BM_paint_zoomed_by_size(benchmark::State& state)
{
    const double factor = state.range(0) / 10.0;
    {
        board sized;
        sized.view = std::make_unique<myGraphicsView>("Board 1", false, &sized.scene);
        set_up_view(sized);
        board_view = sized.view.get();
        current_view = sized.view.get();
        current_scene = &sized.scene;
        generate(sized, factor);
        state.counters["objects"] = static_cast<double>(sized.scene.objects().size());
        document_style.PCB_pad_via_filled = state.range(1) != 0 ? 1 : 0;
        canvas_test::centre_at_scale(sized.view.get(), zoomed_scale);
        // What the window shows, which should set the cost alone.
        const QRect window =
            sized.view->mapToScene(sized.view->viewport()->rect()).boundingRect().toAlignedRect();
        int in_window = 0;
        for (const object_data* object : sized.scene.objects())
            in_window += object_rect(object).intersects(window) ? 1 : 0;
        state.counters["in_window"] = in_window;
        // The track of the edit: the first one wholly inside the window.
        object_data* track = nullptr;
        for (object_data* object : sized.scene.objects()) {
            if (object->type == object_type::wire && window.contains(object_rect(object))) {
                track = object;
                break;
            }
        }
        // For the delete: the track and the next two wholly in the window.
        QList<object_data*> doomed;
        for (object_data* object : sized.scene.objects()) {
            if (doomed.size() < 3 && object->type == object_type::wire
                && window.contains(object_rect(object)))
                doomed.append(object);
        }
        // For the route: a straight track on the track's layer, wholly in
        // the window, that does not end where the track does.
        object_data* crossed = nullptr;
        for (object_data* object : sized.scene.objects()) {
            if (object->type == object_type::wire && object != track && track != nullptr
                && object->layerfrom == track->layerfrom && window.contains(object_rect(object))
                && object->node1 != track->node1 && object->node2 != track->node1
                && (object->point1.x() == object->point2.x()
                    || object->point1.y() == object->point2.y())
                && (object->point1 - object->point2).manhattanLength() >= 4) {
                crossed = object;
                break;
            }
        }
        paint(sized);
        const int kind = int(state.range(2));
        if (kind == 3 || kind == 4) {
            bool done = false;
            for (auto _ : state) {
                if (done) {
                    sized.view->undo_stack.undo();
                } else if (sized.view->undo_stack.canRedo()) {
                    sized.view->undo_stack.redo();
                } else if (kind == 3) {
                    sized.view->clear_selection();
                    for (object_data* object : doomed)
                        set_object_selected(object, true);
                    main_window->edit_delete();
                } else {
                    // As the routing tool commits a segment that ends on the
                    // middle of a track: the new end node, the split, the
                    // wire, in one macro.
                    QUndoStack& stack = sized.view->undo_stack;
                    stack.beginMacro("Insert Wire");
                    node_data* end = sized.view->new_node();
                    end->point = (crossed->point1 + crossed->point2) / 2;
                    end->highlighted = 1;
                    stack.push(new add_node(end));
                    stack.push(new connection_insert_node(crossed, end));
                    auto* segment = new object_data(object_type::wire);
                    segment->layerfrom = segment->layerto = track->layerfrom;
                    segment->node1 = track->node1;
                    segment->node2 = end;
                    segment->point1 = track->node1->point;
                    segment->point2 = end->point;
                    segment->penwidth = track->penwidth;
                    segment->highlighted = 1;
                    end->net = track->node1->net;
                    update_object_geometry(segment);
                    stack.push(new add_object(segment));
                    stack.endMacro();
                    sized.view->clear_selection();
                }
                done = !done;
                QImage image = paint(sized);
                benchmark::DoNotOptimize(image.constBits());
            }
            state.counters["edited_track"] =
                (kind == 3 ? !doomed.isEmpty() : crossed != nullptr) ? 1 : 0;
            sized.view->undo_stack.clear();
            return_to_the_board();
            return;
        }
        const bool edited = state.range(2) != 0;
        const bool adds = state.range(2) == 2;
        bool moved = false;
        bool added = false;
        for (auto _ : state) {
            if (adds) {
                if (added) {
                    sized.view->undo_stack.undo();
                } else if (sized.view->undo_stack.canRedo()) {
                    sized.view->undo_stack.redo();
                } else {
                    auto* beside = new object_data(object_type::wire);
                    beside->layerfrom = beside->layerto = track->layerfrom;
                    beside->node1 = track->node1;
                    beside->node2 = track->node2;
                    beside->point1 = track->node1->point;
                    beside->point2 = track->node2->point;
                    beside->penwidth = track->penwidth;
                    sized.view->undo_stack.push(new add_object(beside));
                }
                added = !added;
                QImage image = paint(sized);
                benchmark::DoNotOptimize(image.constBits());
                continue;
            }
            // The edit as the select tool commits it: the track moved with
            // its end nodes (the tracks there stretch along), and the next
            // time the move undone.
            if (edited && moved) {
                sized.view->undo_stack.undo();
            } else if (edited) {
                sized.view->undo_stack.beginMacro("Move");
                sized.view->undo_stack.push(new select_obj(track));
                for (node_data* end : {track->node1, track->node2})
                    sized.view->undo_stack.push(new connection_move_node(3000, 2000, end));
                sized.view->undo_stack.endMacro();
            }
            if (edited) {
                moved = !moved;
            }
            QImage image = paint(sized);
            benchmark::DoNotOptimize(image.constBits());
        }
        state.counters["edited_track"] = track != nullptr ? 1 : 0;
    }
    return_to_the_board();
}

// One click of the select tool: every object under the point at fit zoom.
void BM_click_candidates(benchmark::State& state)
{
    board& b = *the_board;
    canvas_test::centre_at_scale(b.view.get(), b.fit_scale);
    int found = 0;
    for (auto _ : state) {
        b.view->collect_click_candidates(b.click_point);
        found = main_window->click_candidate_count();
    }
    state.counters["candidates"] = found;
}

// Select All and then clearing the selection: both stay in proportion to
// the board's size (a search of the selection list per record once made them
// take seconds).
void BM_select_all_and_clear(benchmark::State& state)
{
    board& b = *the_board;
    int selected = 0;
    for (auto _ : state) {
        b.view->select_all();
        selected = b.view->selected_objects.size();
        b.view->clear_selection();
    }
    state.counters["selected"] = selected;
}

// ---------------------------------------------------------------------------
// The project's board

// The load average printed beside every figure of the project board, and
// the processor time of the thread the paired figures take.
using bench::load_average;
using bench::thread_ms;

// The board size of the project generated last, in hundredths (0 before
// the first).
int project_hundredths = 0;

// The board of the open project current, on a 1920 x 1080 viewport.
myGraphicsView* show_project_board()
{
    main_window->change_document(static_cast<int>(graphic_views.indexOf(board_view)));
    myGraphicsView* view = board_view;
    canvas_test::hide_frame(view);
    // The first render of a widget of the hidden window lays the window out,
    // which gives the view the size of its tab page: done here by a render
    // of the tab bar, so that the first paint of the view is of the whole
    // window set below, as every later one is.
    QImage scratch(1, 1, QImage::Format_RGB32);
    main_window->document_tabs->tabBar()->render(&scratch);
    view->resize(view_width, view_height);
    view->viewport()->resize(view_width, view_height);
    return view;
}

// Makes the project with its board at hundredths / 100 of the full size and
// its board current, on a 1920 x 1080 viewport.
myGraphicsView* project_board_at(int hundredths)
{
    if (project_hundredths != hundredths) {
        bench_project::generate_project(
            bench_project::project_size().board_scaled(hundredths / 100.0));
        project_hundredths = hundredths;
    }
    return show_project_board();
}

// Paints the view into the image, of the viewport's size: a window paints
// into its kept backing store.
void paint_view_into(myGraphicsView* view, QImage& image)
{
    // The tab widget of the hidden main window may have given the view
    // another size since.
    if (view->viewport()->size() != QSize(view_width, view_height)) {
        view->resize(view_width, view_height);
        view->viewport()->resize(view_width, view_height);
    }
    if (image.size() != view->viewport()->size())
        image = QImage(view->viewport()->size(), QImage::Format_RGB32);
    view->viewport()->render(&image);
}

QImage paint_view(myGraphicsView* view)
{
    QImage image;
    paint_view_into(view, image);
    return image;
}

// The window of the zoomed paints: scale 0.02, centred on the middle of the
// free track nearest the origin.
void zoom_on_nearest_track(myGraphicsView* view)
{
    const object_data* nearest = nullptr;
    qint64 best = 0;
    for (const object_data* object : view->doc_scene->objects()) {
        if (object->type != object_type::wire || object->owner)
            continue;
        const QPoint mid = (object->point1 + object->point2) / 2;
        const qint64 d = qint64(mid.x()) * mid.x() + qint64(mid.y()) * mid.y();
        if (!nearest || d < best) {
            nearest = object;
            best = d;
        }
    }
    view->setTransform(QTransform::fromScale(zoomed_scale, zoomed_scale));
    const QPoint mid = nearest ? (nearest->point1 + nearest->point2) / 2 : QPoint();
    view->centerOn(mid);
}

void fit_board(myGraphicsView* view)
{
    QRect extent;
    for (const object_data* object : view->doc_scene->objects())
        extent = box_union(extent, object_rect(object));
    view->fit_rect(extent.left(), extent.top(), extent.right(), extent.bottom());
}

bool is_text(const object_data* object)
{
    return object->type == object_type::text || object->type == object_type::ident
           || object->type == object_type::value;
}

// The objects and the texts the view's window shows.
void count_window(benchmark::State& state, myGraphicsView* view)
{
    const QRect window = view->mapToScene(view->viewport()->rect()).boundingRect().toAlignedRect();
    int objects = 0;
    int texts = 0;
    for (const object_data* object : view->doc_scene->objects()) {
        if (!object_rect(object).intersects(window))
            continue;
        ++objects;
        texts += is_text(object) ? 1 : 0;
    }
    state.counters["board"] = static_cast<double>(view->doc_scene->objects().size());
    state.counters["in_window"] = objects;
    state.counters["texts"] = texts;
}

// Paints the board of the project at the size (range 0, hundredths), pads
// filled (range 1), zoomed in or at fit (zoomed).
void project_paint(benchmark::State& state, bool zoomed)
{
    myGraphicsView* view = project_board_at(int(state.range(0)));
    document_style.PCB_pad_via_filled = state.range(1) != 0 ? 1 : 0;
    if (zoomed)
        zoom_on_nearest_track(view);
    else
        fit_board(view);
    paint_view(view);  // the first paint also rebuilds the ratsnest
    paint_view(view);
    for (auto _ : state) {
        QImage image = paint_view(view);
        benchmark::DoNotOptimize(image.constBits());
    }
    count_window(state, view);
    state.counters["scale"] = view->transform().m11();
    state.counters["load"] = load_average();
}

void BM_project_zoomed(benchmark::State& state) { project_paint(state, true); }
void BM_project_fit(benchmark::State& state) { project_paint(state, false); }

// One side of a pair: the quickest of 3 paints of the view after one
// untimed, in milliseconds of the thread's processor time.
double quickest_paint_ms(myGraphicsView* view)
{
    paint_view(view);
    double quickest = 0;
    for (int i = 0; i < 3; ++i) {
        const double start = thread_ms();
        QImage image = paint_view(view);
        benchmark::DoNotOptimize(image.constBits());
        const double ms = thread_ms() - start;
        quickest = i == 0 ? ms : std::min(quickest, ms);
    }
    return quickest;
}

// What a text of the zoomed window costs: the window painted with its
// texts and with every text of the board emptied (its anchor and box kept),
// in 15 pairs taken in turn, each side the quickest of 3 paints after one
// untimed; the median of the pairs' differences over the texts in the
// window.  Taken in pairs, the difference follows the machine's drift of
// speed, which over a few hundred paints is larger than the texts' cost.
void BM_project_text_cost(benchmark::State& state)
{
    myGraphicsView* view = project_board_at(int(state.range(0)));
    document_style.PCB_pad_via_filled = state.range(1) != 0 ? 1 : 0;
    zoom_on_nearest_track(view);
    count_window(state, view);
    const double texts = state.counters["texts"];
    std::vector<QString> kept;
    auto hide = [&] {
        for (object_data* object : view->doc_scene->objects()) {
            if (!is_text(object))
                continue;
            kept.emplace_back();
            object->text.swap(kept.back());
        }
    };
    auto show = [&] {
        std::size_t i = 0;
        for (object_data* object : view->doc_scene->objects()) {
            if (is_text(object))
                object->text.swap(kept[i++]);
        }
        kept.clear();
    };
    std::vector<double> with, hidden, difference;
    for (auto _ : state) {
        with.clear();
        hidden.clear();
        difference.clear();
        for (int pair = 0; pair < 15; ++pair) {
            with.push_back(quickest_paint_ms(view));
            hide();
            hidden.push_back(quickest_paint_ms(view));
            show();
            difference.push_back(with.back() - hidden.back());
        }
    }
    state.counters["with_ms"] = bench::median_of(with);
    state.counters["hidden_ms"] = bench::median_of(hidden);
    state.counters["per_text_us"] = texts > 0 ? bench::median_of(difference) * 1000.0 / texts : 0.0;
    state.counters["load"] = load_average();
}

// The floor: what the paint draws, caught by a paint engine that only
// records (the strokes, shapes and images in device coordinates with the
// pen, brush, transformation and composition they had), drawn again with a
// bare QPainter into a QImage, call for call.
class recording_engine : public QPaintEngine {
public:
    recording_engine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    enum kind { lines, points, rects, ellipse, polygon, path, image };
    struct drawn_state {
        QPen pen;
        QBrush brush;
        QTransform transform;
        QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    };
    struct primitive {
        kind what;
        int state;
        int first;
        int count;
        QRectF rect;
        Qt::FillRule rule = Qt::OddEvenFill;
        QPainterPath shape;
        QImage picture;
    };
    std::vector<drawn_state> states{drawn_state()};
    std::vector<primitive> primitives;
    QVector<QLineF> line_store;
    QVector<QPointF> point_store;
    QVector<QRectF> rect_store;
    QVector<QPointF> polygon_store;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& s) override
    {
        drawn_state next = states.back();
        const QPaintEngine::DirtyFlags dirty = s.state();
        if (dirty & DirtyPen)
            next.pen = s.pen();
        if (dirty & DirtyBrush)
            next.brush = s.brush();
        if (dirty & DirtyTransform)
            next.transform = s.transform();
        if (dirty & DirtyCompositionMode)
            next.mode = s.compositionMode();
        states.push_back(next);
    }
    // A primitive of the kind, drawn again in a call of its own: joining
    // runs of wide strokes into one call makes the raster engine slower.
    primitive& add(kind what, int count, int first)
    {
        const int state = int(states.size()) - 1;
        primitives.push_back(primitive{what, state, first, count, QRectF(), Qt::OddEvenFill,
                                       QPainterPath(), QImage()});
        return primitives.back();
    }
    // Appends the n values to the store as one primitive of the kind.
    template <class Stored, class Given>
    void record(kind what, QVector<Stored>& store, const Given* given, int n)
    {
        add(what, n, int(store.size()));
        for (int i = 0; i < n; ++i)
            store.append(Stored(given[i]));
    }
    void drawLines(const QLineF* l, int n) override { record(lines, line_store, l, n); }
    void drawLines(const QLine* l, int n) override { record(lines, line_store, l, n); }
    void drawPoints(const QPointF* p, int n) override { record(points, point_store, p, n); }
    void drawPoints(const QPoint* p, int n) override { record(points, point_store, p, n); }
    void drawRects(const QRectF* r, int n) override { record(rects, rect_store, r, n); }
    void drawRects(const QRect* r, int n) override { record(rects, rect_store, r, n); }
    void drawEllipse(const QRectF& r) override { add(ellipse, 1, 0).rect = r; }
    void drawEllipse(const QRect& r) override { add(ellipse, 1, 0).rect = QRectF(r); }
    void drawPolygon(const QPointF* p, int n, PolygonDrawMode mode) override
    {
        primitive& added = add(polygon, n, int(polygon_store.size()));
        added.rule = mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill;
        added.rect = QRectF(mode == PolylineMode ? 1 : 0, 0, 0, 0);
        for (int i = 0; i < n; ++i)
            polygon_store.append(p[i]);
    }
    void drawPolygon(const QPoint* p, int n, PolygonDrawMode mode) override
    {
        QVector<QPointF> points_f;
        for (int i = 0; i < n; ++i)
            points_f.append(QPointF(p[i]));
        drawPolygon(points_f.constData(), n, mode);
    }
    void drawPath(const QPainterPath& shape) override { add(path, 1, 0).shape = shape; }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }
    void drawImage(const QRectF& r, const QImage& im, const QRectF& sr,
                   Qt::ImageConversionFlags) override
    {
        primitive& added = add(image, 1, 0);
        added.rect = r;
        added.picture = im.copy(sr.toAlignedRect());
    }
    void drawTextItem(const QPointF&, const QTextItem&) override {}

    // Draws everything recorded onto the painter.
    void replay(QPainter* painter) const
    {
        int current = -1;
        for (const primitive& p : primitives) {
            if (p.state != current) {
                const drawn_state& s = states[std::size_t(p.state)];
                painter->setTransform(s.transform);
                painter->setPen(s.pen);
                painter->setBrush(s.brush);
                painter->setCompositionMode(s.mode);
                current = p.state;
            }
            switch (p.what) {
            case lines: painter->drawLines(line_store.constData() + p.first, p.count); break;
            case points: painter->drawPoints(point_store.constData() + p.first, p.count); break;
            case rects: painter->drawRects(rect_store.constData() + p.first, p.count); break;
            case ellipse: painter->drawEllipse(p.rect); break;
            case polygon:
                if (p.rect.x() > 0)
                    painter->drawPolyline(polygon_store.constData() + p.first, p.count);
                else
                    painter->drawPolygon(polygon_store.constData() + p.first, p.count, p.rule);
                break;
            case path: painter->drawPath(p.shape); break;
            case image: painter->drawImage(p.rect, p.picture); break;
            }
        }
    }
};

class recording_device : public QPaintDevice {
public:
    explicit recording_device(const QSize& size_) : size(size_) {}
    ~recording_device() override = default;
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable recording_engine engine;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return size.width();
        case PdmHeight: return size.height();
        case PdmWidthMM: return size.width() * 254 / 960;
        case PdmHeightMM: return size.height() * 254 / 960;
        case PdmNumColors: return 0;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSize size;
};

// The bare QPainter floor of the zoomed window, pads filled: the paint
// recorded once, then drawn again into a QImage each iteration.
// differing counts the pixels in which the redrawn picture differs from
// the view's own.
void BM_project_zoomed_floor(benchmark::State& state)
{
    myGraphicsView* view = project_board_at(int(state.range(0)));
    document_style.PCB_pad_via_filled = 1;
    zoom_on_nearest_track(view);
    const QImage real = paint_view(view);
    recording_device device(real.size());
    {
        QPainter painter(&device);
        view->render(&painter, QRectF(), view->viewport()->rect());
    }
    QImage redrawn;
    for (auto _ : state) {
        QImage target(real.size(), QImage::Format_RGB32);
        QPainter painter(&target);
        device.engine.replay(&painter);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
        redrawn = target;
    }
    int differing = 0;
    if (redrawn.size() != real.size())
        std::printf("floor %dx%d, view %dx%d\n", redrawn.width(), redrawn.height(), real.width(),
                    real.height());
    for (int y = 0; y < real.height() && redrawn.size() == real.size(); ++y) {
        for (int x = 0; x < real.width(); ++x)
            differing += real.pixel(x, y) != redrawn.pixel(x, y) ? 1 : 0;
    }
    count_window(state, view);
    state.counters["primitives"] = static_cast<double>(device.engine.primitives.size());
    state.counters["differing"] = differing;
    state.counters["load"] = load_average();
}

// ---- the whole board selected

// The board at fit, pads filled, painted with nothing selected and with the
// whole board selected (Select All), in 15 pairs taken in turn, each side
// the quickest of 3 paints after one untimed: the medians of either side
// and of the pairs' ratios.  What the selection changes is the colour of
// what is drawn, so the ratio should stay near 1.
void BM_project_selected(benchmark::State& state)
{
    myGraphicsView* view = project_board_at(int(state.range(0)));
    document_style.PCB_pad_via_filled = 1;
    fit_board(view);
    paint_view(view);
    std::vector<double> plain, selected, ratio;
    int selected_objects = 0;
    for (auto _ : state) {
        plain.clear();
        selected.clear();
        ratio.clear();
        for (int pair = 0; pair < 15; ++pair) {
            view->clear_selection();
            plain.push_back(quickest_paint_ms(view));
            view->select_all();
            selected_objects = int(view->selected_objects.size());
            selected.push_back(quickest_paint_ms(view));
            ratio.push_back(selected.back() / plain.back());
        }
    }
    view->clear_selection();
    count_window(state, view);
    state.counters["selected"] = selected_objects;
    state.counters["unselected_ms"] = bench::median_of(plain);
    state.counters["selected_ms"] = bench::median_of(selected);
    state.counters["ratio"] = bench::median_of(ratio);
    state.counters["load"] = load_average();
}

// ---- first in a fresh process

// The hidden argument that makes this program a fresh process of one
// figure: --fresh-process KIND PROJECT.
const char* const fresh_argument = "--fresh-process";
// The fresh processes per figure.
constexpr int fresh_runs = 3;

QTemporaryDir& scratch_folder()
{
    static QTemporaryDir folder;
    return folder;
}

// The project generated last saved into the scratch folder under the name
// (once); its path, empty when the save failed.
QString saved_project(const QString& name)
{
    const QString path = scratch_folder().path() + "/" + name + ".tnx";
    if (!QFile::exists(path) && !main_window->save_file(path))
        return QString();
    return path;
}

// The paints of the zoom levels a wheel takes about the centre from the
// fit of the board's outline (x 1.25 a step, up to the zoom limit), then of
// 1,000 windows at random levels on random centres inside the outline, from
// a fixed seed: the same windows on a board of any size.  Each paint goes
// into the image.
void paint_every_zoom_and_windows(myGraphicsView* view, QImage& image)
{
    const QRect outline(QPoint(-bench_project::half_width, -bench_project::half_height),
                        QPoint(bench_project::half_width, bench_project::half_height));
    view->fit_rect(outline.left(), outline.top(), outline.right(), outline.bottom());
    paint_view_into(view, image);
    std::vector<double> levels{view->transform().m11()};
    view->setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    while (levels.size() < 100 && view->scale_view(1.25)
           && view->transform().m11() > levels.back() * 1.01) {
        levels.push_back(view->transform().m11());
        paint_view_into(view, image);
    }
    std::mt19937 random(20261218);
    auto uniform = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    for (int i = 0; i < 1000; ++i) {
        const double scale = levels[std::size_t(uniform(0, int(levels.size()) - 1))];
        view->setTransform(QTransform::fromScale(scale, scale));
        view->centerOn(QPointF(uniform(outline.left(), outline.right()),
                               uniform(outline.top(), outline.bottom())));
        paint_view_into(view, image);
    }
}

// The fresh process: File > Open of the project (untimed), its board shown
// at fit, pads filled, and then, by kind,
//   first-paint: the milliseconds of the first paint and the median of 5
//     steady paints after it, in the thread's processor time and then on
//     the clock;
//   memory: the peak and the present resident set in bytes after the open,
//     after the first paint and after paint_every_zoom_and_windows.
int run_fresh_process(const QString& kind, const QString& project)
{
    const bench::program_window window;
    if (!main_window->open_file(project))
        return 1;
    myGraphicsView* view = show_project_board();
    document_style.PCB_pad_via_filled = 1;
    fit_board(view);
    const auto memory = [] {
        std::printf("%.0f %.0f ", bench::process_memory_bytes("VmHWM:"),
                    bench::process_memory_bytes("VmRSS:"));
    };
    if (kind == "first-paint") {
        // The window's backing store is there before the board's first
        // paint: the paints go into one image, its memory mapped untimed.
        QImage image(view_width, view_height, QImage::Format_RGB32);
        image.fill(Qt::black);
        QElapsedTimer clock;
        clock.start();
        const double start = thread_ms();
        paint_view_into(view, image);
        const double first = thread_ms() - start;
        const double first_wall = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        std::vector<double> steady, steady_wall;
        for (int i = 0; i < 5; ++i) {
            clock.restart();
            const double before = thread_ms();
            paint_view_into(view, image);
            steady.push_back(thread_ms() - before);
            steady_wall.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
        std::printf("%.3f %.3f %.3f %.3f\n", first, bench::median_of(steady), first_wall,
                    bench::median_of(steady_wall));
    } else if (kind == "memory") {
        memory();
        // The paints go into one image, as a window's into its kept
        // backing store: a new image for each would land in the heap or in
        // pages of its own as the allocator's thresholds move, some
        // megabytes of the peak that are no cache of the program's.
        QImage image;
        paint_view_into(view, image);
        memory();
        paint_every_zoom_and_windows(view, image);
        memory();
        std::printf("\n");
    } else {
        return 2;
    }
    return 0;
}

// Runs fresh_runs processes of the kind on the project; the figures each
// printed, process by process (none when one failed).
std::vector<std::vector<double>> fresh_figures(const QString& kind, const QString& project)
{
    std::vector<std::vector<double>> figures;
    for (int run = 0; run < fresh_runs && !project.isEmpty(); ++run) {
        QString printed;
        if (!bench::run_fresh_process({fresh_argument, kind, project}, printed))
            return {};
        figures.emplace_back();
        for (const QString& figure : printed.simplified().split(' ', Qt::SkipEmptyParts))
            figures.back().push_back(figure.toDouble());
    }
    return figures;
}

// The median over the processes of their figure at the index.
double median_figure(const std::vector<std::vector<double>>& figures, std::size_t index)
{
    std::vector<double> values;
    for (const std::vector<double>& figure : figures) {
        if (index < figure.size())
            values.push_back(figure[index]);
    }
    return bench::median_of(values);
}

// The first paint of the board after File > Open in a fresh process (the
// open not timed), at fit, pads filled, and the steady fit paint after it:
// medians of fresh_runs processes (processor time of the thread, and
// *_wall_ms on the clock), and the median of their ratios.
void BM_project_first_paint(benchmark::State& state)
{
    const int hundredths = int(state.range(0));
    project_board_at(hundredths);
    const QString project = saved_project(QStringLiteral("first-%1").arg(hundredths));
    std::vector<std::vector<double>> figures;
    for (auto _ : state)
        figures = fresh_figures("first-paint", project);
    if (figures.empty()) {
        state.SkipWithError("a fresh process failed");
        return;
    }
    std::vector<double> ratio;
    for (const std::vector<double>& figure : figures)
        ratio.push_back(figure.size() == 4 && figure[1] > 0 ? figure[0] / figure[1] : 0.0);
    state.counters["board"] = static_cast<double>(board_view->doc_scene->objects().size());
    state.counters["first_ms"] = median_figure(figures, 0);
    state.counters["steady_ms"] = median_figure(figures, 1);
    state.counters["ratio"] = bench::median_of(ratio);
    state.counters["first_wall_ms"] = median_figure(figures, 2);
    state.counters["steady_wall_ms"] = median_figure(figures, 3);
    state.counters["load"] = load_average();
}

// What each further object costs in memory: the project (sheets and board)
// at once and at twice its size (about 100,000 and 200,000 objects) opened
// in fresh processes; the growth of the peak (and of the present) resident
// set between the two over the objects added, after the open, after the
// first fit paint and after painting every zoom level and 1,000 windows.
// zooms_per_open is the last peak's growth over the open's.
void BM_project_memory(benchmark::State& state)
{
    qsizetype objects[2] = {0, 0};
    QString projects[2];
    for (int factor = 1; factor <= 2; ++factor) {
        bench_project::generate_project(bench_project::project_size().scaled(factor));
        project_hundredths = 0;
        objects[factor - 1] = bench_project::object_total();
        projects[factor - 1] = saved_project(QStringLiteral("memory-%1").arg(factor));
    }
    std::vector<std::vector<double>> figures[2];
    for (auto _ : state) {
        for (int size = 0; size < 2; ++size)
            figures[size] = fresh_figures("memory", projects[size]);
    }
    // Every process's figures, in MB: a median can hide a stray one.
    for (int size = 0; size < 2; ++size) {
        for (const std::vector<double>& figure : figures[size]) {
            std::printf("  %lld objects, MB peak / present after the open, the paint, the zooms:",
                        static_cast<long long>(objects[size]));
            for (const double bytes : figure)
                std::printf(" %.1f", bytes / 1e6);
            std::printf("\n");
        }
    }
    if (figures[0].empty() || figures[1].empty()) {
        state.SkipWithError("a fresh process failed");
        return;
    }
    const double added = double(objects[1] - objects[0]);
    const auto growth = [&](std::size_t index) {
        return (median_figure(figures[1], index) - median_figure(figures[0], index)) / added;
    };
    const char* const names[] = {"open_peak", "open_rss",   "paint_peak",
                                 "paint_rss", "zooms_peak", "zooms_rss"};
    for (std::size_t i = 0; i < 6; ++i)
        state.counters[names[i]] = growth(i);
    state.counters["zooms_per_open"] = growth(0) > 0 ? growth(4) / growth(0) : 0.0;
    state.counters["objects"] = double(objects[0]);
    state.counters["load"] = load_average();
}

// The wheel zoom of the project's board, pads filled: from fit, 10 wheel
// steps in (x1.25 each, about the window's centre, one paint a step) and
// the 10 steps out, twice, in a process of its own for the size (each
// step's zoom painted for the first time on the first pass, unless earlier
// benchmarks of the process painted it).  The processor time of each pass
// (zoom and paint) and of the slowest step, and the stroke shapes the
// texts' masks were made of (stroke_raster.h): how many were made, how
// many of those the raster engine drew, and the bytes kept at the end.
void BM_wheel_zoom_sequence(benchmark::State& state)
{
    myGraphicsView* view = project_board_at(int(state.range(0)));
    document_style.PCB_pad_via_filled = 1;
    fit_board(view);
    // The first paint also rebuilds the ratsnest.  Every step paints into
    // the same image, as a window paints into its kept backing store (a
    // new image's memory would be the system's to map first).
    QImage image = paint_view(view);
    constexpr int steps = 10;
    // In, out, in, out.
    double pass_ms[4] = {};
    double slowest_ms = 0;
    for (auto _ : state) {
        for (int pass = 0; pass < 4; ++pass) {
            const bool in = pass % 2 == 0;
            for (int step = 0; step < steps; ++step) {
                const double start = thread_ms();
                if (in)
                    view->zoom_in(QGraphicsView::AnchorViewCenter);
                else
                    view->zoom_out(QGraphicsView::AnchorViewCenter);
                view->viewport()->render(&image);
                benchmark::DoNotOptimize(image.constBits());
                const double ms = thread_ms() - start;
                pass_ms[pass] += ms;
                slowest_ms = std::max(slowest_ms, ms);
            }
        }
    }
    const double runs = double(state.iterations());
    state.counters["in_1_ms"] = pass_ms[0] / runs;
    state.counters["out_1_ms"] = pass_ms[1] / runs;
    state.counters["in_2_ms"] = pass_ms[2] / runs;
    state.counters["out_2_ms"] = pass_ms[3] / runs;
    state.counters["slowest_step_ms"] = slowest_ms;
    // The stroke shapes the texts' masks were made of.
    const stroke_shapes& shapes = view->caches().kept().shapes;
    state.counters["shapes_drawn"] = static_cast<double>(shapes.statistics().drawn);
    state.counters["shapes_by_engine"] = static_cast<double>(shapes.statistics().by_drawer);
    state.counters["shapes_kib"] = static_cast<double>(shapes.bytes()) / 1024.0;
    state.counters["board"] = static_cast<double>(view->doc_scene->objects().size());
    state.counters["load"] = load_average();
}

BENCHMARK(BM_paint_fit_filled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_paint_fit_draft)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_paint_zoomed_filled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_paint_zoomed_draft)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_paint_zoomed_by_size)
    ->ArgNames({"tenths", "filled", "edited"})
    ->Args({1, 1, 0})
    ->Args({10, 1, 0})
    ->Args({100, 1, 0})
    ->Args({1, 0, 0})
    ->Args({10, 0, 0})
    ->Args({100, 0, 0})
    ->Args({1, 1, 1})
    ->Args({10, 1, 1})
    ->Args({100, 1, 1})
    ->Args({1, 1, 2})
    ->Args({10, 1, 2})
    ->Args({100, 1, 2})
    ->Args({1, 1, 3})
    ->Args({10, 1, 3})
    ->Args({100, 1, 3})
    ->Args({1, 1, 4})
    ->Args({10, 1, 4})
    ->Args({100, 1, 4})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_click_candidates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_select_all_and_clear)->Unit(benchmark::kMillisecond);
// The project's board at 0.64, 1 and 2.56 times its size.
BENCHMARK(BM_project_zoomed)
    ->ArgNames({"hundredths", "filled"})
    ->Args({64, 1})
    ->Args({64, 0})
    ->Args({100, 1})
    ->Args({100, 0})
    ->Args({256, 1})
    ->Args({256, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_project_zoomed_floor)
    ->ArgName("hundredths")
    ->Arg(64)
    ->Arg(100)
    ->Arg(256)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_project_text_cost)
    ->ArgNames({"hundredths", "filled"})
    ->Args({64, 1})
    ->Args({256, 1})
    ->Args({256, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_project_fit)
    ->ArgNames({"hundredths", "filled"})
    ->Args({64, 1})
    ->Args({64, 0})
    ->Args({100, 1})
    ->Args({100, 0})
    ->Args({256, 1})
    ->Args({256, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_project_selected)
    ->ArgName("hundredths")
    ->Arg(64)
    ->Arg(256)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_project_first_paint)
    ->ArgName("hundredths")
    ->Arg(64)
    ->Arg(256)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_project_memory)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_wheel_zoom_sequence)
    ->ArgName("hundredths")
    ->Arg(64)
    ->Arg(256)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], fresh_argument) == 0) {
        bench::headless_program program(argc, argv);
        return run_fresh_process(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    auto report = [](board& b, qint64 generated_ms) {
        b.view->fit_rect(b.extent.left(), b.extent.top(), b.extent.right(), b.extent.bottom());
        b.fit_scale = b.view->transform().m11();
        std::printf("Board: %lld objects (%d tracks, %d pads, %d vias, %d texts), %lld nodes, "
                    "generated in %lld ms; view %d x %d, fit scale %.6f\n",
                    static_cast<long long>(b.scene.objects().size()), track_count, pad_count,
                    via_count, text_count, static_cast<long long>(b.view->nodes().size()),
                    static_cast<long long>(generated_ms), b.view->viewport()->width(),
                    b.view->viewport()->height(), b.fit_scale);
    };
    return run_on_board(argc, argv, the_board, set_up_view, report);
}
