// Draws the program's own icons and pictures into PNG files (and the
// application icon into an ICO file).  The build runs it once; everything it
// draws goes into the compiled-in resource bundle next to the Silk icons.
//
//   make_icons OUTPUT_DIR NAME...
//
// Each NAME is a file name this program knows how to draw ("wire.png",
// "Tarnix.ico", ...); an unknown name is an error.  resources.cmake keeps the
// list.
//
// The toolbar and menu icons are 16 x 16 in the manner of the Silk set they sit
// beside: soft gradients lit from the top left, a 1-pixel darker outline.  The
// pictures shown in dialogs (pin and port orientation, page orientation,
// drawing mode, PDF) are 32 x 32 in the same manner.  Coordinates of strokes
// are pixel centres (x.5) so that 1-pixel outlines stay sharp.
#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// ---------------------------------------------------------------- palette

struct tone {
    QColor light;    // top-left end of the gradient
    QColor dark;     // bottom-right end
    QColor outline;  // 1-pixel edge
};

const tone blue{QColor(0xd4, 0xe5, 0xfa), QColor(0x6f, 0x9e, 0xdc), QColor(0x2e, 0x5c, 0x9e)};
const tone green{QColor(0xc5, 0xee, 0xa8), QColor(0x5b, 0xb0, 0x36), QColor(0x2c, 0x6e, 0x1a)};
const tone copper{QColor(0xfc, 0xe6, 0xa4), QColor(0xdc, 0x9a, 0x3a), QColor(0x8c, 0x57, 0x12)};
const tone red{QColor(0xfb, 0xb4, 0xa8), QColor(0xdc, 0x45, 0x32), QColor(0x96, 0x1f, 0x12)};
const tone yellow{QColor(0xff, 0xf6, 0xba), QColor(0xf0, 0xc4, 0x40), QColor(0xa3, 0x78, 0x12)};
const tone slate{QColor(0x7d, 0x88, 0x95), QColor(0x35, 0x3d, 0x47), QColor(0x1e, 0x23, 0x29)};
const tone silver{QColor(0xfa, 0xfb, 0xfc), QColor(0xb4, 0xbc, 0xc6), QColor(0x6d, 0x77, 0x83)};
const tone paper{QColor(0xff, 0xff, 0xff), QColor(0xe2, 0xe8, 0xef), QColor(0x86, 0x93, 0xa3)};
const tone skin{QColor(0xff, 0xea, 0xd2), QColor(0xf0, 0xbf, 0x8c), QColor(0x9a, 0x62, 0x2c)};
const tone board_green{QColor(0x7c, 0xc2, 0x6c), QColor(0x2f, 0x7d, 0x3a), QColor(0x1b, 0x4d, 0x22)};
const tone pink{QColor(0xff, 0xd6, 0xdc), QColor(0xf0, 0x8a, 0x9a), QColor(0x9c, 0x3a, 0x4a)};

// The colour of the two bands of the About box comes from the maker image's
// pixel (1, 1): the maker image is painted on it.
const QColor band_colour(0x26, 0x62, 0xa0);

QLinearGradient diagonal(const QRectF& r, const tone& t)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, t.light);
    g.setColorAt(1, t.dark);
    return g;
}

// Fills a shape with the tone's gradient and strokes its outline.
void shade(QPainter& p, const QPainterPath& path, const tone& t, qreal outline = 1.0)
{
    p.setBrush(diagonal(path.boundingRect(), t));
    p.setPen(outline > 0 ? QPen(t.outline, outline, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin)
                         : QPen(Qt::NoPen));
    p.drawPath(path);
}

QPainterPath rect_path(qreal x0, qreal y0, qreal x1, qreal y1, qreal radius = 0)
{
    QPainterPath path;
    if (radius > 0)
        path.addRoundedRect(QRectF(QPointF(x0, y0), QPointF(x1, y1)), radius, radius);
    else
        path.addRect(QRectF(QPointF(x0, y0), QPointF(x1, y1)));
    return path;
}

QPainterPath polygon_path(const QPolygonF& points)
{
    QPainterPath path;
    path.addPolygon(points);
    path.closeSubpath();
    return path;
}

QPainterPath circle_path(qreal cx, qreal cy, qreal r)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

// A small square node handle as shape editors show it.
void handle(QPainter& p, qreal x, qreal y, const QColor& edge)
{
    p.setPen(QPen(edge, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(x - 1.5, y - 1.5, 3, 3));
}

// A round solid dot (wire junctions, chart nodes).
void dot(QPainter& p, qreal x, qreal y, qreal r, const tone& t)
{
    QRadialGradient g(QPointF(x - r / 3, y - r / 3), r * 1.5);
    g.setColorAt(0, t.light);
    g.setColorAt(1, t.dark);
    p.setPen(QPen(t.outline, 1));
    p.setBrush(g);
    p.drawEllipse(QPointF(x, y), r, r);
}

// A sheet of paper with a folded top-right corner.
void page(QPainter& p, qreal x0, qreal y0, qreal x1, qreal y1, qreal fold)
{
    const QPainterPath sheet = polygon_path(
        {{x0, y0}, {x1 - fold, y0}, {x1, y0 + fold}, {x1, y1}, {x0, y1}});
    shade(p, sheet, paper);
    const QPainterPath ear = polygon_path({{x1 - fold, y0}, {x1 - fold, y0 + fold}, {x1, y0 + fold}});
    p.setBrush(QColor(0xd9, 0xe0, 0xe8));
    p.setPen(QPen(paper.outline, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPath(ear);
}

// Grey lines of text on a page.
void text_lines(QPainter& p, qreal x0, qreal x1, qreal y0, qreal pitch, int count)
{
    p.setPen(QPen(QColor(0xa6, 0xb1, 0xbe), 1));
    for (int i = 0; i < count; ++i) {
        const qreal shorten = (i % 3 == 2) ? (x1 - x0) * 0.35 : 0;
        p.drawLine(QPointF(x0, y0 + i * pitch), QPointF(x1 - shorten, y0 + i * pitch));
    }
}

// ------------------------------------------------------- 16 x 16 icons

void draw_wire(QPainter& p)
{
    QPainterPath path;
    path.moveTo(3, 12.5);
    path.lineTo(8, 12.5);
    path.lineTo(8, 4);
    path.lineTo(13, 4);
    // 2-pixel core with a dark edge.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(green.outline, 4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPath(path);
    p.setPen(QPen(QColor(0x6c, 0xc1, 0x45), 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPath(path);
    dot(p, 2.5, 12.5, 2, green);
    dot(p, 13.5, 3.5, 2, green);
}

void draw_pad(QPainter& p)
{
    QRadialGradient ring(QPointF(6, 5.5), 9);
    ring.setColorAt(0, copper.light);
    ring.setColorAt(1, copper.dark);
    p.setPen(QPen(copper.outline, 1));
    p.setBrush(ring);
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    QLinearGradient hole(QPointF(6, 6), QPointF(10, 10));
    hole.setColorAt(0, QColor(0x8a, 0x8f, 0x96));
    hole.setColorAt(1, QColor(0xf2, 0xf4, 0xf6));
    p.setBrush(hole);
    p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
}

void draw_chip(QPainter& p)
{
    // Three legs on each side.
    for (int i = 0; i < 3; ++i) {
        const qreal y = 3.5 + 4 * i;
        p.setPen(Qt::NoPen);
        p.setBrush(silver.outline);
        p.drawRect(QRectF(0.5, y - 0.5, 15, 2.5));
        p.setBrush(QColor(0xe9, 0xed, 0xf1));
        p.drawRect(QRectF(1, y - 0.5, 14, 1.5));
    }
    shade(p, rect_path(3.5, 1.5, 12.5, 14.5, 1), slate);
    // Index notch and a highlight along the top edge.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9d, 0xa7, 0xb3));
    p.drawEllipse(QPointF(6, 4), 1, 1);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.drawLine(QPointF(5, 2.5), QPointF(11, 2.5));
}

void draw_polyline(QPainter& p)
{
    QPainterPath path;
    path.moveTo(2.5, 12.5);
    path.lineTo(5.5, 4.5);
    path.lineTo(10.5, 10.5);
    path.lineTo(13.5, 3.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(blue.outline, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    handle(p, 2.5, 12.5, blue.outline);
    handle(p, 5.5, 4.5, blue.outline);
    handle(p, 10.5, 10.5, blue.outline);
    handle(p, 13.5, 3.5, blue.outline);
}

void draw_polygon(QPainter& p)
{
    shade(p, polygon_path({{1.5, 12.5}, {3.5, 3.5}, {9.5, 1.5}, {14.5, 7.5}, {10.5, 14.5}}), blue);
}

void draw_circle(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    shade(p, circle_path(8, 8, 6.5), blue);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(3.5, 3.5, 9, 9), 100 * 16, 70 * 16);
}

void draw_rect(QPainter& p)
{
    shade(p, rect_path(1.5, 3.5, 14.5, 12.5), blue);
    p.setPen(QPen(QColor(255, 255, 255, 140), 1));
    p.drawLine(QPointF(2.5, 4.5), QPointF(13.5, 4.5));
}

void draw_ruler(QPainter& p)
{
    shade(p, rect_path(0.5, 4.5, 15.5, 11.5), yellow);
    p.setPen(QPen(QColor(0x6b, 0x4e, 0x10), 1));
    for (int x = 2; x <= 14; x += 2) {
        const qreal length = (x % 4 == 2) ? 3 : 2;
        p.drawLine(QPointF(x + 0.5, 5), QPointF(x + 0.5, 5 + length));
    }
}

void draw_set_origin(QPainter& p)
{
    p.setPen(QPen(QColor(0x44, 0x4c, 0x56), 1));
    p.drawLine(QPointF(7.5, 0), QPointF(7.5, 16));
    p.drawLine(QPointF(0, 7.5), QPointF(16, 7.5));
    p.setPen(QPen(red.outline, 1));
    p.setBrush(QColor(0xf3, 0x7a, 0x68, 110));
    p.drawEllipse(QPointF(7.5, 7.5), 4.5, 4.5);
    dot(p, 7.5, 7.5, 1.5, red);
}

void draw_power(QPainter& p)
{
    shade(p,
          polygon_path({{1.5, 1.5}, {14.5, 1.5}, {14.5, 4.5}, {9.5, 4.5}, {9.5, 14.5}, {6.5, 14.5},
                        {6.5, 4.5}, {1.5, 4.5}}),
          red);
    p.setPen(QPen(QColor(255, 255, 255, 130), 1));
    p.drawLine(QPointF(2.5, 2.5), QPointF(13.5, 2.5));
}

void draw_grid(QPainter& p)
{
    shade(p, rect_path(1.5, 1.5, 14.5, 14.5), paper);
    for (int gx = 0; gx < 4; ++gx)
        for (int gy = 0; gy < 4; ++gy)
            p.fillRect(QRect(3 + 3 * gx, 3 + 3 * gy, 1, 1), QColor(0x3f, 0x6f, 0xb0));
}

void draw_drc(QPainter& p)
{
    // Two copper tracks, passed by the check.
    shade(p, rect_path(0.5, 1.5, 15.5, 4.5), copper);
    shade(p, rect_path(0.5, 7.5, 9.5, 10.5), copper);
    dot(p, 11.5, 11.5, 4, green);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{9.3, 11.6}, {10.9, 13.2}, {13.8, 9.8}}));
}

void draw_schematic(QPainter& p)
{
    page(p, 1.5, 0.5, 14.5, 15.5, 4);
    // A resistor on a wire.
    p.setPen(QPen(QColor(0x2c, 0x8a, 0x1a), 1));
    p.drawLine(QPointF(3, 11.5), QPointF(13, 11.5));
    p.drawLine(QPointF(7.5, 11.5), QPointF(7.5, 9));
    p.drawLine(QPointF(7.5, 4), QPointF(7.5, 3));
    p.setPen(QPen(QColor(0xa3, 0x22, 0x18), 1));
    p.setBrush(QColor(0xff, 0xf2, 0xb0));
    p.drawRect(QRectF(5.5, 4.5, 4, 4));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2c, 0x8a, 0x1a));
    p.drawRect(QRectF(6.5, 10.5, 2, 2));
}

void draw_board(QPainter& p)
{
    shade(p, rect_path(0.5, 1.5, 15.5, 14.5, 1.5), board_green);
    // Copper tracks from the chip to the pads.
    p.setPen(QPen(QColor(0xf2, 0xc8, 0x5a), 1));
    p.drawLine(QPointF(3.5, 4.5), QPointF(6, 4.5));
    p.drawLine(QPointF(3.5, 11.5), QPointF(6, 11.5));
    p.drawLine(QPointF(10, 7.5), QPointF(12.5, 7.5));
    p.drawLine(QPointF(12.5, 7.5), QPointF(12.5, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf7, 0xd6, 0x72));
    p.drawRect(QRectF(2, 3, 3, 3));
    p.drawRect(QRectF(2, 10, 3, 3));
    p.drawRect(QRectF(11, 10, 3, 3));
    p.setBrush(board_green.outline);
    p.drawRect(QRectF(3, 4, 1, 1));
    p.drawRect(QRectF(3, 11, 1, 1));
    p.drawRect(QRectF(12, 11, 1, 1));
    // The chip.
    p.setPen(QPen(QColor(0x12, 0x16, 0x1a), 1));
    p.setBrush(QColor(0x3a, 0x42, 0x4c));
    p.drawRect(QRectF(6.5, 3.5, 3, 9));
}

// The arrow of the select tool: blue in drag mode, red in move mode.
void draw_cursor(QPainter& p, const tone& t)
{
    shade(p,
          polygon_path({{3.5, 1.5}, {3.5, 13.5}, {6.5, 10.5}, {8.5, 14.5}, {10.5, 13.5}, {8.5, 9.5},
                        {12.5, 9.5}}),
          t);
}

void draw_cursor_blue(QPainter& p) { draw_cursor(p, blue); }
void draw_cursor_red(QPainter& p) { draw_cursor(p, red); }

// Node edit on the active layer only: one line with its nodes.
void draw_chart_line2(QPainter& p)
{
    QPainterPath path;
    path.moveTo(1.5, 13.5);
    path.lineTo(5.5, 5.5);
    path.lineTo(10.5, 10.5);
    path.lineTo(14.5, 2.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xd6, 0x3a, 0x2a), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    dot(p, 1.5, 13.5, 1.5, red);
    dot(p, 5.5, 5.5, 1.5, red);
    dot(p, 10.5, 10.5, 1.5, red);
    dot(p, 14.5, 2.5, 1.5, red);
}

void draw_magnifier_all(QPainter& p)
{
    // The frame of the whole drawing ...
    p.setPen(QPen(QColor(0x2e, 0x5c, 0x9e), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{0.5, 3.5}, {0.5, 0.5}, {3.5, 0.5}}));
    p.drawPolyline(QPolygonF({{12.5, 0.5}, {15.5, 0.5}, {15.5, 3.5}}));
    p.drawPolyline(QPolygonF({{0.5, 12.5}, {0.5, 15.5}, {3.5, 15.5}}));
    p.drawPolyline(QPolygonF({{12.5, 15.5}, {15.5, 15.5}, {15.5, 12.5}}));
    // ... and the magnifier inside it.
    p.setPen(QPen(QColor(0x7a, 0x4a, 0x1c), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.6, 9.6), QPointF(12.6, 12.6));
    QRadialGradient glass(QPointF(5.6, 5.6), 5);
    glass.setColorAt(0, QColor(0xff, 0xff, 0xff));
    glass.setColorAt(1, QColor(0x9c, 0xc6, 0xee));
    p.setPen(QPen(QColor(0x4f, 0x5f, 0x72), 1.2));
    p.setBrush(glass);
    p.drawEllipse(QPointF(7, 7), 3.8, 3.8);
}

// Paints a 16 x 16 pixel map: '#' outline, 'o' fill shaded from the top left,
// anything else left clear.
void pixel_map(QPainter& p, const char* const rows[16], const tone& t)
{
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const char c = rows[y][x];
            if (c == '#') {
                p.fillRect(QRect(x, y, 1, 1), t.outline);
            } else if (c == 'o') {
                const qreal f = qBound(0.0, (x + y - 4) / 20.0, 1.0);
                const QColor shade_colour = QColor::fromRgbF(
                    t.light.redF() + (t.dark.redF() - t.light.redF()) * f,
                    t.light.greenF() + (t.dark.greenF() - t.light.greenF()) * f,
                    t.light.blueF() + (t.dark.blueF() - t.light.blueF()) * f);
                p.fillRect(QRect(x, y, 1, 1), shade_colour);
            }
        }
    }
}

// The open hand of the pan tool, drawn pixel by pixel: smaller than any curve
// would stay sharp.
void draw_hand(QPainter& p)
{
    static const char* const rows[16] = {
        "................",
        ".......##.......",
        "......#oo###....",
        "....###oo#oo#...",
        "...#oo#oo#oo##..",
        "...#oo#oo#oo#o#.",
        ".#.#oo#oo#oo#o#.",
        "#o##oo#oo#oo#o#.",
        "#oo#oo#oo#oo#o#.",
        ".#oooooooooooo#.",
        "..#ooooooooooo#.",
        "..#ooooooooooo#.",
        "...#oooooooooo#.",
        "...#ooooooooo#..",
        "....#########...",
        "................",
    };
    pixel_map(p, rows, skin);
}

// ------------------------------------------------------ 32 x 32 pictures

void draw_portrait(QPainter& p)
{
    page(p, 7.5, 2.5, 24.5, 29.5, 6);
    text_lines(p, 10, 22, 11.5, 3, 6);
}

void draw_landscape(QPainter& p)
{
    page(p, 2.5, 7.5, 29.5, 24.5, 6);
    text_lines(p, 5, 24, 13.5, 3, 4);
}

void draw_pdf(QPainter& p)
{
    page(p, 5.5, 1.5, 26.5, 30.5, 6);
    text_lines(p, 8, 23, 9.5, 3, 3);
    // A red label with the format's name.
    shade(p, rect_path(2.5, 18.5, 24.5, 27.5, 1.5), red);
    QFont font("DejaVu Sans");
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(2.5, 18.5, 22, 9), Qt::AlignCenter, "PDF");
}

// A pencil lying from the top right to its tip at (tip_x, tip_y).
void pencil(QPainter& p, qreal tip_x, qreal tip_y)
{
    p.save();
    p.translate(tip_x, tip_y);
    p.rotate(-45);
    // Along +x from the tip: graphite, wood, yellow body, metal band, eraser.
    shade(p, rect_path(9, -3.5, 24, 3.5), yellow);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1));
    p.drawLine(QPointF(10, -2), QPointF(23, -2));
    shade(p, rect_path(24, -3.5, 27, 3.5), silver);
    shade(p, rect_path(27, -3.5, 30, 3.5, 1), pink);
    const tone wood{QColor(0xfb, 0xe7, 0xc6), QColor(0xd9, 0xb0, 0x78), QColor(0x8c, 0x63, 0x2e)};
    shade(p, polygon_path({{0, 0}, {9, -3.5}, {9, 3.5}}), wood);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x33, 0x33, 0x38));
    p.drawPolygon(QPolygonF({{0, 0}, {3.4, -1.4}, {3.4, 1.4}}));
    p.restore();
}

void draw_mode_draw(QPainter& p)
{
    // The stroke just drawn, then the pencil that drew it.
    p.setPen(QPen(QColor(0x2e, 0x5c, 0x9e), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath stroke;
    stroke.moveTo(2, 29);
    stroke.cubicTo(5, 22, 8, 30, 11, 23);
    p.drawPath(stroke);
    pencil(p, 11, 23);
}

void draw_mode_erase(QPainter& p)
{
    // What is left of the stroke, faded where the eraser has passed.
    p.setPen(QPen(QColor(0x2e, 0x5c, 0x9e), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(2, 27), QPointF(7, 27));
    p.setPen(QPen(QColor(0x2e, 0x5c, 0x9e, 70), 2, Qt::DotLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 27), QPointF(20, 27));
    // The eraser: a rubber block in a paper sleeve, tilted.
    p.save();
    p.translate(19, 16);
    p.rotate(-35);
    shade(p, rect_path(-9.5, -5.5, 0.5, 5.5, 1.5), pink);
    shade(p, rect_path(0.5, -5.5, 10.5, 5.5, 0.5), blue);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1));
    p.drawLine(QPointF(-8, -4), QPointF(-1, -4));
    p.restore();
}

// A small open square where wires connect.
void node_mark(QPainter& p, qreal x, qreal y)
{
    p.setPen(QPen(QColor(0x1d, 0x5a, 0x16), 1));
    p.setBrush(QColor(0xc8, 0xf0, 0xb0));
    p.drawRect(QRectF(x - 2.5, y - 2.5, 5, 5));
}

// Pictures of pins and ports are drawn pointing right and turned for the
// other directions: angle 0 right, -90 top, 180 left, 90 bottom.
void turned(QPainter& p, qreal angle, const std::function<void(QPainter&)>& draw)
{
    p.save();
    p.translate(16, 16);
    p.rotate(angle);
    p.translate(-16, -16);
    draw(p);
    p.restore();
}

// A pin: from its connection node on the left into the symbol's body on the
// right.
void pin_right(QPainter& p)
{
    shade(p, rect_path(21.5, 3.5, 30.5, 28.5), yellow);
    p.setPen(QPen(QColor(0x9c, 0x1e, 0x12), 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(7, 16), QPointF(21, 16));
    node_mark(p, 4.5, 16);
    // The pin's name inside the body.
    p.setPen(QPen(QColor(0xa3, 0x78, 0x12), 1));
    p.drawLine(QPointF(24, 15.5), QPointF(28, 15.5));
}

// A module port: from its node on the left, a flag with the port's name.
void port_right(QPainter& p)
{
    p.setPen(QPen(QColor(0x2e, 0x5c, 0x9e), 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(7, 16), QPointF(12, 16));
    shade(p, polygon_path({{11.5, 16}, {17.5, 9.5}, {30.5, 9.5}, {30.5, 22.5}, {17.5, 22.5}}), blue);
    node_mark(p, 4.5, 16);
    p.setPen(QPen(QColor(0x2e, 0x5c, 0x9e), 1));
    p.drawLine(QPointF(19, 15.5), QPointF(28, 15.5));
}

void draw_pin_r(QPainter& p) { turned(p, 0, pin_right); }
void draw_pin_t(QPainter& p) { turned(p, -90, pin_right); }
void draw_pin_l(QPainter& p) { turned(p, 180, pin_right); }
void draw_pin_b(QPainter& p) { turned(p, 90, pin_right); }
void draw_port_r(QPainter& p) { turned(p, 0, port_right); }
void draw_port_t(QPainter& p) { turned(p, -90, port_right); }
void draw_port_l(QPainter& p) { turned(p, 180, port_right); }
void draw_port_b(QPainter& p) { turned(p, 90, port_right); }

// ------------------------------------------------- the program's emblem

// The emblem: a chip on a green board, drawn into a square of the given size.
// Small sizes leave out the tracks.
void emblem(QPainter& p, int size)
{
    p.save();
    const qreal s = size / 48.0;
    p.scale(s, s);
    const qreal unit = 1.0 / s;  // one device pixel in emblem units
    auto shade_scaled = [&](const QPainterPath& path, const tone& t) { shade(p, path, t, unit); };
    shade_scaled(rect_path(1, 1, 47, 47, 7), board_green);
    if (size >= 32) {
        p.setPen(QPen(QColor(0xf2, 0xc8, 0x5a), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({{6, 9}, {10, 13}, {14, 13}}));
        p.drawPolyline(QPolygonF({{42, 39}, {38, 35}, {34, 35}}));
        p.drawPolyline(QPolygonF({{6, 39}, {10, 35}, {14, 35}}));
        p.drawPolyline(QPolygonF({{42, 9}, {38, 13}, {34, 13}}));
        p.setPen(QPen(copper.outline, unit));
        p.setBrush(QColor(0xf7, 0xd6, 0x72));
        for (const QPointF& c : {QPointF(6, 9), QPointF(42, 39), QPointF(6, 39), QPointF(42, 9)})
            p.drawEllipse(c, 3.2, 3.2);
        p.setBrush(board_green.outline);
        for (const QPointF& c : {QPointF(6, 9), QPointF(42, 39), QPointF(6, 39), QPointF(42, 9)})
            p.drawEllipse(c, 1.2, 1.2);
    }
    // Legs on all four sides, then the package.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        const qreal a = 16.5 + 5 * i;
        p.setBrush(QColor(0xe6, 0xea, 0xef));
        p.drawRect(QRectF(a, 10, 2.6, 28));
        p.drawRect(QRectF(10, a, 28, 2.6));
    }
    shade_scaled(rect_path(14, 14, 34, 34, 2), slate);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9d, 0xa7, 0xb3));
    p.drawEllipse(QPointF(18.5, 18.5), 1.8, 1.8);
    p.restore();
}

// The product image of the About box: the emblem and the product's name,
// white on the band.
void draw_tarnix(QPainter& p)
{
    p.save();
    p.translate(14, 14);
    emblem(p, 64);
    p.restore();
    QFont font("DejaVu Sans");
    font.setPixelSize(46);
    font.setBold(true);
    p.setFont(font);
    const QRectF text(92, 10, 180, 70);
    p.setPen(QColor(0, 0, 0, 70));
    p.drawText(text.translated(2, 2), Qt::AlignLeft | Qt::AlignVCenter, "Tarnix");
    p.setPen(Qt::white);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, "Tarnix");
}

// The large logo: a populated circuit board.
void draw_tarnix_logo(QPainter& p)
{
    const QRectF area(4.5, 4.5, 291, 166);
    QPainterPath board;
    board.addRoundedRect(area, 12, 12);
    QLinearGradient g(area.topLeft(), area.bottomRight());
    g.setColorAt(0, QColor(0x5e, 0xae, 0x5a));
    g.setColorAt(1, QColor(0x1f, 0x63, 0x2c));
    p.setPen(QPen(board_green.outline, 3));
    p.setBrush(g);
    p.drawPath(board);

    const QColor track(0xe8, 0xb9, 0x4a);
    const QColor track_edge(0x9c, 0x6a, 0x14);
    auto route = [&](const QPolygonF& points, qreal width) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(track_edge, width + 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(points);
        p.setPen(QPen(track, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(points);
    };
    auto via = [&](qreal x, qreal y, qreal r) {
        QRadialGradient rg(QPointF(x - r / 3, y - r / 3), r * 1.6);
        rg.setColorAt(0, QColor(0xfc, 0xe6, 0xa4));
        rg.setColorAt(1, QColor(0xd2, 0x93, 0x34));
        p.setPen(QPen(track_edge, 1.2));
        p.setBrush(rg);
        p.drawEllipse(QPointF(x, y), r, r);
        p.setBrush(QColor(0x1a, 0x3d, 0x20));
        p.drawEllipse(QPointF(x, y), r * 0.42, r * 0.42);
    };

    // Tracks from the chip's legs out to connectors and parts.
    for (int i = 0; i < 6; ++i) {
        const qreal y = 58 + 12 * i;
        const qreal bend = 78 - 4 * i;
        route({{116, y}, {90, y}, {bend, y - 10 + 2 * i}, {40, y - 10 + 2 * i}}, 3);
        via(36, y - 10 + 2 * i, 5);
        route({{184, y}, {214, y}, {226, y + 10}, {252, y + 10}}, 3);
    }
    route({{140, 46}, {140, 26}, {190, 26}}, 3);
    route({{160, 46}, {160, 34}, {240, 34}, {252, 22}}, 3);
    route({{150, 140}, {150, 156}, {60, 156}}, 3);
    via(194, 26, 5);
    via(256, 20, 5);
    via(56, 156, 5);
    // A row of connector pads on the right edge.
    for (int i = 0; i < 6; ++i) {
        const qreal y = 68 + 12 * i;
        p.setPen(QPen(track_edge, 1.2));
        p.setBrush(QColor(0xf2, 0xcb, 0x62));
        p.drawRoundedRect(QRectF(252, y - 4.5, 26, 9), 2, 2);
    }
    // Two small parts with their silk-screen outline.
    auto part = [&](qreal x, qreal y) {
        p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(x - 3, y - 3, 34, 16));
        p.setPen(QPen(track_edge, 1));
        p.setBrush(QColor(0xf2, 0xcb, 0x62));
        p.drawRect(QRectF(x, y, 8, 10));
        p.drawRect(QRectF(x + 20, y, 8, 10));
        p.setBrush(QColor(0x2d, 0x33, 0x3a));
        p.drawRect(QRectF(x + 8, y + 1, 12, 8));
    };
    part(206, 138);
    part(30, 20);

    // The chip: legs on four sides, then the package.
    p.setPen(QPen(QColor(0x70, 0x78, 0x82), 1));
    p.setBrush(QColor(0xdf, 0xe4, 0xea));
    for (int i = 0; i < 6; ++i) {
        const qreal y = 55 + 12 * i;
        p.drawRect(QRectF(108, y, 14, 6));
        p.drawRect(QRectF(178, y, 14, 6));
    }
    p.drawRect(QRectF(137, 40, 6, 12));
    p.drawRect(QRectF(157, 40, 6, 12));
    p.drawRect(QRectF(147, 130, 6, 12));
    const QRectF package(118, 48, 64, 86);
    QLinearGradient pg(package.topLeft(), package.bottomRight());
    pg.setColorAt(0, QColor(0x5a, 0x64, 0x70));
    pg.setColorAt(1, QColor(0x23, 0x29, 0x30));
    p.setPen(QPen(QColor(0x12, 0x16, 0x1a), 1.5));
    p.setBrush(pg);
    p.drawRoundedRect(package, 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x7e, 0x88, 0x94));
    p.drawEllipse(QPointF(128, 58), 3.5, 3.5);
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0xd0, 0xd6, 0xde));
    p.drawText(package, Qt::AlignCenter, "TNX\n12");
}

// The maker's mark, painted on the band colour.
void draw_helvo(QPainter& p)
{
    p.fillRect(QRect(0, 0, p.device()->width(), p.device()->height()), band_colour);
    // A hexagon with an "H" ...
    const QPointF c(40, 46);
    QPolygonF hexagon;
    for (int i = 0; i < 6; ++i) {
        const qreal a = (60.0 * i + 30.0) * 3.14159265358979 / 180.0;
        hexagon << QPointF(c.x() + 27 * std::cos(a), c.y() + 27 * std::sin(a));
    }
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(band_colour.lighter(125));
    p.drawPolygon(hexagon);
    QFont mark("DejaVu Sans");
    mark.setPixelSize(30);
    mark.setBold(true);
    p.setFont(mark);
    p.setPen(Qt::white);
    p.drawText(QRectF(c.x() - 27, c.y() - 27, 54, 54), Qt::AlignCenter, "H");
    // ... and the name.
    QFont name("DejaVu Sans");
    name.setPixelSize(34);
    name.setBold(true);
    p.setFont(name);
    p.drawText(QRectF(76, 16, 124, 60), Qt::AlignLeft | Qt::AlignVCenter, "Helvo");
}

// ------------------------------------------------------------- output

QImage render(int width, int height, const std::function<void(QPainter&)>& draw)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

void put16(QByteArray& out, quint16 v)
{
    out.append(char(v & 0xff));
    out.append(char(v >> 8));
}

void put32(QByteArray& out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

// An ICO file of 32-bit bitmaps (with their transparency masks), one for each
// image, the way every reader understands it.
QByteArray ico_file(const std::vector<QImage>& images)
{
    QByteArray out;
    put16(out, 0);  // reserved
    put16(out, 1);  // icon
    put16(out, quint16(images.size()));
    std::vector<QByteArray> bodies;
    for (const QImage& source : images) {
        const QImage image = source.convertToFormat(QImage::Format_ARGB32);
        const int w = image.width();
        const int h = image.height();
        const int mask_stride = ((w + 31) / 32) * 4;
        QByteArray body;
        put32(body, 40);            // BITMAPINFOHEADER
        put32(body, quint32(w));
        put32(body, quint32(2 * h));  // colour rows and mask rows
        put16(body, 1);
        put16(body, 32);
        put32(body, 0);
        put32(body, quint32(w * h * 4 + mask_stride * h));
        put32(body, 0);
        put32(body, 0);
        put32(body, 0);
        put32(body, 0);
        for (int y = h - 1; y >= 0; --y) {
            for (int x = 0; x < w; ++x) {
                const QRgb c = image.pixel(x, y);
                body.append(char(qBlue(c)));
                body.append(char(qGreen(c)));
                body.append(char(qRed(c)));
                body.append(char(qAlpha(c)));
            }
        }
        for (int y = h - 1; y >= 0; --y) {
            QByteArray row(mask_stride, '\0');
            for (int x = 0; x < w; ++x)
                if (qAlpha(image.pixel(x, y)) == 0)
                    row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
            body.append(row);
        }
        bodies.push_back(body);
    }
    quint32 offset = 6 + 16 * quint32(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const int w = images[i].width();
        const int h = images[i].height();
        out.append(char(w >= 256 ? 0 : w));
        out.append(char(h >= 256 ? 0 : h));
        out.append(char(0));  // no palette
        out.append(char(0));
        put16(out, 1);
        put16(out, 32);
        put32(out, quint32(bodies[i].size()));
        put32(out, offset);
        offset += quint32(bodies[i].size());
    }
    for (const QByteArray& body : bodies)
        out.append(body);
    return out;
}

struct picture {
    const char* name;
    int width;
    int height;
    void (*draw)(QPainter&);
};

const std::vector<picture>& pictures()
{
    static const std::vector<picture> list = {
        {"wire.png", 16, 16, draw_wire},
        {"pad.png", 16, 16, draw_pad},
        {"chip.png", 16, 16, draw_chip},
        {"draw_polyline.png", 16, 16, draw_polyline},
        {"draw_polygon.png", 16, 16, draw_polygon},
        {"draw_circle.png", 16, 16, draw_circle},
        {"draw_rect.png", 16, 16, draw_rect},
        {"ruler.png", 16, 16, draw_ruler},
        {"set_origin.png", 16, 16, draw_set_origin},
        {"power.png", 16, 16, draw_power},
        {"grid.png", 16, 16, draw_grid},
        {"drc.png", 16, 16, draw_drc},
        {"schematic.png", 16, 16, draw_schematic},
        {"board.png", 16, 16, draw_board},
        {"cursor_blue.png", 16, 16, draw_cursor_blue},
        {"cursor_red.png", 16, 16, draw_cursor_red},
        {"chart_line2.png", 16, 16, draw_chart_line2},
        {"magnifier_all.png", 16, 16, draw_magnifier_all},
        {"hand.png", 16, 16, draw_hand},
        {"portrait.png", 32, 32, draw_portrait},
        {"landscape.png", 32, 32, draw_landscape},
        {"pdf.png", 32, 32, draw_pdf},
        {"mode_draw.png", 32, 32, draw_mode_draw},
        {"mode_erase.png", 32, 32, draw_mode_erase},
        {"pin_t.png", 32, 32, draw_pin_t},
        {"pin_b.png", 32, 32, draw_pin_b},
        {"pin_l.png", 32, 32, draw_pin_l},
        {"pin_r.png", 32, 32, draw_pin_r},
        {"port_t.png", 32, 32, draw_port_t},
        {"port_b.png", 32, 32, draw_port_b},
        {"port_l.png", 32, 32, draw_port_l},
        {"port_r.png", 32, 32, draw_port_r},
        {"tarnix.png", 270, 92, draw_tarnix},
        {"tarnix_logo.png", 300, 175, draw_tarnix_logo},
        {"helvo.png", 200, 92, draw_helvo},
    };
    return list;
}

bool write_file(const QString& path, const QByteArray& data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool make(const QString& directory, const QString& name)
{
    const QString path = directory + "/" + name;
    if (name == "Tarnix.ico") {
        std::vector<QImage> sizes;
        for (int size : {16, 32, 48})
            sizes.push_back(render(size, size, [size](QPainter& p) { emblem(p, size); }));
        return write_file(path, ico_file(sizes));
    }
    for (const picture& entry : pictures()) {
        if (name != entry.name)
            continue;
        const QImage image = render(entry.width, entry.height, entry.draw);
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(path));
            return false;
        }
        return true;
    }
    std::fprintf(stderr, "make_icons: no drawing for %s\n", qPrintable(name));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Drawing needs no screen; texts need the font database of a GUI
    // application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: make_icons OUTPUT_DIR NAME...\n");
        return 2;
    }
    const QString directory = args[1];
    if (!QDir().mkpath(directory)) {
        std::fprintf(stderr, "make_icons: cannot create %s\n", qPrintable(directory));
        return 1;
    }
    for (int i = 2; i < args.size(); ++i)
        if (!make(directory, args[i]))
            return 1;
    return 0;
}
