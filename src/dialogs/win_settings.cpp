/*
 * Edits drawing defaults and styles through rows of settings_table, whose working values lie
 * between the stored data and the widgets. Mode 0 shows every page as a tab and works on the saved
 * defaults; modes 1 to 8 show one page and work on document_style. The constructor loads the
 * working values, builds the pages and then calls settings_to_widgets(). accept() goes the other
 * way: entries_valid(), widgets_to_settings(), then saving or applying. Row numbers are written
 * out in both directions, so a changed row has to be changed in both.
 */
#include "dialogs/win_settings.h"

#include "canvas/myGraphicsView.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/layout_font.h"
#include "dialogs/layout_length.h"
#include "dialogs/layout_pad_via.h"
#include "model/documents.h"
#include "model/program.h"
#include "model/prompt.h"
#include "mainwindow/win_main.h"
#include "model/settings.h"
#include "model/tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

// Parallel to artistic_grid_names: the index chosen in the combo box picks the value here. A thou
// is 100 units, so "25 thou" at index 2 goes with 2500 and "6.25 thou" at index 4 with 625.
const int artistic_grid_values[5] = {10000, 5000, 2500, 1250, 625};

// Asked through a replaceable function, as is the pointer position below, so that timeout() can be
// driven without a real mouse.
std::function<bool(QWidget*)> win_settings::under_mouse = [](QWidget* w) {
    return w->underMouse();
};
std::function<QPoint()> win_settings::pointer_position = [] { return QCursor::pos(); };

// Going through float with six significant digits gives short texts that read back as the same
// preset: 0.1 gives "0.1" and 5 gives "5", without trailing zeros.
QString grid_size_text(double size) { return QString::number(static_cast<float>(size), 'g', 6); }

// Unit 0 gives the thou sizes, any other index the millimetre ones. Both lists have eight entries,
// which lets grid_UM_changed() carry a position from one unit to the other.
QStringList grid_presets(int unit_index)
{
    static const double thou[8] = {100, 50, 25, 12.5, 10, 5, 2.5, 1.25};
    static const double mm[8] = {5, 2.5, 2, 1, 0.5, 0.25, 0.1, 0.05};
    QStringList list;
    for (double v : unit_index == 0 ? thou : mm)
        list << grid_size_text(v);
    return list;
}

namespace {

// Settings rows of the colour tables: workspace colours first in
// workspace_colour_table, then layer colours.
constexpr int sch_workspace_row = 0;  // rows 0-3
constexpr int pcb_workspace_row = 4;  // rows 4-13
constexpr int sch_layer_row = 14;     // rows 14-16
constexpr int pcb_layer_row = 17;     // rows 17-26

// The five artistic-grid entries; they are not translated.
const char* const artistic_grid_names[5] = {
    "1/1   pin grid (100 thou)", "1/2   pin grid (50 thou) ", "1/4   pin grid (25 thou)",
    "1/8   pin grid (12.5 thou)", "1/16  pin grid (6.25 thou)"};

// Returns a reference, so the same call serves to read a row and to assign to it. The row is not
// checked against the table's size.
QVariant& working(int row) { return settings_table[row].working_value; }

// Checks exactly one of the buttons (none for null); auto-exclusive radio
// buttons cannot all be unchecked without lifting the exclusivity.
void check_only(std::initializer_list<QRadioButton*> buttons, QRadioButton* which)
{
    for (QRadioButton* b : buttons) {
        b->setAutoExclusive(false);
        b->setChecked(b == which);
        b->setAutoExclusive(true);
    }
}

// Needs an item in column 0 of each line, which colour_table() creates together with the line.
void set_swatches(QTableWidget* table, int first_row)
{
    for (int r = 0; r < table->rowCount(); ++r)
        table->item(r, 0)->setBackground(working(first_row + r).value<QColor>());
}

// The swatch backgrounds are the only place where newly chosen colours are kept until this copies
// them to the working values.
void read_swatches(QTableWidget* table, int first_row)
{
    for (int r = 0; r < table->rowCount(); ++r)
        working(first_row + r) = table->item(r, 0)->background().color();
}

// setLayout() gives the box the content layout and makes the widgets in it children of the box.
// Radio buttons passed in one layout thus become siblings and exclude one another.
QGroupBox* group(const QString& title, QLayout* content)
{
    auto* box = new QGroupBox(title);
    box->setLayout(content);
    return box;
}

}  // namespace

// The order matters: the mode is brought into range before it indexes a title, the working values
// are loaded before they are shown, and the pages exist before settings_to_widgets() writes to
// their widgets.
win_settings::win_settings(QWidget* parent, Qt::WindowFlags flags, int settings_dialog_mode)
    : QDialog(parent, flags), mode(static_cast<qint8>(settings_dialog_mode))
{
    // Indexed by mode, with mode 0 first. tab_titles has no entry for mode 0 and is indexed by
    // page - 1, so page 5 is tab_titles[4], "PCB Drawing Style".
    static const char* const titles[9] = {"New Document Default Settings",
                                          "Drawing Style",
                                          "Artistic Grid",
                                          "Colours",
                                          "Workspace",
                                          "Drawing Style",
                                          "Grid",
                                          "Colours",
                                          "Workspace"};
    static const char* const tab_titles[8] = {
        "SCH Drawing Style", "SCH Artistic Grid", "SCH Colours", "SCH Workspace",
        "PCB Drawing Style", "PCB Grid",          "PCB Colours", "PCB Workspace"};
    // A mode outside 0 to 8 becomes 0, the dialog with all tabs, instead of indexing past the
    // titles.
    if (mode < 0 || mode > 8)
        mode = 0;
    // Mode 0 starts from the saved settings, a single page from the style in use. accept() makes
    // the same distinction when it writes back.
    if (mode == 0)
        settings_load();
    else
        settings_from_style();
    setWindowTitle(tr(titles[mode]));
    setModal(true);
    auto* grid = outer_layout(new QGridLayout(this));

    if (mode == 0) {
        tabs = new QTabWidget;
        tabs->setUsesScrollButtons(false);
        for (int page = 1; page <= 8; ++page)
            tabs->addTab(build_page(page), tr(tab_titles[page - 1]));
        grid->addWidget(tabs, 1, 0);
    } else {
        QWidget* page = build_page(mode);
        // A lone page needs no margins of its own, because it sits directly in the dialog's outer
        // layout.
        page->layout()->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(page, 1, 0);
    }

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->setContentsMargins(0, 0, 0, 0);
    if (mode == 0) {
        auto* factory = new QPushButton(tr("Load Factory Settings"));
        // Push buttons in a dialog are auto-default, so this one could otherwise be triggered by
        // the Enter key.
        factory->setAutoDefault(false);
        connect(factory, &QPushButton::clicked, this, &win_settings::load_factory_settings);
        row->addWidget(factory);
    }
    row->addStretch();
    add_ok_cancel(row, this);
    grid->addLayout(row, 2, 0);

    settings_to_widgets();

    // Only these modes build a colours page, and only colour tables have a hover highlight.
    // Elsewhere hover_timer is left alone, which is why its users test it for null.
    if (mode == 0 || mode == 3 || mode == 7) {
        hover_timer = new QTimer(this);
        connect(hover_timer, &QTimer::timeout, this, &win_settings::timeout);
        hover_timer->start(200);
    }
}

// The timer is a child of the dialog and is deleted with it; stopping is all that is left to do
// here.
win_settings::~win_settings()
{
    if (hover_timer != nullptr)
        hover_timer->stop();
}

// Page numbers are the same as the single-page modes. The default branch serves page 8.
QWidget* win_settings::build_page(int page)
{
    switch (page) {
    case 1: return build_sch_style_page();
    case 2: return build_artistic_grid_page();
    case 3: return build_colours_page(true);
    case 4: return build_sch_workspace_page();
    case 5: return build_pcb_style_page();
    case 6: return build_grid_page();
    case 7: return build_colours_page(false);
    default: return build_pcb_workspace_page();
    }
}

QWidget* win_settings::build_sch_style_page()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // The lengths and font values given here are only starting values: settings_to_widgets()
    // replaces them with rows 27 and 31 to 33 before the dialog is shown.
    sch_normal_pen = new layout_length(QString(), 1000, 1000, 2200, true);
    auto* pen = new QGridLayout;
    pen->addWidget(right_caption(tr("Width:")), 0, 0);
    pen->addLayout(sch_normal_pen, 0, 1);
    pen->setColumnStretch(2, 1);
    grid->addWidget(group(tr("Pen"), pen), 0, 0, 1, 2);
    sch_font = new layout_font(10, false, false);
    grid->addWidget(group(tr("Text"), sch_font), 1, 0);
    sch_fill_box = new QCheckBox(tr("Fill polygon?"));
    auto* fill = new QGridLayout;
    fill->addWidget(sch_fill_box, 0, 0);
    grid->addWidget(group(tr("Polygon"), fill), 1, 1);
    grid->setRowStretch(2, 1);
    return page;
}

QWidget* win_settings::build_artistic_grid_page()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    artistic_grid_box = new QComboBox;
    artistic_grid_box->setEditable(false);
    // The entries must go in unsorted and complete, since their position is the index into
    // artistic_grid_values.
    for (const char* name : artistic_grid_names)
        artistic_grid_box->addItem(QString::fromLatin1(name));
    auto* content = new QGridLayout;
    content->addWidget(artistic_grid_box, 0, 0);
    content->addWidget(new QLabel(tr("Pin grid is fixed at 100 thou (0.1\").")), 1, 0);
    grid->addWidget(group(tr("Artistic Grid"), content), 0, 0);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

// Builds one table with a swatch in column 0 and a name in column 1. Lines keep the order of the
// source table after the other kind of document has been skipped, and this order is what ties line
// r to settings row first_row + r. Sorting or filtering the lines further would assign colours to
// the wrong rows.
QTableWidget* win_settings::colour_table(bool workspace, bool schematic)
{
    auto* table = new QTableWidget;
    table->setColumnCount(2);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setFocusPolicy(Qt::NoFocus);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto add_row = [table](const QString& name) {
        const int r = table->rowCount();
        table->insertRow(r);
        // Enabled so that a click reports it, but not selectable, so a selection cannot cover the
        // colour it shows.
        auto* swatch = new QTableWidgetItem("  ");
        swatch->setFlags(Qt::ItemIsEnabled);
        auto* label = new QTableWidgetItem(name);
        // Selectable, so that the hover highlight can select it; the table's
        // selection mode keeps the user from doing so.
        label->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table->setItem(r, 0, swatch);
        table->setItem(r, 1, label);
    };
    if (workspace) {
        for (const colour_entry& e : workspace_colour_table)
            if ((e.schematic != 0) == schematic)
                add_row(e.display_name);
    } else {
        for (const layer_entry& e : layer_table)
            if ((e.schematic != 0) == schematic)
                add_row(e.display_name);
    }
    table->resizeRowsToContents();
    table->resizeColumnToContents(1);
    // Set after the resizing, so the swatch column has a fixed width and the stretched name column
    // takes the rest.
    table->setColumnWidth(0, 24);
    table->horizontalHeader()->setStretchLastSection(true);
    // A click on either the swatch or the name arrives at change_color(), which finds the swatch
    // from the row.
    connect(table, &QTableWidget::itemClicked, this, &win_settings::change_color);
    return table;
}

// Keeps the two tables in the members for its kind of document. In a single-page mode the other
// pair is not built, and timeout() skips such null tables.
QWidget* win_settings::build_colours_page(bool schematic)
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    QTableWidget* workspace = colour_table(true, schematic);
    QTableWidget* layers = colour_table(false, schematic);
    auto wrap = [](QTableWidget* t) {
        auto* l = new QGridLayout;
        l->addWidget(t, 0, 0);
        return l;
    };
    if (schematic) {
        sch_workspace_table = workspace;
        sch_layer_table = layers;
        grid->addWidget(group(tr("SCH workspace"), wrap(workspace)), 0, 0);
        grid->addWidget(group(tr("SCH layers"), wrap(layers)), 0, 1);
    } else {
        pcb_workspace_table = workspace;
        pcb_layer_table = layers;
        grid->addWidget(group(tr("PCB workspace"), wrap(workspace)), 0, 0);
        grid->addWidget(group(tr("PCB layers"), wrap(layers)), 0, 1);
    }
    return page;
}

QWidget* win_settings::build_sch_workspace_page()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // Starting values again; the wire pen is shown from row 29 and the frame pen from row 28, the
    // reverse of their order on the page.
    sch_wire_pen = new layout_length(QString(), 1000, 1000, 2200, true);
    sch_frame_pen = new layout_length(QString(), 1000, 1000, 2200, true);
    auto* general = new QGridLayout;
    general->addWidget(right_caption(tr("Wire Pen Width:")), 0, 0);
    general->addLayout(sch_wire_pen, 0, 1);
    general->addWidget(right_caption(tr("Frame Pen Width:")), 1, 0);
    general->addLayout(sch_frame_pen, 1, 1);
    grid->addWidget(group(tr("General"), general), 0, 0);
    grid->setRowStretch(1, 1);
    return page;
}

QWidget* win_settings::build_pcb_style_page()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* pens = new QGridLayout;
    // Addresses of the members, so the loop can create each entry in place. The order matches the
    // captions and also settings rows 34 to 39: the mask pen at index 3 is row 37.
    layout_length** entries[6] = {&pcb_copper_pen, &pcb_silk_pen,  &pcb_paste_pen,
                                  &pcb_mask_pen,   &pcb_board_pen, &pcb_help_pen};
    const QString captions[6] = {tr("Copper Pen Width:"), tr("Silk Pen Width:"),
                                 tr("Paste Pen Width:"),  tr("Mask Pen Width:"),
                                 tr("Board Pen Width:"),  tr("Help Pen Width:")};
    for (int i = 0; i < 6; ++i) {
        *entries[i] = new layout_length(QString(), 0, 0, 100000, false);
        pens->addWidget(right_caption(captions[i]), i, 0);
        pens->addLayout(*entries[i], i, 1);
    }
    pens->setRowStretch(6, 1);
    grid->addWidget(group(tr("Pen Width"), pens), 0, 0);

    const document_style_data& s = document_style;
    // Pad and via start from the live style and are then overwritten from rows 44 to 53. A via has
    // a single diameter, so its width is passed for the height as well, and its shape is given as
    // 0.
    pad_entry = new layout_pad_via(true, s.PCB_pad_shape, s.PCB_pad_width, s.PCB_pad_height,
                                   s.PCB_pad_layer_from, s.PCB_pad_layer_to, s.PCB_pad_drill);
    via_entry = new layout_pad_via(false, 0, s.PCB_via_width, s.PCB_via_width, s.PCB_via_layer_from,
                                   s.PCB_via_layer_to, s.PCB_via_drill);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(group(tr("Pad"), pad_entry));
    right->addWidget(group(tr("Via"), via_entry));
    grid->addLayout(right, 0, 1);

    pcb_font = new layout_font(10, false, false);
    grid->addWidget(group(tr("Text"), pcb_font), 1, 0);
    pcb_fill_box = new QCheckBox(tr("Fill polygon?"));
    auto* fill = new QGridLayout;
    fill->addWidget(pcb_fill_box, 0, 0);
    grid->addWidget(group(tr("Polygon"), fill), 1, 1);
    return page;
}

QWidget* win_settings::build_grid_page()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid_visible_box = new QCheckBox(tr("Visible"));
    grid_size_box = new QComboBox;
    grid_size_box->setEditable(true);
    // Restricts what can be typed. That the size is a number above zero is tested separately, in
    // entries_valid().
    grid_size_box->setValidator(
        new QRegularExpressionValidator(pattern_signed_length, grid_size_box));
    grid_unit_box = new QComboBox;
    grid_unit_box->addItem("thou");
    grid_unit_box->addItem("mm");
    auto* grid_group = new QGridLayout;
    grid_group->addWidget(grid_visible_box, 0, 0, 1, 2);
    grid_group->addWidget(grid_size_box, 1, 0);
    grid_group->addWidget(grid_unit_box, 1, 1);
    grid->addWidget(group(tr("Grid"), grid_group), 0, 0);

    snap_none_button = new QRadioButton(tr("None"));
    snap_grid_button = new QRadioButton(tr("Grid"));
    snap_objects_button = new QRadioButton(tr("Objects or Grid"));
    auto* snap = new QGridLayout;
    snap->addWidget(snap_none_button, 0, 0);
    snap->addWidget(snap_grid_button, 1, 0);
    snap->addWidget(snap_objects_button, 2, 0);
    grid->addWidget(group(tr("Snap"), snap), 1, 0);
    grid->setRowStretch(2, 1);

    // The live grid as the page starts; settings_to_widgets then shows the
    // working values.
    grid_visible_box->setChecked(document_style.PCB_grid_visible != 0);
    grid_size_box->setEditText(grid_size_text(document_style.PCB_grid_size));
    grid_unit_box->setCurrentIndex(document_style.PCB_grid_thou != 0 ? 0 : 1);
    grid_size_box->setCurrentIndex(-1);
    // Called directly because the signal is not connected yet. With no position remembered, the
    // refill selects the first preset, and the loop below moves on to the one that equals the live
    // size, if there is one.
    grid_UM_changed(grid_unit_box->currentIndex());
    // Both sides are compared as float. The text "0.1" read as float equals the live 0.1 cut to
    // float, but would differ from it as a double.
    const float live = static_cast<float>(document_style.PCB_grid_size);
    for (int i = 0; i < grid_size_box->count(); ++i) {
        if (grid_size_box->itemText(i).toFloat() == live) {
            grid_size_box->setCurrentIndex(i);
            break;
        }
    }
    // Connected after the setup, so the calls above do not trigger an extra refill. From here on
    // each change of unit refills the sizes, including the one made by settings_to_widgets().
    connect(grid_unit_box, &QComboBox::currentIndexChanged, this, &win_settings::grid_UM_changed);
    return page;
}

QWidget* win_settings::build_pcb_workspace_page()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    gerber_mode_button = new QRadioButton(tr("Gerber Mode:\n- Like Gerber View"));
    draft_mode_button = new QRadioButton(
        tr("Draft Mode:\n- Transparency in copper layers\n- Pads and Vias are sketched\n"
           "- Requires more graphics resources"));
    auto* modes = new QGridLayout;
    modes->addWidget(gerber_mode_button, 0, 0);
    modes->addWidget(draft_mode_button, 1, 0);
    grid->addWidget(group(tr("Draw Mode"), modes), 0, 0);
    grid->setRowStretch(1, 1);
    return page;
}

// Refills the sizes for the unit now selected and keeps the position in the list, not the length:
// 25 thou at index 2 becomes 2 mm. The position has to be read before clear() drops it. With none
// selected the first preset is taken, 100 thou or 5 mm, and a size typed by hand is replaced as
// well.
void win_settings::grid_UM_changed(int)
{
    const int remembered = grid_size_box->currentIndex();
    grid_size_box->clear();
    grid_size_box->addItems(grid_presets(grid_unit_box->currentIndex() == 0 ? 0 : 1));
    grid_size_box->setCurrentIndex(remembered >= 0 ? remembered : 0);
}

// Copies the working values into the widgets. Each block is guarded by shows(), because in a
// single-page mode the widgets of the other pages have not been built. Runs at the end of
// construction and again after the factory settings are loaded.
void win_settings::settings_to_widgets()
{
    if (shows(3)) {
        set_swatches(sch_workspace_table, sch_workspace_row);
    }
    if (shows(7))
        set_swatches(pcb_workspace_table, pcb_workspace_row);
    if (shows(3))
        set_swatches(sch_layer_table, sch_layer_row);
    if (shows(7))
        set_swatches(pcb_layer_table, pcb_layer_row);
    if (shows(1)) {
        sch_normal_pen->set_weight(working(27).toInt());
        sch_fill_box->setChecked(working(30).toBool());
        sch_font->set_height(working(31).toInt());
        sch_font->set_bold(working(32).toBool());
        sch_font->set_italic(working(33).toBool());
    }
    if (shows(4)) {
        sch_frame_pen->set_weight(working(28).toInt());
        sch_wire_pen->set_weight(working(29).toInt());
    }
    if (shows(5)) {
        layout_length* pens[6] = {pcb_copper_pen, pcb_silk_pen,  pcb_paste_pen,
                                  pcb_mask_pen,   pcb_board_pen, pcb_help_pen};
        // Rows 34 to 39 follow the order of this array, and widgets_to_settings() uses the same
        // one.
        for (int i = 0; i < 6; ++i)
            pens[i]->set_value(working(34 + i).toInt());
        pcb_fill_box->setChecked(working(40).toBool());
        pcb_font->set_height(working(41).toInt());
        pcb_font->set_bold(working(42).toBool());
        pcb_font->set_italic(working(43).toBool());
        pad_entry->set_shape(static_cast<qint8>(working(44).toInt()));
        pad_entry->set_width(working(45).toInt());
        pad_entry->set_height(working(46).toInt());
        pad_entry->set_layer_pair(static_cast<quint8>(working(47).toInt()),
                                  static_cast<quint8>(working(48).toInt()));
        pad_entry->set_drill(working(49).toInt());
        pad_entry->store_values();
        via_entry->set_width(working(50).toInt());
        via_entry->set_layer_pair(static_cast<quint8>(working(51).toInt()),
                                  static_cast<quint8>(working(52).toInt()));
        via_entry->set_drill(working(53).toInt());
        via_entry->store_values();
    }
    if (shows(2)) {
        // The value is compared exactly, so 2500 selects index 2, "1/4 pin grid (25 thou)". A
        // value that is not in the list leaves the selection as it was.
        const double g = working(54).toDouble();
        for (int i = 0; i < 5; ++i)
            if (g == artistic_grid_values[i])
                artistic_grid_box->setCurrentIndex(i);
    }
    if (shows(6)) {
        grid_visible_box->setChecked(working(55).toBool());
        // The unit first: its refill must not replace the size shown next.
        grid_unit_box->setCurrentIndex(working(57).toBool() ? 0 : 1);
        grid_size_box->setEditText(grid_size_text(working(56).toDouble()));
        // The snap mode is stored as a character code. For a code other than 'N', 'G' or 'I' no
        // button is checked, and widgets_to_settings() then leaves the row as it is until the user
        // picks one.
        const int snap = working(58).toInt();
        check_only({snap_none_button, snap_grid_button, snap_objects_button},
                   snap == 'N'   ? snap_none_button
                   : snap == 'G' ? snap_grid_button
                   : snap == 'I' ? snap_objects_button
                                 : nullptr);
    }
    // The row is a yes or no, so one of the two buttons ends up checked whatever it holds.
    if (shows(8))
        check_only({gerber_mode_button, draft_mode_button},
                   working(59).toBool() ? gerber_mode_button : draft_mode_button);
}

// Moves the hover highlight to the line under the pointer. Runs on each tick of hover_timer and
// directly from change_color(). It polls the pointer rather than relying on mouse events, so a
// pointer that has left the tables is noticed on the next tick too.
void win_settings::timeout()
{
    QTableWidget* candidate_table = nullptr;
    // Stays 0 when no line is hit, so "nothing hovered" is always the pair null and 0 and compares
    // equal on the following ticks.
    int candidate_row = 0;
    QTableWidget* examined[4] = {sch_workspace_table, pcb_workspace_table, sch_layer_table,
                                 pcb_layer_table};
    for (QTableWidget* table : examined) {
        if (table == nullptr || !under_mouse(table))
            continue;
        // itemAt() expects coordinates of the viewport, not of the table or the screen. Below the
        // last line it gives null, and the table does not become the candidate.
        const QPoint p = table->viewport()->mapFromGlobal(pointer_position());
        if (QTableWidgetItem* item = table->itemAt(p)) {
            candidate_table = table;
            candidate_row = item->row();
        }
    }
    // Nothing moved since the last tick, so the selection is left untouched.
    if (candidate_table == hover_table && candidate_row == hover_row)
        return;
    // The old line is cleared before the new one is selected, which leaves at most one highlighted
    // line over all the tables. Column 1 is used because the swatches are not selectable.
    if (hover_table != nullptr && hover_table->item(hover_row, 1) != nullptr)
        hover_table->item(hover_row, 1)->setSelected(false);
    if (candidate_table != nullptr)
        candidate_table->item(candidate_row, 1)->setSelected(true);
    hover_table = candidate_table;
    hover_row = candidate_row;
}

// Lets the user pick a colour for the clicked line. Only the background of the swatch changes
// here; the working value follows in widgets_to_settings(), so cancelling the dialog drops the
// choice.
void win_settings::change_color(QTableWidgetItem* item)
{
    if (item == nullptr)
        return;
    // Stopped while the colour chooser is open, so that the highlight stays on the line being
    // edited. The direct call of timeout() first brings it up to date, since the last tick may be
    // up to 200 ms old.
    if (hover_timer != nullptr)
        hover_timer->stop();
    timeout();
    QTableWidget* table = item->tableWidget();
    if (table == sch_workspace_table || table == sch_layer_table || table == pcb_workspace_table
        || table == pcb_layer_table) {
        // The click may have hit the name, so the swatch is looked up by row.
        QTableWidgetItem* swatch = table->item(item->row(), 0);
        // The current colour is offered as the starting point; an invalid result keeps it.
        const QColor chosen = prompt::choose_colour(swatch->background().color());
        if (chosen.isValid())
            swatch->setBackground(chosen);
    }
    // Restarted with the interval set in the constructor, whether or not a colour was chosen.
    if (hover_timer != nullptr)
        hover_timer->start(200);
}

// Offered in mode 0 only, where all pages exist, so the refresh reaches each tab. Edits made in
// the widgets before are overwritten, hence the question first.
void win_settings::load_factory_settings()
{
    const int answer =
        prompt::message_box(this, QMessageBox::Warning, "Tarnix",
                            tr("Attention: this operation will affect all tabs. Proceed?"),
                            {tr("&Ok"), tr("&Cancel.")}, 0, 1);
    // Answers are positions in the button list: 0 is "Ok", and anything else leaves settings and
    // widgets alone.
    if (answer != 0)
        return;
    settings_restore_defaults();
    settings_to_widgets();
}

// Stops at the first bad entry, so one attempt to accept leads to one complaint. check_valid()
// returns true for an entry that is not valid, which is why a true result leads to false here.
bool win_settings::entries_valid()
{
    struct check {
        int section;
        layout_length* entry;
        const char* name;
    };
    // Each pen carries the page it is on. The page is tested before the entry is used, as the
    // pointer is of no use when its page was not built: in mode 4 only the wire and frame pens are
    // checked.
    const check pens[9] = {
        {1, sch_normal_pen, "Normal Pen width"}, {4, sch_wire_pen, "Wire Pen width"},
        {4, sch_frame_pen, "Frame Pen width"},   {5, pcb_copper_pen, "Copper Pen width"},
        {5, pcb_silk_pen, "Silk Pen width"},     {5, pcb_paste_pen, "Paste Pen width"},
        {5, pcb_mask_pen, "Mask Pen width"},     {5, pcb_board_pen, "Board Pen width"},
        {5, pcb_help_pen, "Help Pen width"}};
    for (const check& c : pens)
        if (shows(c.section) && c.entry->check_valid(tr(c.name)))
            return false;
    // A clamped pad or via size would be stored without a word while the
    // field shows red text, so they are checked like the pens.
    if (shows(5)) {
        // Kept apart from the pens because filling this array already dereferences pad_entry and
        // via_entry, which exist only with page 5. An entry that is null is passed over.
        const check sizes[5] = {{5, pad_entry->width_entry, "Pad width"},
                                {5, pad_entry->height_entry, "Pad height"},
                                {5, pad_entry->drill_entry, "Pad drill"},
                                {5, via_entry->width_entry, "Via diameter"},
                                {5, via_entry->drill_entry, "Via drill"}};
        for (const check& c : sizes)
            if (c.entry != nullptr && c.entry->check_valid(tr(c.name)))
                return false;
    }
    // Grid drawing and snapping step by the grid size: it must be positive.
    if (shows(6)) {
        bool ok = false;
        // toFloat() reads the C locale, so "2.5" is accepted and "2,5" is not. The comparison is
        // written as a negated "greater than" so that NaN is refused along with zero and negative
        // sizes.
        const float size = grid_size_box->currentText().toFloat(&ok);
        if (!ok || !(size > 0.0f)) {
            prompt::message_box(nullptr, QMessageBox::Warning, tr("Warning"),
                                tr("%1 parameter is not valid.").arg(tr("Grid size")));
            return false;
        }
    }
    return true;
}

// The counterpart of settings_to_widgets(), with the same guards and rows. Rows of pages that are
// not shown keep the values loaded by the constructor. Call it after entries_valid(), because
// nothing is checked here.
void win_settings::widgets_to_settings()
{
    if (shows(3))
        read_swatches(sch_workspace_table, sch_workspace_row);
    if (shows(7))
        read_swatches(pcb_workspace_table, pcb_workspace_row);
    if (shows(3))
        read_swatches(sch_layer_table, sch_layer_row);
    if (shows(7))
        read_swatches(pcb_layer_table, pcb_layer_row);
    if (shows(1)) {
        working(27) = sch_normal_pen->value;
        working(30) = sch_fill_box->isChecked();
        // The casts to int here and below make the variant hold a plain int, the type
        // settings_to_widgets() reads back with toInt().
        working(31) = int(sch_font->height);
        working(32) = sch_font->bold;
        working(33) = sch_font->italic;
    }
    if (shows(4)) {
        working(28) = sch_frame_pen->value;
        working(29) = sch_wire_pen->value;
    }
    if (shows(5)) {
        layout_length* pens[6] = {pcb_copper_pen, pcb_silk_pen,  pcb_paste_pen,
                                  pcb_mask_pen,   pcb_board_pen, pcb_help_pen};
        for (int i = 0; i < 6; ++i)
            working(34 + i) = pens[i]->value;
        working(40) = pcb_fill_box->isChecked();
        working(41) = int(pcb_font->height);
        working(42) = pcb_font->bold;
        working(43) = pcb_font->italic;
        // Must come before the reads below, which take the stored members of the entry and not its
        // widgets. The same goes for the via.
        pad_entry->store_values();
        working(44) = int(pad_entry->shape);
        working(45) = pad_entry->width;
        working(46) = pad_entry->height;
        working(47) = int(pad_entry->layerfrom);
        working(48) = int(pad_entry->layerto);
        working(49) = pad_entry->drill;
        via_entry->store_values();
        working(50) = via_entry->width;
        working(51) = int(via_entry->layerfrom);
        working(52) = int(via_entry->layerto);
        working(53) = via_entry->drill;
    }
    if (shows(2)) {
        const int i = artistic_grid_box->currentIndex();
        // Without a selection the index is -1, and the full pin grid, 10000, is stored.
        working(54) = double(i >= 0 && i < 5 ? artistic_grid_values[i] : artistic_grid_values[0]);
    }
    if (shows(6)) {
        working(55) = grid_visible_box->isChecked();
        // The same conversion that entries_valid() tested, so the size is known to be positive
        // here. A typed 0.1 is stored with float precision and shown as "0.1" again by
        // grid_size_text().
        working(56) = double(grid_size_box->currentText().toFloat());
        working(57) = grid_unit_box->currentIndex() == 0;
        // There is no final else on purpose of the data: with no button checked, row 58 keeps the
        // code it had.
        if (snap_none_button->isChecked())
            working(58) = int('N');
        else if (snap_grid_button->isChecked())
            working(58) = int('G');
        else if (snap_objects_button->isChecked())
            working(58) = int('I');
    }
    if (shows(8))
        working(59) = gerber_mode_button->isChecked();
}

// Checks, collects and then stores. A failed check returns before anything is written and leaves
// the dialog open. Mode 0 only saves the defaults and does not touch the open drawings; a single
// page changes the style in use and refreshes what depends on it.
void win_settings::accept()
{
    if (!entries_valid())
        return;
    widgets_to_settings();
    if (mode == 0) {
        settings_save();
    } else {
        // Comes first, so that the tooltips, the wire width and the repaint below follow the new
        // style.
        settings_to_style();
        if (main_window != nullptr) {
            main_window->sb_grid_tooltip();
            main_window->sb_style_tooltip();
        }
        // Page 4 is the one with the wire pen, so the other pages have no new wire width to apply.
        if (mode == 4)
            apply_wire_width();
        // The drawings show the new colours, grid and widths at once.
        for (myGraphicsView* view : graphic_views)
            view->viewport()->update();
    }
    QDialog::accept();
}
