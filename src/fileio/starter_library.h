// The starter library that ships with the program (Library/ZKL symbols,
// Library/PCB footprints) and the example project (examples/), built part by
// part as records in the main window and written with the program's own
// writer, so that every shipped file is exactly what the editor itself would
// save.
//
// The files in the repository are the output of this code (the make_library
// program runs it); the tests rebuild them and compare, so change the parts
// here and run the generator again rather than editing the files.
//
// Everything here works through the main window (main_window must exist):
// the parts are built as its open file and saved with xml_writer.
//
// Lengths: the internal unit (1/100000 inch).  Symbols sit on a 0.1 inch
// grid with 0.2 inch pins.  Footprints have their anchor at the origin of
// the file: the centre of the part, except pin headers, whose anchor is
// pad 1 so that every pad stays on the 0.1 inch grid.
#pragma once

#include "model/tables.h"

#include <QList>
#include <QString>

namespace starter_library {

// One file of the starter set.
struct file_entry {
    QString path;  // below the output folder, "/"-separated
    int file_type = file_types::none;
};

// Every file the generator writes: the symbols, the footprints, then the
// example project.
QList<file_entry> files();

// Builds the file of that path (an entry of files()) as the open file of the
// main window, after closing every document and restoring the factory style.
// Returns its file type, 0 for a path that is not in the set.
int build(const QString& path);

// Builds and writes every file below the folder, creating the folders.
// False at the first file that could not be written (the writer has shown
// its message); failed_path then names it.
bool write_all(const QString& folder, QString* failed_path = nullptr);

}  // namespace starter_library
