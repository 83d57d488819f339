// The large project of the file and edit benchmarks, generated from a fixed
// seed into the main window's documents: sheets of resistors in rows, each
// wired to the one before it, and a board of two-pad footprints and vias on
// a grid of sites, a chain of tracks in a lane of its own from every pad and
// via, texts and an outline.  At full size
// (two sheets of 1,000 resistors, 2,000 footprints, 70,000 tracks, 3,000
// vias and 3,000 texts) the project holds about 100,000 objects, its board
// about 88,000.
#pragma once

#include "bench_records.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "fileio/format.h"
#include "mainwindow/win_main.h"
#include "model/program.h"
#include "model/records.h"
#include "model/settings.h"

#include <QPoint>
#include <QString>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace bench_project {

constexpr int project_file = file_types::project;
constexpr int normal = layer_rows::normal;
constexpr int wire_layer = layer_rows::wire;
constexpr int board_layer = layer_rows::board;
constexpr int silk_top = layer_rows::silk_top;
constexpr int copper_top = layer_rows::copper_top;
constexpr int copper_bottom = layer_rows::copper_bottom;

constexpr int segments_per_chain = 10;

// Board: 250 x 200 mm around the origin.
constexpr int half_width = 492000;
constexpr int half_height = 394000;

// How much the generator makes.
struct project_size {
    int sheets = 2;
    int symbols_per_sheet = 1000;
    int footprints = 2000;
    int tracks = 70000;
    int vias = 3000;
    int texts = 3000;

    // The board's contents scaled by the factor (the sheets as they are).
    project_size board_scaled(double factor) const
    {
        project_size s = *this;
        s.footprints = static_cast<int>(footprints * factor);
        s.tracks = static_cast<int>(tracks * factor);
        s.vias = static_cast<int>(vias * factor);
        s.texts = static_cast<int>(texts * factor);
        return s;
    }
    // Everything, the sheets' symbols too, times the factor.
    project_size scaled(int factor) const
    {
        project_size s = board_scaled(factor);
        s.symbols_per_sheet = symbols_per_sheet * factor;
        return s;
    }
};

using bench::add_node;
using bench::add_object;

// Links the object (its owner already set by add_object) and puts it in the
// scene.
inline void insert(object_data* object) { file_format::place_object(current_scene, object); }

inline component_data* add_component(const QString& alias, int number, const QPoint& at)
{
    auto* c = new component_data;
    c->alias = alias;
    c->name = alias + QString::number(number);
    c->value = "10k";
    c->idstamp = number;
    c->footprintlink = "0805.pff";
    c->anchorpoint = at;
    current_view->components.append(c);
    return c;
}

inline void wire(node_data* a, node_data* b, int layer, double pen)
{
    object_data* w = add_object(object_type::wire, layer);
    w->node1 = a;
    w->node2 = b;
    w->penwidth = pen;
    insert(w);
}

// Resistors in rows of 25, each wired to the one before it.
inline void fill_sheet(int first_number, int symbols)
{
    node_data* previous = nullptr;
    for (int i = 0; i < symbols; ++i) {
        const QPoint at(50000 + (i % 25) * 40000, 50000 + (i / 25) * 20000);
        component_data* c = add_component("R", first_number + i, at);
        node_data* left = add_node(at + QPoint(-30000, 0));
        node_data* right = add_node(at + QPoint(30000, 0));
        for (int side = 0; side < 2; ++side) {
            object_data* pin = add_object(object_type::pin, wire_layer, c);
            pin->node1 = side == 0 ? left : right;
            pin->number = side + 1;
            pin->text = QString::number(side + 1);
            pin->textposition = side == 0 ? 'R' : 'L';
            pin->shape = pin_shape::line;
            pin->text_height = 8;
            insert(pin);
        }
        object_data* body = add_object(object_type::rectangle, normal, c);
        body->point1 = at + QPoint(-10000, -4000);
        body->width = 20000;
        body->height = 8000;
        body->penwidth = 1600;
        insert(body);
        for (int type : {int(object_type::ident), int(object_type::value)}) {
            object_data* label = add_object(type, normal, c);
            label->point1 = at + QPoint(-10000, type == object_type::ident ? -7000 : 14000);
            label->textposition = 'R';
            label->text_height = 8;
            insert(label);
        }
        if (previous)
            wire(previous, left, wire_layer, 1000);
        previous = right;
    }
}

// Every footprint and every via has a site of its own on a grid of
// site_width x site_height cells around the origin (footprints first), so that the
// board keeps one density whatever its size.  A chain of tracks leaves each
// pad and via in a lane of its own: up from the first pad, down from the
// second, to the right of a via on the bottom copper, straight steps and
// 45-degree jogs.  As on a routed board, tracks of different nets never
// touch; the object nets then cost what they cost on real work rather than
// on a tangle of random crossings.
constexpr int site_width = 14000;
constexpr int site_height = 10000;
constexpr int step = 580;
constexpr int jog = 290;

inline void fill_board(std::mt19937& random, const project_size& size)
{
    auto uniform = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    auto somewhere = [&] {
        return QPoint(uniform(-half_width, half_width), uniform(-half_height, half_height));
    };
    const int sites = size.footprints + size.vias;
    // As many columns as keep the grid in the board's proportions.
    const double aspect = double(half_width) * site_height / (double(half_height) * site_width);
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(sites * aspect))));
    const int rows = (sites + columns - 1) / columns;
    auto site_centre = [&](int i) {
        return QPoint((i % columns) * site_width - (columns - 1) * site_width / 2,
                      (i / columns) * site_height - (rows - 1) * site_height / 2);
    };
    // Where each chain starts, its lane's direction (the way it runs and the
    // way it jogs) and its layer.
    struct start {
        node_data* node;
        QPoint run, side;
        int layer;
    };
    std::vector<start> starts;
    int net = 1;
    for (int i = 0; i < size.footprints; ++i) {
        const QPoint at = site_centre(i);
        component_data* c = add_component("R", i + 1, at);
        for (int side = 0; side < 2; ++side) {
            node_data* n = add_node(at + QPoint(side == 0 ? -3740 : 3740, 0));
            n->net = net++;
            object_data* pad = add_object(object_type::pad, copper_top, c);
            pad->node1 = n;
            pad->number = side + 1;
            pad->shape = pad_shape::rectangle;
            pad->width = 4724;
            pad->height = 5512;
            insert(pad);
            starts.push_back(side == 0 ? start{n, {0, -1}, {-1, 0}, copper_top}
                                       : start{n, {0, 1}, {1, 0}, copper_top});
        }
        for (int y : {-3937, 3937}) {
            object_data* silk = add_object(object_type::polyline, silk_top, c);
            silk->points = {at + QPoint(-6102, y), at + QPoint(6102, y)};
            silk->penwidth = 600;
            insert(silk);
        }
        for (int type : {int(object_type::ident), int(object_type::value)}) {
            object_data* label = add_object(type, silk_top, c);
            label->point1 = at + QPoint(-6102, type == object_type::ident ? -5906 : 11666);
            label->textposition = 'R';
            label->text_height = 8;
            insert(label);
        }
    }
    for (int i = 0; i < size.vias; ++i) {
        node_data* n = add_node(site_centre(size.footprints + i));
        n->net = net++;
        object_data* via = add_object(object_type::via, copper_top);
        via->layerto = copper_bottom;
        via->node1 = n;
        via->width = 5511;
        via->height = 5511;
        via->drill = 3149;
        insert(via);
        starts.push_back({n, {1, 0}, {0, 1}, copper_bottom});
    }
    int tracks = 0;
    for (int chain = 0; tracks < size.tracks && !starts.empty(); ++chain) {
        const start& from_start = starts[chain % starts.size()];
        // A start that carries more than one chain sends the next one the
        // opposite way.
        const int sense = (chain / static_cast<int>(starts.size())) % 2 == 0 ? 1 : -1;
        const QPoint run = from_start.run * sense;
        node_data* from = from_start.node;
        const double pen = uniform(600, 1200);
        for (int s = 0; s < segments_per_chain && tracks < size.tracks; ++s, ++tracks) {
            // Straight steps and jogs by turns, the jogs out and back again.
            QPoint offset = run * step;
            if (s % 2 == 1)
                offset = run * jog + from_start.side * (s % 4 == 1 ? jog : -jog);
            node_data* end = add_node(from->point + offset);
            wire(from, end, from_start.layer, pen);
            from = end;
        }
    }
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int i = 0; i < size.texts; ++i) {
        object_data* text = add_object(object_type::text, silk_top);
        text->point1 = somewhere();
        text->textposition = 'R';
        text->text_height = static_cast<qint8>(uniform(10, 20));
        QString content;
        for (int c = uniform(4, 12); c > 0; --c)
            content += QChar(letters[uniform(0, int(sizeof letters) - 2)]);
        text->text = content;
        insert(text);
    }
    object_data* outline = add_object(object_type::rectangle, board_layer);
    outline->point1 = QPoint(-half_width, -half_height);
    outline->width = 2 * half_width;
    outline->height = 2 * half_height;
    outline->penwidth = 500;
    insert(outline);
}

inline qsizetype object_total()
{
    qsizetype total = 0;
    for (const myGraphicsView* view : graphic_views)
        total += view->doc_scene->objects().size();
    return total;
}

// Replaces the open file by a generated project of the given size; its
// first sheet is current afterwards.
inline void generate_project(const project_size& size = project_size())
{
    main_window->close_all_documents();
    settings_restore_defaults();
    settings_to_style();
    main_window->change_file_type(project_file);
    std::mt19937 random(20261215);
    for (int s = 0; s < size.sheets; ++s) {
        main_window->add_document(doc_kinds::schematic, QStringLiteral("Sheet %1").arg(s + 1));
        fill_sheet(s * size.symbols_per_sheet + 1, size.symbols_per_sheet);
    }
    main_window->add_document(doc_kinds::board, "Board");
    fill_board(random, size);
    main_window->change_document(0);
}

}  // namespace bench_project
