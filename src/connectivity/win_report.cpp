/*
 * Collects the messages of a netlist update in a list and closes it with counts taken from the
 * board. Messages are appended one at a time, which also tallies errors and warnings. The summary
 * has to run last, since it prints those tallies and reads current_view and ratsnest_lines as they
 * stand at that moment. The counting is a free function over a board and needs no dialog.
 */
#include "connectivity/win_report.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "connectivity/connectivity.h"
#include "dialogs/dialog_buttons.h"
#include "model/documents.h"
#include "model/records.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace connectivity {

// Pads and vias come from the scene but nets from the node list, so a board without a scene can
// still report nets. A null board gives zeros. Nets of 4, 2 and 1 pad nodes give nets = 2 and
// required = 3 + 1 = 4.
board_counts count_board(const myGraphicsView* board)
{
    board_counts counts;
    if (board == nullptr)
        return counts;
    if (board->doc_scene != nullptr) {
        for (const object_data* object : board->doc_scene->objects()) {
            if (object->type == object_type::pad)
                ++counts.pads;
            else if (object->type == object_type::via)
                ++counts.vias;
        }
    }
    QHash<qint32, int> pad_nodes;
    for (const node_data* node : board->nodes()) {
        if (node->terminal != nullptr && node->terminal->type == object_type::pad && node->net > 0)
            ++pad_nodes[node->net];
    }
    for (int n : std::as_const(pad_nodes)) {
        // A lone pad has nothing to connect to, so its net is left out of both sums.
        if (n > 1) {
            ++counts.nets;
            counts.required += n - 1;
        }
    }
    return counts;
}

}  // namespace connectivity

win_report::win_report(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setWindowTitle(tr("Report"));
    setModal(true);
    auto* grid = outer_layout(new QGridLayout(this));

    message_list = new QListWidget;
    message_list->setSelectionMode(QAbstractItemView::SingleSelection);
    message_list->setIconSize(QSize(24, 22));
    message_list->setFocusPolicy(Qt::NoFocus);
    message_list->setFixedHeight(300);
    grid->addWidget(message_list, 0, 0);
    summary_label = new QLabel;
    grid->addWidget(summary_label, 2, 0);
    ratsnest_label = new QLabel;
    grid->addWidget(ratsnest_label, 3, 0);

    QHBoxLayout* row = new_button_row();
    QPushButton* ok = add_row_button(row, tr("Ok"));
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    grid->addLayout(row, 4, 0);
}

// kept is the member that caches the icon. Once it is filled, resource is ignored, so each member
// must be passed with one fixed path.
const QIcon& win_report::icon(QIcon& kept, const char* resource)
{
    if (kept.isNull())
        kept = QIcon(QString::fromLatin1(resource));
    return kept;
}

void win_report::add_message(const QString& text, char kind)
{
    // Each row is filled before it joins the list: an item that belongs to
    // the list looks itself up in it for every field set.
    if (kind == 'E') {
        message_list->addItem(new QListWidgetItem(icon(error_icon, ":/Resources/error.png"), text));
        ++error_count;
    } else if (kind == 'W') {
        message_list->addItem(
            new QListWidgetItem(icon(warning_icon, ":/Resources/warning.png"), text));
        ++warning_count;
    }
}

void win_report::show_summary()
{
    const connectivity::board_counts counts = connectivity::count_board(current_view);
    pad_count = counts.pads;
    via_count = counts.vias;
    active_count = ratsnest_lines.size();
    // Each ratsnest line stands for one connection still open: with 4 required and 1 line left, 3
    // are wired. The lines must belong to the board in current_view, or the difference means
    // nothing.
    wired_count = counts.required - active_count;

    summary_label->setText(tr("%n Pad(s)", nullptr, pad_count) + QStringLiteral(", ")
                           + tr("%n Via(s)", nullptr, via_count) + QStringLiteral(", ")
                           + tr("%n Net(s)", nullptr, counts.nets));
    ratsnest_label->setText(tr("%n Wired Ratsnests(s)", nullptr, wired_count) + QStringLiteral(", ")
                            + tr("%n Active Ratsnests(s)", nullptr, active_count));

    // Tested before the separator is added, because that row would make the list non-empty.
    if (message_list->count() == 0)
        message_list->insertItem(
            0, new QListWidgetItem(QIcon(QStringLiteral(":/Resources/information.png")),
                                   tr("Netlist updated succesfully")));
    message_list->addItem(QString(25, QLatin1Char('-')));
    message_list->addItem(tr("%n Error(s)", nullptr, error_count) + QStringLiteral(", ")
                          + tr("%n Warning(s)", nullptr, warning_count));
    message_list->scrollToBottom();
}
