// The object properties dialog over headless documents: what counts as a
// change (and what the command then writes), the refusals of its acceptance,
// the number fields, the fill switch of the pen entry and the form each type
// gets.
#include "board_builder.h"
#include "dialog_fixture.h"
#include "test_registry.h"

#include "dialogs/layout_length.h"
#include "dialogs/win_object_prop.h"
#include "model/commands/commands_property.h"
#include "model/records.h"
#include "model/tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// A named pin of a symbol with a text height of 12.
object_data* named_pin(test_board::board& b, int x, int number, const QString& name)
{
    object_data* pin = add_pin(b, x, number);
    pin->text = name;
    pin->shape = pin_shape::line;
    // Acceptance sets the height to 8, so starting from another value lets a test see both that
    // the command writes it and that undo brings it back.
    pin->text_height = 12;
    return pin;
}

// Builds a port or power symbol by hand. Object and node must refer to each other, through node1
// and terminal, before the object joins the board. The text of a power symbol lies to the left,
// that of another type to the right.
object_data* add_terminal(test_board::board& b, int type, const QString& name)
{
    auto* o = new object_data(static_cast<quint8>(type));
    o->node1 = b.node(0, 20000);
    o->node1->terminal = o;
    o->text = name;
    o->text_height = 10;
    o->textposition = type == object_type::power ? orientation::left : orientation::right;
    return b.add(o);
}

// Opens win_object_prop on an object of a small test board, sets its fields as a user would, and
// presses Ok through press_ok, which returns the dialog's result code. Acceptance checks the input
// and stores it in the dialog's own fields; is_changed then compares these with the object, and a
// change_obj_prop command built from the dialog does the writing. Where warnings matter, a
// question_recorder is set up before the dialog and collects the texts, so an empty list means
// that nothing was asked.
class tst_object_prop : public QObject {
    Q_OBJECT

private slots:
    // Runs once, ahead of all tests in the class, so the font is loaded before the first dialog or
    // text is built.
    void initTestCase() { test_board::load_source_font(); }

    // Only the fields a pin's form edits count: the text height that
    // acceptance sets to 8 does not, and the command writes it with the rest.
    void pin_change_test_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("shape");
        QTest::addColumn<bool>("bottom");
        QTest::addColumn<bool>("changed");
        // The pin still has a text height of 12 while the dialog ends with 8. The row expects
        // false all the same, so comparing the heights in is_changed would break it.
        QTest::newRow("untouched") << "3"
                                   << "CLK" << int(pin_shape::line) << false << false;
        QTest::newRow("new shape") << "3"
                                   << "CLK" << int(pin_shape::dot) << false << true;
        QTest::newRow("new number") << "4"
                                    << "CLK" << int(pin_shape::line) << false << true;
        QTest::newRow("new name") << "3"
                                  << "CLK2" << int(pin_shape::line) << false << true;
        // Clearing the name is a valid edit for a pin: it is accepted without a warning and counts
        // as a change, unlike an empty port or power name.
        QTest::newRow("name emptied") << "3"
                                      << "" << int(pin_shape::line) << false << true;
        QTest::newRow("new orientation") << "3"
                                         << "CLK" << int(pin_shape::line) << true << true;
    }
    void pin_change_test()
    {
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(int, shape);
        QFETCH(bool, bottom);
        QFETCH(bool, changed);
        test_board::board b(true, file_types::symbol);
        question_recorder q;
        object_data* pin = named_pin(b, 0, 3, "CLK");
        win_object_prop d(nullptr, Qt::Dialog, pin);
        QCOMPARE(d.windowTitle(), QString("Pin Properties"));
        QCOMPARE(d.number_edit->text(), QString("3"));
        QVERIFY(d.right_button->isChecked());
        d.number_edit->setText(number);
        d.name_edit->setText(name);
        // The shape's value serves as the index in the box, so the order of the items has to
        // follow the values of pin_shape.
        d.pin_shape_box->setCurrentIndex(shape);
        if (bottom)
            d.bottom_button->setChecked(true);
        // is_changed and the fields of the dialog are read after this, because acceptance is what
        // moves the typed values into them.
        QCOMPARE(press_ok(&d), int(QDialog::Accepted));
        QCOMPARE(q.texts(), QStringList());
        QCOMPARE(d.is_changed(), changed);
        QCOMPARE(int(d.text_height), 8);
        QCOMPARE(d.textposition, bottom ? orientation::bottom : orientation::right);

        // The command is run for the untouched row too, where is_changed is false. It writes all
        // the values held by the dialog without asking whether one of them counts as a change.
        change_obj_prop command(pin, &d);
        command.redo();
        QCOMPARE(int(pin->text_height), 8);
        QCOMPARE(int(pin->shape), shape);
        QCOMPARE(pin->text, name);
        // Undo has to return the height as well, from 8 back to 12, although that field never made
        // the dialog report a change.
        command.undo();
        QCOMPARE(int(pin->text_height), 12);
        QCOMPARE(int(pin->shape), int(pin_shape::line));
    }

    // Names of ports and power symbols are trimmed and must keep a
    // character; a free text is taken as typed, one blank included; a pin
    // needs a number and one no other pin has.
    void accept_checks_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("result");
        QTest::newRow("port trimmed") << int(object_type::port) << "  A "
                                      << ""
                                      << "A";
        // Trimming comes before the test for emptiness: three blanks become an empty string and
        // are refused, while "  A " leaves "A" and passes.
        QTest::newRow("port of blanks") << int(object_type::port) << "   "
                                        << "Text can't be empty"
                                        << "";
        QTest::newRow("port empty") << int(object_type::port) << ""
                                    << "Text can't be empty"
                                    << "";
        QTest::newRow("power trimmed") << int(object_type::power) << " GND"
                                       << ""
                                       << "GND";
        QTest::newRow("power of blanks") << int(object_type::power) << "  "
                                         << "Text can't be empty"
                                         << "";
        // A free text is not trimmed, so a single blank has length 1 and is accepted, where the
        // same input for a port would be refused.
        QTest::newRow("text of one blank") << int(object_type::text) << " "
                                           << ""
                                           << " ";
        QTest::newRow("text kept as typed") << int(object_type::text) << " 10k "
                                            << ""
                                            << " 10k ";
        QTest::newRow("text empty") << int(object_type::text) << ""
                                    << "Text can't be empty"
                                    << "";
        QTest::newRow("pin number empty") << int(object_type::pin) << ""
                                          << "Number can't be empty"
                                          << "";
        QTest::newRow("pin number of another pin") << int(object_type::pin) << "1"
                                                   << "Duplicated Number. Change it."
                                                   << "";
        // The search for duplicates has to leave out the edited pin itself; otherwise pressing Ok
        // on an unchanged pin would be refused because of its own number 2.
        QTest::newRow("pin keeps its own number") << int(object_type::pin) << "2"
                                                  << ""
                                                  << "2";
        QTest::newRow("pin number free") << int(object_type::pin) << "9999"
                                         << ""
                                         << "9999";
    }
    void accept_checks()
    {
        QFETCH(int, type);
        QFETCH(QString, typed);
        QFETCH(QString, warning);
        QFETCH(QString, result);
        test_board::board b(true, file_types::symbol);
        question_recorder q;
        // This pin holds number 1, so typing "1" for the edited pin, which has number 2, collides
        // with it. It is also there in the port, power and text rows, where it plays no part.
        named_pin(b, 0, 1, "A");
        object_data* edited = type == object_type::pin    ? named_pin(b, 30000, 2, "B")
                              : type == object_type::text ? b.text(0, 40000, "old", 0)
                                                          : add_terminal(b, type, "old");
        // For a pin this is the name "B", not the number. It is kept to show that a refused dialog
        // has left the object's text alone.
        const QString before = edited->text;
        win_object_prop d(nullptr, Qt::Dialog, edited);
        // The input goes into a different field for each form: the text of a free text, the number
        // of a pin, and the name of a port or power symbol.
        QLineEdit* field = type == object_type::text  ? d.text_edit
                           : type == object_type::pin ? d.number_edit
                                                      : d.name_edit;
        field->setText(typed);
        const int code = press_ok(&d);
        QCOMPARE(code, int(warning.isEmpty() ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(q.texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
        // A refused row ends here, so its result column is never compared and stays empty in the
        // table.
        if (!warning.isEmpty()) {
            QCOMPARE(q.asked[0].title, QString("Warning"));
            QCOMPARE(edited->text, before);
            return;
        }
        // The result is read from the dialog, not from the object: without a command the object
        // still holds its old values. A pin's number is an integer in the dialog, so it is turned
        // into text to be compared with the column.
        if (type == object_type::pin)
            QCOMPARE(QString::number(d.number), result);
        else
            QCOMPARE(d.text, result);
    }

    // The number fields take 1 to 9999 without a leading zero.
    void number_field_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << "0"
                              << "";
        // Keys are judged one at a time. The 0 is dropped because the field is empty, then 7 is
        // taken; in "10000" the first four keys fit and the fifth is dropped, leaving "1000".
        QTest::newRow("leading zero") << "07"
                                      << "7";
        QTest::newRow("five digits") << "10000"
                                     << "1000";
        QTest::newRow("highest") << "9999"
                                 << "9999";
        QTest::newRow("letters and signs") << "-1a2"
                                           << "12";
    }
    void number_field()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        test_board::board b(true, file_types::symbol);
        win_object_prop d(nullptr, Qt::Dialog, named_pin(b, 0, 1, "A"));
        // The field opens with the pin's number 1, and keys typed behind it would give "10" and
        // not an empty field for the zero row.
        d.number_edit->clear();
        // Real key events are needed here: setText on a QLineEdit does not run its validator, so
        // it could put in text that a user cannot type.
        QTest::keyClicks(d.number_edit, keys);
        QCOMPARE(d.number_edit->text(), shown);
    }

    // A filled area opens with its pen width disabled; unfilling enables it.
    void fill_disables_the_pen()
    {
        test_board::board b(false, file_types::footprint);
        // The last argument makes the rectangle filled, which is the state that locks the pen
        // width when the dialog opens.
        object_data* r = b.rect(0, 0, 10000, 5000, layer_rows::silk_top, true);
        win_object_prop d(nullptr, Qt::Dialog, r);
        QCOMPARE(d.windowTitle(), QString("Rectangle Properties"));
        QVERIFY(!d.pen_entry->edit->isEnabled());
        d.fill_box->setChecked(false);
        QVERIFY(d.pen_entry->edit->isEnabled());
        QCOMPARE(press_ok(&d), int(QDialog::Accepted));
        QVERIFY(d.is_changed());
        // The new fill is checked in the dialog's field; the rectangle itself would change through
        // a command, and none is run here.
        QCOMPARE(int(d.fill), 0);
    }

    // An out-of-range pen width is named and nothing is accepted.
    void invalid_pen_width_refused()
    {
        test_board::board b(false);
        question_recorder q;
        object_data* w = b.track(0, 0, 10000, 0);
        win_object_prop d(nullptr, Qt::Dialog, w);
        d.pen_entry->edit->setText("99999");
        // The entry marks itself invalid while the text is being set, before Ok is pressed.
        // Acceptance then has to look at this flag and name the field in its warning.
        QVERIFY(!d.pen_entry->valid);
        QCOMPARE(press_ok(&d), int(QDialog::Rejected));
        QCOMPARE(q.texts(), QStringList{"Pen width parameter is not valid."});
        // The track was built without a width of its own and has 1000, which has to survive the
        // refusal.
        QCOMPARE(w->penwidth, 1000.0);
    }

    // Each type's title and whether the form has buttons at all.
    void forms_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("buttons");
        QTest::newRow("ellipse") << int(object_type::ellipse) << false << "Circle Properties"
                                 << true;
        QTest::newRow("port") << int(object_type::port) << true << "Module Port Properties" << true;
        QTest::newRow("power") << int(object_type::power) << true << "Power Port Properties"
                               << true;
        QTest::newRow("via") << int(object_type::via) << false << "Via Properties" << true;
        // An ident or value object gets a form without title or buttons. Pressing Ok on it is
        // still accepted and reports no change.
        QTest::newRow("ident") << int(object_type::ident) << true << "" << false;
        QTest::newRow("value") << int(object_type::value) << false << "" << false;
    }
    void forms()
    {
        QFETCH(int, type);
        QFETCH(bool, schematic);
        QFETCH(QString, title);
        QFETCH(bool, buttons);
        test_board::board b(schematic);
        // One object is filled with enough for all the listed types: equal width and height for
        // the circle, a drill smaller than the pad size and two copper layers for the via, a text
        // for the ports. The node points back to the object, as in add_terminal.
        auto* o = new object_data(static_cast<quint8>(type));
        o->node1 = b.node(0, 0);
        o->node1->terminal = o;
        o->width = o->height = 5000;
        o->drill = 2000;
        o->layerfrom = schematic ? 0 : layer_rows::copper_top;
        o->layerto = schematic ? 0 : layer_rows::copper_bottom;
        o->text = "X";
        b.add(o);
        win_object_prop d(nullptr, Qt::Dialog, o);
        QCOMPARE(d.windowTitle(), title);
        // findChildren searches nested widgets too, so an empty list means that the form has no
        // push button at any depth.
        QCOMPARE(!d.findChildren<QPushButton*>().isEmpty(), buttons);
        if (!buttons) {
            QCOMPARE(press_ok(&d), int(QDialog::Accepted));
            QVERIFY(!d.is_changed());
        }
    }

    // A pen width on a sheet is a pen weight, except a wire's.
    void pen_entry_kind_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("schematic");
        QTest::addColumn<bool>("weights");
        // Both the sheet and the type count: a wire on a sheet and a polyline on a board take a
        // plain width, while a polyline or polygon on a sheet takes a weight.
        QTest::newRow("wire on a sheet") << int(object_type::wire) << true << false;
        QTest::newRow("polyline on a sheet") << int(object_type::polyline) << true << true;
        QTest::newRow("polygon on a sheet") << int(object_type::polygon) << true << true;
        QTest::newRow("polyline on a board") << int(object_type::polyline) << false << false;
    }
    void pen_entry_kind()
    {
        QFETCH(int, type);
        QFETCH(bool, schematic);
        QFETCH(bool, weights);
        test_board::board b(schematic);
        // The builder depends on the type, and a wire also needs the layer that suits its
        // document. The polygon is given three points, the fewest that enclose an area.
        object_data* o =
            type == object_type::wire
                ? b.track(0, 0, 10000, 0, schematic ? layer_rows::wire : layer_rows::copper_top)
            : type == object_type::polyline ? b.polyline({{0, 0}, {10000, 0}}, 0)
                                            : b.polygon({{0, 0}, {10000, 0}, {0, 10000}}, 0, false);
        win_object_prop d(nullptr, Qt::Dialog, o);
        QCOMPARE(d.pen_entry->weight_mode, weights);
    }

    // On a sheet a text has no "Mirror?" and keeps its flag; on a board the
    // flag is offered and counts.
    void text_mirror_data()
    {
        QTest::addColumn<bool>("schematic");
        QTest::newRow("sheet") << true;
        QTest::newRow("board") << false;
    }
    void text_mirror()
    {
        QFETCH(bool, schematic);
        test_board::board b(schematic);
        object_data* t = b.text(0, 0, "NOTE", schematic ? 0 : layer_rows::silk_top);
        // The flag starts at 1 on both documents, so keeping it and clearing it give different
        // results: 1 and unchanged on the sheet, 0 and changed on the board.
        t->textmirror = 1;
        win_object_prop d(nullptr, Qt::Dialog, t);
        QCOMPARE(d.mirror_box != nullptr, !schematic);
        // mirror_box is null on a sheet, so the box may be touched on a board alone.
        if (!schematic)
            d.mirror_box->setChecked(false);
        QCOMPARE(press_ok(&d), int(QDialog::Accepted));
        QCOMPARE(int(d.textmirror), schematic ? 1 : 0);
        QCOMPARE(d.is_changed(), !schematic);
    }

    // A component's pad in a project takes its number from the footprint:
    // the field is disabled and no number check runs.
    void component_pad_in_a_project()
    {
        test_board::board b(false);
        question_recorder q;
        component_data* f = b.footprint();
        b.pad(f, 0, 0, 1);
        // Both pads have number 1 on purpose. If the duplicate check ran for a pad whose field is
        // locked, the user would get a warning with no way to answer it.
        object_data* second = b.pad(f, 10000, 0, 1);
        win_object_prop d(nullptr, Qt::Dialog, second);
        QVERIFY(!d.number_edit->isEnabled());
        QCOMPARE(press_ok(&d), int(QDialog::Accepted));
        QCOMPARE(q.texts(), QStringList());
        QVERIFY(!d.is_changed());
    }

    // In a footprint file a pad needs a number of its own.
    void pad_number_in_a_footprint_file()
    {
        // The file type makes the difference to the test above: with the same kind of pads, the
        // number field is now open and the check applies.
        test_board::board b(false, file_types::footprint);
        question_recorder q;
        component_data* f = b.footprint();
        b.pad(f, 0, 0, 1);
        object_data* second = b.pad(f, 10000, 0, 2);
        win_object_prop d(nullptr, Qt::Dialog, second);
        QVERIFY(d.number_edit->isEnabled());
        // Number 1 belongs to the first pad, so Ok is refused. The dialog stays usable after that,
        // and the same one is accepted with 3, which no other pad has.
        d.number_edit->setText("1");
        QCOMPARE(press_ok(&d), int(QDialog::Rejected));
        QCOMPARE(q.texts(), QStringList{"Duplicated Number. Change it."});
        d.number_edit->setText("3");
        QCOMPARE(press_ok(&d), int(QDialog::Accepted));
        QVERIFY(d.is_changed());
    }
};

}  // namespace

TARNIX_TEST(tst_object_prop)
#include "tst_object_prop.moc"
