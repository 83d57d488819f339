/*
 * Reads library parts into a hidden view and scene by making them the current document for the
 * length of a read, since the reader finds its target through the globals current_view,
 * current_scene and file_type. A guard taken before the switch puts those globals back. The
 * preview owns the records it shows and frees them at the start of the next load.
 * library_load_cache sits on top: it runs the reader for a file once, keeps a private copy of the
 * records, and answers later loads by putting a new copy into the same preview.
 */
#include "fileio/library_preview.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "fileio/reader.h"
#include "model/documents.h"
#include "model/geometry.h"
#include "model/records.h"

#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>

library_preview* preview_loader = nullptr;

namespace {

void destroy_library_preview()
{
    delete preview_loader;
    preview_loader = nullptr;
}

// Puts the current pointers and file_type back when the load ends, on every
// path out of it.
struct current_document_guard {
    // The globals are saved by these initialisers, so the guard has to be constructed before
    // anything switches them.
    myGraphicsView* view = current_view;
    myGraphicsScene* scene = current_scene;
    int type = file_type;
    ~current_document_guard()
    {
        current_view = view;
        current_scene = scene;
        file_type = type;
    }
};

}  // namespace

void create_library_preview()
{
    // A second call changes nothing, so the clean-up routine is registered once per preview.
    if (preview_loader != nullptr)
        return;
    // Built as in the no-file state, so that the view gets its own edited
    // component (the free idents and values of a load take their text from it).
    const int kept_type = file_type;
    file_type = file_types::none;
    preview_loader = new library_preview();
    file_type = kept_type;
    // The view is a widget: it must go before the application object does.
    qAddPostRoutine(destroy_library_preview);
}

library_preview::library_preview()
{
    library_preview_scene = new myGraphicsScene();
    library_preview_view = new myGraphicsView(QString(), true, library_preview_scene, nullptr);
    library_preview_view->setFrameStyle(QFrame::StyledPanel);
    library_preview_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    library_preview_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    library_preview_view->preview_only = 1;
    library_preview_view->setEnabled(false);
    library_preview_view->setFixedSize(preview_size());
    // The view is never shown, so the resize stays pending until the first
    // grab, and the first zoom_to_all would fit the part into the viewport's
    // initial size.  Deliver it now.
    QResizeEvent resize(preview_size(), QSize());
    QCoreApplication::sendEvent(library_preview_view, &resize);
}

library_preview::~library_preview()
{
    // The view was built on the scene, so it goes first.
    delete library_preview_view;
    delete library_preview_scene;
}

void library_preview::empty(bool is_schematic)
{
    library_preview_view->is_schematic = is_schematic ? 1 : 0;

    // Updates go off before the first record is deleted, so that no repaint can run while the view
    // and scene are half emptied. They stay off until render turns them on.
    library_preview_view->setUpdatesEnabled(false);

    library_preview_scene->delete_all_objects();
    library_preview_view->free_document_items();
    library_preview_view->nodes_replaced();
}

bool library_preview::read(const QString& file_name, int type, bool is_schematic)
{
    // The switch comes before the emptying and the parse: in mode 1 the reader puts the part into
    // current_view and current_scene, and file_type helps decide which attributes it reads. The
    // callers hold the guard that undoes this.
    current_view = library_preview_view;
    current_scene = library_preview_scene;
    file_type = type;
    empty(is_schematic);

    // Tested after the emptying, so an empty name still clears the part shown before.
    if (file_name.isEmpty())
        return false;
    xml_sax_handler handler;
    return handler.parse_file(file_name, 1);
}

bool library_preview::load(const QString& file_name, int type, bool is_schematic)
{
    current_document_guard guard;
    return read(file_name, type, is_schematic);
}

bool library_preview::render(const QString& file_name, QLabel* label, int type, bool is_schematic)
{
    current_document_guard guard;
    const bool result = read(file_name, type, is_schematic);
    // The picture is taken before the guard ends, so the view is painted while the globals still
    // describe the preview. A failed read may have left part of a drawing in the scene; the label
    // then gets an empty picture instead.
    library_preview_view->setUpdatesEnabled(true);
    if (result)
        label->setPixmap(library_preview_view->viewport()->grab());
    else
        label->setPixmap(QPixmap());
    return result;
}

// ---- library_load_cache ------------------------------------------------------------------

library_load_cache::~library_load_cache()
{
    // Only the kept copies are freed here. The records handed to the preview are separate copies
    // and belong to it.
    for (const document& kept : std::as_const(kept_)) {
        qDeleteAll(kept.objects);
        qDeleteAll(kept.nodes);
        qDeleteAll(kept.components);
    }
}

library_load_cache::document library_load_cache::copy_of(const QList<object_data*>& objects,
                                                         const QList<node_data*>& nodes,
                                                         const QList<component_data*>& components)
{
    document copy;
    // These tables lead from each original to its copy. Links are redirected through them, and a
    // null link or one to a record outside the lists finds no entry and becomes null.
    QHash<const object_data*, object_data*> object_copies;
    QHash<const node_data*, node_data*> node_copies;
    QHash<const component_data*, component_data*> component_copies;
    object_copies.reserve(objects.size());
    node_copies.reserve(nodes.size());
    copy.objects.reserve(objects.size());
    copy.nodes.reserve(nodes.size());
    copy.components.reserve(components.size());
    for (const object_data* object : objects) {
        auto* c = new object_data(*object);
        // In no scene until one takes the copy.
        c->journal = 0;
        object_copies.insert(object, c);
        copy.objects.append(c);
    }
    for (const node_data* node : nodes) {
        auto* c = new node_data(*node);
        c->journal = 0;
        node_copies.insert(node, c);
        copy.nodes.append(c);
    }
    for (const component_data* component : components) {
        auto* c = new component_data(*component);
        c->counterpart = nullptr;
        // Members can be redirected at once because all objects are copied by now. The owners and
        // end nodes of the objects have to wait for the loops below, as components and nodes are
        // copied after them.
        for (object_data*& member : c->objects)
            member = object_copies.value(member, nullptr);
        c->objects.removeAll(nullptr);
        component_copies.insert(component, c);
        copy.components.append(c);
    }
    for (object_data* c : std::as_const(copy.objects)) {
        c->owner = component_copies.value(c->owner, nullptr);
        c->node1 = node_copies.value(c->node1, nullptr);
        c->node2 = node_copies.value(c->node2, nullptr);
    }
    for (node_data* c : std::as_const(copy.nodes)) {
        set_terminal(c, object_copies.value(c->terminal, nullptr));
        for (object_data*& wire : c->wires)
            wire = object_copies.value(wire, nullptr);
        c->wires.removeAll(nullptr);
    }
    return copy;
}

bool library_load_cache::load(const QString& file_name, int type, bool is_schematic)
{
    if (file_name.isEmpty())
        return preview_->load(file_name, type, is_schematic);
    // The line feed keeps path and type apart: without it, path "a1" with type 2 and path "a" with
    // type 12 would share a key. For example, "lib/../lib/a" with type 2 and a schematic gives
    // "lib/a", a line feed and "2S".
    const QString key = QDir::cleanPath(file_name) + QLatin1Char('\n') + QString::number(type)
                        + (is_schematic ? QLatin1Char('S') : QLatin1Char('B'));
    myGraphicsView* view = preview_->library_preview_view;
    myGraphicsScene* scene = preview_->library_preview_scene;
    const auto found = kept_.constFind(key);
    if (found == kept_.constEnd()) {
        if (!preview_->load(file_name, type, is_schematic))
            return false;
        // A copy is kept, not the records themselves, because the next load deletes those with the
        // preview's contents.
        kept_.insert(key, copy_of(scene->objects(), view->nodes(), view->components));
        return true;
    }
    preview_->empty(is_schematic);
    // Copied anew for every load: the preview takes these records over and will delete them, while
    // the kept ones must last for later loads.
    const document fresh = copy_of(found->objects, found->nodes, found->components);
    scene->replace_objects(fresh.objects);
    view->replace_nodes(fresh.nodes);
    view->components = fresh.components;
    return true;
}
