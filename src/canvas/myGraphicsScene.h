// The object store of one drawing document.
//
// The scene holds every drawing object of its document (free objects and the
// members of components alike) in one list ordered by layer, highest layer
// first.  It carries no graphics items: the document's view draws everything
// itself.  Nodes and components belong to the view, not to the scene.
#pragma once

#include <QGraphicsScene>
#include <QList>
#include <QSet>

#include "canvas/derived_state.h"
#include "model/tables.h"

#include <cstdint>
#include <vector>

struct node_data;
struct object_data;
class myGraphicsView;
class QPainter;
class QTransform;

class myGraphicsScene : public QGraphicsScene {
    Q_OBJECT
public:
    explicit myGraphicsScene(QObject* parent = nullptr);
    // Deletes every listed object.
    ~myGraphicsScene() override;

    // Adds the object after every object of its own and of higher layers,
    // before the first object of a lower layer.
    void insert_object_by_layer(object_data* object);
    // These list edits tell the journal where the list changed; whoever
    // changes objects otherwise calls objects_replaced().
    //
    // Takes every occurrence of the object out of the list without deleting
    // it; an object that is not listed is ignored.
    void remove_object(object_data* object);
    // The list as remove_object for each of them would leave it, in one
    // pass: every occurrence of every given object goes, the rest keep their
    // order.
    void remove_objects(const QSet<object_data*>& gone);
    // The list as insert_object_by_layer for each of them in turn would
    // leave it; in one merge while the list is in layer order.
    void insert_objects_by_layer(const QList<object_data*>& added);
    // Deletes every listed object and empties the list.
    void delete_all_objects();

    // Where a listed object goes when its layers change.
    enum class layer_place {
        kept,      // where it stands: the list may then be out of layer order
        by_layer,  // out of the list and in again by its new layer
    };
    // The only writer of a listed object's layers: the object takes the
    // layers from..to, and the journal is told.  Kept in place, a change of
    // its first layer is one the journal cannot name (the look-up grids and
    // the islands build afresh); by layer, the object leaves the list and
    // goes in again (even with its layers unchanged), two list edits.
    void change_object_layers(object_data* object, quint8 from, quint8 to, layer_place place);

    // Deferred list edits, for a run of undo commands that each put a few
    // objects into a long list or take them out (the footprints of Update
    // Netlist): each command hands its objects over here, and the list
    // takes all of them in one pass when it settles, as the edits above one
    // command at a time would have left it (insert_objects_by_layer for the
    // objects put in, in the order given; remove_objects for those taken
    // out).  Handing over the other kind settles first.
    //
    // Nobody settles the list by hand: it settles before anything reads it
    // (objects() and every method of the scene and of the view that looks
    // at it), and the journal names the deferred edits from then on, so a
    // reader of the journal reads the list first.
    void insert_objects_later(const QList<object_data*>& added);
    void remove_objects_later(const QList<object_data*>& gone);
    // The same for change_object_layers by layer (Change Footprint Side of
    // many footprints): the object takes its layers at once, and the list
    // when it settles is as change_object_layers by layer for each object
    // handed over, in turn, would have left it (all of them out in one
    // pass, in again in one merge).  While the list is out of layer order
    // or may hold a null entry the change is made at once.
    void change_object_layers_later(object_data* object, quint8 from, quint8 to);
    bool list_settled() const { return settled_; }
    // The list becomes `list` in one step, for whoever takes over or puts
    // back a whole document (the library preview's cache, a footprint taken
    // from the preview): every object now listed is marked as this scene's
    // and the journal loses track.  Returns the list as it was (settled);
    // nothing is deleted.
    QList<object_data*> replace_objects(QList<object_data*> list);
    // Marks every listed object as this scene's and tells the journal it
    // lost track.
    void objects_replaced();
    // Recomputes layer_first and layer_last from the list (pads and vias are
    // left out: they are drawn from the view's nodes) and the boxes of
    // layer_boxes.
    void rebuild_layer_index();
    // Brings the index up to date with the journal: while it names every
    // change since the last update and the list changed only by a few
    // inserts and removals, those are followed and the boxes of the objects
    // it names are changed in the index; otherwise rebuild_layer_index.
    void update_layer_index();
    // Puts into out the list position of every object of a layer marked in
    // wanted (layer_count + 1 flags, the last for the layers outside the
    // table) whose box as stored or displaced by drag_offset may meet area:
    // ascending, each once, a superset that the caller tests with
    // object_rect.  Updates the index first.  When the area takes in every
    // stored box, simply every list position.  With selected_only, only
    // the positions of selected objects: the paint of the selection asks
    // for them over the whole window, and a list of every position there
    // would be as long as the board at fit.
    void objects_meeting(const QRect& area, const bool* wanted, std::vector<int>& out,
                         bool selected_only = false);

    // ---- document_paint.cpp: painting, with current_view's layer flags,
    // kind, nodes and tool.  matrix maps scene units to device pixels.

    // The document on screen: shown layers, pads, junctions, title block,
    // the selection in the selection colour.  Leaves the painter's own
    // transformation on.
    void draw_document(QPainter* painter, const QTransform* matrix);
    // The document on paper: printed layers with filled pads and white
    // holes, no selection.  Leaves the painter's own transformation off.
    void render_for_print(QPainter* painter, const QTransform* matrix);
    // One layer's objects (pads and vias only through draw_layer_pads) whose
    // boxes meet clip (scene units); skip_selected leaves out the selection
    // and lets net highlighting lighten.
    void draw_layer(QPainter* painter, const QTransform* matrix, QRect clip, bool skip_selected,
                    uchar layer);

    // Every object of the document; the scene owns them.  Ordered by
    // non-increasing layerfrom; objects of equal layer keep their insertion
    // order, except after a layer change in place (which leaves the object
    // where it was).  The deferred edits are applied first; the reference
    // shows later edits too, so it is read again after one rather than kept.
    // Settling changes no answer of the scene (only when its journal hears
    // of the deferred edits), so a reader of a const scene may settle it.
    const QList<object_data*>& objects() const
    {
        settle_list();
        return objects_;
    }
    // While set, the painters and the click search pass over every object
    // and node without the indexes: the plain result the tests compare the
    // indexed one with.
    bool full_scan = false;

    // What the document keeps derived from its objects and nodes, with the
    // rule each part follows (canvas/derived_state.h).  Settling the lists
    // changes none of it but the journal.
    derived_state& derived() { return derived_; }
    const derived_state& derived() const { return derived_; }
    // What changed in the document, for whoever follows it by a cursor.
    const change_journal& journal() const { return derived_.journal; }
    // A change of the listed records that the journal cannot name (records
    // changed by hand): everything derived builds afresh.
    void lose_track() { derived_.journal.lose_track(); }

private:
    // Applies the deferred edits, if any (one flag test when there are none).
    void settle_list() const
    {
        if (!settled_)
            const_cast<myGraphicsScene*>(this)->apply_later_edits();
    }
    void apply_later_edits();
    // The list itself for the scene's own methods, which settle it first: a
    // debug build checks that they did.
    QList<object_data*>& listed()
    {
        Q_ASSERT(settled_);
        return objects_;
    }
    // Takes every listed object of `gone` out of the list.
    void take_gone_objects(const object_data* const* gone, std::size_t count);
    // Brings layer_boxes, layer_first and layer_last along with the list
    // edits of the journal since the index was last brought up to date;
    void follow_list_edits(const std::vector<const change_journal::entry*>& edits);

    QList<object_data*> objects_;
    // The deferred edits not yet applied: objects to put in, in the order
    // they came, objects to take out, or objects to take out and put in
    // again by their new layers, in the order they came (never two kinds);
    // settled_ while there are none.
    QList<object_data*> later_in_;
    std::vector<object_data*> later_out_;
    std::vector<object_data*> later_relayered_;
    bool settled_ = true;
    // Whether the list may hold a null entry: the list edits above never put
    // one in; a list changed otherwise is looked through by
    // objects_replaced and rebuild_layer_index.
    bool may_hold_null_ = false;

    derived_state derived_;
    std::vector<std::uint64_t> marks_;
    std::vector<int> found_;
};

// Drops from view->nodes every node without a terminal and without wires and
// returns the dropped records, each once, in list order.  They are not
// deleted here: undo commands may still refer to them, so only a caller that
// knows no history exists (a file just read) frees them.  Uses the view's
// moving_nodes as scratch space; it is left empty.
QList<node_data*> remove_orphan_nodes(myGraphicsView* view);
