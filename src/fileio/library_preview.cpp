#include "fileio/library_preview.h"

#include "canvas/myGraphicsScene.h"
#include "canvas/myGraphicsView.h"
#include "fileio/reader.h"
#include "canvas/documents.h"

#include <QCoreApplication>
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

} // namespace

void create_library_preview()
{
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
    delete library_preview_view;
    delete library_preview_scene;
}

bool library_preview::read(const QString& file_name, int type, bool is_schematic)
{
    current_view = library_preview_view;
    current_scene = library_preview_scene;
    file_type = type;
    library_preview_view->is_schematic = is_schematic ? 1 : 0;

    library_preview_view->setUpdatesEnabled(false);

    library_preview_scene->delete_all_objects();
    library_preview_view->free_document_items();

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
    library_preview_view->setUpdatesEnabled(true);
    if (result)
        label->setPixmap(library_preview_view->viewport()->grab());
    else
        label->setPixmap(QPixmap());
    return result;
}
