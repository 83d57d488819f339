// Zoom, fits, pan steps and the zoom box, on a shown view of fixed size.
#include "test_registry.h"

#include "canvas_fixture.h"

#include "canvas/Zoom.h"
#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "model/documents.h"
#include "model/program.h"
#include "mainwindow/win_main.h"

#include <QBitmap>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <memory>

namespace {

// A view that records the move events its move handler receives.
class move_probe_view : public myGraphicsView {
public:
    using myGraphicsView::myGraphicsView;
    QList<QPointF> positions;
    QList<Qt::MouseButtons> buttons;
    QList<Qt::KeyboardModifiers> modifiers;

protected:
    // The event is recorded before the base handler runs and is then passed on, so the probe
    // behaves like a plain view apart from its lists. The position kept is the event's local one,
    // not the global one.
    void mouseMoveEvent(QMouseEvent* event) override
    {
        positions << event->position();
        buttons << event->buttons();
        modifiers << event->modifiers();
        myGraphicsView::mouseMoveEvent(event);
    }
};

// A sheet or board view of 800 x 600 pixels, shown on the offscreen screen,
// made current for the time of one test; file_type is set for its creation
// and restored afterwards.
struct view_fixture {
    // The initializer list saves the globals before the body changes them. The new file type has
    // to be in place before the view is constructed; current_view and current_scene are set last,
    // once the view is shown. With probe set, a move_probe_view sits behind the base pointer, and
    // a test may cast it back.
    explicit view_fixture(bool schematic, int type = 1, bool probe = false)
        : saved_view(current_view), saved_scene(current_scene), saved_file_type(file_type)
    {
        file_type = type;
        if (probe)
            view = std::make_unique<move_probe_view>("test", schematic, &scene);
        else
            view = std::make_unique<myGraphicsView>("test", schematic, &scene);
        canvas_test::show_view(view.get(), 800, 600);
        current_view = view.get();
        current_scene = &scene;
    }
    // QCOMPARE and QVERIFY leave a test function by returning when they fail, so the clean-up has
    // to sit here rather than at the end of each test. The globals go back first, so that
    // current_view does not point at this view once it is destroyed.
    ~view_fixture()
    {
        current_view = saved_view;
        current_scene = saved_scene;
        file_type = saved_file_type;
        view.reset();
    }

    double scale() const { return view->transform().m11(); }
    // The centre of an integer QRect is a whole pixel: for a width of 800 it is 399, half a pixel
    // left of the true middle. Comparisons with this point therefore need a tolerance of a pixel
    // or two.
    QPointF centre() const { return view->mapToScene(view->viewport()->rect().center()); }
    QRectF visible() const
    {
        // Both corners are pixel positions, so the far one uses width - 1 and height - 1. The
        // rectangle is thus one pixel smaller each way than the area the viewport covers.
        const QWidget* port = view->viewport();
        return QRectF(view->mapToScene(QPoint(0, 0)),
                      view->mapToScene(QPoint(port->width() - 1, port->height() - 1)));
    }
    // The scale at which the view's fit shows the rectangle whole (the base
    // view leaves 2 pixels on each side).
    double fit_scale(const QRectF& rect) const
    {
        // The smaller quotient wins, as the other side would no longer fit. With a viewport of 800
        // x 600 and a rectangle of 2000 x 1000 these are 796 / 2000 = 0.398 and 596 / 1000 =
        // 0.596, so the result is 0.398. The view's upper limit on the scale is not applied here.
        const QWidget* port = view->viewport();
        return std::min((port->width() - 4) / rect.width(), (port->height() - 4) / rect.height());
    }

    // The scene is declared before the view that is built on it, so it is constructed first and
    // destroyed last.
    myGraphicsScene scene;
    std::unique_ptr<myGraphicsView> view;
    myGraphicsView* saved_view;
    myGraphicsScene* saved_scene;
    int saved_file_type;
};

// Selects the fit method in fits(). The data table stores the value as an int, so the enum needs
// no metatype of its own. The enumerators page_width and page_height share their names with
// members of the view, which are reached through f.view.
enum fit_kind { page, page_width, page_height, rect_no_margin };

// Qt Test runs the private slots as tests; a slot with the same name plus _data fills the table,
// and the test then runs once per row. A new test has to be declared here to run. Q_OBJECT in a
// .cpp file also needs the tst_zoom.moc include at the end.
class tst_zoom : public QObject {
    Q_OBJECT
private slots:
    void zoom_in_stops_at_limit_data();
    void zoom_in_stops_at_limit();
    void zoom_out_stops_at_scene_rect();
    void zoom_step_keeps_view_centre();
    void fits_data();
    void fits();
    void initial_zoom_data();
    void initial_zoom();
    void wheel_data();
    void wheel();
    void pan_keys_data();
    void pan_keys();
    void steps_follow_the_cursor_data();
    void steps_follow_the_cursor();
    void zoom_cursor_bits();
    void typed_entry_data();
    void typed_entry();
    void entries_before_first_rebuild();
    void rebuilt_entries_data();
    void rebuilt_entries();
    void fixed_entries_data();
    void fixed_entries();
    void box_follows_the_view();
};

void tst_zoom::zoom_in_stops_at_limit_data()
{
    QTest::addColumn<bool>("schematic");
    QTest::addColumn<double>("limit");
    QTest::newRow("sheet") << true << 0.02;
    QTest::newRow("board") << false << 1.0;
}

void tst_zoom::zoom_in_stops_at_limit()
{
    QFETCH(bool, schematic);
    QFETCH(double, limit);
    view_fixture f(schematic);
    f.view->fit_page();
    // The cap of 100 steps ends the loop if the scale does not reach the limit; the comparison
    // below then fails instead of the test hanging. Powers of 1.25 from the page fit need not hit
    // the limit exactly, so the last step may have to be cut short.
    for (int i = 0; i < 100 && f.scale() < limit; ++i)
        f.view->zoom_in(QGraphicsView::AnchorViewCenter);
    QCOMPARE(f.scale(), limit);
    QCOMPARE(f.view->transform().m22(), limit);
    // At the limit a further step is cut to nothing and still counts as kept.
    QVERIFY(f.view->scale_view(1.25));
    QCOMPARE(f.scale(), limit);
}

void tst_zoom::zoom_out_stops_at_scene_rect()
{
    view_fixture f(false);
    f.view->centerOn(0, 0);
    const QRectF scene_rect(-2000000, -2000000, 4000000, 4000000);
    QCOMPARE(f.view->sceneRect(), scene_rect);
    int kept = 0;
    // scale_view returns false for a refused step, which ends the loop. The check after it demands
    // that at least one step was kept and that the refusal came before the cap of 200.
    while (kept < 200 && f.view->scale_view(0.8))
        ++kept;
    QVERIFY(kept > 0 && kept < 200);
    const QTransform last = f.view->transform();
    // A step by 0.8 multiplies the visible width by 1 / 0.8 = 1.25. From a width above 0.8 *
    // 4000000 = 3200000 units the next step would pass 4000000, so the width check below proves
    // that no further step would have fitted.
    QVERIFY(scene_rect.contains(f.visible().normalized()));
    // It stopped because one more step would show more than the scene
    // rectangle, not earlier.
    QVERIFY(f.visible().width() > 0.8 * 4000000);
    QVERIFY(!f.view->scale_view(0.8));
    QCOMPARE(f.view->transform(), last);
    f.view->zoom_out(QGraphicsView::AnchorViewCenter);
    QCOMPARE(f.view->transform(), last);
    // Zooming in is still possible.
    QVERIFY(f.view->scale_view(1.25));
}

void tst_zoom::zoom_step_keeps_view_centre()
{
    view_fixture f(true);
    f.view->fit_page();
    // A point away from the origin, so that a step which centred the view on the page again would
    // fail.
    f.view->centerOn(123456, -65432);
    const QPointF before = f.centre();
    const double scale = f.scale();
    f.view->zoom_in(QGraphicsView::AnchorViewCenter);
    QCOMPARE(f.scale(), scale * 1.25);
    // The scroll bars hold whole pixels, so the centre can shift a little with a step. 2 / scale
    // is two pixels in scene units, at the scale before the step.
    QVERIFY(std::abs(f.centre().x() - before.x()) <= 2 / scale);
    QVERIFY(std::abs(f.centre().y() - before.y()) <= 2 / scale);
    f.view->zoom_out(QGraphicsView::AnchorViewCenter);
    // 1.25 * 0.8 = 1, so the two steps cancel; QCOMPARE on doubles allows for the rounding.
    QCOMPARE(f.scale(), scale);
}

void tst_zoom::fits_data()
{
    QTest::addColumn<bool>("schematic");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QRect>("given");    // rectangle for zoom_to_rect
    // For the A4 width of 1169289 the truncated half is 584644 and the margin trunc(58464.45) =
    // 58464. The left edge is therefore -584644 - 58464 = -643108 and the width 1169289 + 2 *
    // 58464 = 1286217.
    QTest::addColumn<QRectF>("fitted");  // what the view must show
    QTest::addColumn<double>("limit");   // 0 when the fit is not limited

    // A4 landscape: the page centred on the origin (odd width: one unit more
    // on the right), grown by trunc(5 %) on each side.
    QTest::newRow("A4 page") << true << 1169289 << 826770 << int(page) << QRect()
                             << QRectF(-643108, -454723, 1286217, 909446) << 0.0;
    // A height of 22 units is so small that the width gives the smaller quotient in fit_scale and
    // decides alone. The next row does the same with the sides swapped.
    QTest::newRow("A4 page width") << true << 1169289 << 826770 << int(page_width) << QRect()
                                   << QRectF(-643108, -11, 1286217, 22) << 0.0;
    QTest::newRow("A4 page height") << true << 1169289 << 826770 << int(page_height) << QRect()
                                    << QRectF(-11, -454723, 22, 909446) << 0.0;
    QTest::newRow("odd board") << false << 1001 << 601 << int(page) << QRect()
                               << QRectF(-550, -330, 1101, 661) << 0.0;
    // The right and bottom of a QRect are the last units inside it, so the corners (-1000, -500)
    // and (999, 499) span 2000 x 1000 units, as the fitted rectangle says.
    QTest::newRow("rect without margin")
        << false << 1169289 << 826770 << int(rect_no_margin)
        << QRect(QPoint(-1000, -500), QPoint(999, 499)) << QRectF(-1000, -500, 2000, 1000) << 0.0;
    // Showing 10 units across the whole view would take dozens of pixels per unit, far above the
    // sheet's limit, so the expected scale is the limit itself.
    QTest::newRow("tiny rect on sheet")
        << true << 1169289 << 826770 << int(rect_no_margin) << QRect(QPoint(0, 0), QPoint(9, 9))
        << QRectF(0, 0, 10, 10) << 0.02;
    // The margin is 5 % of 20 = 1 unit, which gives -10 - 1 = -11 and a side of 22. That fit would
    // need a scale well above 1, so the board's limit applies.
    QTest::newRow("tiny page on board")
        << false << 20 << 20 << int(page) << QRect() << QRectF(-11, -11, 22, 22) << 1.0;
}

void tst_zoom::fits()
{
    QFETCH(bool, schematic);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, kind);
    QFETCH(QRect, given);
    QFETCH(QRectF, fitted);
    QFETCH(double, limit);
    view_fixture f(schematic);
    // The page size has to be set before the fit that reads it. In the rows for zoom_to_rect it
    // plays no part in the expected value.
    f.view->page_width = width;
    f.view->page_height = height;
    switch (kind) {
    case page: f.view->fit_page(); break;
    case page_width: f.view->fit_page_width(); break;
    case page_height: f.view->fit_page_height(); break;
    case rect_no_margin:
        f.view->zoom_to_rect(given.left(), given.top(), given.right(), given.bottom());
        break;
    }
    QCOMPARE(f.scale(), limit > 0 ? limit : f.fit_scale(fitted));
    QCOMPARE(f.view->transform().m22(), f.scale());
    const double pixel = 1 / f.scale();
    QVERIFY2(std::abs(f.centre().x() - fitted.center().x()) <= 2 * pixel,
             qPrintable(QString::number(f.centre().x())));
    QVERIFY2(std::abs(f.centre().y() - fitted.center().y()) <= 2 * pixel,
             qPrintable(QString::number(f.centre().y())));
}

void tst_zoom::initial_zoom_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("schematic");
    QTest::addColumn<double>("expected");  // 0: the page fit
    QTest::newRow("project sheet") << 1 << true << 0.0;
    QTest::newRow("project board") << 1 << false << 0.05;
    QTest::newRow("symbol sheet") << 2 << true << 0.02;
    QTest::newRow("footprint board") << 3 << false << 0.05;
}

void tst_zoom::initial_zoom()
{
    QFETCH(int, type);
    QFETCH(bool, schematic);
    QFETCH(double, expected);
    view_fixture f(schematic, type);
    f.view->initial_zoom();
    if (expected == 0.0) {
        // No page size is set in this test, so the expected rectangle is the A4 landscape page
        // with its margin, the same as in fits_data(). As a float 0.05 is off by about 7.5e-10,
        // too much for QCOMPARE's relative tolerance of 1e-12, hence the 1e-7 in the other branch.
        QCOMPARE(f.scale(), f.fit_scale(QRectF(-643108, -454723, 1286217, 909446)));
    } else {
        // The factor passes through single precision.
        QVERIFY2(std::abs(f.scale() - expected) < 1e-7,
                 qPrintable(QString::number(f.scale(), 'g', 17)));
    }
    QVERIFY(std::abs(f.centre().x()) <= 2 / f.scale());
    QVERIFY(std::abs(f.centre().y()) <= 2 / f.scale());
}

void tst_zoom::wheel_data()
{
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<double>("factor");
    QTest::newRow("up zooms in") << QPoint(0, 120) << 1.25;
    QTest::newRow("down zooms out") << QPoint(0, -120) << 0.8;
    // An eighth of a usual notch still gives the full factor: the sign of the vertical angle
    // counts, not its size.
    QTest::newRow("small step up") << QPoint(0, 15) << 1.25;
    QTest::newRow("no delta") << QPoint(0, 0) << 1.0;
    QTest::newRow("sideways") << QPoint(120, 0) << 1.0;
    QTest::newRow("sideways back") << QPoint(-120, 0) << 1.0;
}

void tst_zoom::wheel()
{
    QFETCH(QPoint, angle);
    QFETCH(double, factor);
    view_fixture f(false);
    f.view->fit_page();
    f.view->centerOn(0, 0);
    const double scale = f.scale();
    const int h = f.view->horizontalScrollBar()->value();
    const int v = f.view->verticalScrollBar()->value();
    const QPointF at(200, 150);
    // The event goes to the viewport, because a scroll area gets its wheel events through that
    // widget. The pixel delta stays empty, so the angle is the one source of movement.
    QWheelEvent event(at, f.view->viewport()->mapToGlobal(at), QPoint(), angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(f.view->viewport(), &event);
    QCOMPARE(f.scale(), scale * factor);
    if (factor == 1.0) {
        // The wheel never scrolls.
        QCOMPARE(f.view->horizontalScrollBar()->value(), h);
        QCOMPARE(f.view->verticalScrollBar()->value(), v);
    }
}

void tst_zoom::pan_keys_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("horizontal");
    // With the page step of 795 set in pan_keys() a tenth is 79.5, which becomes 79. To the left
    // and up -79.5 becomes -79, where rounding down would give -80.
    QTest::addColumn<int>("moved");
    // Steps of a tenth of the page step, truncated toward zero both ways.
    QTest::newRow("right") << 0 << true << 79;
    QTest::newRow("left") << 1 << true << -79;
    QTest::newRow("down") << 2 << false << 79;
    QTest::newRow("up") << 3 << false << -79;
}

void tst_zoom::pan_keys()
{
    QFETCH(int, step);
    QFETCH(bool, horizontal);
    QFETCH(int, moved);
    view_fixture f(true);
    f.view->fit_page();
    f.view->centerOn(0, 0);
    QScrollBar* bar = horizontal ? f.view->horizontalScrollBar() : f.view->verticalScrollBar();
    QScrollBar* other = horizontal ? f.view->verticalScrollBar() : f.view->horizontalScrollBar();
    // Set after the fit and the centring, since QGraphicsView works out the page step anew when
    // the transform changes. The fixed value makes the expected movement independent of the
    // viewport's size.
    bar->setPageStep(795);
    const int value = bar->value();
    const int other_value = other->value();
    const double scale = f.scale();
    switch (step) {
    case 0: f.view->pan_right(); break;
    case 1: f.view->pan_left(); break;
    case 2: f.view->pan_down(); break;
    case 3: f.view->pan_up(); break;
    }
    QCOMPARE(bar->value(), value + moved);
    QCOMPARE(other->value(), other_value);
    QCOMPARE(f.scale(), scale);
}

void tst_zoom::steps_follow_the_cursor_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("kept");
    QTest::newRow("zoom in") << 0 << true;
    QTest::newRow("zoom out") << 1 << true;
    QTest::newRow("refused zoom out") << 2 << false;
    QTest::newRow("pan right") << 3 << true;
    QTest::newRow("pan up") << 4 << true;
}

// A kept zoom or pan step hands the move handler the cursor's position in
// viewport coordinates, as a real move would, with no button and no modifier;
// a refused step hands it nothing.
void tst_zoom::steps_follow_the_cursor()
{
    QFETCH(int, step);
    QFETCH(bool, kept);
    view_fixture f(false, 1, true);
    // The cast is valid because the fixture above was built with probe set.
    auto* probe = static_cast<move_probe_view*>(f.view.get());
    f.view->fit_page();
    f.view->centerOn(0, 0);
    if (step == 2) {
        // Zooms out until the view refuses, so that the zoom_out of step 2 below is certain to be
        // a refused one.
        for (int i = 0; i < 200 && f.view->scale_view(0.8); ++i) {
        }
    }
    const QPoint inside(300, 200);
    QCursor::setPos(f.view->viewport()->mapToGlobal(inside));
    // Some platforms ignore a request to move the cursor. The expected position would then be
    // meaningless, so the test is skipped rather than failed.
    if (QCursor::pos() != f.view->viewport()->mapToGlobal(inside))
        QSKIP("the platform cannot place the cursor");
    probe->positions.clear();
    switch (step) {
    case 0: f.view->zoom_in(QGraphicsView::AnchorViewCenter); break;
    case 1:
    case 2: f.view->zoom_out(QGraphicsView::AnchorViewCenter); break;
    case 3: f.view->pan_right(); break;
    case 4: f.view->pan_up(); break;
    }
    if (!kept) {
        QVERIFY(probe->positions.isEmpty());
        return;
    }
    // Exactly one event is expected: none would leave the handler with an old position, and a
    // second would mean that one step was reported twice.
    QCOMPARE(probe->positions.size(), 1);
    QCOMPARE(probe->positions[0], QPointF(inside));
    QCOMPARE(probe->buttons[0], Qt::MouseButtons(Qt::NoButton));
    QCOMPARE(probe->modifiers[0], Qt::KeyboardModifiers(Qt::NoModifier));
}

void tst_zoom::zoom_cursor_bits()
{
    view_fixture f(true);
    f.view->make_zoom_cursor();
    const QCursor& cursor = f.view->zoom_cursor;
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    // The hot spot is the middle of the clear lens, the pixel tested for transparency below.
    QCOMPARE(cursor.hotSpot(), QPoint(8, 8));
    const QImage image = cursor.bitmap().toImage();
    const QImage mask = cursor.mask().toImage();
    QCOMPARE(image.size(), QSize(16, 16));
    QCOMPARE(mask.size(), QSize(16, 16));
    // A set bit paints black in the image; the mask marks what is drawn.
    auto set = [](const QImage& bits, int x, int y) { return qGray(bits.pixel(x, y)) < 128; };
    QVERIFY(set(image, 5, 0) && set(mask, 5, 0));      // black rim
    QVERIFY(!set(image, 5, 1) && set(mask, 5, 1));     // white lining
    QVERIFY(!set(image, 0, 0) && !set(mask, 0, 0));    // transparent corner
    QVERIFY(!set(image, 8, 8) && !set(mask, 8, 8));    // clear lens
    QVERIFY(set(image, 14, 15) && set(mask, 14, 15));  // end of the handle
    int black = 0;
    int drawn = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            black += set(image, x, y);
            drawn += set(mask, x, y);
        }
    // The totals catch a changed pixel that the five samples above miss. With the black bits all
    // inside the mask, 107 - 71 = 36 pixels are left for the white lining.
    QCOMPARE(black, 71);
    QCOMPARE(drawn, 107);
}

void tst_zoom::typed_entry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("percent");  // 0: refused
    QTest::newRow("plain") << "150" << 150;
    QTest::newRow("percent sign") << "150%" << 150;
    QTest::newRow("small") << "5" << 5;
    QTest::newRow("decimals") << "150.5" << 0;
    QTest::newRow("decimal comma") << "150,5" << 0;
    QTest::newRow("plus sign") << "+150" << 0;
    QTest::newRow("leading blank") << " 150" << 0;
    QTest::newRow("trailing blank") << "150 " << 0;
    QTest::newRow("leading zero") << "0150" << 0;
    QTest::newRow("two percent signs") << "150%%" << 0;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("zero percent") << "0%" << 0;
    QTest::newRow("negative") << "-150" << 0;
    // Above 2147483647, the largest 32-bit int, so the entry has to be refused and not wrapped
    // round to some other percentage.
    QTest::newRow("too large for an int") << "99999999999" << 0;
}

void tst_zoom::typed_entry()
{
    QFETCH(QString, typed);
    QFETCH(int, percent);
    view_fixture f(true);
    // The box is given no view; it reaches the one under test through the globals that the fixture
    // sets, so the fixture has to come first.
    Zoom box;
    QVERIFY(box.base_scale > 0);
    f.view->centerOn(0, 0);
    // The factor is the wanted scale divided by the current one, which brings the view to exactly
    // 75 % of base_scale. No accepted row of the table uses 75, so an accepted entry has to change
    // the scale.
    QVERIFY(f.view->scale_view(0.75 * box.base_scale / f.scale()));
    const double before = f.scale();

    // Without this the typed characters would join the text already in the box.
    box.lineEdit()->clear();
    QTest::keyClicks(box.lineEdit(), typed);
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);

    if (percent > 0) {
        QCOMPARE(f.scale(), percent / 100.0 * box.base_scale);
        QCOMPARE(box.currentText(), QString("%1%").arg(percent));
    } else {
        QCOMPARE(f.scale(), before);
        QCOMPARE(box.currentText(), QString("75%"));
    }
}

void tst_zoom::entries_before_first_rebuild()
{
    view_fixture f(true);
    Zoom box;
    QCOMPARE(box.count(), 9);
    QCOMPARE(box.itemText(0), QString());
    QCOMPARE(box.itemText(3), QString("Page"));
    f.view->centerOn(0, 0);
    QVERIFY(f.view->scale_view(0.5 * box.base_scale / f.scale()));
    const QTransform before = f.view->transform();
    // "Page" has no data yet: it only shows the current percentage.
    box.setCurrentIndex(3);
    // setCurrentIndex does not emit activated(), which QComboBox sends when a user picks an entry,
    // so the test emits it by hand.
    emit box.activated(3);
    QCOMPARE(f.view->transform(), before);
    QCOMPARE(box.currentText(), QString("50%"));
}

void tst_zoom::rebuilt_entries_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("schematic");
    QTest::addColumn<QString>("fits");  // names of the fit entries after the first two
    // The fit entries are numbered upwards from here, for a sheet 102, 103 and 104. The value is
    // not used in rows without fit entries.
    QTest::addColumn<int>("first_fit");
    QTest::newRow("project sheet") << 1 << true << "Page|Page Width|Page Height" << 102;
    QTest::newRow("project board") << 1 << false << "Board|Board Width|Board Height" << 105;
    QTest::newRow("symbol file") << 2 << true << QString() << 0;
    QTest::newRow("footprint file") << 3 << false << QString() << 0;
}

void tst_zoom::rebuilt_entries()
{
    QFETCH(int, type);
    QFETCH(bool, schematic);
    QFETCH(QString, fits);
    QFETCH(int, first_fit);
    view_fixture f(schematic, type);
    Zoom box;
    // 37 % is not among the entries, so a text that survives the rebuild cannot be mistaken for
    // one that the new list selected.
    box.setEditText("37%");
    box.rebuild_list();

    QStringList texts = {"All Objects", "Selected Objects"};
    QList<int> data = {100, 101};
    // Without SkipEmptyParts an empty string would split into one empty part and add a bogus entry
    // to the expected list.
    const QStringList fit_texts = fits.split('|', Qt::SkipEmptyParts);
    for (int i = 0; i < fit_texts.size(); ++i) {
        texts << fit_texts[i];
        data << first_fit + i;
    }
    texts << "10%"
          << "25%"
          << "50%"
          << "75%"
          << "100%"
          << "200%"
          << "400%";
    // The percentages have the same numbers in all rows, with or without fit entries. A project
    // sheet thus gets 2 + 3 + 7 = 12 entries, a symbol file 9.
    data << 108 << 109 << 110 << 111 << 112 << 113 << 114;

    QStringList got_texts;
    QList<int> got_data;
    for (int i = 0; i < box.count(); ++i) {
        got_texts << box.itemText(i);
        // toInt gives 0 for an entry without data, so a missing number shows up as a difference.
        got_data << box.itemData(i).toInt();
    }
    QCOMPARE(got_texts, texts);
    QCOMPARE(got_data, data);
    QCOMPARE(box.currentText(), QString("37%"));
}

void tst_zoom::fixed_entries_data()
{
    QTest::addColumn<int>("data");
    QTest::addColumn<double>("times_base");  // 0: the page fit
    QTest::newRow("10%") << 108 << 0.1;
    QTest::newRow("25%") << 109 << 0.25;
    QTest::newRow("50%") << 110 << 0.5;
    QTest::newRow("75%") << 111 << 0.75;
    QTest::newRow("100%") << 112 << 1.0;
    QTest::newRow("200%") << 113 << 2.0;
    // For this row to hold, 4 * base_scale has to stay within the sheet's limit of 0.02, so
    // base_scale may be at most 0.005.
    QTest::newRow("400%") << 114 << 4.0;
    QTest::newRow("Page") << 102 << 0.0;
}

void tst_zoom::fixed_entries()
{
    QFETCH(int, data);
    QFETCH(double, times_base);
    view_fixture f(true, 1);
    Zoom box;
    box.rebuild_list();
    f.view->centerOn(0, 0);
    // 30 % is not an entry of the list, so each percentage row has to change the scale to pass.
    QVERIFY(f.view->scale_view(0.3 * box.base_scale / f.scale()));
    const int index = box.findData(data);
    QVERIFY(index >= 0);
    box.setCurrentIndex(index);
    emit box.activated(index);
    if (times_base > 0) {
        QCOMPARE(f.scale(), times_base * box.base_scale);
        QCOMPARE(box.currentText(), box.itemText(index));
    } else {
        QCOMPARE(f.scale(), f.fit_scale(QRectF(-643108, -454723, 1286217, 909446)));
    }
}

// With the main window's zoom box in place, every kept change of scale shows
// in it; a refused step leaves it alone.
void tst_zoom::box_follows_the_view()
{
    win_main window;
    Zoom* box = new Zoom(&window);
    window.zoom_box = box;
    win_main* saved_main_window = main_window;
    main_window = &window;
    {
        // The inner block ends the life of the view while the window and its box still exist and
        // main_window still points at them.
        view_fixture f(true, 1);
        // Computes the expected text afresh on each call, as a whole percentage with no decimals.
        auto shown = [&] {
            return QString::number(100 * f.scale() / box->base_scale, 'f', 0) + "%";
        };
        f.view->fit_page();
        QCOMPARE(box->currentText(), shown());
        f.view->zoom_in(QGraphicsView::AnchorViewCenter);
        QCOMPARE(box->currentText(), shown());
        f.view->initial_zoom();
        QCOMPARE(box->currentText(), shown());
        // Zoom all the way out; the refused step leaves the text alone.
        for (int i = 0; i < 200 && f.view->scale_view(0.8); ++i) {
        }
        // No change of scale can produce this word, so any write to the box would be noticed.
        box->setEditText("unchanged");
        f.view->zoom_out(QGraphicsView::AnchorViewCenter);
        QCOMPARE(box->currentText(), QString("unchanged"));
        // The hidden loader view never writes into the box.
        f.view->preview_only = 1;
        // The view is zoomed out to its end here, so this fit does change the scale; the text has
        // to stay the same even so.
        f.view->fit_page();
        QCOMPARE(box->currentText(), QString("unchanged"));
    }
    main_window = saved_main_window;
    // The window's pointer is cleared before the box goes, so that it does not dangle. Deleting
    // the box also takes it out of the window's list of children, so the window will not delete it
    // a second time.
    window.zoom_box = nullptr;
    delete box;
}

}  // namespace

TARNIX_TEST(tst_zoom)
#include "tst_zoom.moc"
