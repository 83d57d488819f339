/*
 * Asks the user for paths through prompt::file_dialog. The open functions and choose_directory
 * fill one request and return its answer with native separators, while the save functions run a
 * loop that completes the extension, checks the disk and asks before an existing file is replaced.
 * Nothing here opens, creates or writes a file: callers get a path and must treat an empty one as
 * a cancelled dialog.
 */
#include "mainwindow/file_dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>

#include "model/program.h"
#include "model/prompt.h"

QString with_extension(const QString& path, const QString& extension)
{
    // The empty path must pass untouched, or a cancelled dialog would come back as ".tnx". With
    // "tnx", "amp.tnx" stays as it is, "amp.v2" becomes "amp.v2.tnx" and "amp.TNX" becomes
    // "amp.TNX.tnx".
    if (path.isEmpty() || path.endsWith("." + extension))
        return path;
    return path + "." + extension;
}

static QString open_dialog(QWidget* parent, const QString& title, const QString& filter,
                           const QString& start)
{
    prompt::file_request request;
    request.kind = prompt::file_request::open_file;
    request.title = title;
    request.start = start;
    request.filter = filter;
    return QDir::toNativeSeparators(prompt::file_dialog(parent, request));
}

// The toolkit's dialog is told not to confirm overwriting, because the name
// it returns may still lack the extension: the question is asked here about
// the completed path, and "&No" shows the dialog again.
static QString save_dialog(QWidget* parent, const QString& title, const QString& filter,
                           const QString& proposed, const QString& fallback,
                           const QString& extension)
{
    prompt::file_request request;
    request.kind = prompt::file_request::save_file;
    request.title = title;
    request.start = proposed.isEmpty() ? fallback : proposed;
    request.filter = filter;
    for (;;) {
        const QString path = with_extension(
            QDir::toNativeSeparators(prompt::file_dialog(parent, request)), extension);
        // Neither case needs the question: a cancel ends the loop, and a free name is used at
        // once. Typing "amp" while "amp.tnx" exists does get the question, since the test sees the
        // completed path.
        if (path.isEmpty() || !QFileInfo::exists(path))
            return path;
        const int answer =
            prompt::message_box(parent, QMessageBox::Warning, title,
                                QObject::tr("%1 already exists.\nDo you want to replace it?")
                                    .arg(QFileInfo(path).fileName()),
                                {QObject::tr("&Yes"), QObject::tr("&No")}, 1, 1);
        // 0 is the place of "&Yes" in the button list; another answer goes round again.
        if (answer == 0)
            return path;
        // The next dialog starts from the refused path, extension included, so the name can be
        // altered instead of typed anew.
        request.start = path;
    }
}

QString open_project_dialog(QWidget* parent)
{
    return open_dialog(parent, QObject::tr("Open Project"), "Tarnix Project (*.tnx)",
                       prj_directory);
}

QString open_symbol_dialog(QWidget* parent)
{
    return open_dialog(parent, QObject::tr("Open Schematic Symbol File"),
                       "Tarnix Schematic Symbol File (*.ssf)", ssf_directory);
}

QString open_footprint_dialog(QWidget* parent)
{
    return open_dialog(parent, QObject::tr("Open PCB footprint File"),
                       "Tarnix PCB Footprint File (*.pff)", pff_directory);
}

QString open_char_dialog(QWidget* parent)
{
    return open_dialog(parent, QObject::tr("Open Char Symbol File"),
                       "Tarnix Char Symbol File (*.chr)", ivf_directory);
}

QString save_project_dialog(QWidget* parent, const QString& proposed)
{
    // The extension is given without its dot, which with_extension adds. It has to agree with the
    // pattern in the filter, or the dialog would hide the files saved under it.
    return save_dialog(parent, QObject::tr("Save Project"), "Tarnix Project (*.tnx)", proposed,
                       prj_directory, "tnx");
}

QString save_symbol_dialog(QWidget* parent, const QString& proposed)
{
    return save_dialog(parent, QObject::tr("Save Schematic Symbol File"),
                       "Tarnix Schematic Symbol File (*.ssf)", proposed, ssf_directory, "ssf");
}

QString save_footprint_dialog(QWidget* parent, const QString& proposed)
{
    return save_dialog(parent, QObject::tr("Save PCB Footprint File"),
                       "Tarnix PCB Footprint File (*.pff)", proposed, pff_directory, "pff");
}

QString save_char_dialog(QWidget* parent, const QString& proposed)
{
    return save_dialog(parent, QObject::tr("Save Char Symbol File"),
                       "Tarnix Char Symbol File (*.chr)", proposed, ivf_directory, "chr");
}

QString save_pdf_dialog(QWidget* parent, const QString& proposed)
{
    return save_dialog(parent, QObject::tr("Print to PDF"), "Acrobat Reader (*.pdf)", proposed,
                       prj_directory, "pdf");
}

QString choose_directory(QWidget* parent, const QString& title, const QString& start)
{
    prompt::file_request request;
    request.kind = prompt::file_request::directory;
    request.title = title;
    request.start = start;
    return QDir::toNativeSeparators(prompt::file_dialog(parent, request));
}
